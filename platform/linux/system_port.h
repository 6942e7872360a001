// The bridge's app, shell and system functions on Linux.
#pragma once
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
  // Window lists belong to the display server: none here.
  std::vector<std::string> windowCaptions() const override { return {}; }
  // Through systemd: loginctl for the session, systemctl for the machine.
  SystemOutcome endSession(SessionEnd how) override;
  bool presentNotification(const Notification&) override { return false; }
};

}  // namespace lumarin
