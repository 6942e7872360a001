// The single-instance gate's lock: a named mutex that lives as long as the process.
#pragma once
#include <string_view>

namespace lumarin {

// Creates the mutex named appId exactly (not owned, default security) and keeps its handle open
// until the process ends. True only when the system reports that it existed already; any other
// failure, such as a name Windows refuses, counts as no other instance.
bool anotherInstanceRuns(std::string_view appId);

}  // namespace lumarin
