#include "runtime/windows/password_prompt.h"

#include <windows.h>
#include <commctrl.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/security/app_password.h"
#include "core/styles/style_looks.h"
#include "platform/windows/window_class.h"
#include "platform/windows/wide.h"
#include "core/window/display_scale.h"
#include "platform/windows/display_dpi.h"
#include "runtime/windows/ports/style_port.h"

namespace lumarin {

namespace {

constexpr wchar_t kClassName[] = L"LumarinPasswordPrompt";
constexpr UINT kCheckFinished = WM_APP + 1;
// Logical pixels, scaled to the primary monitor's display scale.
constexpr int kClientWidth = 308, kClientHeight = 71;
constexpr int kEditLeft = 24, kEditTop = 24, kEditWidth = 257, kEditHeight = 21;
constexpr int kKeyMargin = 20;  // room for the key glyph at the box's left

bool matches(std::string_view typed, std::string_view password) {
  try {
    return passwordMatches(typed, password);
  } catch (const std::exception&) {
    return false;
  }
}

class PasswordPrompt {
 public:
  explicit PasswordPrompt(std::string password) : password_(std::move(password)), hashed_(isHashedPassword(password_)) {}
  ~PasswordPrompt() {
    stylePainter().removeWindow(window_);
    if (window_) DestroyWindow(window_);
    if (editBrush_) DeleteObject(editBrush_);
    if (worker_.joinable()) worker_.join();
    if (font_) DeleteObject(font_);
  }

  ModalResult run(std::string_view caption);

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  void create(std::string_view caption);
  void restyle(const StylePalette* palette);
  bool eraseBackground(HDC dc) const;
  void paintFocus();
  std::string editText() const;
  void PasswordEditKeyUp();
  void startCheck(std::string text);
  void checkFinished();
  int px(int logical) const { return toDevicePixels(logical, dpi_); }
  void close(ModalResult result) {
    result_ = result;
    done_ = true;
  }

  const std::string password_;
  const bool hashed_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
  std::uint32_t dpi_ = kLogicalDpi;
  const StylePalette* palette_ = nullptr;  // the active style's, null for the system look
  HBRUSH editBrush_ = nullptr;
  ModalResult result_ = ModalResult::Cancel;
  bool done_ = false;

  // One check at a time; the text of the latest key release waits for the running one.
  bool checking_ = false;
  std::optional<std::string> pending_;
  std::thread worker_;
  std::mutex mutex_;  // guards the two fields below, written by the worker
  std::string checkedText_;
  bool checkedMatches_ = false;
};

std::string PasswordPrompt::editText() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()))));
  return win::narrow(text);
}

// Whatever the key, the whole text is compared.
void PasswordPrompt::PasswordEditKeyUp() {
  std::string text = editText();
  if (!hashed_) {
    if (matches(text, password_)) close(ModalResult::OK);
  } else if (checking_) {
    pending_ = std::move(text);
  } else {
    startCheck(std::move(text));
  }
}

void PasswordPrompt::startCheck(std::string text) {
  checking_ = true;
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread([this, window = window_, text = std::move(text)] {
    const bool matched = matches(text, password_);
    {
      std::lock_guard lock(mutex_);
      checkedText_ = text;
      checkedMatches_ = matched;
    }
    PostMessageW(window, kCheckFinished, 0, 0);
  });
}

void PasswordPrompt::checkFinished() {
  checking_ = false;
  std::string text;
  bool matched;
  {
    std::lock_guard lock(mutex_);
    text = checkedText_;
    matched = checkedMatches_;
  }
  if (matched && text == editText()) {
    close(ModalResult::OK);
  } else if (pending_) {
    std::string next = std::move(*pending_);
    pending_.reset();
    startCheck(std::move(next));
  }
}

