// The bridge's app, shell and system functions on Linux.
#pragma once
#include <functional>

#include "core/bridge/ports/system_port.h"

namespace lumarin {

class LinuxSystemPort : public SystemPort {
 public:
  ProcessCommandLine commandLine() const override;
  // Web addresses, documents and folders go to xdg-open; an executable file is started itself
  // with the arguments split as a command line (double quotes group).
  SystemOutcome shellExecute(std::string_view filePath, std::string_view arguments) override;
  // Opens the folder that holds filePath in the file manager (xdg-open).
  SystemOutcome shellExplore(std::string_view filePath) override;
  std::string runCommand(std::string_view command, std::string_view workingDir, bool showWindow) override;
  std::string commandOutputToUtf8(std::string_view bytes) const override;
  // Window lists belong to the display server: through the source the shell sets; none without.
  std::vector<std::string> windowCaptions() const override { return captions_ ? captions_() : std::vector<std::string>{}; }
  // Through systemd: loginctl for the session, systemctl for the machine.
  SystemOutcome endSession(SessionEnd how) override;
  // Through the presenter the shell sets; false without one.
  bool presentNotification(const Notification& notification) override {
    return presenter_ && presenter_(notification);
  }

  void setWindowCaptionSource(std::function<std::vector<std::string>()> source) { captions_ = std::move(source); }
  void setNotificationPresenter(std::function<bool(const Notification&)> presenter) { presenter_ = std::move(presenter); }

 private:
  std::function<std::vector<std::string>()> captions_;
  std::function<bool(const Notification&)> presenter_;
};

}  // namespace lumarin
