// The bridge's system port on Windows: command line, shell, command output, window captions,
// session end, notifications.
#pragma once
#include <functional>

#include "core/bridge/ports/system_port.h"

namespace lumarin {

class WindowsSystemPort : public SystemPort {
 public:
  ProcessCommandLine commandLine() const override;
  SystemOutcome shellExecute(std::string_view filePath, std::string_view arguments) override;
  SystemOutcome shellExplore(std::string_view filePath) override;
  std::string runCommand(std::string_view command, std::string_view workingDir, bool showWindow) override;
  std::string commandOutputToUtf8(std::string_view bytes) const override;
  std::vector<std::string> windowCaptions() const override;
  SystemOutcome endSession(SessionEnd how) override;
  // Through the presenter the shell sets; false without one.
  bool presentNotification(const Notification& notification) override;
  void setNotificationPresenter(std::function<bool(const Notification&)> presenter) { presenter_ = std::move(presenter); }

 private:
  std::function<bool(const Notification&)> presenter_;
};

}  // namespace lumarin
