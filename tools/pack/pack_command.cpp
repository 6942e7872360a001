#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "core/archive/archive_layout.h"
#include "core/archive/archive_password.h"
#include "core/archive/exe_image.h"
#include "core/archive/zip_writer.h"
#include "core/messages/limit_messages.h"
#include "core/ports/files.h"
#include "core/ports/locale.h"
#include "core/security/app_password.h"
#include "core/settings/app_keys.h"
#include "core/settings/ini_edit.h"
#include "core/settings/load_settings.h"
#include "core/text/utf.h"
#include "tools/pack/commands.h"
#include "tools/pack/file_sink.h"
#include "tools/pack/paths.h"

namespace fs = std::filesystem;

namespace lumarin::pack {
namespace {

std::string show(const fs::path& p) { return "\"" + utf8Of(p) + "\""; }

std::unique_ptr<FileView> readFile(const fs::path& path, std::string_view what) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) throw PackError(std::string(what) + " " + show(path) + " is not a readable file");
  try {
    return ports::openFileView(utf8Of(path));
  } catch (const FileError& e) {
    throw PackError(e.what());
  }
}

DosDateTime stampOf(std::time_t t) {
  std::tm parts{};
  if (std::tm* local = std::localtime(&t)) parts = *local;
  return DosDateTime::from(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

DosDateTime stampOf(const fs::path& path) {
  std::error_code error;
  auto written = fs::last_write_time(path, error);
  if (error) return stampOf(std::time(nullptr));
  auto system = std::chrono::file_clock::to_sys(written);
  return stampOf(std::chrono::system_clock::to_time_t(system));
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string decodeSettings(std::string_view bytes) {
  return decodeSettingsText(bytesOf(bytes), [](std::string_view s) { return ports::ansiToUtf8(s); });
}

// The settings text as it goes into the archive: the file's own bytes, or, when keys are set on
// the command line or the password is to be hashed, its text with those keys changed, written as
// UTF-8 with a byte-order mark.
std::string settingsBytes(const PackOptions& o) {
  fs::path iniPath = o.ini ? toPath(*o.ini) : toPath(o.appDir) / kSettingsEntryName;
  std::string bytes;
  std::error_code error;
  if (o.ini || fs::exists(iniPath, error)) {
    auto view = readFile(iniPath, "settings file");
    bytes.assign(view->bytes().begin(), view->bytes().end());
  } else if (o.sets.empty()) {
    throw PackError("no settings: " + show(iniPath) + " does not exist (give --ini FILE or --set Key=Value)");
  }
  std::string text = decodeSettings(bytes);
  bool changed = false;
  for (const auto& [key, value] : o.sets) {
    text = setIniValue(text, kAppSection, key, value);
    changed = true;
  }
  IniStore store;
  store.loadFromText(text);
  const std::string password = readAppString(store, AppKeys::Password);
  if (isHashedPassword(password)) {
    // Never compared as plain text: a damaged hash would lock everybody out.
    if (!isWellFormedHashedPassword(password))
      throw PackError("settings: App.Password starts with \"" + std::string(kPasswordHashPrefix) +
                      "\" but is not a valid password hash; nobody could open the app");
  } else if (!password.empty() && !o.plainPassword) {
    text = setIniValue(text, kAppSection, AppKeys::Password.name, hashPassword(password));
    changed = true;
  }
  std::string result = changed ? "\xEF\xBB\xBF" + text : bytes;
  if (result.size() > kMaxSettingsBytes)
    throw PackError("settings: " + std::to_string(result.size()) + " bytes, more than the " + byteSizeText(kMaxSettingsBytes) +
                    " the runtime reads; it would refuse to start");
  return result;
}

struct AppFile {
  fs::path path;
  std::string entryName;
  bool folder;
};

std::vector<AppFile> collectAppFiles(const fs::path& appDir, const std::string& dirName) {
  std::error_code error;
  if (!fs::is_directory(appDir, error)) throw PackError("app folder " + show(appDir) + " is not a folder");
  std::vector<AppFile> files;
  fs::recursive_directory_iterator it(appDir, fs::directory_options::none, error), end;
  if (error) throw PackError("cannot read app folder " + show(appDir) + ": " + error.message());
  for (; it != end; it.increment(error)) {
    if (error) throw PackError("cannot read app folder " + show(appDir) + ": " + error.message());
    fs::path relative = it->path().lexically_relative(appDir);
    std::u8string generic = relative.generic_u8string();
    std::string name(generic.begin(), generic.end());
    if (name == kSettingsEntryName) continue;  // the settings travel at the archive's root only
    bool folder = it->is_directory(error);
    if (!folder && !it->is_regular_file(error)) {
      throw PackError(show(it->path()) + " is neither a file nor a folder");
    }
    std::string entry = appEntryName(dirName, name) + (folder ? "/" : "");
    if (auto problem = entryNameProblem(entry)) throw PackError("cannot store " + show(it->path()) + ": " + *problem);
    files.push_back({it->path(), entry, folder});
  }
  std::sort(files.begin(), files.end(), [](const AppFile& a, const AppFile& b) { return a.entryName < b.entryName; });
  return files;
}

// Reports progress for folders large enough to take a while.
class Progress {
 public:
  Progress(std::ostream& out, std::size_t files, std::uint64_t bytes)
      : out_(out), total_(files), on_(files >= 500 || bytes >= (32u << 20)) {
    if (on_) out_ << "lumarin-pack: packing " << files << " files, " << (bytes >> 20) << " MiB\n";
  }
  void step() {
    ++done_;
    unsigned tenth = static_cast<unsigned>(done_ * 10 / total_);
    if (on_ && tenth != reported_) {
      reported_ = tenth;
      out_ << "lumarin-pack: " << tenth * 10 << "% (" << done_ << "/" << total_ << ")\n";
    }
  }

 private:
  std::ostream& out_;
  std::size_t total_, done_ = 0;
  unsigned reported_ = 0;
  bool on_;
};

}  // namespace

void packApp(const PackOptions& o, std::ostream& progress) {
  auto runtime = readFile(toPath(o.runtime), "runtime");
  auto image = imageEndOffset(runtime->bytes());
  if (!image) throw PackError("runtime " + show(toPath(o.runtime)) + " is not a PE or ELF executable");
  if (*image < runtime->bytes().size())
    throw PackError("runtime " + show(toPath(o.runtime)) + " already carries attached data (is it a packed app?)");

  std::string settings = settingsBytes(o);
  IniStore store;
  store.loadFromText(decodeSettings(settings));
  for (const AppKey* key : {&AppKeys::ID, &AppKeys::Name, &AppKeys::DirName})
    if (readAppString(store, *key).empty())
      throw PackError(std::string("settings: App.") + std::string(key->name) + " is empty; the runtime would not start");
  std::string dirName = readAppString(store, AppKeys::DirName);

  std::vector<AppFile> files = collectAppFiles(toPath(o.appDir), dirName);
  std::vector<std::pair<std::string, std::unique_ptr<FileView>>> extras;
  if (o.loader) extras.emplace_back(kLoaderEntryName, readFile(toPath(*o.loader), "loader library"));
  if (o.script) extras.emplace_back(kAppScriptEntryName, readFile(toPath(*o.script), "app script"));
  if (o.installer) extras.emplace_back(kInstallerEntryName, readFile(toPath(*o.installer), "runtime installer"));

  std::uint64_t totalBytes = 0;
  for (const AppFile& f : files) {
    std::error_code error;
    if (!f.folder) totalBytes += fs::file_size(f.path, error);
  }
  Progress report(progress, files.size(), totalBytes);

  AtomicFileSink sink{toPath(o.out)};
  sink.write(runtime->bytes());
  ZipWriter zip(sink, DeriveArchivePassword());
  auto now = stampOf(std::time(nullptr));
  try {
    zip.addFile(kSettingsEntryName, bytesOf(settings), o.ini ? stampOf(toPath(*o.ini)) : now);
    for (const auto& [name, view] : extras) zip.addFile(name, view->bytes(), now);
    zip.addFolder(dirName + "/", stampOf(toPath(o.appDir)));
    for (const AppFile& f : files) {
      if (f.folder) {
        zip.addFolder(f.entryName, stampOf(f.path));
      } else {
        auto view = readFile(f.path, "file");
        zip.addFile(f.entryName, view->bytes(), stampOf(f.path));
      }
      report.step();
    }
    zip.finish();
  } catch (const ArchiveError& e) {
    throw PackError(e.what());
  }
  sink.commit();

  // The packed program runs like the runtime did.
  std::error_code error;
  fs::permissions(toPath(o.out), fs::status(toPath(o.runtime), error).permissions(), error);
}

}  // namespace lumarin::pack
