// Placing archive entries on disk.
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

// As extractEntryIfMissing, but a file already there whose size or CRC-32 differs from the entry's
// is replaced (through a temporary file and a rename). A file that cannot be replaced, because a
// running copy has it loaded or for any other reason, is kept: it served before and still does.
void placeEntry(const ZipArchive& archive, std::string_view entry, const std::string& path);

}  // namespace lumarin
