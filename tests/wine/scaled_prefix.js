// A Wine prefix whose display runs at another scale, for the cases at 150 % and the like. Wine
// takes the DPI from LogPixels when its server starts, so the case gets a copy of the session's
// prefix (the registry copied, the drive shared) with a server of its own; the session's stays as
// it is. Measured here: with LogPixels 144, GetDpiForSystem and GetDpiForWindow answer 144 and a
// window keeps the size it is created with.
'use strict';
const cp = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { installBrowserRuntime } = require('./browser_runtime.js');

// windowTool: the suites' window_tool, whose `hold` keeps the prefix's desktop process up with no
// pipes of ours (started by a program of the case, it would hold that program's output open).
function makeScaledPrefix({ runner, env, root, dpi, standIn, windowTool }) {
  const prefix = path.join(root, `prefix-${dpi}`);
  fs.mkdirSync(prefix, { recursive: true });
  for (const entry of fs.readdirSync(env.WINEPREFIX)) {
    const from = path.join(env.WINEPREFIX, entry);
    if (entry === 'drive_c') fs.symlinkSync(from, path.join(prefix, entry));
    else fs.cpSync(from, path.join(prefix, entry), { recursive: true, verbatimSymlinks: true });
  }
  const scaledEnv = { ...env, WINEPREFIX: prefix };
  // The session's server may not have written the browser runtime's registration to disk yet.
  installBrowserRuntime({ runner, env: scaledEnv, root: path.join(root, `runtime-${dpi}`), library: standIn });
  const reg = cp.spawnSync(runner, ['reg', 'add', 'HKCU\\Control Panel\\Desktop', '/v', 'LogPixels', '/t', 'REG_DWORD',
    '/d', String(dpi), '/f'], { env: scaledEnv, stdio: 'ignore' });
  if (reg.status !== 0) throw new Error(`cannot set LogPixels to ${dpi}`);
  cp.spawnSync('wineserver', ['-k'], { env: scaledEnv, stdio: 'ignore' });
  const holder = cp.spawn(runner, [windowTool, 'hold'], { env: scaledEnv, stdio: 'ignore' });
  cp.spawnSync(runner, [windowTool, 'list'], { env: scaledEnv, stdio: 'ignore' });
  const stop = () => {
    holder.kill();
    cp.spawnSync('wineserver', ['-k'], { env: scaledEnv, stdio: 'ignore' });
  };
  return { env: scaledEnv, stop };
}

module.exports = { makeScaledPrefix };
