#include "core/bridge/functions/menu_model.h"

#include <optional>

#include "core/bridge/call_args.h"
#include "core/bridge/json_value.h"
#include "core/bridge/ports/menu_port.h"

namespace lumarin {

namespace {

// A member of an item object as text. Missing, an object or an array count as absent; null reads
// as the text null, a Boolean as true or false, a number as written.
bool memberText(const JsonValue& object, std::string_view name, std::string& text) {
  text.clear();
  const JsonValue* v = object.find(name);
  if (!v || v->isArray() || v->isObject()) return false;
  switch (v->kind()) {
    case JsonValue::Kind::Null: text = "null"; break;
    case JsonValue::Kind::Boolean: text = v->asBool() ? "true" : "false"; break;
    default: text = v->text(); break;
  }
  return true;
}

// The first item with id, depth first in display order; path receives its index at each level.
MenuItem* findFirst(std::vector<MenuItem>& items, std::int32_t id, std::vector<std::size_t>& path) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    path.push_back(i);
    if (items[i].id == id) return &items[i];
    if (MenuItem* found = findFirst(items[i].items, id, path)) return found;
    path.pop_back();
  }
  return nullptr;
}

}  // namespace

bool readEnabledText(const std::string& text) {
  // The text as a string argument, so it reads exactly as a Boolean argument of any call does.
  return GetBoolArg(JsonValue::object({{"enabled", JsonValue::string(text)}}), "enabled", true);
}

std::string captionWithAccessMarker(std::string_view caption, char marker) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '&') {
      if (i + 1 == caption.size()) break;
      const char next = caption[i + 1];
      if (next == '&') {
        out += '&';
        ++i;
      } else if (next != marker) {
        out += marker;
      }
      continue;
    }
    if (c == marker) out += marker;
    out += c;
  }
  return out;
}

// Builds items in place from their JSON objects, each one appended before it is filled in, so an
// error that ends the call leaves what was built so far.
class MenuModel::Builder {
 public:
  Builder(MenuModel& model, MenuPort& port, const ImageLoader& loadImage)
      : model_(model), port_(port), loadImage_(loadImage) {}

  // False when an item lacks "id" or "caption", or has an "items" that is not an array; what was
  // built before it stays.
  bool appendAll(std::vector<MenuItem>& into, const JsonValue::Array& elements) {
    for (const JsonValue& element : elements) {
      if (!element.isObject()) throw MenuDataError("a menu item is not a JSON object");
      into.emplace_back();
      if (!build(into.back(), element)) return false;
    }
    return true;
  }

 private:
  bool build(MenuItem& item, const JsonValue& object) {
    std::string caption, id, text;
    if (!memberText(object, "caption", caption) || !memberText(object, "id", id)) return false;
    item.id = parseCallId(id).value_or(0);
    item.caption = std::move(caption);
    if (memberText(object, "enabled", text)) item.enabled = readEnabledText(text);
    if (memberText(object, "image", text)) model_.giveImage(item, text, port_, loadImage_);

    const JsonValue* children = object.find("items");
    if (!children) {
      item.clickable = true;
      return true;
    }
    if (!children->isArray()) return false;
    // Only this item's own list grows while its sub-items are built, so item stays in place.
    return appendAll(item.items, children->items());
  }

  MenuModel& model_;
  MenuPort& port_;
  const ImageLoader& loadImage_;
};

MenuOutcome MenuModel::setItems(std::string_view itemsJson, MenuPort& port, const ImageLoader& loadImage) {
  items_.clear();
  port.setMenuItems(kind_, items_);
  imageCount_ = 0;
  port.clearImages(kind_);

  const std::optional<JsonValue> parsed = parseJson(itemsJson);
  if (!parsed || !parsed->isArray()) return {false, kWrongMenuItemsJson};

  Builder builder(*this, port, loadImage);
  try {
    if (!builder.appendAll(items_, parsed->items())) {
      items_.clear();
      port.setMenuItems(kind_, items_);
      return {false, kWrongMenuItemJson};
    }
  } catch (...) {
    port.setMenuItems(kind_, items_);
    throw;
  }
  port.setMenuItems(kind_, items_);
  return {};
}

MenuOutcome MenuModel::updateItem(const MenuItemUpdate& update, MenuPort& port, const ImageLoader& loadImage) {
  if (update.id.empty()) return {false, kMissingItemId};
  const std::optional<std::int32_t> id = parseCallId(update.id);
  // -1 stands for "no id" and never matches.
  if (!id || *id == -1) return {false, kWrongItemId};
  if (items_.empty()) return {false, kNoMenuItems};

  std::vector<std::size_t> path;
  MenuItem* item = findFirst(items_, *id, path);
  if (!item) return {};
  try {
    if (!update.caption.empty()) item->caption = update.caption;
    if (!update.enabled.empty()) item->enabled = readEnabledText(update.enabled);
    if (!update.image.empty()) giveImage(*item, update.image, port, loadImage);
  } catch (...) {
    port.updateMenuItem(kind_, path, *item);
    throw;
  }
  port.updateMenuItem(kind_, path, *item);
  return {};
}

void MenuModel::giveImage(MenuItem& item, const std::string& name, MenuPort& port, const ImageLoader& loadImage) {
  if (name.empty()) return;
  const std::vector<std::uint8_t> data = loadImage(name);
  if (data.empty()) return;
  // Names only link an item to its image; the index is the collection's count before adding.
  const int index = imageCount_;
  std::string imageName = (kind_ == MenuKind::Main ? "MainMenuImg" : "TrayMenuImg") + std::to_string(index);
  if (!port.addImage(kind_, index, imageName, data)) throw MenuDataError("not a decodable image: " + name);
  ++imageCount_;
  item.imageIndex = index;
  item.imageName = std::move(imageName);
}

}  // namespace lumarin
