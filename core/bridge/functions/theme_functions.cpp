#include "core/bridge/functions/theme_functions.h"

#include "core/bridge/call_args.h"
#include "core/styles/style_port.h"
#include "core/styles/theme_catalog.h"
#include "core/text/str_utils.h"

namespace lumarin {

void ThemeFunctions::getTheme(HostCall& call) {
  if (!context_.styles) return;
  call.ResolveCall(StrUtils::StringToJsonString(context_.styles->activeStyle()));
}

void ThemeFunctions::getThemes(HostCall& call) {
  if (!context_.styles) return;
  std::string json = "[";
  for (const std::string& name : availableThemeNames()) {
    if (json.size() > 1) json += ',';
    json += StrUtils::StringToJsonString(name);
  }
  json += ']';
  call.ResolveCall(json);
}

// The style is selected without regard to letter case, but the reply is true only when the
// active style now carries exactly the name asked for.
void ThemeFunctions::setTheme(HostCall& call) {
  if (!context_.styles) return;
  std::string name = GetStringArg(call.data(), "name", "");
  trySetTheme(*context_.styles, name);
  call.ResolveCall(context_.styles->activeStyle() == name ? "true" : "false");
}

}  // namespace lumarin
