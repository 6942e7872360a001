#include "core/messages/message_dialogs.h"

#include <algorithm>

#include "core/messages/localized_messages.h"

namespace lumarin {

std::vector<DialogButtonCaption> orderDialogButtons(std::vector<DialogButton> buttons,
                                                    const std::vector<std::string>& captions) {
  std::sort(buttons.begin(), buttons.end());
  buttons.erase(std::unique(buttons.begin(), buttons.end()), buttons.end());
  std::vector<DialogButtonCaption> ordered;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    ordered.push_back({buttons[i], i < captions.size() ? captions[i] : std::string()});
  }
  return ordered;
}

MessageDialogTexts errorDialog(std::string text) {
  return {std::move(text), MessageKind::Error, {DialogButton::Yes}, {GetLocalizedMessage(MsgAccept)},
          GetLocalizedMessage(MsgErrorTitle)};
}

MessageDialogTexts installQuestionDialog() {
  return {GetLocalizedMessage(MsgAskInstallRuntime),
          MessageKind::Confirmation,
          {DialogButton::Yes, DialogButton::Cancel},
          {GetLocalizedMessage(MsgAccept), GetLocalizedMessage(MsgCancel)},
          GetLocalizedMessage(MsgConfirmTitle)};
}

}  // namespace lumarin
