#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/archive/app_icon.h"
#include "core/archive/archive_layout.h"
#include "core/archive/archive_password.h"
#include "core/archive/exe_image.h"
#include "core/archive/pe_resources.h"
#include "core/archive/version_resource.h"
#include "core/archive/zip_writer.h"
#include "core/ports/files.h"
#include "core/settings/app_keys.h"
#include "core/settings/key_suggestions.h"
#include "core/settings/load_settings.h"
#include "core/startup/runtime_marker.h"
#include "core/text/utf.h"
#include "tools/pack/app_files.h"
#include "tools/pack/commands.h"
#include "tools/pack/file_sink.h"
#include "tools/pack/pack_settings.h"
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

std::vector<std::uint8_t> readAll(const fs::path& path, std::string_view what) {
  auto view = readFile(path, what);
  return {view->bytes().begin(), view->bytes().end()};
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

std::string sizeText(std::uint64_t bytes) {
  char text[32];
  if (bytes >= (1u << 20)) std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1u << 20));
  else if (bytes >= 1024) std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  else std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  return text;
}

// ---- the runtime ------------------------------------------------------------------------------

struct Runtime {
  std::vector<std::uint8_t> image;
  bool windows = false;
  fs::perms mode = fs::perms::none;
};

Runtime readRuntime(const std::string& name) {
  const fs::path path = toPath(name);
  Runtime runtime;
  runtime.image = readAll(path, "runtime");
  const auto end = imageEndOffset(runtime.image);
  if (!end) throw PackError("runtime " + show(path) + " is not a PE or ELF executable");
  // A signature sits after the image too; it would not survive packing.
  if (pe::isSigned(runtime.image))
    throw PackError("runtime " + show(path) + " is signed; pack the unsigned runtime and sign the packed app");
  if (*end < runtime.image.size())
    throw PackError("runtime " + show(path) + " already carries attached data (is it a packed app?)");
  switch (runtimeBuildOf(runtime.image)) {
    case RuntimeBuild::Ours:
      break;
    case RuntimeBuild::OtherKeys:
      throw PackError("runtime " + show(path) +
                      " was built with other archive keys; the app could not open its archive. Pack it with the "
                      "lumarin-pack of the same build");
    case RuntimeBuild::NotARuntime:
      throw PackError("runtime " + show(path) +
                      " is not a Lumarin runtime (give LumarinRuntime.exe or lumarin-runtime of this build)");
  }
  runtime.windows = runtime.image.size() >= 2 && runtime.image[0] == 'M' && runtime.image[1] == 'Z';
  std::error_code error;
  runtime.mode = fs::status(path, error).permissions();
  // The output is a program: runnable by whoever may read it, whatever the runtime's own bits were.
  using P = fs::perms;
  for (auto [read, exec] : {std::pair{P::owner_read, P::owner_exec}, {P::group_read, P::group_exec},
                            {P::others_read, P::others_exec}})
    if ((runtime.mode & read) != P::none) runtime.mode |= exec;
  return runtime;
}

// ---- icons and version ------------------------------------------------------------------------

bool hasExtension(const std::string& name, std::string_view extension) {
  const std::string ext = utf8Of(toPath(name).extension());
  return ext.size() == extension.size() &&
         std::equal(ext.begin(), ext.end(), extension.begin(), [](char a, char b) { return std::tolower(a) == b; });
}

struct Icons {
  std::vector<IconImage> windows;        // the images of the Windows icon
  std::vector<std::uint8_t> linuxPng;    // the largest PNG, for the Linux window
};

