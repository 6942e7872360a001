// Desktop notifications through the notification area: each is shown as a balloon (a toast on
// current Windows) from an icon that is there only while a notification shows. A click on it
// reports the notification's name.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "core/bridge/ports/system_port.h"

namespace lumarin {

class NotificationBalloons {
 public:
  // onClick receives the name of the notification the user clicked. Call on the UI thread.
  NotificationBalloons(std::string tip, std::function<void(const std::string& name)> onClick);
  ~NotificationBalloons();
  NotificationBalloons(const NotificationBalloons&) = delete;
  NotificationBalloons& operator=(const NotificationBalloons&) = delete;

  // Shows the notification at once, replacing one still showing; false when the notification
  // area refuses it.
  bool present(const Notification& notification);

  // The window that receives the notification area's callbacks (for tests).
  HWND window() const { return window_; }
  static constexpr UINT kCallbackMessage = WM_APP + 20;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void removeIcon();

  std::string tip_;
  std::function<void(const std::string&)> onClick_;
  HWND window_ = nullptr;
  bool iconAdded_ = false;
  std::string showing_;  // the name of the notification on screen
};

}  // namespace lumarin
