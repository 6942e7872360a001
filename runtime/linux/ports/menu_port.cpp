#include "runtime/linux/ports/menu_port.h"

#include <algorithm>
#include <cmath>

#include "core/ports/files.h"
#include "runtime/linux/ports/status_notifier_item.h"

namespace lumarin {

namespace {

constexpr int kImageSize = 16;
// How much of a disabled image shows (of 255), and what the widgets carry.
constexpr unsigned kDisabledOpacity = 125;
constexpr const char* kIdKey = "lumarin-menu-id";
constexpr const char* kKindKey = "lumarin-menu-kind";
constexpr const char* kImageKey = "lumarin-menu-image";
constexpr const char* kLabelKey = "lumarin-menu-label";
constexpr const char* kInBarKey = "lumarin-menu-in-bar";

// The bytes decoded (first frame) and fitted into 16 x 16, aspect kept, centred.
GdkPixbuf* decodeImage(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* decoded = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  GdkPixbuf* fitted = nullptr;
  if (decoded) {
    const int width = gdk_pixbuf_get_width(decoded), height = gdk_pixbuf_get_height(decoded);
    const double scale = std::min(double(kImageSize) / width, double(kImageSize) / height);
    const int fitWidth = std::clamp(int(std::lround(width * scale)), 1, kImageSize);
    const int fitHeight = std::clamp(int(std::lround(height * scale)), 1, kImageSize);
    fitted = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kImageSize, kImageSize);
    gdk_pixbuf_fill(fitted, 0);
    const int left = (kImageSize - fitWidth) / 2, top = (kImageSize - fitHeight) / 2;
    gdk_pixbuf_composite(decoded, fitted, left, top, fitWidth, fitHeight, left, top, double(fitWidth) / width,
                         double(fitHeight) / height, GDK_INTERP_BILINEAR, 255);
  }
  g_object_unref(loader);
  return fitted;
}

// Grey tones at reduced opacity.
GdkPixbuf* disabledLook(GdkPixbuf* image) {
  GdkPixbuf* grey = gdk_pixbuf_copy(image);
  gdk_pixbuf_saturate_and_pixelate(image, grey, 0.0, FALSE);
  guchar* pixels = gdk_pixbuf_get_pixels(grey);
  const int stride = gdk_pixbuf_get_rowstride(grey);
  for (int y = 0; y < kImageSize; ++y)
    for (int x = 0; x < kImageSize; ++x) {
      guchar& alpha = pixels[y * stride + x * 4 + 3];
      alpha = static_cast<guchar>(alpha * kDisabledOpacity / 255);
    }
  return grey;
}

}  // namespace

LinuxMenuPort::LinuxMenuPort(GtkBox* box, TrayIdentity tray, MenuEvents events) : box_(box), events_(std::move(events)) {
  menuBar_ = gtk_menu_bar_new();
  g_object_ref_sink(menuBar_);
  trayMenu_ = gtk_menu_new();
  g_object_ref_sink(trayMenu_);

  StatusNotifierItem::Events trayEvents;
  trayEvents.activate = [this] {
    if (events_.trayIconClick) events_.trayIconClick();
  };
  trayEvents.menuItemClick = [this](std::int32_t id) {
    if (events_.trayMenuItemClick) events_.trayMenuItemClick(id);
  };
  // A host without a menu of its own asks the item to show it, at the screen point it names (where
  // the user clicked). The click was the host's, so the menu takes the pointer as if it had been
  // ours: a button press on the root window stands for it.
  trayEvents.contextMenu = [this](int x, int y) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(trayMenu_));
    g_list_free(children);
    GdkWindow* root = gdk_get_default_root_window();
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (!children || !root || !seat) return;
    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.window = GDK_WINDOW(g_object_ref(root));
    press->button.time = GDK_CURRENT_TIME;
    press->button.button = GDK_BUTTON_SECONDARY;
    press->button.x_root = press->button.x = x;
    press->button.y_root = press->button.y = y;
    gdk_event_set_device(press, gdk_seat_get_pointer(seat));
    const GdkRectangle at{x, y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(trayMenu_), root, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, press);
    gdk_event_free(press);
  };
  tray_ = std::make_unique<StatusNotifierItem>(
      StatusNotifierItem::Identity{tray.id, tray.title, tray.tip}, std::move(trayEvents),
      [this](int index, bool enabled) -> GdkPixbuf* {
        const auto image = trayImages_.find(index);
        if (image == trayImages_.end()) return nullptr;
        return enabled ? image->second.normal : image->second.disabled;
      });
}

