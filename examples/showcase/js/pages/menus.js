// @ts-check
import { card, show } from '../ui.js';

/** @type {Vimo.MenuItem[]} */
const menuBar = [
  { id: 1, caption: '&File', items: [
    { id: 11, caption: '&Say hello' },
    { id: 12, caption: '-' },
    { id: 13, caption: '&Close' },
  ] },
  { id: 2, caption: '&Help', items: [{ id: 21, caption: '&About' }] },
];

/** @type {Vimo.MenuItem[]} */
const trayMenu = [
  { id: 101, caption: 'Show the window' },
  { id: 102, caption: '-' },
  { id: 103, caption: 'Quit' },
];

/** The menu bar every page of the showcase has; its items answer in the panel. */
export async function installMenuBar() {
  vimo.events.onMainMenuItemClick = (id) => {
    if (id === '11') void show('hello', () => vimo.hello());
    else if (id === '13') void vimo.app.close();
    else if (id === '21') void show('about', async () => 'Lumarin Showcase: every host function, one page per group');
  };
  vimo.events.onTrayMenuItemClick = (id) => {
    if (id === '101') void vimo.window.setState({ state: 'normal' });
    else if (id === '103') void vimo.app.close();
  };
  vimo.events.onTrayIconClick = () => void vimo.window.setState({ state: 'normal' });
  await vimo.mainMenu.setItems({ items: JSON.stringify(menuBar) });
}

/** @param {HTMLElement} page */
export function menus(page) {
  const bar = card(page, 'Menu bar', 'Built from JSON; a click raises vimo.events.onMainMenuItemClick with the item\'s id.');
  let helloEnabled = true;
  bar.button('Toggle "Say hello"', () => {
    helloEnabled = !helloEnabled;
    return show('mainMenu.updateItem', () => vimo.mainMenu.updateItem({ id: 11, enabled: helloEnabled }));
  });
  const caption = bar.field('Caption of "About"', '&About the showcase');
  bar.button('Rename', () => show('mainMenu.updateItem', () => vimo.mainMenu.updateItem({ id: 21, caption: caption.value })));

  const tray = card(page, 'Tray icon', 'Its menu works while the window is hidden; a click on the icon brings it back.');
  tray.button('Show icon', async () => {
    await show('trayMenu.setItems', () => vimo.trayMenu.setItems({ items: JSON.stringify(trayMenu) }));
    return show('trayMenu.showIcon', () => vimo.trayMenu.showIcon());
  });
  tray.button('Hide icon', () => show('trayMenu.hideIcon', () => vimo.trayMenu.hideIcon()));
  tray.button('Rename "Quit"', () => show('trayMenu.updateItem', () => vimo.trayMenu.updateItem({ id: 103, caption: 'Quit the showcase' })));
}
