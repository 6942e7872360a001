#include "runtime/linux/ports/status_notifier_item.h"

#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

namespace lumarin {

namespace {

// The item's interface as desktops deploy it (org.kde.*), with the members this item serves.
constexpr const char* kInterfaceXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
// The freedesktop icon-naming name of a program; a host draws it from its own theme.
constexpr const char* kIconName = "application-x-executable";

GDBusInterfaceInfo* interfaceInfo() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
  return node ? node->interfaces[0] : nullptr;
}

GVariant* noPixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

}  // namespace

StatusNotifierItem::StatusNotifierItem(Identity identity, Events events, ImageSource images)
    : identity_(std::move(identity)), events_(std::move(events)), images_(std::move(images)) {
  root_ = buildRoot({});
}

StatusNotifierItem::~StatusNotifierItem() {
  if (nameOwner_) g_bus_unown_name(nameOwner_);
  if (watcherWatch_) g_bus_unwatch_name(watcherWatch_);
  if (bus_ && objectId_) g_dbus_connection_unregister_object(bus_, objectId_);
  if (menuServer_) g_object_unref(menuServer_);
  if (root_) g_object_unref(root_);
  if (bus_) g_object_unref(bus_);
}

// The session bus and the exported objects, at the first showing.
bool StatusNotifierItem::connect() {
  if (bus_ || connectTried_) return bus_ != nullptr;
  connectTried_ = true;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GDBusInterfaceInfo* info = interfaceInfo();
  if (!bus_ || !info) return false;
  static const GDBusInterfaceVTable vtable = {onMethodCall, onGetProperty, nullptr, {}};
  objectId_ = g_dbus_connection_register_object(bus_, kItemPath, info, &vtable, this, nullptr, nullptr);
  menuServer_ = dbusmenu_server_new(kMenuPath);
  dbusmenu_server_set_root(menuServer_, root_);
  watcherWatch_ = g_bus_watch_name_on_connection(bus_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, onWatcherAppeared,
                                                 nullptr, this, nullptr);
  return objectId_ != 0;
}

void StatusNotifierItem::setVisible(bool visible) {
  if (visible == visible_) return;
  if (visible && !connect()) return;
  visible_ = visible;
  if (visible) {
    ownName();
  } else if (nameOwner_) {
    // Hosts drop an item whose name has gone.
    g_bus_unown_name(nameOwner_);
    nameOwner_ = 0;
    busName_.clear();
  }
}

// A fresh name at each showing, so a host never mistakes it for the item it dropped.
void StatusNotifierItem::ownName() {
  busName_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++nameCount_);
  nameOwner_ = g_bus_own_name_on_connection(
      bus_, busName_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      [](GDBusConnection*, const char*, gpointer self) { static_cast<StatusNotifierItem*>(self)->registerWithWatcher(); },
      nullptr, this, nullptr);
}

