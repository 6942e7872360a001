// Filling the settings store from the archive's settings file.
#pragma once
#include <string_view>

#include "core/archive/zip_reader.h"
#include "core/settings/ini_store.h"

namespace lumarin {

inline constexpr std::string_view kSettingsEntryName = "vimo.ini";

// Replaces the store's contents with the parsed settings file; a missing or undecryptable entry
// leaves the store empty. Files without a byte-order mark are read in the system ANSI code page.
void LoadSettings(const ZipArchive& archive, IniStore& store);

}  // namespace lumarin
