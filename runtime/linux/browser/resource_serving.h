// Serving the app: requests on the app scheme are answered from the archive, the program folder or
// the absolute path the address names, in that order.
#pragma once
#include <webkit2/webkit2.h>

#include <string>

#include "core/serving/file_answer.h"

namespace lumarin {

// Registers the app scheme on context: secure and CORS-enabled (a tuple origin, so storage
// persists), answered from sources. A request that nothing answers gets 404; an archive entry that
// cannot be extracted fails the request with the reason.
// The archive in sources must outlive the context.
void registerAppScheme(WebKitWebContext* context, FileSources sources);

}  // namespace lumarin
