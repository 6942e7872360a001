#include <iomanip>
#include <iostream>

#include "core/archive/exe_utils.h"
#include "core/settings/app_keys.h"
#include "core/settings/load_settings.h"
#include "tools/pack/commands.h"
#include "tools/pack/file_sink.h"
#include "tools/pack/packed_app.h"
#include "tools/pack/paths.h"

namespace lumarin::pack {
namespace {

// Writes what the reader hands over, to a stream.
class StreamSink : public ByteSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void write(std::span<const std::uint8_t> bytes) override {
    out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::ostream& out_;
};

}  // namespace

OpenedApp openPacked(const std::string& path) {
  try {
    ExeUtils exe(path);
    if (!exe.ExeHasAttachedStub()) throw PackError("\"" + path + "\" carries no attached archive");
    ZipArchive archive = openAttachedArchive(exe);
    return {std::move(exe), std::move(archive)};
  } catch (const FileError& e) {
    throw PackError(e.what());
  } catch (const ArchiveError& e) {
    throw PackError("\"" + path + "\": " + e.what());
  }
}

void listArchive(const std::string& exe, std::ostream& out) {
  OpenedApp app = openPacked(exe);
  for (const ZipEntry& e : app.archive.entries()) out << std::setw(12) << e.uncompressedSize << "  " << e.name << "\n";
}

void extractEntry(const std::string& exe, const std::string& name, const std::optional<std::string>& outPath,
                  std::ostream& out) {
  OpenedApp app = openPacked(exe);
  if (app.archive.FindFile(name) < 0) throw PackError("no entry \"" + name + "\" in \"" + exe + "\"");
  ExtractResult result;
  if (outPath) {
    AtomicFileSink sink{toPath(*outPath)};
    result = app.archive.ExtractToStream(name, sink);
    if (result == ExtractResult::Ok) sink.commit();
  } else {
    // Decoded in memory first, so a failure writes nothing to the output.
    std::vector<std::uint8_t> data = app.archive.extract(name, &result);
    if (result == ExtractResult::Ok) StreamSink(out).write(data);
  }
  if (result != ExtractResult::Ok) throw PackError("cannot extract \"" + name + "\": " + std::string(describe(result)));
}

void inspectSettings(const std::string& exe, std::ostream& out) {
  OpenedApp app = openPacked(exe);
  IniStore settings;
  LoadSettings(app.archive, settings);
  if (settings.empty()) throw PackError("\"" + exe + "\" has no readable " + std::string(kSettingsEntryName));
  for (const AppKey* key : AppKeys::all()) {
    std::string value = effectiveAppValueText(settings, *key);
    // A password is a secret: say only whether one is set.
    if (key == &AppKeys::Password && !value.empty()) value = "(set)";
    out << key->name << "=" << value << "\n";
  }
}

}  // namespace lumarin::pack
