// lumarin-pack desktop-entry: puts a packed Linux app into the desktop's launcher (a .desktop file
// under the user's XDG data folder, its icon in the hicolor theme), or takes it out again.
#include <cstdlib>
#include <filesystem>

#include "core/archive/app_icon.h"
#include "core/ports/files.h"
#include "core/settings/app_keys.h"
#include "core/settings/load_settings.h"
#include "core/system/desktop_entry.h"
#include "tools/pack/commands.h"
#include "tools/pack/file_sink.h"
#include "tools/pack/packed_app.h"
#include "tools/pack/paths.h"

namespace fs = std::filesystem;

namespace lumarin::pack {

namespace {

constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read;

std::string show(const fs::path& p) { return "\"" + utf8Of(p) + "\""; }

fs::path dataHome(const DesktopEntryOptions& o) {
  if (o.dataDir) return toPath(*o.dataDir);
  // XDG Base Directory Specification: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return toPath(xdg);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return toPath(home) / ".local" / "share";
  throw PackError("neither XDG_DATA_HOME nor HOME names a folder; give --data-dir DIR");
}

void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) throw PackError("cannot create " + show(path.parent_path()) + ": " + error.message());
  AtomicFileSink file(path, kReadable);
  file.write(bytes);
  file.commit();
}

std::vector<std::uint8_t> readFileBytes(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) throw PackError("icon " + show(path) + " is not a readable file");
  try {
    auto view = ports::openFileView(utf8Of(path));
    return {view->bytes().begin(), view->bytes().end()};
  } catch (const FileError& e) {
    throw PackError(e.what());
  }
}

// Every place an earlier run may have put this app's icon.
std::vector<fs::path> iconPlaces(const fs::path& data, const std::string& id) {
  std::vector<fs::path> places{data / "icons" / (id + ".png")};
  std::error_code error;
  for (fs::directory_iterator it(data / "icons" / "hicolor", error), end; !error && it != end; it.increment(error))
    places.push_back(it->path() / "apps" / (id + ".png"));
  return places;
}

}  // namespace

void desktopEntry(const DesktopEntryOptions& o, std::ostream& out) {
  std::error_code error;
  const fs::path program = fs::canonical(toPath(o.app), error);
  if (error) throw PackError("app " + show(toPath(o.app)) + " does not exist");
  OpenedApp app = openPacked(utf8Of(program));
  const auto bytes = app.exe.file()->bytes();
  if (bytes.size() < 4 || bytes[0] != 0x7F || bytes[1] != 'E' || bytes[2] != 'L' || bytes[3] != 'F')
    throw PackError(show(program) + " is not a Linux app; desktop entries are for apps packed with lumarin-runtime");
  IniStore settings;
  LoadSettings(app.archive, settings);
  const std::string appId = readAppString(settings, AppKeys::ID);
  if (appId.empty()) throw PackError(show(program) + " has no readable " + std::string(kSettingsEntryName));
  const std::string id = desktopFileId(appId);
  const fs::path data = dataHome(o);
  const fs::path entryPath = data / "applications" / (id + ".desktop");

  if (o.remove) {
    bool removed = false;
    std::vector<fs::path> places = iconPlaces(data, id);
    places.insert(places.begin(), entryPath);
    for (const fs::path& place : places) {
      if (fs::remove(place, error)) {
        out << "removed " << utf8Of(place) << "\n";
        removed = true;
      }
    }
    if (!removed) out << "nothing to remove for " << id << " under " << utf8Of(data) << "\n";
    return;
  }

  std::vector<std::uint8_t> icon;
  if (o.icon) {
    icon = readFileBytes(toPath(*o.icon));
  } else if (app.archive.FindFile(kAppIconEntryName) >= 0) {
    ExtractResult result;
    icon = app.archive.extract(kAppIconEntryName, &result);
    if (result != ExtractResult::Ok) throw PackError("cannot read the icon of " + show(program));
  }

  DesktopEntry entry;
  entry.name = readAppString(settings, AppKeys::Name);
  entry.comment = o.comment.value_or("");
  entry.program = utf8Of(program);
  entry.wmClass = gtkProgramClass(entry.program);
  entry.categories = o.categories.empty() ? std::vector<std::string>{"Utility"} : o.categories;
  if (!icon.empty()) {
    PngSize size{};
    try {
      size = readPngSize(icon);
    } catch (const IconError& e) {
      throw PackError(std::string("icon: ") + e.what());
    }
    // A size the hicolor theme lists goes into the theme by name; any other is named by its path.
    fs::path iconPath;
    if (auto folder = hicolorSizeFolder(size.width, size.height)) {
      iconPath = data / "icons" / "hicolor" / *folder / "apps" / (id + ".png");
      entry.icon = id;
    } else {
      iconPath = data / "icons" / (id + ".png");
      entry.icon = utf8Of(iconPath);
    }
    for (const fs::path& old : iconPlaces(data, id))
      if (old != iconPath) fs::remove(old, error);
    writeFile(iconPath, icon);
    out << "wrote " << utf8Of(iconPath) << "\n";
  }
  const std::string text = desktopEntryText(entry);
  writeFile(entryPath, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  out << "wrote " << utf8Of(entryPath) << "\n";
}

}  // namespace lumarin::pack
