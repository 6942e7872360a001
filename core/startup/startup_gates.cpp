#include "core/startup/startup_gates.h"

#include "core/settings/app_keys.h"

namespace lumarin {

std::optional<std::string> passwordToAsk(const IniStore& settings, const LaunchArgs& launch) {
  if (launch.skipsPassword) return std::nullopt;
  std::string password = readAppString(settings, AppKeys::Password);
  if (password.empty()) return std::nullopt;
  return password;
}

bool usesInstanceGate(const IniStore& settings) { return !readAppBool(settings, AppKeys::AllowInstances); }

bool passesInstanceGate(bool anotherInstanceRuns, const LaunchArgs& launch) {
  return !anotherInstanceRuns || launch.isChildWindow;
}

}  // namespace lumarin
