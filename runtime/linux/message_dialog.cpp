#include "runtime/linux/message_dialog.h"

#include <gtk/gtk.h>

#include <iostream>
#include <string>

#include "runtime/linux/ports/style_port.h"

namespace lumarin {

namespace {

const char* standardCaption(DialogButton button) { return button == DialogButton::Yes ? "_Yes" : "_Cancel"; }

int responseOf(DialogButton button) { return button == DialogButton::Yes ? GTK_RESPONSE_YES : GTK_RESPONSE_CANCEL; }

}  // namespace

ModalResult ShowMessageDialog(std::string_view text, MessageKind kind, std::vector<DialogButton> buttons,
                              const std::vector<std::string>& captions, std::string_view title) {
  const std::string titleText(title), bodyText(text);
  if (!gdk_display_get_default()) {
    std::cerr << titleText << ": " << bodyText << "\n";
    return ModalResult::None;
  }

  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), titleText.c_str());
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  stylePainter().addWindow(GTK_WINDOW(dialog));

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
  gtk_container_set_border_width(GTK_CONTAINER(row), 16);
  const char* icon = kind == MessageKind::Error ? "dialog-error" : "dialog-question";
  gtk_window_set_icon_name(GTK_WINDOW(dialog), icon);
  GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_valign(image, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
  GtkWidget* label = gtk_label_new(bodyText.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);

  bool hasYes = false;
  for (const DialogButtonCaption& b : orderDialogButtons(std::move(buttons), captions)) {
    const bool standard = b.caption.empty();
    GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), standard ? standardCaption(b.button) : b.caption.c_str(),
                                              responseOf(b.button));
    gtk_button_set_use_underline(GTK_BUTTON(button), standard);
    hasYes |= b.button == DialogButton::Yes;
  }
  if (hasYes) gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);

  gtk_widget_show_all(dialog);
  // The label would start with its text selected; keep the focus on the default button.
  gtk_label_select_region(GTK_LABEL(label), 0, 0);
  if (GtkWidget* yes = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES)) gtk_widget_grab_focus(yes);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return response == GTK_RESPONSE_YES ? ModalResult::Yes : ModalResult::Cancel;
}

void showErrorMessage(std::string_view text) {
  MessageDialogTexts d = errorDialog(std::string(text));
  ShowMessageDialog(d.text, d.kind, std::move(d.buttons), d.captions, d.title);
}

}  // namespace lumarin
