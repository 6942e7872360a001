// The items of the main menu and of the tray menu as the page describes them in JSON, and the
// rules that build and change them. The platform only draws what this model decides.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

class MenuPort;

enum class MenuKind { Main, Tray };

struct MenuItem {
  std::int32_t id = 0;   // the key of updateItem and the argument of the click event
  std::string caption;   // as the page gave it: "-" is a separator, "&" marks the access key
  bool enabled = true;   // a disabled item is greyed and cannot be clicked
  int imageIndex = -1;   // the item's image in its menu's collection, or -1
  std::string imageName;  // the same image's name; empty without an image
  bool clickable = false;  // clicking raises the menu's click event (built without "items")
  std::vector<MenuItem> items;  // sub-items in display order; non-empty opens a sub-menu

  bool isSeparator() const { return caption == "-"; }
};

// Failures sent to the page as JSON strings.
inline constexpr std::string_view kMissingMenuItems = "Missing menu items";
inline constexpr std::string_view kWrongMenuItemsJson = "Wrong menu items JSON";
inline constexpr std::string_view kWrongMenuItemJson = "Wrong menu item JSON";
inline constexpr std::string_view kMissingItemId = "Missing item ID";
inline constexpr std::string_view kWrongItemId = "Wrong item ID";
inline constexpr std::string_view kNoMenuItems = "No menu items";

// An item's data that ends the call without a reply: an unreadable "enabled", an element that is
// not an object, image data the platform cannot decode, an image entry that cannot be extracted.
struct MenuDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How a setItems or updateItem call is answered: true, or a rejection with one of the messages.
struct MenuOutcome {
  bool success = true;
  std::string_view message;
};

// The texts of an updateItem call; an empty text counts as absent.
struct MenuItemUpdate {
  std::string id, caption, enabled, image;
};

// "enabled" read from text: true/false in any letter case, or a number (zero is false).
// Anything else throws (ArgumentError).
bool readEnabledText(const std::string& text);

// The caption with its access key marked the way of a platform that uses marker rather than "&":
// "&&" is a literal "&", "&x" marks x, a marker already in the text is doubled, a lone trailing
// "&" is dropped.
std::string captionWithAccessMarker(std::string_view caption, char marker);

// One menu: its items and its image collection, mirrored to the platform through MenuPort.
class MenuModel {
 public:
  // The data of an image file by name; empty when found nowhere.
  using ImageLoader = std::function<std::vector<std::uint8_t>(const std::string& name)>;

  explicit MenuModel(MenuKind kind) : kind_(kind) {}

  // Replaces every item and image by the items of itemsJson (a JSON array as text, not empty).
  // Throws MenuDataError or ArgumentError to end the call without a reply, keeping what was
  // built; the platform is given the items in every case.
  MenuOutcome setItems(std::string_view itemsJson, MenuPort& port, const ImageLoader& loadImage);

  // Changes the first item with the update's id, depth first in display order. Throws like
  // setItems, keeping the changes made before.
  MenuOutcome updateItem(const MenuItemUpdate& update, MenuPort& port, const ImageLoader& loadImage);

  const std::vector<MenuItem>& items() const { return items_; }
  int imageCount() const { return imageCount_; }

 private:
  class Builder;
  // Loads the named image and, when there is data, adds it to the collection and the item.
  void giveImage(MenuItem& item, const std::string& name, MenuPort& port, const ImageLoader& loadImage);

  MenuKind kind_;
  std::vector<MenuItem> items_;
  int imageCount_ = 0;
};

}  // namespace lumarin
