// The tray icon on Linux: a StatusNotifierItem on the session bus, its menu exported with
// libdbusmenu (com.canonical.dbusmenu). A tray host of the desktop (the StatusNotifierWatcher and
// the hosts that register with it) shows it; without one the item is simply not seen.
//
// Shown, the item owns the bus name org.kde.StatusNotifierItem-<pid>-<n> and registers it with
// the watcher (again whenever a watcher appears); hidden, it gives the name up, which tells the
// watcher and the hosts that it went. Activate (a primary click) and the clicks on menu items are
// reported; ContextMenu asks the application to show the menu itself.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/bridge/functions/menu_model.h"

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace lumarin {

class StatusNotifierItem {
 public:
  struct Identity {
    std::string id;     // the application's id
    std::string title;  // the application's name
    std::string tip;    // the tool tip's title
  };
  struct Events {
    std::function<void()> activate;
    std::function<void(std::int32_t id)> menuItemClick;
    std::function<void(int x, int y)> contextMenu;
  };
  // The image of an item (by index, as enabled or not); nullptr for none.
  using ImageSource = std::function<GdkPixbuf*(int index, bool enabled)>;

  StatusNotifierItem(Identity identity, Events events, ImageSource images);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Shows or hides the item; without a session bus nothing shows.
  void setVisible(bool visible);
  void setItems(const std::vector<MenuItem>& items);
  void updateItem(const std::vector<std::size_t>& path, const MenuItem& item);

  // The item's object and the menu's object on the bus.
  static constexpr const char* kItemPath = "/StatusNotifierItem";
  static constexpr const char* kMenuPath = "/StatusNotifierItem/Menu";

 private:
  bool connect();
  void ownName();
  void registerWithWatcher();
  DbusmenuMenuitem* buildRoot(const std::vector<MenuItem>& items);
  void describe(DbusmenuMenuitem* entry, const MenuItem& item);
  GVariant* property(const char* name);

  static void onMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                           const char* method, GVariant* parameters, GDBusMethodInvocation* invocation, void* self);
  static GVariant* onGetProperty(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                 const char* name, GError** error, void* self);
  static void onItemActivated(DbusmenuMenuitem* entry, unsigned timestamp, void* self);
  static void onWatcherAppeared(GDBusConnection*, const char* name, const char* owner, void* self);

  Identity identity_;
  Events events_;
  ImageSource images_;
  GDBusConnection* bus_ = nullptr;
  bool connectTried_ = false;
  unsigned objectId_ = 0;
  unsigned watcherWatch_ = 0;
  unsigned nameOwner_ = 0;
  unsigned nameCount_ = 0;
  std::string busName_;
  bool visible_ = false;
  DbusmenuServer* menuServer_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
};

}  // namespace lumarin
