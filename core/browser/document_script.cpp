#include "core/browser/document_script.h"

#include "core/text/blank_text.h"

namespace lumarin {

std::string buildDocumentScript(std::string_view bridgeScript, std::string_view appScript) {
  std::string script;
  for (std::string_view piece : {bridgeScript, kDragOverLine, kDropLine}) {
    script += '\r';
    script += piece;
  }
  if (!isBlankText(appScript)) {
    script += '\r';
    script += appScript;
  }
  return script;
}

}  // namespace lumarin
