#include "core/bridge/functions/window_functions.h"

namespace lumarin {

// Not implemented yet: these calls end without a reply.
void WindowFunctions::getStyle(HostCall&) {}
void WindowFunctions::setStyle(HostCall&) {}
void WindowFunctions::getState(HostCall&) {}
void WindowFunctions::setState(HostCall&) {}
void WindowFunctions::getTitle(HostCall&) {}
void WindowFunctions::setTitle(HostCall&) {}
void WindowFunctions::getZoom(HostCall&) {}
void WindowFunctions::setZoom(HostCall&) {}
void WindowFunctions::getSize(HostCall&) {}
void WindowFunctions::setSize(HostCall&) {}
void WindowFunctions::getBorder(HostCall&) {}
void WindowFunctions::setBorder(HostCall&) {}

}  // namespace lumarin
