// An answer's body as the engine reads it: a GInputStream over a ResponseBody. A failed read of
// the body is the stream's error, which fails the load in the engine.
#pragma once
#include <gio/gio.h>

#include <memory>

#include "core/serving/response_body.h"

namespace lumarin {

// A new stream (the caller owns the reference) that keeps body until it is closed or freed.
GInputStream* newBodyInputStream(std::shared_ptr<ResponseBody> body);

}  // namespace lumarin
