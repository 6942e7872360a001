// The freedesktop.org desktop entry that puts a packed Linux app into the desktop's launcher
// (Desktop Entry Specification 1.4: [Desktop Entry] group, string escapes \s \n \t \r \\, Exec
// arguments quoted with "" when they hold reserved characters, with \ before " ` $ \ inside the
// quotes and %% for a literal %), and where its icon goes (Icon Theme Specification: the hicolor
// theme's apps folders, one per listed size).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

struct DesktopEntry {
  std::string name;     // App.Name
  std::string comment;  // may be empty
  std::string program;  // absolute path of the packed app
  std::string icon;     // an icon name of the theme, an absolute path, or empty
  std::string wmClass;  // StartupWMClass; may be empty
  std::vector<std::string> categories;
};

// The .desktop file's text.
std::string desktopEntryText(const DesktopEntry& entry);

// The desktop file ID for an AppId (the file is <id>.desktop, the icon <id>.png): letters, digits,
// ".", "-" and "_" kept, any other byte "_".
std::string desktopFileId(std::string_view appId);

// One Exec argument: as it is when it needs no quoting, else quoted and escaped; % doubled.
std::string desktopExecArgument(std::string_view argument);

// The hicolor folder ("48x48") for a square icon of a size the theme lists; nullopt otherwise.
std::optional<std::string> hicolorSizeFolder(std::uint32_t width, std::uint32_t height);

// The window class GTK gives a program's windows: its file name with the first letter upper-cased.
std::string gtkProgramClass(std::string_view programPath);

}  // namespace lumarin
