// What the window functions need of the main window and the browser control inside it.
#pragma once
#include <string>
#include <string_view>

#include "core/window/window_vocabulary.h"

namespace lumarin {

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  virtual bool stayOnTop() const = 0;
  virtual void setStayOnTop(bool onTop) = 0;

  // A window hidden into the tray still reports Minimized.
  virtual WindowState state() const = 0;
  virtual void setState(WindowState state) = 0;
  // Takes the window off the screen and the taskbar; only the tray icon brings it back.
  virtual void hide() = 0;
  // Shows the window and brings it to the front.
  virtual void showInFront() = 0;

  virtual std::string caption() const = 0;
  virtual void setCaption(std::string_view caption) = 0;

  virtual WindowBounds bounds() const = 0;
  // All four at once, within what the screen shows (fitToScreen); the window's own size limits
  // apply.
  virtual void setBounds(const WindowBounds& bounds) = 0;

  virtual WindowBorder border() const = 0;
  virtual void setBorder(WindowBorder border) = 0;

  // The browser control's zoom, 1 meaning 100 %; 0 before the control exists.
  virtual double zoomFactor() const = 0;
  // factor is finite and greater than zero.
  virtual void setZoomFactor(double factor) = 0;
  // The decimal separator of the user's locale (may be a comma, or more than one byte).
  virtual std::string decimalSeparator() const = 0;

  // Borderless and maximised; afterwards border() reports None and state() Maximized. A platform
  // with a full-screen mode of its own may use it, keeping those reports.
  virtual void enterFullScreen() {
    setBorder(WindowBorder::None);
    setState(WindowState::Maximized);
  }
  // Back to the normal state with the given frame.
  virtual void leaveFullScreen(WindowBorder border) {
    setState(WindowState::Normal);
    setBorder(border);
  }
};

}  // namespace lumarin
