#include "core/messages/limit_messages.h"

#include <array>
#include <utility>

#include "core/messages/localized_messages.h"
#include "core/ports/locale.h"

namespace lumarin {

namespace {

// {file} and {limit} are replaced; the language's MsgCannotContinue follows.
constexpr std::string_view kSettingsTooLarge = "The settings file of this application ({file}) is larger than {limit}, the most this runtime reads.";
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kSettingsTooLargeTranslated = {{
    {"es", "El archivo de configuración de esta aplicación ({file}) supera {limit}, el máximo que lee este runtime."},
    {"it", "Il file di impostazioni di questa applicazione ({file}) supera {limit}, il massimo che questo runtime legge."},
    {"de", "Die Einstellungsdatei dieser Anwendung ({file}) ist größer als {limit}, das Maximum, das diese Laufzeit liest."},
    {"fr", "Le fichier de paramètres de cette application ({file}) dépasse {limit}, le maximum que ce runtime lit."},
    {"zh", "此应用程序的设置文件（{file}）超过了 {limit}，这是此运行时可读取的上限。"},
}};

void replace(std::string& text, std::string_view placeholder, std::string_view value) {
  if (const std::size_t at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string byteSizeText(std::uint64_t bytes) {
  if (bytes != 0 && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string settingsTooLargeMessage(std::string_view fileName, std::uint64_t limit, std::string_view language) {
  std::string text(pickTranslation(kSettingsTooLarge, kSettingsTooLargeTranslated, language));
  replace(text, "{file}", fileName);
  replace(text, "{limit}", byteSizeText(limit));
  return text + " " + GetLocalizedMessage(MsgCannotContinue, language);
}

std::string settingsTooLargeMessage(std::string_view fileName, std::uint64_t limit) {
  return settingsTooLargeMessage(fileName, limit, ports::GetUserLanguage());
}

}  // namespace lumarin
