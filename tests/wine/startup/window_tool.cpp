// Finds and drives the windows of other programs in the same Wine session, for the start-up tests.
//
//   window_tool find SELECTOR [TIMEOUT_MS]   waits for a visible top-level window; prints it as JSON
//   window_tool gone SELECTOR [TIMEOUT_MS]   waits until no visible window matches
//   window_tool list                         every visible top-level window, one JSON line each
//   window_tool click SELECTOR CAPTION       clicks the window's button with that caption
//   window_tool close SELECTOR               the system's close command (what Alt+F4 sends)
//   window_tool type SELECTOR TEXT           character and key release for each character,
//                                            posted to the window's edit box
//   window_tool settext SELECTOR TEXT        replaces the edit box's text without any key
//   window_tool keyup SELECTOR VK            key down and key up of one virtual key
//   window_tool pixel SELECTOR X Y           the colour on the screen at a point of the client
//                                            area, as rrggbb
//   window_tool localappdata                 the local application data folder
//   window_tool hold [MS]                    uses the desktop and waits (default one hour): Wine's
//                                            desktop process stays up while a program uses it
//
// SELECTOR is title:TEXT (the exact caption), class:NAME or hwnd:NUMBER. A window is printed as
// {"hwnd", "pid", "title", "class", "style", "exStyle", "width", "height", "clientWidth",
//  "clientHeight", "texts": [static texts], "buttons": [captions], "edits": n, "enabled"}.
// Exit code 0 on success, 1 when the window is not there (in time), 2 for a usage error.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

void print(const std::string& text) {
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string json(const std::wstring& text) {
  std::string out = "\"";
  for (unsigned char c : utf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::wstring textOf(HWND window) {
  // WM_GETTEXT works across processes where GetWindowTextW only reads the cached caption.
  // A window that does not answer within 5 s counts as having no text.
  DWORD_PTR length = 0, copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           5000, &copied)) {
    return {};
  }
  text.resize(std::min<std::size_t>(copied, text.size()));
  return text;
}

std::wstring classOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

struct Selector {
  enum { Title, Class, Handle } kind;
  std::wstring value;
  HWND handle = nullptr;
};

bool matches(HWND window, const Selector& selector) {
  switch (selector.kind) {
    case Selector::Title: return textOf(window) == selector.value;
    case Selector::Class: return classOf(window) == selector.value;
    case Selector::Handle: return window == selector.handle;
  }
  return false;
}

std::vector<HWND> visibleTopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND findWindow(const Selector& selector) {
  for (HWND window : visibleTopLevelWindows()) {
    if (matches(window, selector)) return window;
  }
  return nullptr;
}

HWND waitForWindow(const Selector& selector, DWORD timeout) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = findWindow(selector)) return window;
    if (GetTickCount() - start > timeout) return nullptr;
    Sleep(50);
  }
}

std::vector<HWND> childrenOf(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

bool isPushButton(HWND child) {
  const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
  return _wcsicmp(classOf(child).c_str(), L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

HWND editOf(HWND window) {
  for (HWND child : childrenOf(window)) {
    if (_wcsicmp(classOf(child).c_str(), L"Edit") == 0) return child;
  }
  return nullptr;
}

std::string describe(HWND window) {
  RECT rect{}, client{};
  GetWindowRect(window, &rect);
  GetClientRect(window, &client);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  std::string texts, buttons;
  int edits = 0;
  for (HWND child : childrenOf(window)) {
    if (!IsWindowVisible(child)) continue;
    const std::wstring name = classOf(child);
    if (isPushButton(child)) {
      buttons += (buttons.empty() ? "" : ",") + json(textOf(child));
    } else if (_wcsicmp(name.c_str(), L"Static") == 0) {
      const std::wstring text = textOf(child);
      if (!text.empty()) texts += (texts.empty() ? "" : ",") + json(text);
    } else if (_wcsicmp(name.c_str(), L"Edit") == 0) {
      ++edits;
    }
  }
  char numbers[512];
  std::snprintf(numbers, sizeof numbers,
                "\"hwnd\":%llu,\"pid\":%lu,\"style\":%lu,\"exStyle\":%lu,\"width\":%ld,\"height\":%ld,"
                "\"clientWidth\":%ld,\"clientHeight\":%ld,\"edits\":%d,\"enabled\":%s",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), pid,
                static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)), rect.right - rect.left,
                rect.bottom - rect.top, client.right, client.bottom, edits, IsWindowEnabled(window) ? "true" : "false");
  return "{" + std::string(numbers) + ",\"title\":" + json(textOf(window)) + ",\"class\":" + json(classOf(window)) +
         ",\"texts\":[" + texts + "],\"buttons\":[" + buttons + "]}";
}

