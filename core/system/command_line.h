// The program's command line and the arguments a page receives from it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

// The command line as the system keeps it for the process.
struct ProcessCommandLine {
  // Full path of the running program's file.
  std::string executablePath;
  // Windows keeps one text, the program's name as typed first; it is split here.
  std::optional<std::string> text;
  // Elsewhere the process receives its arguments ready split (argv[0] included); used when text
  // is absent.
  std::vector<std::string> argv;
};

// Splits a Windows command line, the program's name included:
// - characters U+0001 to U+0020 separate arguments, a run of them counting as one;
// - at the start of an argument every pair of adjacent double quotes is skipped;
// - inside an argument a double quote opens a stretch that runs to the next double quote (or the
//   end); its characters, blanks included, belong to the argument and the quotes are dropped;
// - a backslash is an ordinary character; a NUL ends the line;
// - the list ends at the first argument that comes out empty.
std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine);

// The arguments after the program's own name.
std::vector<std::string> programArguments(const ProcessCommandLine& commandLine);

}  // namespace lumarin
