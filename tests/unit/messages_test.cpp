#include <gtest/gtest.h>

#include <climits>
#include <string>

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

}  // namespace
}  // namespace lumarin
