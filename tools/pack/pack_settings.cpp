#include "tools/pack/pack_settings.h"

#include <filesystem>

#include "core/messages/limit_messages.h"
#include "core/ports/files.h"
#include "core/ports/locale.h"
#include "core/security/app_password.h"
#include "core/settings/app_keys.h"
#include "core/settings/ini_edit.h"
#include "core/settings/key_suggestions.h"
#include "core/settings/load_settings.h"
#include "tools/pack/paths.h"

namespace fs = std::filesystem;

namespace lumarin::pack {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string readSettingsFile(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) throw PackError("settings file \"" + utf8Of(path) + "\" is not a readable file");
  try {
    auto view = ports::openFileView(utf8Of(path));
    return std::string(view->bytes().begin(), view->bytes().end());
  } catch (const FileError& e) {
    throw PackError(e.what());
  }
}

}  // namespace

PackedSettings packedSettings(const PackOptions& o) {
  const fs::path path = o.ini ? toPath(*o.ini) : toPath(o.appDir) / kSettingsEntryName;
  PackedSettings result;
  result.label = o.ini ? utf8Of(path) : std::string(kSettingsEntryName);

  std::string bytes;
  std::error_code error;
  if (o.ini || fs::exists(path, error)) {
    bytes = readSettingsFile(path);
  } else if (o.sets.empty()) {
    throw PackError("no settings: \"" + utf8Of(path) + "\" does not exist (give --ini FILE or --set Key=Value)");
  }

  // Without a mark the runtime reads the ANSI code page; text that is UTF-8 (as Linux and macOS
  // editors save it) is read as what it is and stored with a mark.
  const SettingsEncoding encoding = settingsEncoding(bytesOf(bytes));
  std::string text = encoding == SettingsEncoding::Utf8NoMark
                         ? bytes
                         : decodeSettingsText(bytesOf(bytes), [](std::string_view s) { return ports::ansiToUtf8(s); });
  bool changed = false;
  if (encoding == SettingsEncoding::Utf8NoMark) {
    result.notes.push_back(result.label + " has no byte-order mark and holds UTF-8 text; stored with a UTF-8 mark so "
                                          "the app reads it as written (without one, Windows reads the ANSI code page)");
    changed = true;
  } else if (encoding == SettingsEncoding::Ansi) {
    result.notes.push_back(result.label + " has no byte-order mark and is not UTF-8; the app reads it in the "
                                          "system's ANSI code page (save it as UTF-8 to be sure of its letters)");
  }

  for (const SettingsFinding& f : checkSettingsKeys(text))
    result.findings.push_back(result.label + " line " + std::to_string(f.line) + ": " + f.message);

  for (const auto& [name, value] : o.sets) {
    const SettingsKeyName key = splitSetName(name);
    if (auto problem = unknownKeyProblem(key.section, key.key))
      result.findings.push_back("--set " + name + "=" + value + ": " + *problem);
    text = setIniValue(text, key.section, key.key, value);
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

  result.bytes = changed ? std::string(kUtf8Mark) + text : bytes;
  if (result.bytes.size() > kMaxSettingsBytes)
    throw PackError("settings: " + std::to_string(result.bytes.size()) + " bytes, more than the " +
                    byteSizeText(kMaxSettingsBytes) + " the runtime reads; it would refuse to start");
  result.store.loadFromText(text);
  return result;
}

}  // namespace lumarin::pack