void StatusNotifierItem::registerWithWatcher() {
  if (!visible_ || busName_.empty()) return;
  g_dbus_connection_call(bus_, kWatcherName, kWatcherPath, kWatcherInterface, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", busName_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                         nullptr);
}

// A watcher that starts (or starts again) knows no item yet.
void StatusNotifierItem::onWatcherAppeared(GDBusConnection*, const char*, const char*, void* self) {
  static_cast<StatusNotifierItem*>(self)->registerWithWatcher();
}

void StatusNotifierItem::setItems(const std::vector<MenuItem>& items) {
  DbusmenuMenuitem* root = buildRoot(items);
  if (menuServer_) dbusmenu_server_set_root(menuServer_, root);
  if (root_) g_object_unref(root_);
  root_ = root;
}

DbusmenuMenuitem* StatusNotifierItem::buildRoot(const std::vector<MenuItem>& items) {
  DbusmenuMenuitem* root = dbusmenu_menuitem_new_with_id(0);
  // Every item of the model is one entry, so paths stay positions.
  std::function<void(DbusmenuMenuitem*, const std::vector<MenuItem>&)> append = [&](DbusmenuMenuitem* parent,
                                                                                     const std::vector<MenuItem>& list) {
    for (const MenuItem& item : list) {
      DbusmenuMenuitem* entry = dbusmenu_menuitem_new();
      describe(entry, item);
      g_signal_connect(entry, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(onItemActivated), this);
      append(entry, item.items);
      dbusmenu_menuitem_child_append(parent, entry);
      g_object_unref(entry);
    }
  };
  append(root, items);
  return root;
}

void StatusNotifierItem::describe(DbusmenuMenuitem* entry, const MenuItem& item) {
  g_object_set_data(G_OBJECT(entry), "lumarin-id", GINT_TO_POINTER(item.id));
  g_object_set_data(G_OBJECT(entry), "lumarin-clickable", GINT_TO_POINTER(item.clickable ? 1 : 0));
  dbusmenu_menuitem_property_set_bool(entry, DBUSMENU_MENUITEM_PROP_ENABLED, item.enabled);
  if (item.isSeparator()) {
    // A separator keeps its sub-items unseen.
    dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
    dbusmenu_menuitem_property_remove(entry, DBUSMENU_MENUITEM_PROP_LABEL);
    dbusmenu_menuitem_property_remove(entry, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY);
    dbusmenu_menuitem_property_remove(entry, DBUSMENU_MENUITEM_PROP_ICON_DATA);
    return;
  }
  dbusmenu_menuitem_property_remove(entry, DBUSMENU_MENUITEM_PROP_TYPE);
  // dbusmenu marks the access key with "_", as GTK does.
  dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_LABEL, captionWithAccessMarker(item.caption, '_').c_str());
  if (!item.items.empty()) dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY, "submenu");
  else dbusmenu_menuitem_property_remove(entry, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY);
  GdkPixbuf* image = images_ ? images_(item.imageIndex, item.enabled) : nullptr;
  gchar* png = nullptr;
  gsize size = 0;
  if (image && gdk_pixbuf_save_to_buffer(image, &png, &size, "png", nullptr, nullptr)) {
    dbusmenu_menuitem_property_set_byte_array(entry, DBUSMENU_MENUITEM_PROP_ICON_DATA, reinterpret_cast<guchar*>(png), size);
    g_free(png);
  } else {
    dbusmenu_menuitem_property_remove(entry, DBUSMENU_MENUITEM_PROP_ICON_DATA);
  }
}

void StatusNotifierItem::updateItem(const std::vector<std::size_t>& path, const MenuItem& item) {
  DbusmenuMenuitem* entry = root_;
  for (std::size_t index : path) {
    GList* children = entry ? dbusmenu_menuitem_get_children(entry) : nullptr;
    entry = static_cast<DbusmenuMenuitem*>(g_list_nth_data(children, static_cast<guint>(index)));
  }
  if (entry && entry != root_) describe(entry, item);
}

void StatusNotifierItem::onItemActivated(DbusmenuMenuitem* entry, unsigned, void* self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  if (!GPOINTER_TO_INT(g_object_get_data(G_OBJECT(entry), "lumarin-clickable"))) return;
  if (!dbusmenu_menuitem_property_get_bool(entry, DBUSMENU_MENUITEM_PROP_ENABLED)) return;
  if (item->events_.menuItemClick) item->events_.menuItemClick(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(entry), "lumarin-id")));
}

void StatusNotifierItem::onMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, void* self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (g_strcmp0(method, "Activate") == 0) {
    if (item->events_.activate) item->events_.activate();
  } else if (g_strcmp0(method, "ContextMenu") == 0) {
    gint32 x = 0, y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    if (item->events_.contextMenu) item->events_.contextMenu(x, y);
  }
  // SecondaryActivate and Scroll mean nothing to the application.
}

GVariant* StatusNotifierItem::onGetProperty(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                            GError** error, void* self) {
  GVariant* value = static_cast<StatusNotifierItem*>(self)->property(name);
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
  return value;
}

GVariant* StatusNotifierItem::property(const char* name) {
  const std::string_view n(name);
  if (n == "Category") return g_variant_new_string("ApplicationStatus");
  if (n == "Id") return g_variant_new_string(identity_.id.c_str());
  if (n == "Title") return g_variant_new_string(identity_.title.c_str());
  if (n == "Status") return g_variant_new_string("Active");
  if (n == "WindowId") return g_variant_new_int32(0);
  if (n == "IconName") return g_variant_new_string(kIconName);
  if (n == "IconThemePath" || n == "OverlayIconName" || n == "AttentionIconName" || n == "AttentionMovieName")
    return g_variant_new_string("");
  if (n == "IconPixmap" || n == "OverlayIconPixmap" || n == "AttentionIconPixmap") return noPixmaps();
  if (n == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", noPixmaps(), identity_.tip.c_str(), "");
  if (n == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (n == "Menu") return g_variant_new_object_path(kMenuPath);
  return nullptr;
}

}  // namespace lumarin
