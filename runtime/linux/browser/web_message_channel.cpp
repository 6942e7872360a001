#include "runtime/linux/browser/web_message_channel.h"

#include "core/text/str_utils.h"

namespace lumarin {

namespace {

// postMessage serialises like the platform's own: JSON text; the message crosses to the isolated
// world as the detail of a CustomEvent on the document (a string crosses worlds unchanged), and
// each reply comes back the same way as JSON text, raised as a "message" event once it parses.
constexpr std::string_view kWebviewObject = R"js((() => {
  if (window.top.opener || (window.chrome && window.chrome.webview)) return;
  const post = (text) => document.dispatchEvent(new CustomEvent('lumarin-webview-post', { detail: text }));
  class WebView extends EventTarget {
    postMessage(message) {
      const text = JSON.stringify(message);
      post(text === undefined ? 'null' : text);
    }
  }
  const webview = new WebView();
  document.addEventListener('lumarin-webview-reply', (event) => {
    if (typeof event.detail !== 'string') return;
    let data;
    try {
      data = JSON.parse(event.detail);
    } catch {
      return;
    }
    webview.dispatchEvent(new MessageEvent('message', { data }));
  }, true);
  const chrome = window.chrome || {};
  Object.defineProperty(chrome, 'webview', { value: webview, enumerable: true });
  if (!window.chrome) Object.defineProperty(window, 'chrome', { value: chrome, enumerable: true });
})();
)js";

// The host answers each message with the replies its call made (null for none, a JSON text for
// one, an array of them for more), which go back to the main world as they came. Browser windows
// the page opened run this script too (a related view shares the app view's scripts and handler),
// so it forwards nothing until the host arms it, which it does in the app's view only: it asks
// with an empty text (a posted message is never empty) and holds the messages.
constexpr std::string_view kForwarder = R"js((() => {
  if (window !== window.top) return;
  const handler = window.webkit.messageHandlers.lumarinWebview;
  const reply = (text) => document.dispatchEvent(new CustomEvent('lumarin-webview-reply', { detail: text }));
  const deliver = (answer) => {
    if (typeof answer === 'string') reply(answer);
    else if (Array.isArray(answer)) answer.forEach(reply);
  };
  const send = (text) => handler.postMessage(text).then(deliver, () => {});
  let held = [];
  window.lumarinArm = () => {
    if (!held) return;
    const messages = held;
    held = null;
    for (const text of messages) send(text);
  };
  document.addEventListener('lumarin-webview-post', (event) => {
    if (typeof event.detail !== 'string') return;
    if (held) held.push(event.detail);
    else send(event.detail);
  }, true);
  handler.postMessage('');
})();
)js";

constexpr std::string_view kArm = "window.lumarinArm && window.lumarinArm();";

// Stops the rest of a document script in the documents of browser windows the page opened: a
// statement that throws at the top leaves the script's top-level code unrun.
constexpr std::string_view kAppViewOnly = "if (window.top.opener) throw 'lumarin: not the app view';\n";

}  // namespace

std::string_view webviewObjectScript() { return kWebviewObject; }
std::string_view messageForwarderScript() { return kForwarder; }
std::string_view armForwarderScript() { return kArm; }
bool isArmRequest(std::string_view message) { return message.empty(); }

std::string appViewOnlyScript(std::string_view script) {
  std::string text(kAppViewOnly);
  text += script;
  return text;
}

std::string webMessageScript(std::string_view json) {
  std::string script = "document.dispatchEvent(new CustomEvent('lumarin-webview-reply', {detail: ";
  script += StrUtils::StringToJsonString(json);
  script += "}));";
  return script;
}

}  // namespace lumarin
