// Where the engine cannot take over file addresses, the app is served on its own scheme with a
// fixed authority, mapped one to one onto the file addresses the rest of the runtime speaks.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lumarin {

inline constexpr std::string_view kAppScheme = "lumarin";
inline constexpr std::string_view kAppOrigin = "lumarin://app";

// "file:///x?y" (scheme in any case) -> "lumarin://app/x?y"; any other address unchanged.
std::string toAppSchemeAddress(std::string_view address);
// "lumarin://app/x?y" -> "file:///x?y"; nullopt for any other address.
std::optional<std::string> toFileAddress(std::string_view address);

}  // namespace lumarin
