#include "platform/linux/desktop_notifications.h"

#include <gio/gio.h>

namespace lumarin {

namespace {

// The service's well-known name, object and interface, and the key of the default action (the
// one a click on the notification invokes).
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kDefaultAction = "default";

}  // namespace

DesktopNotifications::DesktopNotifications(std::string appName, std::function<void(const std::string&)> onClick)
    : appName_(std::move(appName)), onClick_(std::move(onClick)) {}

DesktopNotifications::~DesktopNotifications() {
  if (!bus_) return;
  g_dbus_connection_signal_unsubscribe(bus_, actionSubscription_);
  g_dbus_connection_signal_unsubscribe(bus_, closedSubscription_);
  g_object_unref(bus_);
}

// The session bus at the first notification; an application that shows none needs no bus.
bool DesktopNotifications::connect() {
  if (bus_) return true;
  GError* error = nullptr;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus_) {
    g_error_free(error);
    return false;
  }
  // Subscribed before the first Notify, so no click can come before its subscription; only the
  // service's own signals count.
  actionSubscription_ = g_dbus_connection_signal_subscribe(bus_, kService, kInterface, "ActionInvoked", kPath, nullptr,
                                                           G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
  closedSubscription_ = g_dbus_connection_signal_subscribe(bus_, kService, kInterface, "NotificationClosed", kPath, nullptr,
                                                           G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
  return true;
}

bool DesktopNotifications::present(const Notification& notification) {
  if (!connect()) return false;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", kDefaultAction);
  g_variant_builder_add(&actions, "s", "Open");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout) -> id;
  // -1: the service's own display time.
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, kService, kPath, kInterface, "Notify",
      g_variant_new("(susssasa{sv}i)", appName_.c_str(), 0u, "", notification.title.c_str(), notification.body.c_str(),
                    &actions, &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
  if (!reply) {
    g_error_free(error);
    return false;
  }
  guint32 id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  shown_[id] = notification.name;
  return true;
}

void DesktopNotifications::onSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                                    GVariant* parameters, void* self) {
  auto* notifications = static_cast<DesktopNotifications*>(self);
  guint32 id = 0;
  if (g_strcmp0(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    const char* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    const auto shown = notifications->shown_.find(id);
    if (shown == notifications->shown_.end() || g_strcmp0(action, kDefaultAction) != 0) return;
    const std::string name = shown->second;
    notifications->shown_.erase(shown);
    if (notifications->onClick_) notifications->onClick_(name);
  } else if (g_strcmp0(signal, "NotificationClosed") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    notifications->shown_.erase(id);
  }
}

}  // namespace lumarin
