// The monitors' work areas (the desktop without the task bar and docked bars), in logical pixels:
// each monitor's device pixels over its own display scale (display_scale.h).
#pragma once
#include <vector>

#include "core/window/screen_fit.h"

namespace lumarin {

// One per display monitor; empty when the system lists none.
std::vector<WorkArea> monitorWorkAreas();

}  // namespace lumarin
