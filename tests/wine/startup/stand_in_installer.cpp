// A WebView2 runtime installer stand-in for the start-up tests (a GUI program: no console).
// - Appends "<STANDIN_VARIANT> <its arguments>" as a line to LUMARIN_STANDIN_INSTALLER_LOG.
// - Waits, when LUMARIN_STANDIN_INSTALLER_WAIT names a file, until that file exists (60 s at most).
// - "Installs" when LUMARIN_STANDIN_INSTALLS is 1: registers LUMARIN_STANDIN_RUNTIME_FOLDER (a
//   folder holding the stand-in browser runtime) where the WebView2 loader looks for an installed
//   runtime (see ../browser_runtime.js).
#include <windows.h>

#include <string>

namespace {

std::wstring environment(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

void appendLine(const std::wstring& path, const std::wstring& line) {
  int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), n, nullptr, nullptr);
  bytes += '\n';
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  const std::wstring log = environment(L"LUMARIN_STANDIN_INSTALLER_LOG");
  if (!log.empty()) appendLine(log, std::wstring(STANDIN_VARIANT) + L" " + arguments);

  const std::wstring wait = environment(L"LUMARIN_STANDIN_INSTALLER_WAIT");
  for (int i = 0; !wait.empty() && i < 1200 && GetFileAttributesW(wait.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);

  const std::wstring folder = environment(L"LUMARIN_STANDIN_RUNTIME_FOLDER");
  if (environment(L"LUMARIN_STANDIN_INSTALLS") == L"1" && !folder.empty()) {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
                    L"EBWebView", REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  }
  return 0;
}
