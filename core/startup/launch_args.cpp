#include "core/startup/launch_args.h"

namespace lumarin {

namespace {

// One argument in double quotes as this program's own command-line splitter reads it back, where
// a backslash is an ordinary character and a quote toggles quoting: a quote inside the value would
// end the argument, so it is written as its URL escape %22 (the same address to the browser).
void appendQuoted(std::string& out, std::string_view value) {
  out += '"';
  for (char c : value) {
    if (c == '"') out += "%22";
    else out += c;
  }
  out += '"';
}

}  // namespace

LaunchArgs classifyLaunch(const std::vector<std::string>& args, std::string_view appId, std::string_view indexHtml) {
  LaunchArgs launch;
  launch.skipsPassword = !args.empty() && args.front() == appId;
  launch.isChildWindow = launch.skipsPassword && args.size() == 2;
  if (launch.isChildWindow) {
    launch.startAddress = args[1];
  } else {
    launch.startAddress = "file:///";
    launch.startAddress += indexHtml;
  }
  return launch;
}

std::string childWindowParameters(std::string_view appId, std::string_view address) {
  std::string out;
  appendQuoted(out, appId);
  out += ' ';
  appendQuoted(out, address);
  return out;
}

}  // namespace lumarin
