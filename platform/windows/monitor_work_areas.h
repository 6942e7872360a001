// The monitors' work areas (the desktop without the task bar and docked bars), in the pixels of
// this process's DPI awareness.
#pragma once
#include <vector>

#include "core/window/screen_fit.h"

namespace lumarin {

// One per display monitor; empty when the system lists none.
std::vector<WorkArea> monitorWorkAreas();

}  // namespace lumarin
