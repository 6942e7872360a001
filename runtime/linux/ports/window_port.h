// The bridge's window functions over the main GtkWindow and its browser control. Window managers
// decide much of this (stacking, maximising, frames); without one the requested state is reported.
#pragma once
#include <gtk/gtk.h>

#include "core/bridge/ports/window_port.h"
#include "core/browser/main_window_settings.h"
#include "runtime/linux/browser/browser_control.h"

namespace lumarin {

class LinuxWindowPort : public WindowPort {
 public:
  LinuxWindowPort(GtkWindow* window, BrowserControl& browser, SizeLimits limits);
  ~LinuxWindowPort() override;
  LinuxWindowPort(const LinuxWindowPort&) = delete;
  LinuxWindowPort& operator=(const LinuxWindowPort&) = delete;

  bool stayOnTop() const override { return stayOnTop_; }
  void setStayOnTop(bool onTop) override;
  WindowState state() const override { return state_; }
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
  void applyGeometryHints(int width, int height);
  static gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);

  GtkWindow* window_;
  BrowserControl& browser_;
  SizeLimits limits_;
  bool stayOnTop_ = false;
  WindowState state_ = WindowState::Normal;
  WindowBorder border_ = WindowBorder::Sizeable;
  gulong stateHandler_ = 0;
};

}  // namespace lumarin
