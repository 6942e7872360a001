#include "runtime/linux/ports/dialog_port.h"

#include <vector>

namespace lumarin {

namespace {

constexpr const char* kCancel = "_Cancel";

GtkWidget* newChooser(GtkWindow* owner, const std::string& title, GtkFileChooserAction action, const char* accept) {
  return gtk_file_chooser_dialog_new(title.c_str(), owner, action, kCancel, GTK_RESPONSE_CANCEL, accept,
                                     GTK_RESPONSE_ACCEPT, nullptr);
}

// A name with a folder part opens the dialog in that folder with the name in the name box.
void putName(GtkFileChooser* chooser, const std::string& name, bool saving) {
  if (name.empty()) return;
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) {
    gtk_file_chooser_set_current_folder(chooser, slash == 0 ? "/" : name.substr(0, slash).c_str());
  }
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (saving) {
    gtk_file_chooser_set_current_name(chooser, base.c_str());
  } else if (g_file_test(name.c_str(), G_FILE_TEST_EXISTS)) {
    gtk_file_chooser_set_filename(chooser, name.c_str());
  }
}

std::optional<std::string> chosenPath(GtkFileChooser* chooser) {
  gchar* path = gtk_file_chooser_get_filename(chooser);
  if (!path) return std::nullopt;
  std::string text = path;
  g_free(path);
  return text;
}

FileDialogResult runFileDialog(GtkWindow* owner, const FileDialogRequest& request, bool saving) {
  GtkWidget* dialog = newChooser(owner, request.title, saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                                 saving ? "_Save" : "_Open");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, saving && request.overwritePrompt);
  std::vector<GtkFileFilter*> filters;
  for (const FileType& type : request.fileTypes) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, type.name.c_str());
    // "*.*" means every file, as on Windows, not only names with a dot.
    gtk_file_filter_add_pattern(filter, type.mask == "*.*" ? "*" : type.mask.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the reference
    filters.push_back(filter);
  }
  if (request.typeIndex < filters.size()) gtk_file_chooser_set_filter(chooser, filters[request.typeIndex]);
  putName(chooser, request.fileName, saving);

  FileDialogResult result;
  result.typeIndex = request.typeIndex;
  const bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  if (GtkFileFilter* selected = gtk_file_chooser_get_filter(chooser)) {
    for (std::size_t i = 0; i < filters.size(); ++i) {
      if (filters[i] == selected) result.typeIndex = i;
    }
  }
  if (accepted) result.path = chosenPath(chooser);
  gtk_widget_destroy(dialog);
  return result;
}

}  // namespace

FileDialogResult LinuxDialogPort::showOpenFileDialog(const FileDialogRequest& request) {
  return runFileDialog(owner_, request, false);
}

FileDialogResult LinuxDialogPort::showSaveFileDialog(const FileDialogRequest& request) {
  return runFileDialog(owner_, request, true);
}

std::optional<std::string> LinuxDialogPort::showFolderDialog(const FolderDialogRequest& request) {
  GtkWidget* dialog = newChooser(owner_, request.title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (!request.folder.empty()) gtk_file_chooser_set_filename(chooser, request.folder.c_str());
  std::optional<std::string> folder;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) folder = chosenPath(chooser);
  gtk_widget_destroy(dialog);
  return folder;
}

}  // namespace lumarin
