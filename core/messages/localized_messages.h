// Start-up messages the runtime carries itself, in English and five translations.
#pragma once
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace lumarin {

enum MessageIndex : int {
  MsgLanguage = 0,
  MsgErrorTitle = 1,
  MsgConfirmTitle = 2,
  MsgAccept = 3,
  MsgCancel = 4,
  MsgInvalidApplication = 5,
  MsgRuntimeRequired = 6,
  MsgAskInstallRuntime = 7,
  MsgCannotContinue = 8,
  MsgInstallCancelled = 9,
};

struct MessageIndexError : std::out_of_range {
  MessageIndexError() : std::out_of_range("MessageIndex is out of range!") {}
};

// The message in the table whose language code equals language exactly (es, it, de, fr, zh),
// else English. Throws MessageIndexError for an index outside 0..9.
std::string GetLocalizedMessage(int index, std::string_view language);

// The same in the user's language, asked of the platform on every call.
std::string GetLocalizedMessage(int index);

// Language code from POSIX locale variables, first non-empty of LC_ALL, LC_MESSAGES, LANG:
// "de_DE.UTF-8" -> "de"; "C", "POSIX" or nothing usable -> "".
std::string languageFromPosixLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);

// One text in English and its translations ({language code, text}): the text for language, or the
// English one when the language has none.
inline std::string_view pickTranslation(std::string_view english,
                                        std::span<const std::pair<std::string_view, std::string_view>> translations,
                                        std::string_view language) {
  for (const auto& [code, translated] : translations) {
    if (code == language) return translated;
  }
  return english;
}

}  // namespace lumarin
