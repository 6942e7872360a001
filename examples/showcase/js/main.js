// @ts-check
// The showcase: a page per group of host functions, chosen from the list on the left; every
// answer is listed on the right as the page received it.
import { dialogs } from './pages/dialogs.js';
import { files, folders } from './pages/files.js';
import { installMenuBar, menus } from './pages/menus.js';
import { shell } from './pages/shell.js';
import { notifications, registry, styles } from './pages/system.js';
import { windowPage } from './pages/window.js';

/** @type {[string, string, (page: HTMLElement) => void][]} */
const pages = [
  ['files', 'Files', files],
  ['folders', 'Folders', folders],
  ['dialogs', 'Dialogs', dialogs],
  ['shell', 'Shell', shell],
  ['window', 'Window', windowPage],
  ['menus', 'Menus and tray', menus],
  ['notifications', 'Notifications', notifications],
  ['registry', 'Registry', registry],
  ['styles', 'Styles', styles],
];

const nav = /** @type {HTMLElement} */ (document.getElementById('pages'));
const main = /** @type {HTMLElement} */ (document.getElementById('page'));
const status = /** @type {HTMLElement} */ (document.getElementById('status'));

/** @param {string} id */
function open(id) {
  const [, title, render] = pages.find(([pageId]) => pageId === id) ?? pages[0];
  for (const button of nav.querySelectorAll('button')) {
    if (button.dataset.page === id) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  const heading = document.createElement('h2');
  heading.textContent = title;
  main.replaceChildren(heading);
  render(main);
}

if (typeof vimo === 'undefined') {
  status.textContent = 'Opened outside the runtime: pack this folder with lumarin-pack to try the functions.';
} else {
  for (const [id, title] of pages) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = title;
    button.dataset.page = id;
    button.addEventListener('click', () => open(id));
    nav.append(button);
  }
  open('files');
  void installMenuBar();
  void vimo.hello().then((version) => { status.textContent = `Bridge ${version}: every group of host functions, one page each.`; });
}
