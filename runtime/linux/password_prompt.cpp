#include "runtime/linux/password_prompt.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/security/app_password.h"
#include "runtime/linux/ports/style_port.h"

namespace lumarin {

namespace {

// A check may hash (tens of milliseconds), so it runs off the UI thread, one at a time; the text
// of the latest key release waits for the running check. A result counts only while the box still
// holds the text that was checked.
struct PromptState {
  std::string password;
  GtkWidget* dialog = nullptr;
  GtkWidget* edit = nullptr;
  bool open = true;
  bool checking = false;
  std::optional<std::string> pending;
  std::thread worker;
};

struct CheckResult {
  std::shared_ptr<PromptState> state;
  std::string text;
  bool matches;
};

void startCheck(const std::shared_ptr<PromptState>& state, std::string text);

gboolean checkFinished(gpointer data) {
  std::unique_ptr<CheckResult> result(static_cast<CheckResult*>(data));
  PromptState& state = *result->state;
  state.checking = false;
  if (!state.open) return G_SOURCE_REMOVE;
  if (result->matches && result->text == gtk_entry_get_text(GTK_ENTRY(state.edit))) {
    gtk_dialog_response(GTK_DIALOG(state.dialog), GTK_RESPONSE_OK);
    return G_SOURCE_REMOVE;
  }
  if (state.pending) {
    std::string next = std::move(*state.pending);
    state.pending.reset();
    startCheck(result->state, std::move(next));
  }
  return G_SOURCE_REMOVE;
}

void startCheck(const std::shared_ptr<PromptState>& state, std::string text) {
  state->checking = true;
  if (state->worker.joinable()) state->worker.join();
  state->worker = std::thread([state, text = std::move(text)]() mutable {
    bool matches = false;
    try {
      matches = passwordMatches(text, state->password);
    } catch (const std::exception&) {
      matches = false;
    }
    g_idle_add(checkFinished, new CheckResult{state, std::move(text), matches});
  });
}

// PasswordEditKeyUp: every key release compares the whole text, whatever the key.
gboolean PasswordEditKeyUp(GtkWidget* edit, GdkEventKey*, gpointer data) {
  auto& state = *static_cast<std::shared_ptr<PromptState>*>(data);
  std::string text = gtk_entry_get_text(GTK_ENTRY(edit));
  if (state->checking) {
    state->pending = std::move(text);
  } else {
    startCheck(state, std::move(text));
  }
  return FALSE;
}

}  // namespace

ModalResult showPasswordPrompt(std::string_view caption, std::string password) {
  if (!gdk_display_get_default()) throw std::runtime_error("cannot show the password prompt: no display");

  auto state = std::make_shared<PromptState>();
  state->password = std::move(password);

  GtkWidget* dialog = gtk_dialog_new();
  state->dialog = dialog;
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_DIALOG);
  stylePainter().addWindow(GTK_WINDOW(dialog));

  // Client area 308 x 71 with the box at 24, 24, 257 wide.
  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(dialog), 0);
  gtk_widget_set_size_request(area, 308, 71);
  GtkWidget* edit = gtk_entry_new();
  state->edit = edit;
  gtk_entry_set_visibility(GTK_ENTRY(edit), FALSE);
  gtk_entry_set_invisible_char(GTK_ENTRY(edit), '*');
  gtk_entry_set_input_purpose(GTK_ENTRY(edit), GTK_INPUT_PURPOSE_PASSWORD);
  gtk_entry_set_icon_from_icon_name(GTK_ENTRY(edit), GTK_ENTRY_ICON_PRIMARY, "dialog-password");
  gtk_widget_set_size_request(edit, 257, 21);
  gtk_widget_set_halign(edit, GTK_ALIGN_START);
  gtk_widget_set_valign(edit, GTK_ALIGN_START);
  gtk_widget_set_margin_start(edit, 24);
  gtk_widget_set_margin_top(edit, 24);
  gtk_box_pack_start(GTK_BOX(area), edit, TRUE, TRUE, 0);

  auto* handlerState = new std::shared_ptr<PromptState>(state);
  g_signal_connect_data(edit, "key-release-event", G_CALLBACK(PasswordEditKeyUp), handlerState,
                        [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<PromptState>*>(data); },
                        GConnectFlags(0));

  gtk_widget_show_all(dialog);
  gtk_widget_grab_focus(edit);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  state->open = false;
  gtk_widget_destroy(dialog);
  if (state->worker.joinable()) state->worker.join();
  while (gtk_events_pending()) gtk_main_iteration();
  return response == GTK_RESPONSE_OK ? ModalResult::OK : ModalResult::Cancel;
}

}  // namespace lumarin
