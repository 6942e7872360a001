// The bridge module: takes the page's call messages, runs the host function whose row in the
// function table has the call's number, and raises the page's events.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/bridge_context.h"
#include "core/bridge/functions/host_functions.h"

namespace lumarin {

// How a message ended; the page sees a reply only for Replied.
enum class MessageOutcome {
  Replied,
  NoReply,          // the function ran and chose not to answer (or has no port on this platform)
  ForeignSender,    // the sending document is not one of the app's
  Malformed,        // not an object with "id", "uuid" and an object "data"
  UnknownFunction,  // id not an integer, or no row of the function table has it
  ArgumentError,    // an argument of a type the function cannot read
  HostError,        // the function failed with an error it did not catch
};

class BrowserExternalModule {
 public:
  // appOrigins: the origins of the app's own documents (see documentOrigin), e.g. "file://".
  BrowserExternalModule(BridgeContext context, std::vector<std::string> appOrigins);

  BridgeContext& context() { return context_; }

  // The one entry point for messages: the JSON text the page posted and the address of the
  // document that posted it.
  MessageOutcome EdgeBrowserWebMessageReceived(std::string_view json, std::string_view sourceAddress);

  // Event scripts, run in the page through the browser port.
  void raiseCloseQuery();
  void raiseMainMenuItemClick(long long itemId);
  void raiseTrayMenuItemClick(long long itemId);
  void raiseTrayIconClick();
  void raiseNotificationClick(std::string_view name);

 private:
  BridgeContext context_;
  std::vector<std::string> appOrigins_;
  HostFunctions functions_{context_};
};

}  // namespace lumarin
