#include "runtime/windows/ports/menu_port.h"

#include <shellapi.h>
#include <wincodec.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ports/files.h"
#include "core/styles/style_looks.h"
#include "platform/windows/display_dpi.h"
#include "platform/windows/window_class.h"
#include "platform/windows/wide.h"

namespace lumarin {

namespace {

constexpr wchar_t kTrayClassName[] = L"LumarinTrayWindow";
// Command identifiers of menu items; WM_COMMAND carries 16 bits of them.
constexpr UINT kFirstCommand = 0x1000;
constexpr UINT kLastCommand = 0xFFFF;
// Item images at the small-icon size of the primary monitor's scale (16 pixels at 100 %).
int imageSize() {
  static const int size = [] {
    const int metric = GetSystemMetricsForDpi(SM_CXSMICON, win::systemDpi());
    return metric > 0 ? metric : 16;
  }();
  return size;
}
// How much of a disabled image shows (of 255).
constexpr unsigned kDisabledOpacity = 125;

using Pixels = std::vector<std::uint32_t>;  // imageSize() squared, premultiplied BGRA, top row first

struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using ComRef = std::unique_ptr<T, ComRelease>;

// COM for the current thread while WIC is in use; a thread already in COM stays as it was.
class ComScope {
 public:
  ComScope() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (initialized_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialized_;
};

// The bytes decoded by WIC (first frame) and fitted into the image size, aspect kept, centred.
std::optional<Pixels> decodeImage(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > MAXDWORD) return std::nullopt;
  ComScope com;
  IWICImagingFactory* rawFactory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&rawFactory))))
    return std::nullopt;
  ComRef<IWICImagingFactory> factory(rawFactory);

  IWICStream* rawStream = nullptr;
  if (FAILED(factory->CreateStream(&rawStream))) return std::nullopt;
  ComRef<IWICStream> stream(rawStream);
  // WIC only reads through the stream.
  if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
    return std::nullopt;

  IWICBitmapDecoder* rawDecoder = nullptr;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, &rawDecoder)))
    return std::nullopt;
  ComRef<IWICBitmapDecoder> decoder(rawDecoder);
  IWICBitmapFrameDecode* rawFrame = nullptr;
  if (FAILED(decoder->GetFrame(0, &rawFrame))) return std::nullopt;
  ComRef<IWICBitmapFrameDecode> frame(rawFrame);

  IWICFormatConverter* rawConverter = nullptr;
  if (FAILED(factory->CreateFormatConverter(&rawConverter))) return std::nullopt;
  ComRef<IWICFormatConverter> converter(rawConverter);
  if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return std::nullopt;

  UINT width = 0, height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return std::nullopt;
  const UINT size = static_cast<UINT>(imageSize());
  const double scale = std::min(double(size) / width, double(size) / height);
  const UINT fitWidth = std::clamp<UINT>(static_cast<UINT>(std::lround(width * scale)), 1, size);
  const UINT fitHeight = std::clamp<UINT>(static_cast<UINT>(std::lround(height * scale)), 1, size);

  IWICBitmapSource* source = converter.get();
  ComRef<IWICBitmapScaler> scaler;
  if (fitWidth != width || fitHeight != height) {
    IWICBitmapScaler* rawScaler = nullptr;
    if (FAILED(factory->CreateBitmapScaler(&rawScaler))) return std::nullopt;
    scaler.reset(rawScaler);
    if (FAILED(scaler->Initialize(converter.get(), fitWidth, fitHeight, WICBitmapInterpolationModeFant)))
      return std::nullopt;
    source = scaler.get();
  }

  std::vector<std::uint32_t> fitted(std::size_t(fitWidth) * fitHeight);
  if (FAILED(source->CopyPixels(nullptr, fitWidth * 4, static_cast<UINT>(fitted.size() * 4),
                                reinterpret_cast<BYTE*>(fitted.data()))))
    return std::nullopt;
  Pixels pixels(std::size_t(size) * size);
  const UINT left = (size - fitWidth) / 2, top = (size - fitHeight) / 2;
  for (UINT y = 0; y < fitHeight; ++y)
    std::copy_n(fitted.begin() + std::ptrdiff_t(y) * fitWidth, fitWidth, pixels.begin() + (top + y) * size + left);
  return pixels;
}