Icons loadIcons(const std::vector<std::string>& names, bool windows, std::vector<std::string>& notes) {
  Icons icons;
  bool haveIco = false;
  std::vector<IconImage> pngs;
  std::vector<PngSize> pngSizes;
  std::uint64_t largest = 0;
  for (const std::string& name : names) {
    const std::vector<std::uint8_t> bytes = readAll(toPath(name), "icon");
    try {
      if (hasExtension(name, ".ico")) {
        if (haveIco) throw IconError("a second .ico file; give one .ico (or several PNG images)");
        haveIco = true;
        icons.windows = readIcoFile(bytes);
      } else if (hasExtension(name, ".png")) {
        const PngSize size = readPngSize(bytes);
        for (const PngSize& other : pngSizes)
          if (other.width == size.width && other.height == size.height)
            throw IconError("a second PNG image of " + std::to_string(size.width) + "x" + std::to_string(size.height));
        pngSizes.push_back(size);
        if (std::uint64_t area = std::uint64_t{size.width} * size.height; area > largest) {
          largest = area;
          icons.linuxPng = bytes;
        }
        // Linux windows take any size; an icon directory describes at most 256x256.
        if (windows) pngs.push_back(iconImageFromPng(bytes));
      } else {
        throw IconError("neither .ico nor .png");
      }
    } catch (const IconError& e) {
      throw PackError("icon " + show(toPath(name)) + ": " + e.what());
    }
  }
  if (!haveIco) icons.windows = std::move(pngs);
  if (!windows && !names.empty() && icons.linuxPng.empty())
    throw PackError("a Linux runtime takes a PNG icon; give --icon FILE.png");
  if (!windows && haveIco) notes.push_back("the .ico icon is for Windows apps; this Linux app's window takes the PNG");
  if (windows && haveIco && !pngSizes.empty())
    notes.push_back("the PNG icons are for Linux apps; this Windows app's icon is the .ico file");
  return icons;
}

std::optional<std::string> versionText(const std::optional<std::string>& option, const IniStore& store,
                                       std::string_view key) {
  if (option) return option;
  if (auto value = store.value(kVersionSection, key); value && !value->empty()) return value;
  return std::nullopt;
}

// Checked for every runtime; only Windows apps carry it.
VersionInfo versionInfo(const PackOptions& o, const IniStore& store, bool windows, std::vector<std::string>& notes) {
  VersionInfo info;
  auto fileVersion = versionText(o.appVersion, store, "FileVersion");
  auto productVersion = versionText(o.productVersion, store, "ProductVersion");
  if (windows && !fileVersion && !productVersion)
    notes.push_back("no version given (--app-version, or FileVersion under [Version]); the app says 0.0.0.0");
  info.fileVersion = fileVersion.value_or(productVersion.value_or("0.0.0.0"));
  info.productVersion = productVersion.value_or(info.fileVersion);
  for (auto [text, from] : {std::pair{&info.fileVersion, "the file version"}, {&info.productVersion, "the product version"}})
    if (!parseVersionNumber(*text))
      throw PackError(std::string(from) + " \"" + *text +
                      "\" is not a version number: one to four numbers up to 65535 with dots between, as 1.4.2, "
                      "optionally followed by -suffix");
  const std::string name = readAppString(store, AppKeys::Name);
  const fs::path out = toPath(o.out);
  info.strings = {
      {"CompanyName", versionText(o.company, store, "CompanyName").value_or("")},
      {"FileDescription", versionText(o.description, store, "FileDescription").value_or(name)},
      {"InternalName", utf8Of(out.stem())},
      {"LegalCopyright", versionText(o.copyright, store, "LegalCopyright").value_or("")},
      {"OriginalFilename", utf8Of(out.filename())},
      {"ProductName", name},
  };
  return info;
}

// The runtime's image with the app's icon and version; its other resources (the manifest) kept.
std::vector<std::uint8_t> windowsImage(const std::vector<std::uint8_t>& runtime, const Icons& icons,
                                       const VersionInfo& version) {
  try {
    std::vector<pe::Resource> resources = pe::readResources(runtime);
    std::erase_if(resources, [&](const pe::Resource& r) {
      if (r.type.text) return false;
      const bool icon = r.type.number == pe::kIconType || r.type.number == pe::kGroupIconType;
      return r.type.number == pe::kVersionType || (icon && !icons.windows.empty());
    });
    if (!icons.windows.empty())
      for (pe::Resource& r : iconResources(icons.windows)) resources.push_back(std::move(r));
    resources.push_back({pe::ResourceId::of(pe::kVersionType), pe::ResourceId::of(1), pe::kEnglishUs,
                         versionResource(version), 0});
    return pe::withResources(runtime, resources);
  } catch (const pe::PeError& e) {
    throw PackError(std::string("runtime: ") + e.what());
  }
}

