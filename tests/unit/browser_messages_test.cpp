// The message of a browser that stopped for good, in each language the runtime carries.
#include <gtest/gtest.h>

#include <set>

#include "core/messages/browser_messages.h"
#include "core/messages/localized_messages.h"

namespace lumarin {
namespace {

TEST(BrowserMessages, EachLanguageHasItsOwnTextAndEndsTheProgram) {
  std::set<std::string> texts;
  for (const char* language : {"en", "es", "it", "de", "fr", "zh"}) {
    const std::string text = browserEndedMessage(language);
    const std::string ending = GetLocalizedMessage(MsgCannotContinue, language);
    ASSERT_GT(text.size(), ending.size() + 1) << language;
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << language;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 6u);
  EXPECT_EQ(browserEndedMessage("pt"), browserEndedMessage("en"));
}

}  // namespace
}  // namespace lumarin
