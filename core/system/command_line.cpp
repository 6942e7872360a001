#include "core/system/command_line.h"

namespace lumarin {

namespace {
bool isSeparator(char c) { return c != '\0' && static_cast<unsigned char>(c) <= 0x20; }
bool endsLine(std::string_view text, std::size_t pos) { return pos >= text.size() || text[pos] == '\0'; }
}  // namespace

std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::size_t pos = 0;
  for (;;) {
    // Blanks, and pairs of double quotes met where an argument would start.
    for (;;) {
      while (!endsLine(commandLine, pos) && isSeparator(commandLine[pos])) ++pos;
      if (pos + 1 < commandLine.size() && commandLine[pos] == '"' && commandLine[pos + 1] == '"') {
        pos += 2;
      } else {
        break;
      }
    }
    std::string argument;
    while (!endsLine(commandLine, pos) && !isSeparator(commandLine[pos])) {
      if (commandLine[pos] == '"') {
        ++pos;
        while (!endsLine(commandLine, pos) && commandLine[pos] != '"') argument += commandLine[pos++];
        if (!endsLine(commandLine, pos)) ++pos;
      } else {
        argument += commandLine[pos++];
      }
    }
    if (argument.empty()) return arguments;
    arguments.push_back(std::move(argument));
  }
}

std::vector<std::string> programArguments(const ProcessCommandLine& commandLine) {
  std::vector<std::string> all = commandLine.text ? splitWindowsCommandLine(*commandLine.text) : commandLine.argv;
  if (!all.empty()) all.erase(all.begin());
  return all;
}

}  // namespace lumarin