// ---- writing ------------------------------------------------------------------------------------

// Passes bytes on and keeps the PE checksum of everything written.
class ChecksumSink : public ByteSink {
 public:
  ChecksumSink(AtomicFileSink& out, std::optional<std::uint64_t> checksumField) : out_(out) {
    if (checksumField) sum_.emplace(*checksumField);
  }
  void write(std::span<const std::uint8_t> bytes) override {
    if (sum_) sum_->add(bytes);
    out_.write(bytes);
    written_ += bytes.size();
  }
  std::optional<std::uint32_t> checksum() const { return sum_ ? std::optional(sum_->value()) : std::nullopt; }
  std::uint64_t written() const { return written_; }

 private:
  AtomicFileSink& out_;
  std::optional<pe::PeChecksum> sum_;
  std::uint64_t written_ = 0;
};

// On a terminal: one line, rewritten as files go in, then the summary. Elsewhere: nothing.
class Progress {
 public:
  Progress(std::ostream& out, bool on, std::size_t files, std::uint64_t bytes)
      : out_(out), on_(on), files_(files), bytes_(bytes), start_(std::chrono::steady_clock::now()) {}

  void step(std::uint64_t bytes) {
    ++doneFiles_;
    doneBytes_ += bytes;
    const auto now = std::chrono::steady_clock::now();
    if (!on_ || now - shown_ < std::chrono::milliseconds(100)) return;
    shown_ = now;
    show("lumarin-pack: packing " + std::to_string(doneFiles_) + "/" + std::to_string(files_) + " files, " +
         sizeText(doneBytes_) + " of " + sizeText(bytes_));
  }

  void finish(const std::string& out, std::size_t entries, std::uint64_t input, std::uint64_t archive) {
    if (!on_) return;
    show("");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
    out_ << "\rlumarin-pack: packed " << out << ": " << entries << " entries, " << sizeText(input) << " in, archive "
         << sizeText(archive) << ", " << seconds << "\n";
    out_.flush();
  }

 private:
  void show(const std::string& line) {
    out_ << "\r" << line << std::string(width_ > line.size() ? width_ - line.size() : 0, ' ');
    width_ = line.size();
    out_.flush();
  }

  std::ostream& out_;
  bool on_;
  std::size_t files_, doneFiles_ = 0, width_ = 0;
  std::uint64_t bytes_, doneBytes_ = 0;
  std::chrono::steady_clock::time_point start_, shown_{};
};

std::string listed(const std::string& heading, const std::vector<std::string>& lines) {
  std::string text = heading;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

}  // namespace

