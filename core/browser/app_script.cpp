#include "core/browser/app_script.h"

#include <cstdint>
#include <vector>

#include "core/archive/zip_reader.h"
#include "core/text/utf.h"

namespace lumarin {

std::string readAppScript(const ZipArchive& archive) {
  const std::vector<std::uint8_t> bytes = archive.extract(kAppScriptEntry);
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (isValidUtf8(raw)) return std::string(raw);
  std::string text;
  for (std::size_t pos = 0; pos < raw.size();) appendUtf8(text, nextCodePoint(raw, pos));
  return text;
}

}  // namespace lumarin