// Grey tones at reduced opacity, still premultiplied.
Pixels disabledLook(const Pixels& pixels) {
  Pixels out(pixels.size());
  std::transform(pixels.begin(), pixels.end(), out.begin(), [](std::uint32_t p) {
    const unsigned b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF, a = p >> 24;
    const unsigned grey = (r * 77 + g * 150 + b * 29) / 256 * kDisabledOpacity / 255;
    return std::uint32_t(a * kDisabledOpacity / 255) << 24 | grey << 16 | grey << 8 | grey;
  });
  return out;
}

// A 32-bit bottom-up DIB section, as menus draw alpha-blended item bitmaps.
HBITMAP makeBitmap(const Pixels& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  const int size = imageSize();
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  auto* rows = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < size; ++y) std::copy_n(pixels.begin() + y * size, size, rows + (size - 1 - y) * size);
  return bitmap;
}

// The first icon of the program file at the small size, else the system's application icon.
HICON programIcon(bool& owned) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  HICON small = nullptr;
  if (n > 0 && n < MAX_PATH && ExtractIconExW(path, 0, nullptr, &small, 1) > 0 && small) {
    owned = true;
    return small;
  }
  owned = false;
  return LoadIconW(nullptr, IDI_APPLICATION);
}

// The tip field holds 127 characters and the end mark; a surrogate pair is not split.
std::wstring tipText(const std::string& title) {
  std::wstring tip = win::widen(title);
  constexpr std::size_t kMax = sizeof(NOTIFYICONDATAW::szTip) / sizeof(wchar_t) - 1;
  if (tip.size() > kMax) {
    tip.resize(kMax);
    if (tip.back() >= 0xD800 && tip.back() <= 0xDBFF) tip.pop_back();
  }
  return tip;
}

}  // namespace

WindowsMenuPort::WindowsMenuPort(HWND mainWindow, std::string appTitle, MenuEvents events)
    : mainWindow_(mainWindow), tip_(tipText(appTitle)), events_(std::move(events)) {
  main_.handle = CreateMenu();
  tray_.handle = CreatePopupMenu();

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win::registerWindowClass({kTrayClassName, trayWindowProc, 0, nullptr});
  // A hidden top-level window rather than a message-only one: it receives the taskbar's
  // broadcast and can own the foreground while the tray menu is open.
  trayWindow_ = CreateWindowExW(WS_EX_TOOLWINDOW, kTrayClassName, tip_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                instance, this);
  trayIcon_ = programIcon(ownsTrayIcon_);
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

WindowsMenuPort::~WindowsMenuPort() {
  *alive_ = false;
  if (trayVisible_) notifyIcon(NIM_DELETE);
  if (trayWindow_) DestroyWindow(trayWindow_);
  if (ownsTrayIcon_) DestroyIcon(trayIcon_);
  // The window lets go of the bar before its images go.
  if (mainAttached_ && IsWindow(mainWindow_) && GetMenu(mainWindow_) == main_.handle) SetMenu(mainWindow_, nullptr);
  DestroyMenu(main_.handle);
  DestroyMenu(tray_.handle);
  if (barBrush_) DeleteObject(barBrush_);
  if (barFont_) DeleteObject(barFont_);
  freeImages(main_);
  freeImages(tray_);
}

bool WindowsMenuPort::onCommand(WPARAM wParam, LPARAM lParam) {
  // Menus send a zero notification code and no control handle.
  if (HIWORD(wParam) != 0 || lParam != 0) return false;
  const UINT command = LOWORD(wParam);
  if (command < kFirstCommand || command - kFirstCommand >= main_.commands.size()) return false;
  if (events_.mainMenuItemClick) events_.mainMenuItemClick(main_.commands[command - kFirstCommand]);
  return true;
}

void WindowsMenuPort::attachMainMenu() {
  if (mainAttached_) return;
  mainAttached_ = SetMenu(mainWindow_, main_.handle) != FALSE;
  refreshMenuBar();
}

void WindowsMenuPort::setMenuItems(MenuKind kind, const std::vector<MenuItem>& items) {
  Menu& target = menu(kind);
  // Deleting an item destroys its sub-menus too; the images stay until clearImages.
  while (GetMenuItemCount(target.handle) > 0) DeleteMenu(target.handle, 0, MF_BYPOSITION);
  target.commands.clear();
  if (kind == MenuKind::Main) {
    barItems_.clear();
    for (const MenuItem& item : items) barItems_.emplace_back(win::widen(item.caption), item.imageIndex);
  }
  appendItems(target, target.handle, items);
  if (kind == MenuKind::Main) {
    styleMenuBar();
    refreshMenuBar();
  }
}

void WindowsMenuPort::appendItems(Menu& target, HMENU into, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    MENUITEMINFOW info{};
    std::wstring caption;
    describeItem(target, item, info, caption);
    info.fMask |= MIIM_ID;
    if (item.clickable && target.commands.size() <= kLastCommand - kFirstCommand) {
      info.wID = kFirstCommand + static_cast<UINT>(target.commands.size());
      target.commands.push_back(item.id);
    }
    // Every item of the model is one item here, so paths stay positions; a separator keeps its
    // sub-menu unseen.
    if (!item.items.empty()) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = CreatePopupMenu();
      appendItems(target, info.hSubMenu, item.items);
    }
    InsertMenuItemW(into, static_cast<UINT>(GetMenuItemCount(into)), TRUE, &info);
  }
}

