#include "core/browser/browser_settings.h"

namespace lumarin {

std::vector<BrowserSettingValue> browserSettings(const BrowserFormFields& fields) {
  return {
      {BrowserSetting::ScriptEnabled, true},
      {BrowserSetting::StatusBarEnabled, false},
      {BrowserSetting::WebMessageEnabled, true},
      {BrowserSetting::BuiltInErrorPageEnabled, true},
      {BrowserSetting::ZoomControlEnabled, fields.allowZoom},
      {BrowserSetting::DevToolsEnabled, fields.allowDebug},
      {BrowserSetting::DefaultContextMenusEnabled, fields.allowContextMenu},
  };
}

}  // namespace lumarin
