// The styles of a shell without a style engine: the system look is the only style it can put into
// use, so a page asking for another one hears that it was not applied.
#pragma once
#include "core/styles/style_port.h"
#include "core/styles/theme_catalog.h"

namespace lumarin {

class SystemLookStyles : public StylePort {
 public:
  std::string activeStyle() const override { return std::string(kSystemThemeName); }
  bool applyStyle(std::string_view name) override { return name == kSystemThemeName; }
};

}  // namespace lumarin
