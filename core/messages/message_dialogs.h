// The start-up message dialogs: their kinds, buttons and results, and what each situation shows.
#pragma once
#include <string>
#include <vector>

namespace lumarin {

enum class MessageKind { Error, Confirmation };
enum class DialogButton { Yes, Cancel };
enum class ModalResult { None, OK, Yes, Cancel };

struct DialogButtonCaption {
  DialogButton button;
  std::string caption;  // empty: the button keeps its standard caption
};

// The buttons in the dialog's fixed order, Yes before Cancel, each once, whatever the order given;
// the first gets the first caption and so on while captions remain.
std::vector<DialogButtonCaption> orderDialogButtons(std::vector<DialogButton> buttons,
                                                    const std::vector<std::string>& captions);

struct MessageDialogTexts {
  std::string text;
  MessageKind kind;
  std::vector<DialogButton> buttons;
  std::vector<std::string> captions;
  std::string title;
};

// Error kind, one Yes button captioned MsgAccept, title MsgErrorTitle, in the user's language.
MessageDialogTexts errorDialog(std::string text);
// The install question: MsgAskInstallRuntime, Yes and Cancel captioned MsgAccept and MsgCancel,
// title MsgConfirmTitle, in the user's language.
MessageDialogTexts installQuestionDialog();

}  // namespace lumarin
