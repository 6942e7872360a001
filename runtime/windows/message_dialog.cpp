#include "runtime/windows/message_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include "platform/windows/wide.h"

namespace lumarin {

namespace {

int commandOf(DialogButton button) { return button == DialogButton::Yes ? IDYES : IDCANCEL; }

const wchar_t* standardCaption(DialogButton button) { return button == DialogButton::Yes ? L"&Yes" : L"Cancel"; }

ModalResult resultOf(int command) {
  switch (command) {
    case IDYES:
    case IDOK: return ModalResult::Yes;
    case 0: return ModalResult::None;
    default: return ModalResult::Cancel;
  }
}

}  // namespace

ModalResult ShowMessageDialog(std::string_view text, MessageKind kind, std::vector<DialogButton> buttons,
                              const std::vector<std::string>& captions, std::string_view title) {
  const std::vector<DialogButtonCaption> ordered = orderDialogButtons(std::move(buttons), captions);
  std::vector<std::wstring> labels;
  for (const DialogButtonCaption& b : ordered) {
    labels.push_back(b.caption.empty() ? std::wstring(standardCaption(b.button)) : win::widen(b.caption));
  }
  std::vector<TASKDIALOG_BUTTON> dialogButtons;
  bool hasYes = false, hasCancel = false;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    dialogButtons.push_back({commandOf(ordered[i].button), labels[i].c_str()});
    hasYes = hasYes || ordered[i].button == DialogButton::Yes;
    hasCancel = hasCancel || ordered[i].button == DialogButton::Cancel;
  }
  const std::wstring wideText = win::widen(text);
  const std::wstring wideTitle = win::widen(title);
  const HWND owner = GetActiveWindow();
  const HICON icon = LoadIconW(nullptr, kind == MessageKind::Error ? IDI_ERROR : IDI_QUESTION);

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_HICON_MAIN;
  config.hMainIcon = icon;
  config.pszWindowTitle = wideTitle.c_str();
  config.pszContent = wideText.c_str();
  config.cButtons = static_cast<UINT>(dialogButtons.size());
  config.pButtons = dialogButtons.empty() ? nullptr : dialogButtons.data();
  config.nDefaultButton = hasYes ? IDYES : 0;
  int pressed = 0;
  if (SUCCEEDED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return resultOf(pressed);

  // Without the task dialog (no common controls 6): the system message box, standard captions.
  const UINT type = (kind == MessageKind::Error ? MB_ICONERROR : MB_ICONQUESTION) | (hasCancel ? MB_OKCANCEL : MB_OK);
  return resultOf(MessageBoxW(owner, wideText.c_str(), wideTitle.c_str(), type));
}

ModalResult showMessageDialog(const MessageDialogTexts& dialog) {
  return ShowMessageDialog(dialog.text, dialog.kind, dialog.buttons, dialog.captions, dialog.title);
}

void showErrorMessage(std::string_view text) { showMessageDialog(errorDialog(std::string(text))); }

}  // namespace lumarin
