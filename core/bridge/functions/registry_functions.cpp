#include "core/bridge/functions/registry_functions.h"

namespace lumarin {

// Not implemented yet: these calls end without a reply.
void RegistryFunctions::writeValue(HostCall&) {}
void RegistryFunctions::readValue(HostCall&) {}
void RegistryFunctions::valueExist(HostCall&) {}
void RegistryFunctions::deleteValue(HostCall&) {}
void RegistryFunctions::keyExist(HostCall&) {}
void RegistryFunctions::deleteKey(HostCall&) {}

}  // namespace lumarin
