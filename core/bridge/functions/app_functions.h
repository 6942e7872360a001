// Host functions: app, shell, system.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

enum class SessionEnd : unsigned;

class AppFunctions {
 public:
  explicit AppFunctions(BridgeContext& context) : context_(context) {}

  void close(HostCall& call);  // 50001 app.close
  void inFullscreen(HostCall& call);  // 50002 app.inFullscreen
  void enterFullscreen(HostCall& call);  // 50003 app.enterFullscreen
  void exitFullscreen(HostCall& call);  // 50004 app.exitFullscreen
  void getArgs(HostCall& call);  // 50005 app.getArgs
  void execute(HostCall& call);  // 70001 shell.execute
  void explore(HostCall& call);  // 70002 shell.explore
  void command(HostCall& call);  // 70003 shell.command
  void windows(HostCall& call);  // 70004 shell.windows
  void logoff(HostCall& call);  // 11001 system.logoff
  void reboot(HostCall& call);  // 11002 system.reboot
  void shutdown(HostCall& call);  // 11003 system.shutdown
  void notification(HostCall& call);  // 11004 system.notification

 private:
  void endSession(HostCall& call, SessionEnd how);
  BridgeContext& context_;
};

}  // namespace lumarin
