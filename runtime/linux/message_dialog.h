// The runtime's own message box: a kind's icon, buttons with the captions given, a title.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/messages/message_dialogs.h"

namespace lumarin {

// Shows the dialog modally. Buttons appear in the fixed order Yes, Cancel whatever the order
// given; the first button gets the first caption and so on, buttons past the captions keep their
// standard captions. Yes is the default button. Closing the dialog gives Cancel. Without a display
// the title and text go to standard error and the result is None.
ModalResult ShowMessageDialog(std::string_view text, MessageKind kind, std::vector<DialogButton> buttons,
                              const std::vector<std::string>& captions, std::string_view title);

// The error dialog of start-up: error kind, one Yes button captioned MsgAccept, title MsgErrorTitle,
// all in the user's language.
void showErrorMessage(std::string_view text);

}  // namespace lumarin
