#include "core/browser/app_script.h"

#include <cstdint>
#include <vector>

#include "core/archive/zip_reader.h"
#include "core/text/utf.h"

namespace lumarin {

std::string readAppScript(const ZipArchive& archive) {
  const std::vector<std::uint8_t> bytes = archive.extract(kAppScriptEntry);
  return toValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace lumarin
