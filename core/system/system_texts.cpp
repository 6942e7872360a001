#include "core/system/system_texts.h"

#include "core/text/blank_text.h"
#include "core/text/str_utils.h"

namespace lumarin {

std::string trimSystemErrorText(std::string_view message) {
  while (!message.empty() && (isBlankOrControl(message.back()) || message.back() == '.')) message.remove_suffix(1);
  return std::string(message);
}

std::string jsonStringArray(const std::vector<std::string>& items) {
  std::string json = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) json += ',';
    json += StrUtils::StringToJsonString(items[i]);
  }
  return json + "]";
}

std::vector<std::string> listedWindowCaptions(const std::vector<std::string>& captions) {
  std::vector<std::string> listed;
  for (const std::string& caption : captions) {
    if (!isBlankText(caption)) listed.push_back(caption);
  }
  return listed;
}

}  // namespace lumarin
