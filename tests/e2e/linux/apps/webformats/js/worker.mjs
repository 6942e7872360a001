// A module worker with a static import: it loads only when both are served as JavaScript.
import { square } from './square.mjs';

self.onmessage = (event) => self.postMessage({ squared: square(event.data), url: import.meta.url });