void WindowsMenuPort::describeItem(const Menu& target, const MenuItem& item, MENUITEMINFOW& info,
                                   std::wstring& caption) const {
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_BITMAP;
  info.fState = item.enabled ? MFS_ENABLED : MFS_DISABLED;
  if (item.isSeparator()) {
    info.fType = MFT_SEPARATOR;
  } else {
    // "&" marks the access key and "&&" is a literal one, as Windows reads captions itself.
    info.fType = MFT_STRING;
    info.fMask |= MIIM_STRING;
    caption = win::widen(item.caption);
    info.dwTypeData = caption.data();
    info.cch = static_cast<UINT>(caption.size());
  }
  const auto image = target.images.find(item.imageIndex);
  if (image != target.images.end()) info.hbmpItem = item.enabled ? image->second.normal : image->second.disabled;
}

void WindowsMenuPort::updateMenuItem(MenuKind kind, const std::vector<std::size_t>& path, const MenuItem& item) {
  if (path.empty()) return;
  Menu& target = menu(kind);
  HMENU parent = target.handle;
  for (std::size_t i = 0; i + 1 < path.size() && parent; ++i) parent = GetSubMenu(parent, static_cast<int>(path[i]));
  if (!parent) return;
  MENUITEMINFOW info{};
  std::wstring caption;
  describeItem(target, item, info, caption);
  SetMenuItemInfoW(parent, static_cast<UINT>(path.back()), TRUE, &info);
  if (kind == MenuKind::Main) {
    if (path.size() == 1 && path[0] < barItems_.size()) barItems_[path[0]] = {win::widen(item.caption), item.imageIndex};
    styleMenuBar();
    refreshMenuBar();
  }
}

void WindowsMenuPort::clearImages(MenuKind kind) { freeImages(menu(kind)); }

void WindowsMenuPort::freeImages(Menu& target) {
  for (auto& [index, image] : target.images) {
    DeleteObject(image.normal);
    DeleteObject(image.disabled);
  }
  target.images.clear();
}

bool WindowsMenuPort::addImage(MenuKind kind, int index, const std::string&, std::span<const std::uint8_t> bytes) {
  // Items name their image by index; the name adds nothing here.
  const std::optional<Pixels> pixels = decodeImage(bytes);
  if (!pixels) return false;
  Image image{makeBitmap(*pixels), makeBitmap(disabledLook(*pixels))};
  if (!image.normal || !image.disabled) {
    if (image.normal) DeleteObject(image.normal);
    if (image.disabled) DeleteObject(image.disabled);
    return false;
  }
  Menu& target = menu(kind);
  auto [place, added] = target.images.try_emplace(index, image);
  if (!added) {
    DeleteObject(place->second.normal);
    DeleteObject(place->second.disabled);
    place->second = image;
  }
  return true;
}

