// The small modal prompt that asks for the application password before anything else shows.
#pragma once
#include <string>
#include <string_view>

#include "core/messages/message_dialogs.h"

namespace lumarin {

// Shows the prompt captioned caption: one password box and no buttons. Every key release in the
// box compares its whole text with password (passwordMatches); a match closes the prompt with OK.
// Closing it otherwise gives Cancel. A hashed password is checked off the UI thread, and a match
// counts only while the box still holds the text that was checked.
ModalResult showPasswordPrompt(std::string_view caption, std::string password);

}  // namespace lumarin
