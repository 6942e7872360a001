#include "platform/windows/monitor_work_areas.h"

#include <windows.h>

#include "core/window/display_scale.h"
#include "platform/windows/display_dpi.h"

namespace lumarin {

std::vector<WorkArea> monitorWorkAreas() {
  std::vector<WorkArea> areas;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
          const std::uint32_t dpi = win::monitorDpi(monitor);
          reinterpret_cast<std::vector<WorkArea>*>(found)->push_back(
              {toLogicalPixels(info.rcWork.right - info.rcWork.left, dpi), toLogicalPixels(info.rcWork.bottom - info.rcWork.top, dpi)});
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&areas));
  return areas;
}

}  // namespace lumarin
