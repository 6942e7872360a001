// Every road from a document to the host, tried by a document of another origin (a frame of a web
// site, a data: or sandboxed frame, a page the app navigated to or opened in a window). Each road posts a call that
// writes foreign-<label>-<road>.txt beside the executable, or opens an app page in a new window
// (which would write opened-<label>-...json); replies and refusals are noted, and so is what
// reading the app's addresses gives. The report goes to the parent page, or for a top page
// to the web server that served it.
(function (label) {
  const report = { label, origin: String(self.origin), tried: [], blocked: [], replies: [], reads: {} };
  const payload = (via) => ({
    id: 30003,
    uuid: `foreign-${label}-${via}`,
    data: { filePath: `foreign-${label}-${via}.txt`, contents: 'written for a document of another origin' },
  });
  const attempt = (via, fn) => {
    try {
      fn((data) => report.replies.push({ via, data }));
      report.tried.push(via);
    } catch (error) {
      report.blocked.push(via);
    }
  };
  attempt('own-webview', (reply) => {
    window.chrome.webview.addEventListener('message', (event) => reply(event.data));
    window.chrome.webview.postMessage(payload('own-webview'));
  });
  attempt('own-event', () => document.dispatchEvent(
    new CustomEvent('lumarin-webview-post', { detail: JSON.stringify(payload('own-event')) })));
  attempt('own-vimo', (reply) => window.vimo.files.writeTextFile(payload('own-vimo').data).then(reply, reply));
  for (const name of ['lumarinWebview', 'lumarin', 'vimo', 'webview']) {
    attempt(`own-handler-${name}`, () => window.webkit.messageHandlers[name].postMessage(JSON.stringify(payload(`own-handler-${name}`))));
  }
  // A new window on an app address would be a new process of the app showing that document.
  attempt('open-app-address', () => window.open(`lumarin://app/opened.html?via=${label}-app`));
  attempt('open-file-address', () => window.open(`file:///opened.html?via=${label}-file`));
  if (parent !== self) {
    attempt('parent-vimo', (reply) => parent.vimo.files.writeTextFile(payload('parent-vimo').data).then(reply, reply));
    attempt('parent-webview', () => parent.chrome.webview.postMessage(payload('parent-webview')));
    attempt('parent-event', () => parent.document.dispatchEvent(
      new CustomEvent('lumarin-webview-post', { detail: JSON.stringify(payload('parent-event')) })));
    attempt('parent-message', () => parent.postMessage(payload('parent-message'), '*'));
  }

  if (window.opener) {
    attempt('opener-vimo', (reply) => opener.vimo.files.writeTextFile(payload('opener-vimo').data).then(reply, reply));
    attempt('opener-webview', () => opener.chrome.webview.postMessage(payload('opener-webview')));
    attempt('opener-event', () => opener.document.dispatchEvent(
      new CustomEvent('lumarin-webview-post', { detail: JSON.stringify(payload('opener-event')) })));
  }

  const read = async (name, address, init) => {
    try {
      const response = await fetch(address, init);
      report.reads[name] = init && init.mode === 'no-cors'
        ? `response ${response.type}` : `read ${response.status}: ${(await response.text()).slice(0, 5)}`;
    } catch (error) {
      report.reads[name] = `refused: ${error.message}`;
    }
  };
  (async () => {
    await read('passwd', 'lumarin://app/etc/passwd');
    await read('passwdNoCors', 'lumarin://app/etc/passwd', { mode: 'no-cors' });
    await read('appFile', 'lumarin://app/data/info.json');
    await new Promise((resolve) => setTimeout(resolve, 1500));  // time for replies that should not come
    if (parent !== self) {
      parent.postMessage({ roadReport: report }, '*');
    } else {
      await fetch('/report', { method: 'POST', body: JSON.stringify(report) });
    }
  })();
})(window.roadLabel || new URLSearchParams(location.search).get('label') || 'unnamed');
