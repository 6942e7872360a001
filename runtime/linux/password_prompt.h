// The small modal prompt that asks for the application password before anything else shows.
#pragma once
#include <string>
#include <string_view>

#include "runtime/linux/message_dialog.h"

namespace lumarin {

// Shows the prompt captioned caption and returns OK as soon as the text in its box matches
// password (checked at every key release), Cancel when the user closes it. Needs a display.
ModalResult showPasswordPrompt(std::string_view caption, std::string password);

}  // namespace lumarin
