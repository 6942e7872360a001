#include "core/bridge/host_call.h"

#include "core/bridge/reply_format.h"

namespace lumarin {

void HostCall::reply(bool success, std::string_view resultJson) {
  if (answered_) return;
  answered_ = true;
  browser_.PostWebMessageAsJson(formatReply(uuid_, success, resultJson));
}

}  // namespace lumarin
