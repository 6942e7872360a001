#include "runtime/windows/single_instance.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace lumarin {

bool anotherInstanceRuns(std::string_view appId) {
  // The handle is deliberately never closed.
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, win::widen(appId).c_str());
  return mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace lumarin
