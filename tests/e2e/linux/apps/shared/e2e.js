// Test-page helpers, copied into every test app. The page reports to the driver through JSON
// files written beside the executable; the driver answers by creating files there too.
window.e2e = {
  sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  },
  write(name, value) {
    return window.vimo.files.writeTextFile({ filePath: name, contents: JSON.stringify(value) });
  },
  async finish(value, name = 'results.json') {
    await this.write(name, value);
    window.vimo.app.close();
  },
  // 'pending' when the promise has not settled within ms, else how it settled.
  settledWithin(promise, ms) {
    return Promise.race([
      promise.then((value) => ({ ok: true, value }), (value) => ({ ok: false, value })),
      this.sleep(ms).then(() => 'pending'),
    ]);
  },
  // Resolves once the driver has created `name` beside the executable.
  async waitForFile(name) {
    while (!(await window.vimo.files.fileExists({ filePath: name }))) await this.sleep(50);
  },
  // A fresh name, so that several instances of one app report to different files.
  unique() {
    return Math.random().toString(16).slice(2) + Date.now().toString(16);
  },
};

// Script errors reach the driver at once instead of as a timeout.
window.addEventListener('error', (event) => {
  e2e.write('error.json', { message: String(event.message), source: event.filename, line: event.lineno });
});
window.addEventListener('unhandledrejection', (event) => {
  const reason = event.reason;
  e2e.write('error.json', { message: String((reason && reason.stack) || reason) });
});
