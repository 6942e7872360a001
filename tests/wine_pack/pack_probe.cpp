// Asks Windows what it makes of a packed app's file and of its running main window:
//   version FILE      GetFileVersionInfo / VerQueryValue: the fixed versions and the strings
//   checksum FILE     imagehlp's MapFileAndCheckSum: the stored and the computed image checksum
//   icon FILE         the colour of the icon group 1 as LoadImage gives it (32x32) and of the first
//                     icon ExtractIconEx finds (small; the tray's source)
//   close TITLE       waits for the main window of that title and asks it to close (WM_CLOSE)
// Colours are the centre pixel as RRGGBB; "none" when there is no icon. Output: Key=Value lines.
#include <windows.h>
#include <imagehlp.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string narrow(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string centreColour(HICON icon) {
  if (!icon) return "none";
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return "none";
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = bitmap.bmWidth;
  header.bmiHeader.biHeight = -bitmap.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
  HDC dc = GetDC(nullptr);
  const int rows = GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (rows == 0 || pixels.empty()) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(pixels[pixels.size() / 2 + bitmap.bmWidth / 2] & 0xFFFFFF));
  return text;
}

int version(const wchar_t* file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  if (size == 0) {
    std::printf("error=no version information (%lu)\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(file, 0, size, data.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    auto print = [](const char* name, DWORD high, DWORD low) {
      std::printf("%s=%u.%u.%u.%u\n", name, unsigned{HIWORD(high)}, unsigned{LOWORD(high)}, unsigned{HIWORD(low)},
                  unsigned{LOWORD(low)});
    };
    print("FixedFileVersion", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    print("FixedProductVersion", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    std::printf("FixedFileFlags=%lX\n", static_cast<unsigned long>(fixed->dwFileFlags));
  }
  WORD* translation = nullptr;
  if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) &&
      length >= 4)
    std::printf("Translation=%04X%04X\n", unsigned{translation[0]}, unsigned{translation[1]});
  for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
                             L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    wchar_t* value = nullptr;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
    if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) && value)
      std::printf("%s=%s\n", narrow(key).c_str(), narrow(value).c_str());
  }
  return 0;
}

int checksum(const wchar_t* file) {
  DWORD stored = 0, computed = 0;
  const DWORD result = MapFileAndCheckSumW(file, &stored, &computed);
  std::printf("result=%lu\nstored=%08lX\ncomputed=%08lX\n", static_cast<unsigned long>(result),
              static_cast<unsigned long>(stored), static_cast<unsigned long>(computed));
  return result == CHECKSUM_SUCCESS ? 0 : 1;
}

int icon(const wchar_t* file) {
  HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) {
    std::printf("error=cannot load (%lu)\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  HICON loaded = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  std::printf("resource=%s\n", centreColour(loaded).c_str());
  if (loaded) DestroyIcon(loaded);
  FreeLibrary(module);
  HICON small = nullptr;
  ExtractIconExW(file, 0, nullptr, &small, 1);
  std::printf("extracted=%s\n", centreColour(small).c_str());
  if (small) DestroyIcon(small);
  return 0;
}

int close(const wchar_t* title) {
  HWND found = nullptr;
  for (int i = 0; i < 300 && !found; ++i) {
    found = FindWindowW(L"LumarinMainWindow", title);
    if (!found) Sleep(100);
  }
  if (!found) {
    std::printf("error=no window\n");
    return 1;
  }
  PostMessageW(found, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_probe version|checksum|icon FILE | close TITLE\n");
    return 2;
  }
  const std::wstring command = argv[1];
  int code = 2;
  if (command == L"version") code = version(argv[2]);
  else if (command == L"checksum") code = checksum(argv[2]);
  else if (command == L"icon") code = icon(argv[2]);
  else if (command == L"close") code = close(argv[2]);
  std::fflush(stdout);
  return code;
}
