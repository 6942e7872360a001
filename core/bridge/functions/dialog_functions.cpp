#include "core/bridge/functions/dialog_functions.h"

namespace lumarin {

// Not implemented yet: these calls end without a reply.
void DialogFunctions::openFile(HostCall&) {}
void DialogFunctions::saveFile(HostCall&) {}
void DialogFunctions::selFolder(HostCall&) {}

}  // namespace lumarin
