// The texts the host sends to the page: call replies and event scripts.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

// {"uuid": <uuid as a JSON string>, "success": true|false, "result": <resultJson as given>}
std::string formatReply(std::string_view uuid, bool success, std::string_view resultJson);

// A JavaScript string literal in double quotes; only '"', '\\' and line terminators (CR, LF,
// U+2028, U+2029) are escaped, so any other text stands as it is.
std::string jsStringLiteral(std::string_view text);

// The five event scripts of vimo.events.
std::string onCloseQueryScript();
std::string onMainMenuItemClickScript(long long itemId);
std::string onTrayMenuItemClickScript(long long itemId);
std::string onTrayIconClickScript();
std::string onNotificationClickScript(std::string_view notificationName);

}  // namespace lumarin
