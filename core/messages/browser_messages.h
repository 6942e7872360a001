// The message shown when the browser cannot show the app any more, in English and the same five
// translations as the start-up messages.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

// The browser stopped for good: the text, then MsgCannotContinue; in the table of language
// (English when there is none).
std::string browserEndedMessage(std::string_view language);
// The same in the user's language.
std::string browserEndedMessage();

}  // namespace lumarin
