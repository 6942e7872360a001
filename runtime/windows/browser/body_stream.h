// A read-only IStream over an answer's body: what the browser reads the response from. The
// stream keeps the body until the browser releases it; a failed read of the body is the stream's
// error, which fails the load in the browser.
#pragma once
#include <objidl.h>

#include <memory>

#include "core/serving/response_body.h"
#include "runtime/windows/browser/com_ref.h"

namespace lumarin {

ComRef<IStream> makeBodyStream(std::shared_ptr<ResponseBody> body);

}  // namespace lumarin
