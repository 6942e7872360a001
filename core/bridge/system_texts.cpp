#include "core/bridge/system_texts.h"

#include "core/text/str_utils.h"

namespace lumarin {

namespace {
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
}  // namespace

std::string trimSystemErrorText(std::string_view message) {
  while (!message.empty() && (isBlank(message.back()) || message.back() == '.')) message.remove_suffix(1);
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
    bool allBlank = true;
    for (char c : caption) allBlank = allBlank && isBlank(c);
    if (!allBlank) listed.push_back(caption);
  }
  return listed;
}

}  // namespace lumarin
