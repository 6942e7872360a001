// Desktop notifications through the session's notification service (org.freedesktop.Notifications
// on the D-Bus session bus). Each notification offers the default action; when the user clicks
// it (the service invokes that action), the notification's name is reported.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "core/bridge/ports/system_port.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace lumarin {

class DesktopNotifications {
 public:
  // appName names the application to the service; onClick receives the clicked notification's
  // name, on the thread that runs the default main context.
  DesktopNotifications(std::string appName, std::function<void(const std::string& name)> onClick);
  ~DesktopNotifications();
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // Hands the notification to the service; false when there is no session bus or no service on
  // it (or the service refused it).
  bool present(const Notification& notification);

  // How long present waits for the service to take a notification.
  static constexpr int kCallTimeoutMs = 10000;

 private:
  static void onSignal(GDBusConnection*, const char* sender, const char* path, const char* interface,
                       const char* signal, GVariant* parameters, void* self);
  bool connect();

  std::string appName_;
  std::function<void(const std::string&)> onClick_;
  GDBusConnection* bus_ = nullptr;
  unsigned actionSubscription_ = 0;
  unsigned closedSubscription_ = 0;
  std::map<unsigned, std::string> shown_;  // the service's id of each notification on screen
};

}  // namespace lumarin
