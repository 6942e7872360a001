#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <string>

#include "core/messages/limit_messages.h"
#include "core/messages/localized_messages.h"
#include "core/text/utf.h"

namespace lumarin {
namespace {

TEST(MessagesLookup, PicksTheTableByExactLanguageCode) {
  struct Case {
    const char* language;
    int index;
    std::string expected;
  };
  const Case cases[] = {
      {"de", MsgAccept, "Akzeptieren"},
      {"pt", MsgAccept, "Accept"},
      {"en", MsgAccept, "Accept"},
      {"", MsgAccept, "Accept"},
      {"DE", MsgAccept, "Accept"},     // case-sensitive
      {"de_DE", MsgAccept, "Accept"},  // whole code only
      {"es", MsgAskInstallRuntime,
       "El Microsoft WebView2 runtime es necesario para esta aplicaci\xC3\xB3n. \xC2\xBFQuiere "
       "instalarlo ahora?"},
      {"it", MsgInvalidApplication, "Questa non \xC3\xA8 un'applicazione Windows valida."},
      {"fr", MsgAccept, "J'accepte"},
      {"zh", MsgErrorTitle, "\xE9\x94\x99\xE8\xAF\xAF"},
      {"zh", MsgAskInstallRuntime,
       "\xE8\xBF\x90\xE8\xA1\x8C\xE6\xAD\xA4\xE5\xBA\x94\xE7\x94\xA8\xE7\xA8\x8B\xE5\xBA\x8F\xE9"
       "\x9C\x80\xE8\xA6\x81Microsoft WebView2\xE8\xBF\x90\xE8\xA1\x8C\xE6\x97\xB6\xE3\x80\x82 "
       "\xE6\x82\xA8\xE8\xA6\x81\xE7\xAB\x8B\xE5\x8D\xB3\xE5\xAE\x89\xE8\xA3\x85\xE5\x90\x97\xEF"
       "\xBC\x9F"},
      {"pt", MsgInstallCancelled,
       "You cancel the installation of Microsoft WebView2 runtime, This application cannot "
       "continue and will be closed now."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetLocalizedMessage(c.index, c.language), c.expected)
        << "'" << c.language << "' #" << c.index;
  }
}

TEST(MessagesLookup, EveryTableIsCompleteAndNamesItself) {
  for (const char* language : {"es", "it", "de", "fr", "zh", "en"}) {
    EXPECT_EQ(GetLocalizedMessage(MsgLanguage, language), language);
    for (int i = MsgErrorTitle; i <= MsgInstallCancelled; ++i) {
      const std::string text = GetLocalizedMessage(i, language);
      EXPECT_FALSE(text.empty()) << language << " #" << i;
      EXPECT_TRUE(isValidUtf8(text)) << language << " #" << i;
    }
  }
  EXPECT_EQ(GetLocalizedMessage(MsgLanguage, "pt"), "en");
}

TEST(MessagesLookup, RejectsIndexesOutsideTheTable) {
  for (const int index : {-1, 10, INT_MIN, INT_MAX}) {
    try {
      GetLocalizedMessage(index, "de");
      ADD_FAILURE() << "no error for index " << index;
    } catch (const MessageIndexError& e) {
      EXPECT_STREQ(e.what(), "MessageIndex is out of range!");
    }
  }
  EXPECT_THROW(GetLocalizedMessage(10, ""), std::out_of_range);
}

TEST(MessagesPosixLocale, TakesTheLanguageOfTheFirstSetVariable) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::string expected;
  };
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "de"},
      {"", "fr_CA.UTF-8", "de_DE.UTF-8", "fr"},
      {"es_MX", "fr_CA", "de_DE", "es"},
      {"C", "", "de_DE.UTF-8", ""},  // LC_ALL=C wins even though LANG names a language
      {"", "", "C.UTF-8", ""},
      {"", "", "POSIX", ""},
      {"", "", "", ""},
      {"", "", "IT_it", "it"},
      {"", "", "zh_CN.GB18030", "zh"},
      {"", "", "de@euro", "de"},
      {"", "", "fr.ISO-8859-1", "fr"},
      {"", "", "ast_ES.UTF-8", "ast"},
      {"", "", "en", "en"},
      {"", "", "english", ""},
      {"", "", "d1_DE", ""},
      {"", "", "_DE", ""},
      {"", "", "\xC3\xA9s_ES", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(languageFromPosixLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
        << "'" << c.lcAll << "' '" << c.lcMessages << "' '" << c.lang << "'";
  }
}

TEST(MessagesLimits, SizesNameTheirLargestWholeUnit) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 bytes"},          {1, "1 byte"},          {1000, "1000 bytes"},     {1024, "1 KiB"},
      {1536, "1536 bytes"},    {64 * 1024, "64 KiB"},  {1 << 20, "1 MiB"},       {(1 << 20) + 1024, "1025 KiB"},
      {256ull << 20, "256 MiB"}, {8ull << 30, "8192 MiB"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(byteSizeText(bytes), expected) << bytes;
}

// The refusal names the file and the limit in every language, then says the app cannot go on.
TEST(MessagesLimits, SettingsTooLargeInEveryLanguage) {
  EXPECT_EQ(settingsTooLargeMessage("vimo.ini", 1 << 20, "en"),
            "The settings file of this application (vimo.ini) is larger than 1 MiB, the most this runtime reads. "
            "This application cannot continue and will be closed now.");
  EXPECT_EQ(settingsTooLargeMessage("vimo.ini", 1 << 20, "pt"), settingsTooLargeMessage("vimo.ini", 1 << 20, "en"));
  for (const char* language : {"es", "it", "de", "fr", "zh"}) {
    const std::string text = settingsTooLargeMessage("vimo.ini", 1 << 20, language);
    EXPECT_NE(text, settingsTooLargeMessage("vimo.ini", 1 << 20, "en")) << language;
    EXPECT_NE(text.find("vimo.ini"), std::string::npos) << text;
    EXPECT_NE(text.find("1 MiB"), std::string::npos) << text;
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(GetLocalizedMessage(MsgCannotContinue, language))) << text;
  }
}

}  // namespace
}  // namespace lumarin
