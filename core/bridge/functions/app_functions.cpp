#include "core/bridge/functions/app_functions.h"

namespace lumarin {

// Not implemented yet: these calls end without a reply.
void AppFunctions::close(HostCall&) {}
void AppFunctions::inFullscreen(HostCall&) {}
void AppFunctions::enterFullscreen(HostCall&) {}
void AppFunctions::exitFullscreen(HostCall&) {}
void AppFunctions::getArgs(HostCall&) {}
void AppFunctions::execute(HostCall&) {}
void AppFunctions::explore(HostCall&) {}
void AppFunctions::command(HostCall&) {}
void AppFunctions::windows(HostCall&) {}
void AppFunctions::logoff(HostCall&) {}
void AppFunctions::reboot(HostCall&) {}
void AppFunctions::shutdown(HostCall&) {}
void AppFunctions::notification(HostCall&) {}

}  // namespace lumarin
