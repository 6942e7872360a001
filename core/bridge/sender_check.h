// Which documents may call the host: only those of the packaged app's own origin.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace lumarin {

// The origin of an address: lower-cased scheme, "://", lower-cased host and ":port" when given
// ("file:///C:/x" -> "file://", "https://A.com:8443/p" -> "https://a.com:8443"). Addresses
// without "//" after the scheme (data:, about:, blob:...) and text without a scheme give "".
std::string documentOrigin(std::string_view address);

// True when the address's origin equals one of appOrigins as a whole (never a prefix match).
bool isAppDocument(std::string_view address, std::span<const std::string> appOrigins);

}  // namespace lumarin
