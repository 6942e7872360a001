/*
 * window.vimo: the page's side of the Lumarin bridge.
 *
 * The host injects this script into every document before the page's own scripts run. Each
 * function posts {id, uuid, data} through window.chrome.webview and returns a promise that the
 * host's reply {uuid, success, result} settles: fulfilled with result when success is truthy,
 * rejected with result otherwise. Replies may come in any order; each call keeps only its own.
 * A call that gets no reply stays pending.
 *
 * One 'message' listener, added by the first call, settles every call: the calls waiting for
 * their reply are kept by call id, so a reply costs the same whether one call waits or ten
 * thousand. Calls that happen to draw the same id are all settled by its first reply.
 *
 * The host raises page events by running "vimo.events.<callback>(...);". A page installs its own
 * behaviour by assigning functions to the members of vimo.events.
 *
 * The functions between call() and events are written from the bridge's function table
 * (docs/BRIDGE_API.json) by tools/bridge-docs/generate.mjs; tests/js fails when they differ.
 */
window.vimo = {
  call: (() => {
    const waiting = new Map();  // call id -> the calls waiting under it, in call order
    let listening = false;
    const onMessage = (event) => {
      const reply = event.data;
      const calls = reply ? waiting.get(reply.uuid) : undefined;
      if (!calls) return;
      waiting.delete(reply.uuid);
      for (const call of calls) (reply.success ? call.resolve : call.reject)(reply.result);
    };
    return {
      call(funcID, args) {
        const uuid = 'xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx'.replace(/[xy]/g, (c) => {
          const r = (Math.random() * 16) | 0;
          return (c === 'x' ? r : (r & 0x3) | 0x8).toString(16);
        });
        return new Promise((resolve, reject) => {
          const webview = window.chrome.webview;
          if (!listening) {
            webview.addEventListener('message', onMessage);
            listening = true;
          }
          const call = { resolve, reject };
          const calls = waiting.get(uuid);
          if (calls) calls.push(call);
          else waiting.set(uuid, [call]);
          try {
            webview.postMessage({ id: funcID, uuid: uuid, data: args });
          } catch (error) {
            // Never posted, so never answered: the promise rejects with the error.
            const left = waiting.get(uuid)?.filter((c) => c !== call) ?? [];
            if (left.length) waiting.set(uuid, left);
            else waiting.delete(uuid);
            throw error;
          }
        });
      },
    }.call;
  })(),

  hello() { return this.call(10001, {}); },
  isRuntime() { return this.call(10002, {}); },

  dialogs: {
    openFile(args) { return window.vimo.call(20001, args); },
    saveFile(args) { return window.vimo.call(20002, args); },
    selFolder(args) { return window.vimo.call(20003, args); },
  },

  files: {
    fileExists(args) { return window.vimo.call(30001, args); },
    deleteFile(args) { return window.vimo.call(30002, args); },
    writeTextFile(args) { return window.vimo.call(30003, args); },
    extractFile(args) { return window.vimo.call(30004, args); },
  },

  folders: {
    dirExists(args) { return window.vimo.call(40001, args); },
    deleteDir(args) { return window.vimo.call(40002, args); },
    getTempDir() { return window.vimo.call(40003, {}); },
    getUserDocumentsDir() { return window.vimo.call(40004, {}); },
    getUserDesktopDir() { return window.vimo.call(40005, {}); },
    getAppExecutableDir() { return window.vimo.call(40006, {}); },
    getAppDataDir() { return window.vimo.call(40007, {}); },
  },

  app: {
    close() { return window.vimo.call(50001, {}); },
    inFullscreen() { return window.vimo.call(50002, {}); },
    enterFullscreen() { return window.vimo.call(50003, {}); },
    exitFullscreen() { return window.vimo.call(50004, {}); },
    getArgs() { return window.vimo.call(50005, {}); },
  },

  window: {
    getStyle() { return window.vimo.call(60001, {}); },
    setStyle(args) { return window.vimo.call(60002, args); },
    getState() { return window.vimo.call(60003, {}); },
    setState(args) { return window.vimo.call(60004, args); },
    getTitle() { return window.vimo.call(60005, {}); },
    setTitle(args) { return window.vimo.call(60006, args); },
    getZoom() { return window.vimo.call(60007, {}); },
    setZoom(args) { return window.vimo.call(60008, args); },
    getSize() { return window.vimo.call(60009, {}); },
    setSize(args) { return window.vimo.call(60010, args); },
    getBorder() { return window.vimo.call(60011, {}); },
    setBorder(args) { return window.vimo.call(60012, args); },
  },

  shell: {
    execute(args) { return window.vimo.call(70001, args); },
    explore(args) { return window.vimo.call(70002, args); },
    command(args) { return window.vimo.call(70003, args); },
    windows() { return window.vimo.call(70004, {}); },
  },

  themes: {
    getTheme() { return window.vimo.call(80001, {}); },
    getThemes() { return window.vimo.call(80002, {}); },
    setTheme(args) { return window.vimo.call(80003, args); },
  },

  base64: {
    decodeToFile(args) { return window.vimo.call(90001, args); },
  },

  system: {
    logoff() { return window.vimo.call(11001, {}); },
    reboot() { return window.vimo.call(11002, {}); },
    shutdown() { return window.vimo.call(11003, {}); },
    notification(args) { return window.vimo.call(11004, args); },
  },

  mainMenu: {
    setItems(args) { return window.vimo.call(12001, args); },
    updateItem(args) { return window.vimo.call(12002, args); },
  },

  registry: {
    writeValue(args) { return window.vimo.call(13001, args); },
    readValue(args) { return window.vimo.call(13002, args); },
    valueExist(args) { return window.vimo.call(13003, args); },
    deleteValue(args) { return window.vimo.call(13004, args); },
    keyExist(args) { return window.vimo.call(13005, args); },
    deleteKey(args) { return window.vimo.call(13006, args); },
  },

  trayMenu: {
    showIcon() { return window.vimo.call(14001, {}); },
    hideIcon() { return window.vimo.call(14002, {}); },
    setItems(args) { return window.vimo.call(14003, args); },
    updateItem(args) { return window.vimo.call(14004, args); },
  },

  events: {
    onCloseQuery() { window.vimo.app.close(); },
    onMainMenuItemClick(itemId) {},
    onTrayMenuItemClick(itemId) {},
    onTrayIconClick() {},
    onNotificationClick(notifName) {},
  },
};
