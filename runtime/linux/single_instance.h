// The single-instance lock: one file lock per application, released by the system when the
// process that holds it ends, however it ends.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

enum class InstanceLock {
  Acquired,     // this process holds the lock until it ends
  HeldElsewhere,
  Unavailable,  // the lock file could not be opened or locked: the process goes on as if alone
};

// Locks "<folder>/lumarin-<appId, escaped>.lock", folder being $XDG_RUNTIME_DIR or, without it,
// fallbackFolder. The descriptor stays open (and is not inherited) for the life of the process.
InstanceLock acquireInstanceLock(std::string_view appId, std::string_view fallbackFolder);

// The lock file's name: characters other than ASCII letters, digits, '.', '-' and '_' become
// %XX, so any AppId gives one plain file name.
std::string instanceLockFileName(std::string_view appId);

}  // namespace lumarin
