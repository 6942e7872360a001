// Text helpers shared by the bridge and the dialogs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lumarin::StrUtils {

// A JSON string literal (quotes included) for value (UTF-8). Escaping is decided per UTF-16 unit:
// '"' '\\' '/' and the short escapes \b \t \n \f \r; other units below U+0020 and every unit from
// U+20AC up (each half of a surrogate pair included) as \uXXXX with upper-case hex; all else as is.
// Ill-formed UTF-8 reads as U+FFFD.
std::string StringToJsonString(std::string_view value);

// Splits value at every whole occurrence of separator, left to right, without trimming. Always
// one element more than separators found; an empty separator never matches.
std::vector<std::string> ExplodeStrings(std::string_view separator, std::string_view value);

}  // namespace lumarin::StrUtils
