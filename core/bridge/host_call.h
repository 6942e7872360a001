// One call from the page while its host function runs: its id, its arguments, its single reply.
#pragma once
#include <string>
#include <string_view>

#include "core/bridge/json_value.h"
#include "core/bridge/ports/browser_port.h"

namespace lumarin {

class HostCall {
 public:
  HostCall(BrowserPort& browser, std::string uuid, JsonValue data)
      : browser_(browser), uuid_(std::move(uuid)), data_(std::move(data)) {}

  const std::string& uuid() const { return uuid_; }
  // The "data" object; empty for functions that take no arguments.
  const JsonValue& data() const { return data_; }

  // Post the reply with the success flag set or cleared; resultJson is JSON text inserted as is.
  // Only the first reply of a call is posted.
  void ResolveCall(std::string_view resultJson) { reply(true, resultJson); }
  void RejectCall(std::string_view errorJson) { reply(false, errorJson); }
  bool answered() const { return answered_; }

 private:
  void reply(bool success, std::string_view resultJson);
  BrowserPort& browser_;
  std::string uuid_;
  JsonValue data_;
  bool answered_ = false;
};

}  // namespace lumarin
