// Serving the app: requests on the app scheme are answered from the archive, the program folder or
// the absolute path the address names, in that order.
#pragma once
#include <webkit2/webkit2.h>

#include <string>

#include "core/archive/zip_reader.h"

namespace lumarin {

struct SchemeSources {
  const ZipArchive* archive = nullptr;  // may be absent; must outlive the context
  std::string appDirName;
  std::string programFolder;  // ends with "/"
};

// Registers the app scheme on context: secure and CORS-enabled (a tuple origin, so storage
// persists), answered from sources. A request that nothing answers gets 404; an archive entry that
// cannot be extracted fails the request with the reason.
void registerAppScheme(WebKitWebContext* context, SchemeSources sources);

}  // namespace lumarin
