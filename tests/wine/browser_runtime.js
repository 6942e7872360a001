// The stand-in browser runtime (browser/stand_in_webview2.cpp, built as EmbeddedBrowserWebView.dll)
// installed in the Wine prefix the way Microsoft's WebView2 loader finds an installed runtime: the
// per-user value HKCU\...\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5} "EBWebView"
// names a folder called after the version, which holds EBWebView\x64\EmbeddedBrowserWebView.dll.
// (Vendor README of the loader, measured under Wine; the loader of webview/webview, webview.h, reads
// the same key, value and path.) "Installed" and "not installed" are that value being there or not.
'use strict';
const cp = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const CLIENT_STATE = 'HKCU\\Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}';
// The stand-in's ProductVersion (browser/stand_in_version.rc); the loader reports the folder name.
const VERSION = '120.0.2210.91';

const winPath = (p) => 'Z:' + path.resolve(p).replace(/\//g, '\\');

// Ends the suite with ctest's skip code when Microsoft's loader is not there (a machine without
// the shared vendor folder).
function requireLoader(loader, suite) {
  if (fs.existsSync(loader)) return;
  console.log(`${suite}: skipped, Microsoft's WebView2 loader is missing (${loader}; set LUMARIN_WEBVIEW2_LOADER)`);
  process.exit(77);
}

// The stand-in's log: one JSON object per line. Read while the browser still writes it, so a last
// line without its newline is left for the next read.
function readStandInLog(file) {
  if (!fs.existsSync(file)) return [];
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  lines.pop();
  return lines.filter(Boolean).map((line) => JSON.parse(line));
}

// Copies the stand-in library into root/<version>/EBWebView/x64/ and registers that folder.
function installBrowserRuntime({ runner, env, root, library }) {
  const folder = path.join(root, VERSION);
  const x64 = path.join(folder, 'EBWebView', 'x64');
  fs.mkdirSync(x64, { recursive: true });
  fs.copyFileSync(library, path.join(x64, 'EmbeddedBrowserWebView.dll'));
  const reg = (...args) => cp.spawnSync(runner, ['reg', ...args], { env, stdio: 'ignore' }).status;
  const runtime = {
    folder,
    winFolder: winPath(folder),
    register() {
      if (reg('add', CLIENT_STATE, '/v', 'EBWebView', '/t', 'REG_SZ', '/d', runtime.winFolder, '/f') !== 0) {
        throw new Error('cannot register the stand-in browser runtime');
      }
    },
    unregister() {
      reg('delete', CLIENT_STATE, '/v', 'EBWebView', '/f');  // fails harmlessly when it is not there
    },
  };
  runtime.register();
  return runtime;
}

module.exports = { VERSION, CLIENT_STATE, requireLoader, installBrowserRuntime, readStandInLog, winPath };
