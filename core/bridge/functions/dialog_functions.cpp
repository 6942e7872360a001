#include "core/bridge/functions/dialog_functions.h"

#include "core/bridge/call_args.h"
#include "core/text/str_utils.h"

namespace lumarin {

std::vector<FileType> parseFileTypes(std::string_view text) {
  std::vector<FileType> types;
  if (text.empty()) return types;
  for (const std::string& entry : StrUtils::ExplodeStrings(";", text)) {
    std::vector<std::string> parts = StrUtils::ExplodeStrings("|", entry);
    if (parts.size() == 2) types.push_back({std::move(parts[0]), std::move(parts[1])});
  }
  return types;
}

FileDialogRequest DialogFunctions::fileRequest(HostCall& call, std::string_view defaultTitle, std::size_t typeIndex) {
  FileDialogRequest request;
  request.fileName = GetStringArg(call.data(), "fileName", "");
  request.title = GetStringArg(call.data(), "title", defaultTitle);
  request.fileTypes = parseFileTypes(GetStringArg(call.data(), "fileTypes", ""));
  // The remembered position applies to whatever list this call brings; past its end, the first.
  request.typeIndex = typeIndex < request.fileTypes.size() ? typeIndex : 0;
  return request;
}

void DialogFunctions::resolveWithPath(HostCall& call, const std::optional<std::string>& path) {
  call.ResolveCall(StrUtils::StringToJsonString(path ? *path : std::string()));
}

void DialogFunctions::openFile(HostCall& call) {
  if (!context_.dialogs) return;
  FileDialogRequest request = fileRequest(call, "Open file", openTypeIndex_);
  FileDialogResult result = context_.dialogs->showOpenFileDialog(request);
  if (!request.fileTypes.empty()) openTypeIndex_ = result.typeIndex;
  resolveWithPath(call, result.path);
}

void DialogFunctions::saveFile(HostCall& call) {
  if (!context_.dialogs) return;
  FileDialogRequest request = fileRequest(call, "Save file", saveTypeIndex_);
  request.overwritePrompt = GetBoolArg(call.data(), "overwritePrompt", false);
  FileDialogResult result = context_.dialogs->showSaveFileDialog(request);
  if (!request.fileTypes.empty()) saveTypeIndex_ = result.typeIndex;
  resolveWithPath(call, result.path);
}

void DialogFunctions::selFolder(HostCall& call) {
  if (!context_.dialogs) return;
  FolderDialogRequest request{GetStringArg(call.data(), "title", "Save file"), lastFolder_};
  std::optional<std::string> folder = context_.dialogs->showFolderDialog(request);
  if (!folder || folder->empty()) return resolveWithPath(call, std::nullopt);
  // The dialog opens next time with this folder in its name box.
  lastFolder_ = *folder;
  const char separator = context_.pathStyle == PathStyle::Windows ? '\\' : '/';
  if (folder->back() != separator) folder->push_back(separator);
  resolveWithPath(call, folder);
}

}  // namespace lumarin
