// The runtime's start until the shells exist: open the attached archive, read the settings and
// report the identity the application would start with.
#pragma once
#include <ostream>

namespace lumarin {
// Exit code of the process: 0 for a start or a refusal, 1 for an error that escapes.
int runArchiveProbe(std::ostream& out, std::ostream& err);
}  // namespace lumarin
