#include "core/bridge/file_type_list.h"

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

}  // namespace lumarin
