// What the dialog functions need of the platform: the modal open, save and folder dialogs.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumarin {

// One entry of a dialog's type list: the text the user sees and the mask it filters with.
struct FileType {
  std::string name;
  std::string mask;
  bool operator==(const FileType&) const = default;
};

struct FileDialogRequest {
  std::string title;
  std::string fileName;             // put in the name box; empty leaves it empty
  std::vector<FileType> fileTypes;  // empty: the dialog shows no type list
  std::size_t typeIndex = 0;        // the type selected as the dialog opens; within fileTypes
  bool overwritePrompt = false;     // save dialog: ask before accepting an existing file
};

struct FileDialogResult {
  std::optional<std::string> path;  // the full path confirmed; nullopt when cancelled or not shown
  std::size_t typeIndex = 0;        // the type selected when the dialog closed, confirmed or not
};

struct FolderDialogRequest {
  std::string title;
  std::string folder;  // put in the name box; empty leaves it empty
};

// Each dialog is modal over the window active at the call and returns when the user closes it.
// The open dialog accepts typed names of files that do not exist; neither file dialog adds
// options of its own beyond overwritePrompt. The folder dialog picks existing file-system folders.
class DialogPort {
 public:
  virtual ~DialogPort() = default;
  virtual FileDialogResult showOpenFileDialog(const FileDialogRequest& request) = 0;
  virtual FileDialogResult showSaveFileDialog(const FileDialogRequest& request) = 0;
  // The folder confirmed, as the platform spells it; nullopt when cancelled or not shown.
  virtual std::optional<std::string> showFolderDialog(const FolderDialogRequest& request) = 0;
};

}  // namespace lumarin
