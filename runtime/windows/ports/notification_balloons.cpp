#include "runtime/windows/ports/notification_balloons.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "platform/windows/wide.h"
#include "platform/windows/window_class.h"

namespace lumarin {

namespace {

constexpr wchar_t kClassName[] = L"LumarinNotificationBalloons";
constexpr UINT kIconId = 1;

// Copies text into a fixed field of the notification data, cut to fit with its terminator.
template <std::size_t N>
void copyField(wchar_t (&field)[N], const std::string& text) {
  const std::wstring wide = win::widen(text);
  const std::size_t length = std::min(wide.size(), N - 1);
  std::wmemcpy(field, wide.data(), length);
  field[length] = L'\0';
}

HICON programIcon() {
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

}  // namespace

NotificationBalloons::NotificationBalloons(std::string tip, std::function<void(const std::string&)> onClick)
    : tip_(std::move(tip)), onClick_(std::move(onClick)) {
  window_ = win::createMessageWindow({kClassName, windowProc}, this);
}

NotificationBalloons::~NotificationBalloons() {
  removeIcon();
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool NotificationBalloons::present(const Notification& notification) {
  if (!window_) return false;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kIconId;
  if (!iconAdded_) {
    data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = programIcon();
    copyField(data.szTip, tip_);
    if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
    data.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    iconAdded_ = true;
  }
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_INFO;
  copyField(data.szInfoTitle, notification.title);
  copyField(data.szInfo, notification.body.empty() ? std::string(" ") : notification.body);  // empty text hides it
  if (!Shell_NotifyIconW(NIM_MODIFY, &data)) return false;
  showing_ = notification.name;
  return true;
}

void NotificationBalloons::removeIcon() {
  if (!iconAdded_) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kIconId;
  Shell_NotifyIconW(NIM_DELETE, &data);
  iconAdded_ = false;
}

LRESULT CALLBACK NotificationBalloons::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = win::windowOwner<NotificationBalloons>(window, message, lParam);
  if (self && message == kCallbackMessage) {
    switch (LOWORD(lParam)) {
      case NIN_BALLOONUSERCLICK: {
        const std::string name = self->showing_;
        self->removeIcon();
        if (self->onClick_) self->onClick_(name);
        return 0;
      }
      case NIN_BALLOONTIMEOUT:
      case NIN_BALLOONHIDE:
        self->removeIcon();
        return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace lumarin
