#include "core/browser/document_script.h"

#include <algorithm>

namespace lumarin {

std::string buildDocumentScript(std::string_view bridgeScript, std::string_view appScript) {
  std::string script;
  for (std::string_view piece : {bridgeScript, kDragOverLine, kDropLine}) {
    script += '\r';
    script += piece;
  }
  // Blanks and control characters are the bytes up to U+0020; UTF-8 multi-byte text never is.
  const bool blank =
      std::all_of(appScript.begin(), appScript.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
  if (!blank) {
    script += '\r';
    script += appScript;
  }
  return script;
}

}  // namespace lumarin
