#include "core/startup/launch_args.h"

#include "core/text/utf.h"

namespace lumarin {

namespace {

// One argument in double quotes as the Windows command-line parser reads it back: a quote inside
// is escaped, and backslashes are doubled where they come before a quote (the closing one too).
// A value without quotes and without a trailing backslash comes out as "value".
void appendQuoted(std::string& out, std::string_view value) {
  out += '"';
  std::size_t backslashes = 0;
  for (char c : value) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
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

bool opensInNewProcess(std::string_view address) {
  return address.size() >= 5 && equalsIgnoreAsciiCase(address.substr(0, 5), "file:");
}

std::string childWindowParameters(std::string_view appId, std::string_view address) {
  std::string out;
  appendQuoted(out, appId);
  out += ' ';
  appendQuoted(out, address);
  return out;
}

}  // namespace lumarin
