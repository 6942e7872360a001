// @ts-check
import { card, show } from '../ui.js';

/** @param {HTMLElement} page */
export function windowPage(page) {
  const size = card(page, 'Position and size', 'In screen pixels; an empty field keeps the window\'s value.');
  const left = size.field('Left', '');
  const top = size.field('Top', '');
  const width = size.field('Width', '');
  const height = size.field('Height', '');
  size.button('Read', async () => {
    const bounds = await show('window.getSize', () => vimo.window.getSize());
    if (!bounds) return;
    left.value = String(bounds.left);
    top.value = String(bounds.top);
    width.value = String(bounds.width);
    height.value = String(bounds.height);
  });
  const number = (/** @type {string} */ text) => (text.trim() === '' ? null : Number(text));
  size.button('Apply', () => show('window.setSize', () => vimo.window.setSize({
    left: number(left.value), top: number(top.value), width: number(width.value), height: number(height.value),
  })));

  const state = card(page, 'State and style', 'Minimise, maximise, keep on top, full screen.');
  const which = state.field('State', 'normal', ['normal', 'minimized', 'maximized']);
  state.button('Set state', () => show('window.setState', () =>
    vimo.window.setState({ state: /** @type {'normal' | 'minimized' | 'maximized'} */ (which.value) })));
  state.button('Read state', () => show('window.getState', () => vimo.window.getState()));
  state.button('Toggle on top', async () => {
    const style = await vimo.window.getStyle();
    await show('window.setStyle', () => vimo.window.setStyle({ style: style === 'ontop' ? 'normal' : 'ontop' }));
  });
  state.button('Full screen for 3 s', async () => {
    void vimo.app.enterFullscreen();
    setTimeout(() => void vimo.app.exitFullscreen(), 3000);
    await show('app.inFullscreen', () => vimo.app.inFullscreen());
  });

  const caption = card(page, 'Caption, border and zoom', 'The zoom factor comes back as text in the user\'s number format.');
  const title = caption.field('Title', 'Lumarin Showcase');
  caption.button('Set title', () => show('window.setTitle', () => vimo.window.setTitle({ title: title.value })));
  const border = caption.field('Border', 'sizeable', ['sizeable', 'single', 'dialog', 'toolwindow', 'sizetoolwindow', 'none']);
  caption.button('Set border', () => {
    void vimo.window.setBorder({ border: /** @type {'sizeable' | 'single' | 'dialog' | 'toolwindow' | 'sizetoolwindow' | 'none'} */ (border.value) });
    return show('window.getBorder', () => vimo.window.getBorder());
  });
  const zoom = caption.field('Zoom', '1.25');
  caption.button('Zoom', () => show('window.setZoom', () => vimo.window.setZoom({ factor: Number(zoom.value) })));
  caption.button('Read zoom', () => show('window.getZoom', () => vimo.window.getZoom()));
}
