// @ts-check
import { card, show } from '../ui.js';

/** @param {HTMLElement} page */
export function notifications(page) {
  const note = card(page, 'Notification', 'A click on it raises vimo.events.onNotificationClick with its name.');
  const title = note.field('Title', 'Export finished');
  const body = note.field('Text', '12 pages saved');
  note.button('Show', () => show('system.notification', () =>
    vimo.system.notification({ name: 'showcase', title: title.value, body: body.value })));
  vimo.events.onNotificationClick = (name) => void show('clicked notification', async () => name);

  const session = card(page, 'Session', 'These end the user\'s session; each asks first.');
  const ask = (/** @type {string} */ what) => confirm(`Really ${what}?`);
  session.button('Log off', () => ask('log off') && show('system.logoff', () => vimo.system.logoff()));
  session.button('Restart', () => ask('restart') && show('system.reboot', () => vimo.system.reboot()));
  session.button('Shut down', () => ask('shut down') && show('system.shutdown', () => vimo.system.shutdown()));
}

/** @param {HTMLElement} page */
export function registry(page) {
  const value = card(page, 'A value', 'Per-user settings under a key of the current user\'s tree.');
  const key = value.field('Key', 'Software\\Lumarin Showcase');
  const name = value.field('Name', 'Greeting');
  const text = value.field('Value', 'Hello');
  value.button('Write', () => show('registry.writeValue', () => vimo.registry.writeValue({ key: key.value, name: name.value, value: text.value })));
  value.button('Read', () => show('registry.readValue', () => vimo.registry.readValue({ key: key.value, name: name.value })));
  value.button('Exists?', () => show('registry.valueExist', () => vimo.registry.valueExist({ key: key.value, name: name.value })));
  value.button('Delete', () => show('registry.deleteValue', () => vimo.registry.deleteValue({ key: key.value, name: name.value })));

  const whole = card(page, 'The key', 'Deleting a key takes everything below it.');
  whole.button('Exists?', () => show('registry.keyExist', () => vimo.registry.keyExist({ key: key.value })));
  whole.button('Delete', () => show('registry.deleteKey', () => vimo.registry.deleteKey({ key: key.value })));
}

/** @param {HTMLElement} page */
export function styles(page) {
  const style = card(page, 'Visual style', 'The window\'s look; "Windows" is the system\'s own.');
  const names = style.field('Style', 'Windows', ['Windows']);
  void vimo.themes.getThemes().then((all) => {
    names.replaceChildren(...all.map((n) => new Option(n, n)));
    return vimo.themes.getTheme().then((active) => { names.value = active; });
  });
  style.button('Apply', () => show('themes.setTheme', () => vimo.themes.setTheme({ name: names.value })));
  style.button('Active style', () => show('themes.getTheme', () => vimo.themes.getTheme()));
  style.button('All styles', () => show('themes.getThemes', () => vimo.themes.getThemes()));
}