LinuxMenuPort::~LinuxMenuPort() {
  tray_.reset();
  // Destroying the menus disconnects their items from this port.
  gtk_widget_destroy(menuBar_);
  g_object_unref(menuBar_);
  gtk_widget_destroy(trayMenu_);
  g_object_unref(trayMenu_);
  freeImages(mainImages_);
  freeImages(trayImages_);
}

GtkMenuShell* LinuxMenuPort::shell(MenuKind menu) const {
  return GTK_MENU_SHELL(menu == MenuKind::Main ? menuBar_ : trayMenu_);
}

void LinuxMenuPort::attachMainMenu() {
  if (attached_ || !box_) return;
  gtk_box_pack_start(box_, menuBar_, FALSE, FALSE, 0);
  gtk_box_reorder_child(box_, menuBar_, 0);
  gtk_widget_show_all(menuBar_);
  attached_ = true;
}

void LinuxMenuPort::setMenuItems(MenuKind menu, const std::vector<MenuItem>& items) {
  GtkMenuShell* target = shell(menu);
  GList* children = gtk_container_get_children(GTK_CONTAINER(target));
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
  fill(menu, target, items);
  if (menu == MenuKind::Tray) tray_->setItems(items);
}

// Every item of the model is one item here, so paths stay positions.
void LinuxMenuPort::fill(MenuKind menu, GtkMenuShell* into, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    GtkWidget* widget = makeItem(menu, item, GTK_IS_MENU_BAR(into));
    gtk_menu_shell_append(into, widget);
    gtk_widget_show_all(widget);
    if (!item.items.empty()) {
      GtkWidget* submenu = gtk_menu_new();
      fill(menu, GTK_MENU_SHELL(submenu), item.items);
      // A separator keeps its sub-menu unseen.
      if (!item.isSeparator()) gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
      else g_object_set_data_full(G_OBJECT(widget), "lumarin-menu-hidden", g_object_ref_sink(submenu), g_object_unref);
    }
  }
}

GtkWidget* LinuxMenuPort::makeItem(MenuKind menu, const MenuItem& item, bool inBar) {
  GtkWidget* widget;
  if (item.isSeparator()) {
    widget = gtk_separator_menu_item_new();
  } else {
    widget = gtk_menu_item_new();
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* image = gtk_image_new();
    gtk_widget_set_size_request(image, kImageSize, kImageSize);
    GtkWidget* label = gtk_accel_label_new("");
    gtk_label_set_xalign(GTK_LABEL(label), 0.0);
    gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(widget), row);
    g_object_set_data(G_OBJECT(widget), kImageKey, image);
    g_object_set_data(G_OBJECT(widget), kLabelKey, label);
    g_object_set_data(G_OBJECT(widget), kInBarKey, GINT_TO_POINTER(inBar ? 1 : 0));
  }
  g_object_set_data(G_OBJECT(widget), kKindKey, GINT_TO_POINTER(menu == MenuKind::Main ? 0 : 1));
  describe(menu, widget, item);
  if (item.clickable) g_signal_connect(widget, "activate", G_CALLBACK(onActivate), this);
  return widget;
}

void LinuxMenuPort::describe(MenuKind menu, GtkWidget* widget, const MenuItem& item) {
  g_object_set_data(G_OBJECT(widget), kIdKey, GINT_TO_POINTER(item.id));
  gtk_widget_set_sensitive(widget, item.enabled);
  auto* label = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), kLabelKey));
  auto* image = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), kImageKey));
  if (!label || !image) return;  // a separator
  // "&" marks the access key in the page's captions, "_" in GTK's.
  gtk_label_set_text_with_mnemonic(GTK_LABEL(label), captionWithAccessMarker(item.caption, '_').c_str());
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
  Images& collection = images(menu);
  const auto found = collection.find(item.imageIndex);
  if (found == collection.end()) gtk_image_clear(GTK_IMAGE(image));
  else gtk_image_set_from_pixbuf(GTK_IMAGE(image), item.enabled ? found->second.normal : found->second.disabled);
  // In a menu every item keeps the image's place, so captions line up; the bar shows only images.
  const bool inBar = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kInBarKey));
  gtk_widget_set_no_show_all(image, TRUE);
  gtk_widget_set_visible(image, !inBar || found != collection.end());
}

