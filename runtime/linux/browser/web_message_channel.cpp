#include "runtime/linux/browser/web_message_channel.h"

namespace lumarin {

namespace {

// postMessage serialises like the platform's own: JSON text; the message crosses to the isolated
// world as the detail of a CustomEvent on the document (a string crosses worlds unchanged).
constexpr std::string_view kWebviewObject = R"js((() => {
  if (window.chrome && window.chrome.webview) return;
  const post = (text) => document.dispatchEvent(new CustomEvent('lumarin-webview-post', { detail: text }));
  class WebView extends EventTarget {
    postMessage(message) {
      const text = JSON.stringify(message);
      post(text === undefined ? 'null' : text);
    }
  }
  const chrome = window.chrome || {};
  Object.defineProperty(chrome, 'webview', { value: new WebView(), enumerable: true });
  if (!window.chrome) Object.defineProperty(window, 'chrome', { value: chrome, enumerable: true });
})();
)js";

constexpr std::string_view kForwarder = R"js((() => {
  if (window !== window.top) return;
  const handler = window.webkit.messageHandlers.lumarinWebview;
  document.addEventListener('lumarin-webview-post', (event) => {
    if (typeof event.detail === 'string') handler.postMessage(event.detail);
  }, true);
})();
)js";

}  // namespace

std::string_view webviewObjectScript() { return kWebviewObject; }
std::string_view messageForwarderScript() { return kForwarder; }

std::string webMessageScript(std::string_view json) {
  std::string script = "window.chrome.webview.dispatchEvent(new MessageEvent(\"message\", {data: ";
  script += json;
  script += "}));";
  return script;
}

}  // namespace lumarin
