#include "runtime/windows/ports/dialog_port.h"

#include <windows.h>
#include <shobjidl.h>

#include "platform/windows/wide.h"

namespace lumarin {

namespace {

// Releases the interface it holds when it goes.
template <class T>
struct Held {
  T* p = nullptr;
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p) p->Release();
  }
};

std::optional<std::string> chosenPath(IFileDialog* dialog) {
  Held<IShellItem> item;
  if (FAILED(dialog->GetResult(&item.p)) || !item.p) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(item.p->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
  std::string text = win::narrow(path);
  CoTaskMemFree(path);
  return text;
}

// Shows a file dialog with exactly the options given (the system's defaults are replaced).
FileDialogResult showFileDialog(REFCLSID kind, const FileDialogRequest& request, FILEOPENDIALOGOPTIONS options) {
  FileDialogResult result;
  result.typeIndex = request.typeIndex;
  Held<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog, reinterpret_cast<void**>(&dialog.p)))) {
    return result;
  }
  dialog.p->SetOptions(options);
  dialog.p->SetTitle(win::widen(request.title).c_str());
  dialog.p->SetFileName(win::widen(request.fileName).c_str());
  std::vector<std::wstring> texts;
  texts.reserve(request.fileTypes.size() * 2);
  for (const FileType& type : request.fileTypes) {
    texts.push_back(win::widen(type.name));
    texts.push_back(win::widen(type.mask));
  }
  std::vector<COMDLG_FILTERSPEC> specs;
  for (std::size_t i = 0; i < request.fileTypes.size(); ++i) specs.push_back({texts[2 * i].c_str(), texts[2 * i + 1].c_str()});
  if (!specs.empty()) {
    dialog.p->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    dialog.p->SetFileTypeIndex(static_cast<UINT>(request.typeIndex + 1));  // one-based
  }
  const HRESULT shown = dialog.p->Show(GetActiveWindow());
  UINT typeIndex = 0;
  if (!specs.empty() && SUCCEEDED(dialog.p->GetFileTypeIndex(&typeIndex)) && typeIndex > 0) result.typeIndex = typeIndex - 1;
  if (shown == S_OK) result.path = chosenPath(dialog.p);
  return result;
}

}  // namespace

FileDialogResult WindowsDialogPort::showOpenFileDialog(const FileDialogRequest& request) {
  return showFileDialog(CLSID_FileOpenDialog, request, 0);
}

FileDialogResult WindowsDialogPort::showSaveFileDialog(const FileDialogRequest& request) {
  const FILEOPENDIALOGOPTIONS options = request.overwritePrompt ? FILEOPENDIALOGOPTIONS{FOS_OVERWRITEPROMPT} : 0;
  return showFileDialog(CLSID_FileSaveDialog, request, options);
}

std::optional<std::string> WindowsDialogPort::showFolderDialog(const FolderDialogRequest& request) {
  Held<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                              reinterpret_cast<void**>(&dialog.p)))) {
    return std::nullopt;
  }
  dialog.p->SetOptions(FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog.p->SetTitle(win::widen(request.title).c_str());
  dialog.p->SetFileName(win::widen(request.folder).c_str());
  if (dialog.p->Show(GetActiveWindow()) != S_OK) return std::nullopt;
  return chosenPath(dialog.p);
}

}  // namespace lumarin
