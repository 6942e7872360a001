// A module with a static import, a dynamic import and a fetch relative to its own address.
import { answer } from './lib/answer.js';

const dynamic = await import('./lib/dynamic.js');
const info = await (await fetch(new URL('../data/info.json', import.meta.url))).json();
window.moduleResolve({ answer, dynamic: dynamic.default, info, url: import.meta.url });
