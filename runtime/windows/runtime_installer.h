// What happens when the WebView2 runtime is missing: refuse, or install it from the archive and
// start afresh.
#pragma once
#include "runtime/windows/startup.h"

namespace lumarin {

// Every path ends the process with exit code 0 once this returns: refused with a message, declined
// (AppDataDir deleted), installed (a fresh copy of the program started without arguments) or
// failed (AppDataDir deleted). Throws FileError when the installer file cannot be created.
void runRuntimeInstallation(const StartupContext& context);

}  // namespace lumarin
