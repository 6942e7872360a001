// @ts-check
import { card, show } from '../ui.js';

const onWindows = navigator.userAgent.includes('Windows');

/** @param {HTMLElement} page */
export function shell(page) {
  const command = card(page, 'Run a command', 'Its output and error text come back when it ends.');
  const line = command.field('Command', onWindows ? 'ver' : 'uname -a');
  command.button('Run', () => show('shell.command', () => vimo.shell.command({ command: line.value })));

  const open = card(page, 'Open with the system', 'A web address, a document or a program.');
  const target = open.field('Address or file', 'https://example.com/');
  open.button('Open', () => show('shell.execute', () => vimo.shell.execute({ filePath: target.value })));
  open.button('Show in the file manager', () => show('shell.explore', () => vimo.shell.explore({ filePath: target.value })));

  const desktop = card(page, 'The desktop', 'The captions of the windows that are open now.');
  desktop.button('List windows', () => show('shell.windows', () => vimo.shell.windows()));

  const app = card(page, 'This program', 'Its path and the arguments it was started with.');
  app.button('Arguments', () => show('app.getArgs', () => vimo.app.getArgs()));
  app.button('Bridge version', () => show('hello', () => vimo.hello()));
}
