// The bridge's window functions over the main window and the browser control inside it.
#pragma once
#include <windows.h>

#include <optional>

#include "core/bridge/ports/window_port.h"
#include "core/browser/main_window_settings.h"
#include "runtime/windows/browser/browser_control.h"

namespace lumarin {

class WindowsWindowPort : public WindowPort {
 public:
  WindowsWindowPort(HWND window, EdgeBrowser& browser, SizeLimits limits, WindowBorder border);

  bool stayOnTop() const override;
  void setStayOnTop(bool onTop) override;
  WindowState state() const override;
  void setState(WindowState state) override;
  void hide() override;
  void showInFront() override;
  std::string caption() const override;
  void setCaption(std::string_view caption) override;
  WindowBounds bounds() const override;
  void setBounds(const WindowBounds& bounds) override;
  WindowBorder border() const override { return border_; }
  void setBorder(WindowBorder border) override;
  double zoomFactor() const override { return browser_.ZoomFactor(); }
  void setZoomFactor(double factor) override { browser_.setZoomFactor(factor); }
  std::string decimalSeparator() const override;

 private:
  HWND window_;
  EdgeBrowser& browser_;
  SizeLimits limits_;
  WindowBorder border_;
  // While the window is hidden into the tray: the state it shows with again.
  std::optional<WindowState> hiddenState_;
};

}  // namespace lumarin
