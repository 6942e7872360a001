#include "core/shell/tray_tip.h"

#include "core/startup/app_identity.h"
#include "core/text/utf.h"

namespace lumarin {

std::string trayTip(std::string_view exePath, const std::function<std::string(std::string_view)>& lowerCase) {
  const std::string title = programTitle(exePath);
  std::string tip;
  if (!title.empty()) {
    std::size_t pos = 0;
    nextCodePoint(title, pos);
    tip = title.substr(0, pos) + lowerCase(std::string_view(title).substr(pos));
  }
  std::u16string units = utf8ToUtf16(tip);
  if (units.size() <= kMaxTrayTipLength) return tip;
  units.resize(kMaxTrayTipLength);
  if (units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
  return utf16ToUtf8(units);
}

}  // namespace lumarin