// A character goes as WM_CHAR and WM_KEYUP: a posted WM_KEYDOWN would be translated into a second
// character by the target's message loop.
void postKey(HWND edit, UINT vk, wchar_t character) {
  const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  if (character) {
    PostMessageW(edit, WM_CHAR, character, 1 | (scan << 16));
  } else {
    PostMessageW(edit, WM_KEYDOWN, vk, 1 | (scan << 16));
  }
  PostMessageW(edit, WM_KEYUP, vk, 1 | (scan << 16) | (1u << 30) | (1u << 31));
}

int usage() {
  std::fputs("usage: window_tool find|gone|list|click|close|type|settext|keyup|pixel|localappdata|hold ...\n", stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return usage();
  const std::wstring command = argv[1];
  if (command == L"list") {
    for (HWND window : visibleTopLevelWindows()) print(describe(window) + "\n");
    return 0;
  }
  if (command == L"hold") {
    GetDesktopWindow();
    Sleep(argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 3600 * 1000);
    return 0;
  }
  if (command == L"localappdata") {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return 1;
    print(utf8(folder) + "\n");
    return 0;
  }
  if (argc < 3) return usage();

  Selector selector{Selector::Title, {}};
  const std::wstring target = argv[2];
  if (target.rfind(L"title:", 0) == 0) {
    selector = {Selector::Title, target.substr(6)};
  } else if (target.rfind(L"class:", 0) == 0) {
    selector = {Selector::Class, target.substr(6)};
  } else if (target.rfind(L"hwnd:", 0) == 0) {
    selector = {Selector::Handle, {}, reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(target.c_str() + 5, nullptr, 10)))};
  } else {
    return usage();
  }

  if (command == L"find" || command == L"gone") {
    const DWORD timeout = argc > 3 ? std::wcstoul(argv[3], nullptr, 10) : 20000;
    if (command == L"find") {
      HWND window = waitForWindow(selector, timeout);
      if (!window) return 1;
      print(describe(window) + "\n");
      return 0;
    }
    const DWORD start = GetTickCount();
    while (findWindow(selector)) {
      if (GetTickCount() - start > timeout) return 1;
      Sleep(50);
    }
    return 0;
  }

  HWND window = waitForWindow(selector, 20000);
  if (!window) return 1;
  if (command == L"close") {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  if (argc < 4) return usage();
  const std::wstring argument = argv[3];
  if (command == L"pixel") {
    if (argc < 5) return usage();
    POINT at{static_cast<LONG>(std::wcstol(argv[3], nullptr, 10)), static_cast<LONG>(std::wcstol(argv[4], nullptr, 10))};
    ClientToScreen(window, &at);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x\n", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    print(text);
    return colour == CLR_INVALID ? 1 : 0;
  }
  if (command == L"click") {
    for (HWND child : childrenOf(window)) {
      if (isPushButton(child) && textOf(child) == argument) {
        PostMessageW(child, BM_CLICK, 0, 0);
        return 0;
      }
    }
    return 1;
  }
  HWND edit = editOf(window);
  if (!edit) return 1;
  if (command == L"type") {
    for (wchar_t c : argument) {
      const SHORT scan = VkKeyScanW(c);
      const UINT vk = scan == -1 ? VK_PACKET : static_cast<UINT>(scan & 0xFF);
      postKey(edit, vk, c);
    }
    return 0;
  }
  if (command == L"settext") {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argument.c_str()));
    return 0;
  }
  if (command == L"keyup") {
    postKey(edit, std::wcstoul(argument.c_str(), nullptr, 10), 0);
    return 0;
  }
  return usage();
}
