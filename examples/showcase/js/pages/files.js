// @ts-check
import { card, show } from '../ui.js';

/** @param {HTMLElement} page */
export function files(page) {
  const write = card(page, 'Write a text file', 'Relative paths start in the program folder; missing folders are made.');
  const path = write.field('File', 'output/notes.txt');
  const contents = write.field('Contents', 'Written by the showcase');
  write.button('Write', () => show('files.writeTextFile', () => vimo.files.writeTextFile({ filePath: path.value, contents: contents.value })));
  write.button('Exists?', () => show('files.fileExists', () => vimo.files.fileExists({ filePath: path.value })));
  write.button('Delete', () => show('files.deleteFile', () => vimo.files.deleteFile({ filePath: path.value })));

  const extract = card(page, 'Copy a file out of the app', 'Any file of the app, named from the app folder.');
  const source = extract.field('App file', '/img/lumarin.png');
  const target = extract.field('Target', 'output/lumarin.png');
  extract.button('Extract', () => show('files.extractFile', () => vimo.files.extractFile({ sourceFile: source.value, targetFile: target.value })));

  const decode = card(page, 'Save bytes', 'Base64 text decoded into a file, e.g. a canvas or a download.');
  const bytesPath = decode.field('File', 'output/pixel.png');
  decode.button('Save a 1×1 PNG', () => show('base64.decodeToFile', () => vimo.base64.decodeToFile({
    filePath: bytesPath.value,
    contents: 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  })));
}

/** @param {HTMLElement} page */
export function folders(page) {
  const known = card(page, 'Known folders', 'Each ends with the system\'s separator.');
  known.button('Program', () => show('folders.getAppExecutableDir', () => vimo.folders.getAppExecutableDir()));
  known.button('Documents', () => show('folders.getUserDocumentsDir', () => vimo.folders.getUserDocumentsDir()));
  known.button('Desktop', () => show('folders.getUserDesktopDir', () => vimo.folders.getUserDesktopDir()));
  known.button('Application data', () => show('folders.getAppDataDir', () => vimo.folders.getAppDataDir()));
  known.button('Temporary', () => show('folders.getTempDir', () => vimo.folders.getTempDir()));

  const folder = card(page, 'A folder', 'Deleting takes everything inside it.');
  const dir = folder.field('Folder', 'output');
  folder.button('Exists?', () => show('folders.dirExists', () => vimo.folders.dirExists({ dirPath: dir.value })));
  folder.button('Delete', () => show('folders.deleteDir', () => vimo.folders.deleteDir({ dirPath: dir.value })));
}
