// What the packer checks in a settings file before packing it: sections and keys the runtime would
// ignore (reported with the nearest known name), the file's encoding, and the start page.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

// A section the packed app reads and its keys.
struct KnownSection {
  std::string_view name;
  std::vector<std::string_view> keys;
};

// [App] with every App key, and [Version] with the version texts.
const std::vector<KnownSection>& knownSettingsSections();

// The known name nearest to `name` (ASCII case ignored; letters swapped, missing, extra or wrong),
// when it is close enough to be what was meant.
std::optional<std::string_view> nearestName(std::string_view name, std::span<const std::string_view> candidates);

// A line of the settings text the runtime would not read as its author meant.
struct SettingsFinding {
  int line;  // 1-based
  std::string message;
};

// Sections and keys the runtime ignores or reads otherwise than written: unknown sections, keys
// before any section, unknown keys (with the nearest known one), keys carrying a section prefix
// ("App.Width"), known keys without "=", and keys given twice in a section.
std::vector<SettingsFinding> checkSettingsKeys(std::string_view text);

// `--set` names: "Key" is a key of [App]; "Section.Key" a key of that known section ("App.Width",
// "Version.FileVersion"), known key or not. Any other name stays a key of [App] as written.
struct SettingsKeyName {
  std::string_view section;
  std::string key;
};
SettingsKeyName splitSetName(std::string_view name);

// Why [section] key is not a key the packed app reads, with the nearest known key; nullopt when it is.
std::optional<std::string> unknownKeyProblem(std::string_view section, std::string_view key);

// How a settings file's bytes are encoded, as the runtime decides: a byte-order mark, or none.
enum class SettingsEncoding {
  Utf8Mark,
  Utf16Mark,
  Ascii,       // no mark, only ASCII: every code page reads it alike
  Utf8NoMark,  // no mark, valid UTF-8 beyond ASCII: the runtime would misread it in the ANSI code page
  Ansi,        // no mark, not UTF-8: read in the ANSI code page
};
SettingsEncoding settingsEncoding(std::span<const std::uint8_t> bytes);

// The archive entry the runtime opens for IndexHtml: the start address "file:///" + IndexHtml as
// the browser requests it (the fragment is not sent, the query is dropped) mapped into DirName.
std::string startPageEntry(std::string_view dirName, std::string_view indexHtml);

}  // namespace lumarin