void packApp(const PackOptions& o, std::ostream& messages) {
  std::error_code error;
  if (fs::is_directory(toPath(o.out), error)) throw PackError("--out " + show(toPath(o.out)) + " is a folder; give the file to write");
  Runtime runtime = readRuntime(o.runtime);

  PackedSettings settings = packedSettings(o);
  for (const AppKey* key : {&AppKeys::ID, &AppKeys::Name, &AppKeys::DirName})
    if (readAppString(settings.store, *key).empty())
      throw PackError(std::string("settings: App.") + std::string(key->name) + " is empty; the runtime would not start");
  const std::string dirName = readAppString(settings.store, AppKeys::DirName);

  AppFiles app = collectAppFiles(toPath(o.appDir), dirName, toPath(o.out));
  if (!app.problems.empty())
    throw PackError(listed("cannot pack " + std::to_string(app.problems.size()) + " path(s) of the app folder:", app.problems));

  const std::string indexHtml = readAppString(settings.store, AppKeys::IndexHtml);
  const std::string start = startPageEntry(dirName, indexHtml);
  const bool startFound = std::any_of(app.files.begin(), app.files.end(), [&](const AppFile& f) {
    return !f.folder && equalsIgnoreAsciiCase(f.entryName, start);
  });
  if (!startFound)
    settings.findings.push_back("IndexHtml \"" + indexHtml + "\" names no file of the app (" +
                                (start.empty() ? std::string("no entry") : "no entry \"" + start + "\"") +
                                "); the app would open an empty window");

  if (!settings.findings.empty()) {
    if (!o.force)
      throw PackError(listed("the settings would not do what they say (--force packs anyway):", settings.findings));
    for (const std::string& f : settings.findings) messages << "lumarin-pack: warning: " << f << "\n";
  }

  std::vector<std::string> notes = std::move(settings.notes);
  notes.insert(notes.end(), app.notes.begin(), app.notes.end());
  Icons icons = loadIcons(o.icons, runtime.windows, notes);
  const VersionInfo version = versionInfo(o, settings.store, runtime.windows, notes);
  std::vector<std::uint8_t> image;
  if (runtime.windows) {
    image = windowsImage(runtime.image, icons, version);
  } else {
    image = std::move(runtime.image);
    if (o.appVersion || o.productVersion || o.company || o.description || o.copyright)
      notes.push_back("version texts go into Windows apps only; this Linux app carries none");
  }
  for (const std::string& note : notes) messages << "lumarin-pack: " << note << "\n";

  std::vector<std::pair<std::string, std::unique_ptr<FileView>>> extras;
  if (o.loader) extras.emplace_back(kLoaderEntryName, readFile(toPath(*o.loader), "loader library"));
  if (o.script) extras.emplace_back(kAppScriptEntryName, readFile(toPath(*o.script), "app script"));
  if (o.installer) extras.emplace_back(kInstallerEntryName, readFile(toPath(*o.installer), "runtime installer"));

  std::uint64_t inputBytes = settings.bytes.size() + (runtime.windows ? 0 : icons.linuxPng.size());
  for (const auto& [name, view] : extras) inputBytes += view->bytes().size();
  std::uint64_t appBytes = 0;
  const std::size_t fileCount = std::count_if(app.files.begin(), app.files.end(), [](const AppFile& f) { return !f.folder; });
  for (const AppFile& f : app.files) appBytes += f.size;
  inputBytes += appBytes;
  Progress progress(messages, !o.quiet && messagesOnTerminal(), fileCount, appBytes);

  AtomicFileSink file{toPath(o.out), runtime.mode};
  const std::optional<std::uint64_t> checksumField = runtime.windows ? pe::checksumOffset(image) : std::nullopt;
  ChecksumSink sink(file, checksumField);
  sink.write(image);
  const std::uint64_t imageSize = image.size();
  image = {};
  ZipWriter zip(sink, DeriveArchivePassword());
  auto now = stampOf(std::time(nullptr));
  std::size_t entries = 0;
  try {
    zip.addFile(kSettingsEntryName, bytesOf(settings.bytes), o.ini ? stampOf(toPath(*o.ini)) : now);
    ++entries;
    for (const auto& [name, view] : extras) {
      zip.addFile(name, view->bytes(), now);
      ++entries;
    }
    if (!runtime.windows && !icons.linuxPng.empty()) {
      zip.addFile(kAppIconEntryName, icons.linuxPng, now);
      ++entries;
    }
    zip.addFolder(dirName + "/", stampOf(toPath(o.appDir)));
    ++entries;
    for (const AppFile& f : app.files) {
      if (f.folder) {
        zip.addFolder(f.entryName, stampOf(f.path));
      } else {
        auto view = readFile(f.path, "file");
        zip.addFile(f.entryName, view->bytes(), stampOf(f.path));
        progress.step(f.size);
      }
      ++entries;
    }
    zip.finish();
  } catch (const ArchiveError& e) {
    throw PackError(e.what());
  }
  if (auto sum = sink.checksum()) {
    const std::uint8_t field[4] = {static_cast<std::uint8_t>(*sum), static_cast<std::uint8_t>(*sum >> 8),
                                   static_cast<std::uint8_t>(*sum >> 16), static_cast<std::uint8_t>(*sum >> 24)};
    file.patch(*checksumField, field);
  }
  file.commit();
  progress.finish(utf8Of(toPath(o.out)), entries, inputBytes, sink.written() - imageSize);
}

}  // namespace lumarin::pack
