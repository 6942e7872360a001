// The runtime's own message box: the kind's icon, buttons with the captions given, a title.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/messages/message_dialogs.h"

namespace lumarin {

// Shows the dialog modally over the active window. Buttons appear in the fixed order Yes, Cancel;
// the first gets the first caption and so on, buttons past the captions keep their standard
// captions. Yes is the default button. Yes gives Yes; Cancel, Escape and closing give Cancel.
ModalResult ShowMessageDialog(std::string_view text, MessageKind kind, std::vector<DialogButton> buttons,
                              const std::vector<std::string>& captions, std::string_view title);
ModalResult showMessageDialog(const MessageDialogTexts& dialog);

// The error dialog of start-up (errorDialog) for text.
void showErrorMessage(std::string_view text);

}  // namespace lumarin
