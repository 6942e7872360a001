#include "runtime/linux/monitor_work_areas.h"

#include <gdk/gdk.h>

namespace lumarin {

std::vector<WorkArea> monitorWorkAreas() {
  std::vector<WorkArea> areas;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return areas;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkRectangle area{};
    gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &area);
    areas.push_back({area.width, area.height});
  }
  return areas;
}

}  // namespace lumarin
