#include "core/settings/load_settings.h"

#include "core/ports/locale.h"

namespace lumarin {

void LoadSettings(const ZipArchive& archive, IniStore& store) {
  store.clear();
  ExtractResult result;
  auto bytes = archive.extract(kSettingsEntryName, &result);
  if (result != ExtractResult::Ok) return;
  store.loadFromText(decodeSettingsText(bytes, [](std::string_view ansi) { return ports::ansiToUtf8(ansi); }));
}

}  // namespace lumarin
