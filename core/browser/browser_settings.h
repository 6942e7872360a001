// The browser's switches the browser form sets once the view exists, in the order it sets them.
#pragma once
#include <vector>

#include "core/browser/browser_form_fields.h"

namespace lumarin {

enum class BrowserSetting {
  BuiltInErrorPageEnabled,
  DefaultContextMenusEnabled,
  DefaultScriptDialogsEnabled,
  DevToolsEnabled,
  ScriptEnabled,
  StatusBarEnabled,
  WebMessageEnabled,
  ZoomControlEnabled,
};

struct BrowserSettingValue {
  BrowserSetting which;
  bool value;
};

// Scripts, web messages and the error page on, the status bar off, then zoom, developer tools and
// the context menu as the settings say. An engine without one of these switches skips it.
std::vector<BrowserSettingValue> browserSettings(const BrowserFormFields& fields);

}  // namespace lumarin
