// The monitors' work areas as GDK reports them (application pixels, panels left out).
#pragma once
#include <vector>

#include "core/window/screen_fit.h"

namespace lumarin {

// One per monitor of the default display; empty without a display.
std::vector<WorkArea> monitorWorkAreas();

}  // namespace lumarin
