// Filling the settings store from the archive's settings file.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "core/archive/zip_reader.h"
#include "core/settings/ini_store.h"

namespace lumarin {

inline constexpr std::string_view kSettingsEntryName = "vimo.ini";

// The largest settings file the runtime reads (and the packer writes). Real settings are a few
// hundred bytes; the limit keeps a hostile one from filling memory or time before any window.
inline constexpr std::uint64_t kMaxSettingsBytes = 1u << 20;

// The settings file passes kMaxSettingsBytes. what() is the localized message start-up shows.
struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Replaces the store's contents with the parsed settings file; a missing, undecryptable or damaged
// entry leaves the store empty. Files without a byte-order mark are read in the system ANSI code
// page. Throws SettingsError, before extracting anything, when the directory records the entry as
// larger than kMaxSettingsBytes.
void LoadSettings(const ZipArchive& archive, IniStore& store);

}  // namespace lumarin
