// What the command line decides at start: the child form a running app uses for new windows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

struct LaunchArgs {
  bool isChildWindow = false;  // exactly two arguments, the first equal to AppId: passes the gate
  bool skipsPassword = false;  // at least one argument, the first equal to AppId
  std::string startAddress;    // the second argument of the child form, or "file:///" + IndexHtml
};

// args exclude the program itself. Comparisons with appId are exact and case-sensitive.
LaunchArgs classifyLaunch(const std::vector<std::string>& args, std::string_view appId, std::string_view indexHtml);

// The parameter text of that process: "\"<appId>\" \"<address>\"".
std::string childWindowParameters(std::string_view appId, std::string_view address);

}  // namespace lumarin
