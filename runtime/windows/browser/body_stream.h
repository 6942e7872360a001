// A read-only IStream over shared bytes: the response body handed to the browser. The stream keeps
// the bytes alive until the browser releases it.
#pragma once
#include <objidl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/windows/browser/com_ref.h"

namespace lumarin {

ComRef<IStream> makeBodyStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

}  // namespace lumarin
