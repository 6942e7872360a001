#include "core/settings/load_settings.h"

#include "core/messages/limit_messages.h"
#include "core/ports/locale.h"

namespace lumarin {

void LoadSettings(const ZipArchive& archive, IniStore& store) {
  store.clear();
  const int index = archive.FindFile(kSettingsEntryName);
  if (index < 0) return;
  if (archive.entries()[static_cast<std::size_t>(index)].uncompressedSize > kMaxSettingsBytes)
    throw SettingsError(settingsTooLargeMessage(kSettingsEntryName, kMaxSettingsBytes));
  ExtractResult result;
  auto bytes = archive.extract(kSettingsEntryName, &result, kMaxSettingsBytes);
  if (result != ExtractResult::Ok) return;
  store.loadFromText(decodeSettingsText(bytes, [](std::string_view ansi) { return ports::ansiToUtf8(ansi); }));
}

}  // namespace lumarin
