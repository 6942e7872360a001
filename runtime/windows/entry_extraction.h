// Placing an archive entry on disk once.
#pragma once
#include <string>
#include <string_view>

#include "core/archive/zip_reader.h"

namespace lumarin {

// Creates the file at path with the entry's contents unless something exists there already, which
// is never replaced. The data goes to a temporary file beside it that is renamed into place, so an
// interrupted run leaves no partial file under the name. A missing or unreadable entry creates
// nothing. Throws FileError when the file cannot be written.
void extractEntryIfMissing(const ZipArchive& archive, std::string_view entry, const std::string& path);

}  // namespace lumarin