void WindowsMenuPort::refreshMenuBar() {
  if (mainAttached_) DrawMenuBar(mainWindow_);
}

void WindowsMenuPort::setPalette(const StylePalette* palette) {
  palette_ = palette;
  HBRUSH old = barBrush_;
  barBrush_ = palette ? CreateSolidBrush(colourRef(palette->menuBar)) : nullptr;
  MENUINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIM_BACKGROUND;  // the bar only: drop-down menus keep the system's background
  info.hbrBack = barBrush_;
  SetMenuInfo(main_.handle, &info);
  if (old) DeleteObject(old);
  if (palette && !barFont_) {
    const NONCLIENTMETRICSW metrics = win::nonClientMetricsFor(win::windowDpi(mainWindow_));
    barFont_ = CreateFontIndirectW(&metrics.lfMenuFont);
  }
  styleMenuBar();
  refreshMenuBar();
}

// The caption stays with the item, so access keys keep working when the port draws it.
void WindowsMenuPort::styleMenuBar() {
  const int count = GetMenuItemCount(main_.handle);
  for (int i = 0; i < count && static_cast<std::size_t>(i) < barItems_.size(); ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    if (!GetMenuItemInfoW(main_.handle, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR)) continue;
    std::wstring& caption = barItems_[static_cast<std::size_t>(i)].first;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STRING;
    info.fType = palette_ ? (info.fType | MFT_OWNERDRAW) : (info.fType & ~MFT_OWNERDRAW);
    info.dwItemData = static_cast<ULONG_PTR>(i);
    info.dwTypeData = caption.data();
    info.cch = static_cast<UINT>(caption.size());
    SetMenuItemInfoW(main_.handle, static_cast<UINT>(i), TRUE, &info);
  }
}

void WindowsMenuPort::paintBarRemainder() {
  if (!palette_ || !barBrush_ || !mainAttached_ || GetMenu(mainWindow_) != main_.handle) return;
  MENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  if (!GetMenuBarInfo(mainWindow_, OBJID_MENU, 0, &bar)) return;
  RECT rest = bar.rcBar;
  const int count = GetMenuItemCount(main_.handle);
  MENUBARINFO last{};
  last.cbSize = sizeof last;
  if (count > 0 && GetMenuBarInfo(mainWindow_, OBJID_MENU, count, &last) && last.rcBar.top == bar.rcBar.top)
    rest.left = last.rcBar.right;
  RECT frame;
  GetWindowRect(mainWindow_, &frame);
  OffsetRect(&rest, -frame.left, -frame.top);
  RECT line{bar.rcBar.left - frame.left, bar.rcBar.bottom - frame.top, bar.rcBar.right - frame.left,
            bar.rcBar.bottom - frame.top + 1};
  HDC dc = GetWindowDC(mainWindow_);
  if (rest.left < rest.right) FillRect(dc, &rest, barBrush_);
  FillRect(dc, &line, barBrush_);
  ReleaseDC(mainWindow_, dc);
}

bool WindowsMenuPort::onMeasureItem(MEASUREITEMSTRUCT& item) {
  if (item.CtlType != ODT_MENU || item.itemData >= barItems_.size()) return false;
  const auto& [caption, imageIndex] = barItems_[item.itemData];
  HDC dc = GetDC(mainWindow_);
  HGDIOBJ oldFont = barFont_ ? SelectObject(dc, barFont_) : nullptr;
  RECT text{0, 0, 0, 0};
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_CALCRECT);
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(mainWindow_, dc);
  const bool hasImage = main_.images.count(imageIndex) > 0;
  // Measured widths get the system's own padding of a bar item added.
  item.itemWidth = static_cast<UINT>(text.right + (hasImage ? imageSize() + win::scaledFor(mainWindow_, 4) : 0));
  item.itemHeight = static_cast<UINT>(GetSystemMetricsForDpi(SM_CYMENU, win::windowDpi(mainWindow_)));
  return true;
}

