// The page's window.chrome.webview on WebKit: a main-world object with addEventListener,
// removeEventListener and postMessage, and a forwarder in an isolated script world that alone can
// reach the host's message handler. Only the top frame's forwarder exists, so frames (of any
// origin) cannot post to the host; the host still checks the sending document's address.
// Browser windows the page opens with window.open share these scripts with the app's view (WebKit
// builds a related view from its opener's configuration): their documents get no
// window.chrome.webview and no document script when they have an opener, and their forwarder is
// never armed.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

// The isolated world that holds the forwarder and the host's message handler.
inline constexpr const char* kMessageWorldName = "lumarin-webview";
// The handler's name under window.webkit.messageHandlers, seen only in that world.
inline constexpr const char* kMessageHandlerName = "lumarinWebview";

// Main world, every frame, at document start: defines window.chrome.webview.
std::string_view webviewObjectScript();
// Isolated world, top frame, at document start: passes posted messages (JSON text) to the host
// once armed, and the replies that answer them (JSON texts) back to the main world;
// it asks to be armed with a message isArmRequest recognises.
std::string_view messageForwarderScript();
// Run in the isolated world of the app's view: arms its forwarder, sending what it held.
std::string_view armForwarderScript();
bool isArmRequest(std::string_view message);
// A document script that runs in the app's view only (not in the browser windows it opened).
std::string appViewOnlyScript(std::string_view script);
// Runs in the main world: raises a "message" event on window.chrome.webview whose data is the
// value json denotes (nothing when it is not JSON). For a reply outside the answer to a message.
std::string webMessageScript(std::string_view json);

}  // namespace lumarin
