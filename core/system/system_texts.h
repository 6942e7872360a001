// Texts the app and shell functions make of what the system reports.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

// The system's message for an error without its trailing characters up to U+0020 and full stops
// ("Access is denied.\r\n" -> "Access is denied").
std::string trimSystemErrorText(std::string_view message);

// A JSON array of the texts as JSON strings, separated by commas without blanks ("[]" when empty).
std::string jsonStringArray(const std::vector<std::string>& items);

// The captions worth listing: those that are not empty once characters up to U+0020 are trimmed
// from both ends. They stay as read, in order, duplicates kept.
std::vector<std::string> listedWindowCaptions(const std::vector<std::string>& captions);

}  // namespace lumarin
