#include "core/bridge/reply_format.h"

#include "core/text/str_utils.h"

namespace lumarin {

std::string formatReply(std::string_view uuid, bool success, std::string_view resultJson) {
  std::string reply = "{\"uuid\": ";
  reply += StrUtils::StringToJsonString(uuid);
  reply += success ? ", \"success\": true, \"result\": " : ", \"success\": false, \"result\": ";
  reply += resultJson;
  reply += '}';
  return reply;
}

std::string jsStringLiteral(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {
std::string callWith(std::string_view callback, std::string_view literal) {
  return "vimo.events." + std::string(callback) + "(" + std::string(literal) + ");";
}
}  // namespace

std::string onCloseQueryScript() { return callWith("onCloseQuery", ""); }
std::string onMainMenuItemClickScript(long long itemId) {
  return callWith("onMainMenuItemClick", jsStringLiteral(std::to_string(itemId)));
}
std::string onTrayMenuItemClickScript(long long itemId) {
  return callWith("onTrayMenuItemClick", jsStringLiteral(std::to_string(itemId)));
}
std::string onTrayIconClickScript() { return callWith("onTrayIconClick", ""); }
std::string onNotificationClickScript(std::string_view notificationName) {
  return callWith("onNotificationClick", jsStringLiteral(notificationName));
}

}  // namespace lumarin
