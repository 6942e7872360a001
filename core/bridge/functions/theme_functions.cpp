#include "core/bridge/functions/theme_functions.h"

namespace lumarin {

// Not implemented yet: these calls end without a reply.
void ThemeFunctions::getTheme(HostCall&) {}
void ThemeFunctions::getThemes(HostCall&) {}
void ThemeFunctions::setTheme(HostCall&) {}

}  // namespace lumarin