void LinuxMenuPort::updateMenuItem(MenuKind menu, const std::vector<std::size_t>& path, const MenuItem& item) {
  if (path.empty()) return;
  GtkMenuShell* parent = shell(menu);
  GtkWidget* widget = nullptr;
  for (std::size_t depth = 0; depth < path.size() && parent; ++depth) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(parent));
    widget = static_cast<GtkWidget*>(g_list_nth_data(children, static_cast<guint>(path[depth])));
    g_list_free(children);
    if (!widget) return;
    if (depth + 1 < path.size()) {
      GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget));
      if (!submenu) submenu = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "lumarin-menu-hidden"));
      parent = submenu ? GTK_MENU_SHELL(submenu) : nullptr;
    }
  }
  if (!widget) return;
  // A separator that becomes an item, or the reverse, is a new widget in the same place.
  const bool wasSeparator = GTK_IS_SEPARATOR_MENU_ITEM(widget);
  if (wasSeparator != item.isSeparator()) {
    GtkWidget* container = gtk_widget_get_parent(widget);
    GtkWidget* replacement = makeItem(menu, item, GTK_IS_MENU_BAR(container));
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget));
    if (!submenu) submenu = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "lumarin-menu-hidden"));
    if (submenu) {
      g_object_ref(submenu);
      if (gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), nullptr);
      else g_object_set_data(G_OBJECT(widget), "lumarin-menu-hidden", nullptr);
      if (!item.isSeparator()) gtk_menu_item_set_submenu(GTK_MENU_ITEM(replacement), submenu);
      else g_object_set_data_full(G_OBJECT(replacement), "lumarin-menu-hidden", g_object_ref(submenu), g_object_unref);
      g_object_unref(submenu);
    }
    gtk_menu_shell_insert(GTK_MENU_SHELL(container), replacement, static_cast<gint>(path.back()));
    gtk_widget_destroy(widget);
    gtk_widget_show_all(replacement);
  } else {
    describe(menu, widget, item);
  }
  if (menu == MenuKind::Tray) tray_->updateItem(path, item);
}

void LinuxMenuPort::onActivate(GtkMenuItem* widget, gpointer self) {
  auto* port = static_cast<LinuxMenuPort*>(self);
  const long long id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kIdKey));
  if (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kKindKey)) == 0) {
    if (port->events_.mainMenuItemClick) port->events_.mainMenuItemClick(id);
  } else if (port->events_.trayMenuItemClick) {
    port->events_.trayMenuItemClick(id);
  }
}

void LinuxMenuPort::clearImages(MenuKind menu) { freeImages(images(menu)); }

void LinuxMenuPort::freeImages(Images& collection) {
  for (auto& [index, image] : collection) {
    g_object_unref(image.normal);
    g_object_unref(image.disabled);
  }
  collection.clear();
}

bool LinuxMenuPort::addImage(MenuKind menu, int index, const std::string&, std::span<const std::uint8_t> bytes) {
  // Items name their image by index; the name adds nothing here.
  GdkPixbuf* normal = decodeImage(bytes);
  if (!normal) return false;
  Images& collection = images(menu);
  auto [place, added] = collection.try_emplace(index, Image{normal, disabledLook(normal)});
  if (!added) {
    g_object_unref(place->second.normal);
    g_object_unref(place->second.disabled);
    place->second = Image{normal, disabledLook(normal)};
  }
  return true;
}

void LinuxMenuPort::setTrayIconVisible(bool visible) { tray_->setVisible(visible); }

std::optional<std::vector<std::uint8_t>> LinuxMenuPort::readImageFile(const std::string& path) {
  if (path.empty() || !ports::isFile(path)) return std::nullopt;
  return ports::readFile(path);
}

}  // namespace lumarin
