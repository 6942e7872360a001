#include "platform/windows/sys_utils.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "core/system/system_texts.h"
#include "platform/windows/wide.h"

namespace lumarin::SysUtils {

namespace {

std::string withTrailingBackslash(std::wstring_view folder) {
  std::string text = win::narrow(folder);
  if (text.empty() || text.back() != '\\') text.push_back('\\');
  return text;
}

std::string shellFolder(int csidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) buffer[0] = L'\0';
  return withTrailingBackslash(buffer);
}

// Programs we start by name come from the system's own folders, never from the current folder
// (where CreateProcessW and ShellExecuteW look first).
std::wstring inSystemFolder(const wchar_t* program) {
  wchar_t folder[MAX_PATH + 1] = {};
  UINT n = GetSystemDirectoryW(folder, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return program;
  return std::wstring(folder, n) + L"\\" + program;
}

std::wstring inWindowsFolder(const wchar_t* program) {
  wchar_t folder[MAX_PATH + 1] = {};
  UINT n = GetWindowsDirectoryW(folder, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return program;
  return std::wstring(folder, n) + L"\\" + program;
}

// ShellExecuteW reports through its result; some failures leave GetLastError at 0. Give those
// the Win32 error the result stands for.
bool shellAccepted(HINSTANCE result) {
  INT_PTR code = reinterpret_cast<INT_PTR>(result);
  if (code > 32) return true;
  if (GetLastError() == ERROR_SUCCESS) {
    switch (code) {
      case 0: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
      case SE_ERR_SHARE: SetLastError(ERROR_SHARING_VIOLATION); break;
      case SE_ERR_ASSOCINCOMPLETE:
      case SE_ERR_NOASSOC: SetLastError(ERROR_NO_ASSOCIATION); break;
      case SE_ERR_DDETIMEOUT:
      case SE_ERR_DDEFAIL:
      case SE_ERR_DDEBUSY: SetLastError(ERROR_DDE_FAIL); break;
      case SE_ERR_DLLNOTFOUND: SetLastError(ERROR_DLL_NOT_FOUND); break;
      default: SetLastError(static_cast<DWORD>(code)); break;  // 2, 3, 5, 8, 11 are Win32 codes already
    }
  }
  return false;
}

// Dispatches what is waiting in the thread's queue. A WM_QUIT is taken out and reported.
bool dispatchPendingMessages(WPARAM& quitCode) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quitCode = msg.wParam;
      return true;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return false;
}

BOOL CALLBACK collectCaption(HWND window, LPARAM list) {
  int length = GetWindowTextLengthW(window);
  std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
  int copied = length > 0 ? GetWindowTextW(window, caption.data(), length + 1) : 0;
  caption.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  reinterpret_cast<std::vector<std::string>*>(list)->push_back(win::narrow(caption));
  return TRUE;
}

ExitWindowsExFunction exitWindowsEx = ::ExitWindowsEx;

void enableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  if (LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr);
  }
  CloseHandle(token);
}

// The full path with the "\\?\" prefix, so that deep trees are not cut at MAX_PATH and no part
// of the name is reinterpreted on the way down.
std::wstring extendedPath(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\")) return path;
  DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  DWORD n = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (n == 0 || n >= needed) return {};
  full.resize(n);
  if (full.starts_with(L"\\\\.\\")) return {};  // devices are not folders
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool removeEntry(const std::wstring& path, DWORD attributes);

bool removeFolderContents(const std::wstring& folder) {
  bool removedAll = true;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    removedAll = removeEntry(folder + L"\\" + entry.cFileName, entry.dwFileAttributes) && removedAll;
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return removedAll;
}

// A link (any reparse point) goes itself, whatever it points to; a folder goes with its contents.
bool removeEntry(const std::wstring& path, DWORD attributes) {
  const bool isLink = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !isLink) {
    SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(path.c_str());
  bool contentsRemoved = isLink || removeFolderContents(path);
  return RemoveDirectoryW(path.c_str()) && contentsRemoved;
}

}  // namespace

std::string GetUserDesktopDirPath() { return shellFolder(CSIDL_DESKTOP); }
std::string GetUserDocumentsDirPath() { return shellFolder(CSIDL_PERSONAL); }
std::string GetUserAppDataDirPath() { return shellFolder(CSIDL_APPDATA); }
std::string GetLocalAppDataDirPath() { return shellFolder(CSIDL_LOCAL_APPDATA); }

