// Calls the declarations must refuse: each line below is an error tsc has to report.

export async function misuse() {
  // @ts-expect-error filePath is required
  await vimo.files.writeTextFile({ contents: 'x' });
  // @ts-expect-error no member of that name
  await vimo.files.writeTextFile({ filePath: 'a.txt', content: 'x' });
  // @ts-expect-error a function with arguments takes its object (without it the host ignores the call)
  await vimo.files.fileExists();
  // @ts-expect-error a function without arguments takes nothing
  await vimo.folders.getTempDir({});
  // @ts-expect-error a state the window does not have
  await vimo.window.setState({ state: 'hidden' });
  // @ts-expect-error the answer is a Boolean
  const text: string = await vimo.files.fileExists({ filePath: 'a.txt' });
  // @ts-expect-error menu items are passed as JSON text
  await vimo.mainMenu.setItems({ items: [{ id: 1, caption: 'File' }] });
  // @ts-expect-error sizes are numbers
  await vimo.window.setSize({ width: '800px' });
  // @ts-expect-error a style's reply is one of two words
  const style: 'topmost' = await vimo.window.getStyle();
  // @ts-expect-error a menu item needs its caption
  const item: Vimo.MenuItem = { id: 1 };
  // @ts-expect-error events take the id as text
  vimo.events.onMainMenuItemClick = (itemId: number) => console.log(itemId + 1);
  // @ts-expect-error no such group
  await vimo.clipboard.read();
  return [text, style, item];
}

// What pages write the usual way is accepted.
vimo.events.onCloseQuery = async () => {
  await vimo.registry.writeValue({ key: 'Software\\Acme', name: 'Closed', value: new Date().toISOString() });
  vimo.app.close();
};
const bounds: Vimo.Bounds = await vimo.window.getSize();
const items: Vimo.MenuItem[] = [{ id: 1, caption: '&File', items: [{ id: 2, caption: '-' }] }];
await vimo.trayMenu.setItems({ items: JSON.stringify(items) });
export { bounds };
