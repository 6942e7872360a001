#include "core/system/desktop_entry.h"

#include <array>

namespace lumarin {

namespace {

// A string value: \ as \\, line breaks and tabs escaped, a leading blank as \s.
std::string escapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

}  // namespace

std::string desktopExecArgument(std::string_view argument) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string out;
  const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  if (quote) out += '"';
  for (char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

std::string desktopEntryText(const DesktopEntry& e) {
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
  text += "Name=" + escapeValue(e.name) + "\n";
  if (!e.comment.empty()) text += "Comment=" + escapeValue(e.comment) + "\n";
  // Exec is a string value too: the general escapes apply over the argument's own quoting.
  text += "Exec=" + escapeValue(desktopExecArgument(e.program)) + "\n";
  text += "TryExec=" + escapeValue(e.program) + "\n";
  if (!e.icon.empty()) text += "Icon=" + escapeValue(e.icon) + "\n";
  text += "Terminal=false\n";
  if (!e.categories.empty()) {
    text += "Categories=";
    for (const std::string& c : e.categories) text += escapeValue(c) + ";";
    text += "\n";
  }
  if (!e.wmClass.empty()) text += "StartupWMClass=" + escapeValue(e.wmClass) + "\n";
  return text;
}

std::string desktopFileId(std::string_view appId) {
  std::string id;
  for (char c : appId) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_';
    id += keep ? c : '_';
  }
  return id;
}

std::optional<std::string> hicolorSizeFolder(std::uint32_t width, std::uint32_t height) {
  constexpr std::array<std::uint32_t, 13> kSizes = {16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512};
  if (width != height) return std::nullopt;
  for (std::uint32_t size : kSizes)
    if (size == width) return std::to_string(size) + "x" + std::to_string(size);
  return std::nullopt;
}

std::string gtkProgramClass(std::string_view programPath) {
  std::string name(programPath.substr(programPath.find_last_of('/') + 1));
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

}  // namespace lumarin
