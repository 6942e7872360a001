// The temporary files a whole-file write goes through, and which of them a later run may remove.
// A write names its file ".lumarin-<process id>-<8 hex digits>.tmp" in the target's folder; a
// process killed between creating and renaming it leaves it behind.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/system/app_paths.h"

namespace lumarin {

std::string temporaryFileName(std::uint32_t processId, std::uint32_t serial);

// Whether a file of this name is a temporary file of ours that no running write holds: one whose
// process has ended, or one named as earlier versions named them (".lumarin-<8 hex digits>.tmp",
// no process id) that has not been touched for an hour. processRunning answers for a process id;
// a process it cannot tell about counts as running.
bool isStaleTemporaryFile(std::string_view name, std::int64_t secondsSinceModified,
                          const std::function<bool(std::uint32_t processId)>& processRunning);

// Whether path lies inside folder (which ends with its separator); on Windows "/" and "\" are one
// separator and ASCII letters match in either case.
bool isInsideFolder(std::string_view path, std::string_view folder, PathStyle style);

}  // namespace lumarin