// A key in the box's left margin, drawn over the box after it has painted itself.
void drawKey(HWND edit, const StylePalette* palette) {
  RECT client;
  GetClientRect(edit, &client);
  HDC dc = GetDC(edit);
  HPEN pen = CreatePen(PS_SOLID, 2, styledColour(palette, &StylePalette::menuDisabledText, COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int middle = (client.bottom - client.top) / 2;
  Ellipse(dc, 3, middle - 4, 11, middle + 4);
  MoveToEx(dc, 11, middle, nullptr);
  LineTo(dc, 17, middle);
  MoveToEx(dc, 15, middle, nullptr);
  LineTo(dc, 15, middle + 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(edit, dc);
}

LRESULT CALLBACK PasswordPrompt::editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
  auto* prompt = reinterpret_cast<PasswordPrompt*>(self);
  switch (message) {
    case WM_KEYUP: {
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      prompt->PasswordEditKeyUp();
      return result;
    }
    case WM_CHAR:
      // Enter and Escape have no action of their own here; keep the box from beeping at them.
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
      break;
    case WM_PAINT: {
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      drawKey(edit, prompt->palette_);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, editProc, 0);
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT CALLBACK PasswordPrompt::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* prompt = win::windowOwner<PasswordPrompt>(window, message, lParam);
  if (prompt) {
    switch (message) {
      case WM_CLOSE:
        prompt->close(ModalResult::Cancel);
        return 0;
      case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && prompt->edit_) SetFocus(prompt->edit_);
        return 0;
      case kCheckFinished:
        prompt->checkFinished();
        return 0;
      case WM_ERASEBKGND:
        if (prompt->eraseBackground(reinterpret_cast<HDC>(wParam))) return 1;
        break;
      case WM_PAINT:
        prompt->paintFocus();
        return 0;
      case WM_COMMAND:
        if (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS) InvalidateRect(window, nullptr, TRUE);
        break;
      case WM_CTLCOLOREDIT:
        if (prompt->palette_ && prompt->editBrush_) {
          HDC dc = reinterpret_cast<HDC>(wParam);
          SetTextColor(dc, colourRef(prompt->palette_->editText));
          SetBkColor(dc, colourRef(prompt->palette_->edit));
          return reinterpret_cast<LRESULT>(prompt->editBrush_);
        }
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void PasswordPrompt::restyle(const StylePalette* palette) {
  palette_ = palette;
  if (editBrush_) DeleteObject(editBrush_);
  editBrush_ = palette ? CreateSolidBrush(colourRef(palette->edit)) : nullptr;
}

bool PasswordPrompt::eraseBackground(HDC dc) const {
  if (!palette_) return false;
  RECT client;
  GetClientRect(window_, &client);
  HBRUSH ground = CreateSolidBrush(colourRef(palette_->dialog));
  FillRect(dc, &client, ground);
  DeleteObject(ground);
  return true;
}

// Under a style the box wears the accent around it while it has the focus, as the style's focus ring.
void PasswordPrompt::paintFocus() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (palette_ && edit_) {
    RECT ring{px(kEditLeft) - 1, px(kEditTop) - 1, px(kEditLeft + kEditWidth) + 1, px(kEditTop + kEditHeight) + 1};
    HBRUSH brush = CreateSolidBrush(colourRef(GetFocus() == edit_ ? palette_->accent : palette_->border));
    FrameRect(dc, &ring, brush);
    DeleteObject(brush);
  }
  EndPaint(window_, &ps);
}

void PasswordPrompt::create(std::string_view caption) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win::registerWindowClass({kClassName, windowProc, 0, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});

  // A dialog frame around a 308 x 71 client area, centred on the screen.
  dpi_ = win::systemDpi();
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_APPWINDOW;
  RECT frame{0, 0, px(kClientWidth), px(kClientHeight)};
  AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi_);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;

  restyle(stylePainter().palette());
  window_ = CreateWindowExW(exStyle, kClassName, win::widen(caption).c_str(), style, left, top, width, height, nullptr,
                            nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the password prompt (error " + std::to_string(GetLastError()) + ")");
  stylePainter().addWindow(window_, [this](const StylePalette* palette) { restyle(palette); });

  const NONCLIENTMETRICSW metrics = win::nonClientMetricsFor(dpi_);
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL,
                          px(kEditLeft), px(kEditTop), px(kEditWidth), px(kEditHeight), window_, nullptr, instance, nullptr);
  if (!edit_) throw std::runtime_error("cannot create the password box (error " + std::to_string(GetLastError()) + ")");
  if (font_) SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageW(edit_, EM_SETPASSWORDCHAR, L'*', 0);
  SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(px(kKeyMargin), 0));
  SetWindowSubclass(edit_, editProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

ModalResult PasswordPrompt::run(std::string_view caption) {
  create(caption);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  SetFocus(edit_);

  MSG msg;
  while (!done_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      break;
    }
    if (got < 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  stylePainter().removeWindow(window_);
  DestroyWindow(window_);
  window_ = nullptr;
  return result_;
}

}  // namespace

ModalResult showPasswordPrompt(std::string_view caption, std::string password) {
  PasswordPrompt prompt(std::move(password));
  return prompt.run(caption);
}

}  // namespace lumarin
