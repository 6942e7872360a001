// @ts-check
import { card, show } from '../ui.js';

/** @param {HTMLElement} page */
export function dialogs(page) {
  const open = card(page, 'Open a file', 'File types as name|mask pairs separated by semicolons.');
  const types = open.field('File types', 'Pictures|*.png;Text|*.txt;All files|*.*');
  open.button('Open…', () => show('dialogs.openFile', () => vimo.dialogs.openFile({ title: 'Pick a file', fileTypes: types.value })));

  const save = card(page, 'Save a file', 'The name box starts with the name given.');
  const name = save.field('Name', 'report.txt');
  save.button('Save as…', () => show('dialogs.saveFile', () => vimo.dialogs.saveFile({ fileName: name.value, overwritePrompt: true })));

  const folder = card(page, 'Choose a folder', 'An empty answer means the user cancelled.');
  folder.button('Choose…', () => show('dialogs.selFolder', () => vimo.dialogs.selFolder({ title: 'Choose a folder' })));
}
