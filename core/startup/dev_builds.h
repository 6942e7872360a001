// Development mode: the packer's `dev` command packs an app folder again after every change, each
// time as a new build in one folder, and starts the bare runtime (one with no archive attached)
// with that folder in LUMARIN_DEV_BUILDS. The runtime opens the newest build and reloads the page
// when a newer one appears. A runtime with an attached archive never looks at the variable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

inline constexpr std::string_view kDevBuildsVariable = "LUMARIN_DEV_BUILDS";

// "app-<number>.lumarin"; numbers count from 1.
std::string devBuildName(std::uint64_t number);

// The number of a build's file name; nullopt for any other name.
std::optional<std::uint64_t> devBuildNumber(std::string_view name);

// The newest build among a folder's file names; nullopt when there is none.
std::optional<std::string> newestDevBuild(const std::vector<std::string>& names);

}  // namespace lumarin
