// The application's one top-level window. For now it is a plain window: caption AppName, geometry
// and style from the settings; closing it ends the message loop.
#pragma once
#include <windows.h>

#include "runtime/windows/startup.h"

namespace lumarin {

class MainWindow {
 public:
  explicit MainWindow(const StartupContext& context);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void show();
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);

  const StartupContext& context_;
  HWND window_ = nullptr;
  int minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;  // 0: no limit
  bool maximized_ = false;
};

// Runs the thread's message loop until WM_QUIT.
void runMessageLoop();

}  // namespace lumarin
