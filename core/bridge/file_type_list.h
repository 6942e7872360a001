// The "fileTypes" text of the file dialogs: entries "name|mask" separated by ";".
#pragma once
#include <string_view>
#include <vector>

#include "core/bridge/ports/dialog_port.h"

namespace lumarin {

// The well-formed entries in order; an entry without a bar or with more than one is skipped.
// A mask cannot hold ";": "Images|*.png;*.jpg" keeps only "*.png".
std::vector<FileType> parseFileTypes(std::string_view text);

}  // namespace lumarin
