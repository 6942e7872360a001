// Reading the process's environment and a folder's names, for development mode.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin::ports {

// The variable's value; nullopt when it is not set (an empty value is a value).
std::optional<std::string> environmentVariable(std::string_view name);

// The names of the regular files directly in folder, in no particular order; empty when the
// folder cannot be read.
std::vector<std::string> fileNamesIn(const std::string& folder);

}  // namespace lumarin::ports
