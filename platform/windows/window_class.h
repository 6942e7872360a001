// The program's window classes: each registered once, by name, in the running module.
#pragma once
#include <windows.h>

namespace lumarin::win {

struct WindowClass {
  const wchar_t* name;
  WNDPROC procedure = DefWindowProcW;
  UINT style = 0;
  const wchar_t* cursor = IDC_ARROW;  // a system cursor; nullptr for none
  HBRUSH background = nullptr;        // nullptr: the window paints its own background
  HICON icon = nullptr;
};

// Registers the class unless this module has one of that name already.
inline void registerWindowClass(const WindowClass& c) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, c.name, &windowClass)) return;
  windowClass.style = c.style;
  windowClass.lpfnWndProc = c.procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = c.cursor ? LoadCursorW(nullptr, c.cursor) : nullptr;
  windowClass.hbrBackground = c.background;
  windowClass.hIcon = c.icon;
  windowClass.lpszClassName = c.name;
  RegisterClassExW(&windowClass);
}

// The object a window belongs to: taken from the creation parameter at WM_NCCREATE and kept in the
// window's user data; nullptr before that and once the owner has cleared it.
template <class Owner>
Owner* windowOwner(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// An invisible window that only receives messages; param reaches WM_NCCREATE.
inline HWND createMessageWindow(const WindowClass& c, void* param = nullptr) {
  registerWindowClass(c);
  return CreateWindowExW(0, c.name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), param);
}

}  // namespace lumarin::win
