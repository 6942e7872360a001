// Host functions: app, shell, system.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

enum class SessionEnd : unsigned;

class AppFunctions {
 public:
  explicit AppFunctions(BridgeContext& context) : context_(context) {}

  void close(HostCall& call);  // app.close
  void inFullscreen(HostCall& call);  // app.inFullscreen
  void enterFullscreen(HostCall& call);  // app.enterFullscreen
  void exitFullscreen(HostCall& call);  // app.exitFullscreen
  void getArgs(HostCall& call);  // app.getArgs
  void execute(HostCall& call);  // shell.execute
  void explore(HostCall& call);  // shell.explore
  void command(HostCall& call);  // shell.command
  void windows(HostCall& call);  // shell.windows
  void logoff(HostCall& call);  // system.logoff
  void reboot(HostCall& call);  // system.reboot
  void shutdown(HostCall& call);  // system.shutdown
  void notification(HostCall& call);  // system.notification

 private:
  void endSession(HostCall& call, SessionEnd how);
  BridgeContext& context_;
};

}  // namespace lumarin
