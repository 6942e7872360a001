// The media types the operating system records for file extensions.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace lumarin::ports {
// (extension with its leading dot, media type) pairs, both lower case, in override order: a later
// pair replaces an earlier one for the same extension. Read from the OS on every call.
std::vector<std::pair<std::string, std::string>> systemMimeRecords();
}  // namespace lumarin::ports
