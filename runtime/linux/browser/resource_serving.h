// Serving the app: requests on the app scheme are answered from the archive, the program folder or
// the absolute path the address names, in that order.
#pragma once
#include <webkit2/webkit2.h>

#include <string>

#include "core/serving/file_answer.h"

namespace lumarin {

// Registers the app scheme on context: secure and CORS-enabled (a tuple origin, so storage
// persists), and local when localDocuments (with the view's file-access settings its documents
// then have universal access, and no document of another origin may load its addresses).
// A request is answered from sources only when it comes from the app's own documents
// (mayReadAppAddress); others get 403. Files answer their Range header (206, 416); large ones are
// read as the engine reads the answer. A request that nothing answers gets 404; an archive entry
// that cannot be extracted fails the request with the reason, and a body that fails while it is
// read (a CRC-32 mismatch found at a streamed entry's end) fails the load.
// The archive in sources must outlive the context.
void registerAppScheme(WebKitWebContext* context, FileSources sources, bool localDocuments);

}  // namespace lumarin
