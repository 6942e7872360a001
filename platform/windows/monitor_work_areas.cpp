#include "platform/windows/monitor_work_areas.h"

#include <windows.h>

namespace lumarin {

std::vector<WorkArea> monitorWorkAreas() {
  std::vector<WorkArea> areas;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
          reinterpret_cast<std::vector<WorkArea>*>(found)->push_back(
              {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top});
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&areas));
  return areas;
}

}  // namespace lumarin
