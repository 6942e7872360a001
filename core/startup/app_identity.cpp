#include "core/startup/app_identity.h"

#include "core/settings/app_keys.h"

namespace lumarin {

AppIdentity readAppIdentity(const IniStore& settings) {
  return {readAppString(settings, AppKeys::ID), readAppString(settings, AppKeys::Name),
          readAppString(settings, AppKeys::DirName), readAppString(settings, AppKeys::IndexHtml)};
}

}  // namespace lumarin
