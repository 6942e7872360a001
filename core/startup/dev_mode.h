// Development mode at start and while running (see dev_builds.h).
#pragma once
#include "core/startup/startup_sequence.h"

namespace lumarin {

// For a runtime with no archive attached: opens the newest build of the folder LUMARIN_DEV_BUILDS
// names as the app's archive. False when the variable is not set or holds no readable build.
bool openDevBuild(StartupState& state);

// In development mode, takes a build newer than the open one as the app's archive; true when it
// did (the page is then loaded again). A build that cannot be read is skipped.
bool takeNewerDevBuild(StartupState& state);

}  // namespace lumarin