std::string GetTempDirPath() {
  wchar_t buffer[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) return withTrailingBackslash(L"");
  std::wstring path(buffer, n);
  DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (needed > 0) {
    std::wstring longPath(needed, L'\0');
    DWORD converted = GetLongPathNameW(path.c_str(), longPath.data(), needed);
    if (converted > 0 && converted < needed) path.assign(longPath, 0, converted);
  }
  return withTrailingBackslash(path);
}

bool ShellExec(std::string_view filePath, std::string_view arguments) {
  SetLastError(ERROR_SUCCESS);
  return shellAccepted(ShellExecuteW(GetActiveWindow(), L"open", win::widen(filePath).c_str(),
                                     win::widen(arguments).c_str(), nullptr, SW_SHOWNORMAL));
}

bool ShellExplore(std::string_view filePath) {
  if (filePath.find('"') != std::string_view::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  std::wstring params = L"/select, \"" + win::widen(filePath) + L"\"";
  SetLastError(ERROR_SUCCESS);
  return shellAccepted(ShellExecuteW(GetActiveWindow(), L"open", inWindowsFolder(L"explorer.exe").c_str(),
                                     params.c_str(), nullptr, SW_SHOWNORMAL));
}

DWORD ShellExecAsAdminAndWait(HWND owner, std::string_view filePath, std::string_view params) {
  std::wstring file = win::widen(filePath);
  std::wstring parameters = win::widen(params);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info) || !info.hProcess) return 0;

  // Sleeps until the process ends or a message arrives, instead of polling.
  DWORD exitCode = 0;
  WPARAM quitCode = 0;
  bool quitting = false;
  for (;;) {
    quitting = dispatchPendingMessages(quitCode);
    if (!GetExitCodeProcess(info.hProcess, &exitCode) || exitCode != STILL_ACTIVE || quitting) break;
    MsgWaitForMultipleObjectsEx(1, &info.hProcess, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  CloseHandle(info.hProcess);
  if (quitting) PostQuitMessage(static_cast<int>(quitCode));
  return exitCode;
}

std::string GetDosOutput(std::string_view commandLine, std::string_view workingDir, bool showWindow) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return {};
  // Only the write end goes to the command.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = showWindow ? SW_SHOWNORMAL : SW_HIDE;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;

  std::wstring interpreter = inSystemFolder(L"cmd.exe");
  std::wstring line = L"cmd.exe /C " + win::widen(commandLine);
  std::wstring folder = win::widen(workingDir);
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  // Our copy of the write end must go, or the reads below would never see the end.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return {};
  }

  // Ends when the command and every process that inherited the write end have closed it.
  std::string output;
  char buffer[255];
  DWORD read = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) output.append(buffer, read);

  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(readEnd);
  return output;
}

std::vector<std::string> allWindowCaptions() {
  std::vector<std::string> captions;
  EnumWindows(collectCaption, reinterpret_cast<LPARAM>(&captions));
  return captions;
}

void GetWindowsCaptions(std::vector<std::string>& windowsCaptionsList) {
  windowsCaptionsList = listedWindowCaptions(allWindowCaptions());
}

bool ExitWindows(UINT rebootParam) {
  enableShutdownPrivilege();
  return exitWindowsEx(rebootParam, 0) != FALSE;
}

ExitWindowsExFunction replaceExitWindowsEx(ExitWindowsExFunction function) {
  ExitWindowsExFunction previous = exitWindowsEx;
  exitWindowsEx = function;
  return previous;
}

bool DeleteDirectory(std::string_view dirPath) {
  // Wildcards cannot name a folder; refusing them keeps the path from acting as a pattern.
  std::string_view name = dirPath.starts_with("\\\\?\\") ? dirPath.substr(4) : dirPath;
  if (dirPath.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  std::wstring folder = extendedPath(win::widen(dirPath));
  while (folder.size() > 7 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  if (folder.empty()) return false;
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return removeEntry(folder, attributes);
}

bool CheckEdgeIsInstalled(std::string_view loaderPath) {
  std::wstring path = win::widen(loaderPath);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  HMODULE loader = LoadLibraryW(path.c_str());
  if (!loader) return false;

  using VersionFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR browserExecutableFolder, LPWSTR* versionInfo);
  auto getVersion = reinterpret_cast<VersionFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(loader, "GetAvailableCoreWebView2BrowserVersionString")));
  bool installed = false;
  if (getVersion) {
    // The result code is not consulted: only a version text counts.
    LPWSTR version = nullptr;
    getVersion(nullptr, &version);
    installed = version != nullptr && version[0] != L'\0';
    if (version) CoTaskMemFree(version);
  }
  FreeLibrary(loader);
  return installed;
}

}  // namespace lumarin::SysUtils
