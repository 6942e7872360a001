// What the program needs of the platform's style engine: the visual style of its own windows,
// chosen at start and by the theme functions.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

class StylePort {
 public:
  virtual ~StylePort() = default;
  // The style in use, by its catalog name; "Windows" for the system look.
  virtual std::string activeStyle() const = 0;
  // Puts the named style (a catalog name, spelled as listed) into use and redraws every window of
  // the program before returning; false when it cannot, the active style then staying as it was.
  // Menus the system draws, such as the tray menu, keep the system look under every style.
  virtual bool applyStyle(std::string_view name) = 0;
};

}  // namespace lumarin