bool WindowsMenuPort::onDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_MENU || item.hwndItem != reinterpret_cast<HWND>(main_.handle) ||
      item.itemData >= barItems_.size())
    return false;
  const auto& [caption, imageIndex] = barItems_[item.itemData];
  const bool disabled = item.itemState & (ODS_DISABLED | ODS_GRAYED);
  const bool selected = !disabled && (item.itemState & (ODS_SELECTED | ODS_HOTLIGHT));
  const StylePalette fallback{};
  const StylePalette& p = palette_ ? *palette_ : fallback;
  HBRUSH ground = CreateSolidBrush(colourRef(selected ? p.menuHighlight : p.menuBar));
  FillRect(item.hDC, &item.rcItem, ground);
  DeleteObject(ground);

  RECT text = item.rcItem;
  const auto image = main_.images.find(imageIndex);
  if (image != main_.images.end()) {
    HDC source = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(source, disabled ? image->second.disabled : image->second.normal);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const int size = imageSize(), gap = win::scaledFor(mainWindow_, 4);
    const int top = (item.rcItem.top + item.rcItem.bottom - size) / 2;
    GdiAlphaBlend(item.hDC, text.left + gap, top, size, size, source, 0, 0, size, size, blend);
    SelectObject(source, old);
    DeleteDC(source);
    text.left += size + gap;
  }
  const COLORREF colour = colourRef(disabled ? p.menuDisabledText : selected ? p.menuHighlightText : p.menuText);
  const COLORREF oldColour = SetTextColor(item.hDC, colour);
  const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
  HGDIOBJ oldFont = barFont_ ? SelectObject(item.hDC, barFont_) : nullptr;
  DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_CENTER | ((item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0));
  if (oldFont) SelectObject(item.hDC, oldFont);
  SetBkMode(item.hDC, oldMode);
  SetTextColor(item.hDC, oldColour);
  return true;
}

bool WindowsMenuPort::notifyIcon(DWORD action) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = trayWindow_;
  data.uID = kTrayIconId;
  if (action != NIM_DELETE) {
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = trayIcon_;
    std::copy_n(tip_.c_str(), tip_.size() + 1, data.szTip);
  }
  return Shell_NotifyIconW(action, &data) != FALSE;
}

void WindowsMenuPort::setTrayIconVisible(bool visible) {
  if (!trayWindow_ || visible == trayVisible_) return;
  if (visible) trayVisible_ = notifyIcon(NIM_ADD);
  else {
    notifyIcon(NIM_DELETE);
    trayVisible_ = false;
  }
}

LRESULT CALLBACK WindowsMenuPort::trayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = win::windowOwner<WindowsMenuPort>(window, message, lParam);
  if (message == WM_NCCREATE && self) self->trayWindow_ = window;
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self ? self->onTrayMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT WindowsMenuPort::onTrayMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTrayMessage) {
    if (wParam != kTrayIconId) return 0;
    switch (LOWORD(lParam)) {
      case WM_LBUTTONUP:
        if (events_.trayIconClick) events_.trayIconClick();
        break;
      case WM_RBUTTONUP:
        showTrayMenu();
        break;
    }
    return 0;
  }
  // A restarted taskbar has forgotten the icon.
  if (message == taskbarCreated_ && taskbarCreated_ != 0) {
    if (trayVisible_) trayVisible_ = notifyIcon(NIM_ADD);
    return 0;
  }
  return DefWindowProcW(trayWindow_, message, wParam, lParam);
}

void WindowsMenuPort::showTrayMenu() {
  if (GetMenuItemCount(tray_.handle) <= 0) return;
  POINT at{};
  GetCursorPos(&at);
  // The menu closes on a click elsewhere only while its owner is the foreground window.
  SetForegroundWindow(trayWindow_);
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  const std::shared_ptr<bool> alive = alive_;
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(tray_.handle, align | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, trayWindow_, nullptr));
  // The menu's loop runs other messages, which may have closed the application.
  if (!*alive) return;
  PostMessageW(trayWindow_, WM_NULL, 0, 0);
  if (command < kFirstCommand || command - kFirstCommand >= tray_.commands.size()) return;
  if (events_.trayMenuItemClick) events_.trayMenuItemClick(tray_.commands[command - kFirstCommand]);
}

std::optional<std::vector<std::uint8_t>> WindowsMenuPort::readImageFile(const std::string& path) {
  if (path.empty() || !ports::isFile(path)) return std::nullopt;
  return ports::readFile(path);
}

}  // namespace lumarin
