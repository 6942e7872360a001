// The Windows system utilities and the bridge ports built on them, against the real system calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/windows/rounded_corners.h"
#include "platform/windows/sys_utils.h"
#include "platform/windows/wide.h"
#include "platform/windows/file_system_port.h"
#include "platform/windows/system_port.h"
#include "platform/windows/temporary_file.h"

namespace lumarin {
namespace {

namespace fs = std::filesystem;

fs::path fsPath(const std::string& utf8) { return fs::path(win::widen(utf8)); }

bool isFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win::widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(fsPath(path), std::ios::binary) << text;
}

std::string readText(const std::string& path) {
  std::ifstream in(fsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fsPath(folder))) names.push_back(win::narrow(entry.path().filename().wstring()));
  std::sort(names.begin(), names.end());
  return names;
}

std::string exeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text = path;
  return win::narrow(text.substr(0, text.find_last_of(L'\\') + 1));
}

std::string systemFolder() {
  wchar_t path[MAX_PATH] = {};
  GetSystemDirectoryW(path, MAX_PATH);
  return win::narrow(path) + "\\";
}

// A fresh folder in the temporary folder, its name not ASCII, removed afterwards.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = SysUtils::GetTempDirPath() + "lumarin-t\xC3\xABst-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
    fs::create_directories(fsPath(root_));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(fsPath(root_), ignored);
  }
  std::string root_;
};

TEST(KnownFolders, EachEndsWithABackslashAndExists) {
  const std::pair<const char*, std::string> folders[] = {
      {"desktop", SysUtils::GetUserDesktopDirPath()},   {"documents", SysUtils::GetUserDocumentsDirPath()},
      {"app data", SysUtils::GetUserAppDataDirPath()},  {"local app data", SysUtils::GetLocalAppDataDirPath()},
      {"temp", SysUtils::GetTempDirPath()},
  };
  for (const auto& [name, path] : folders) {
    SCOPED_TRACE(name);
    ASSERT_GT(path.size(), 3u) << path;
    EXPECT_EQ(path.back(), '\\');
    EXPECT_NE(path.substr(path.size() - 2), "\\\\");
    EXPECT_TRUE(isFolder(path)) << path;
  }
  // The port gives the same folders to the file functions.
  WindowsFileSystemPort files;
  EXPECT_EQ(files.knownFolder(KnownFolder::Temp), SysUtils::GetTempDirPath());
  EXPECT_EQ(files.knownFolder(KnownFolder::RoamingAppData), SysUtils::GetUserAppDataDirPath());
}

TEST_F(ScratchFolder, TempFolderIsGivenInItsLongForm) {
  std::string longForm = root_ + "a long folder name\\";
  fs::create_directories(fsPath(longForm));
  wchar_t shortForm[MAX_PATH] = {};
  GetShortPathNameW(win::widen(longForm).c_str(), shortForm, MAX_PATH);
  if (win::narrow(shortForm) == longForm) GTEST_SKIP() << "no short names here";

  wchar_t saved[MAX_PATH] = {};
  DWORD hadTmp = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
  SetEnvironmentVariableW(L"TMP", shortForm);
  std::string temp = SysUtils::GetTempDirPath();
  SetEnvironmentVariableW(L"TMP", hadTmp ? saved : nullptr);
  EXPECT_EQ(temp, longForm);
}

// ---- Command output ----

TEST_F(ScratchFolder, CommandOutputHoldsBothStreamsInOrder) {
  std::string output = SysUtils::GetDosOutput("echo out& echo err 1>&2& echo again", "", false);
  EXPECT_EQ(output, "out\r\nerr \r\nagain\r\n");

  // More than one read's worth, in the order written.
  std::string many = SysUtils::GetDosOutput("for /L %i in (1,1,120) do @echo line %i", "", false);
  std::string expected;
  for (int i = 1; i <= 120; ++i) expected += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(many, expected);
}

TEST_F(ScratchFolder, CommandRunsInTheWorkingFolderAndIsWaitedFor) {
  std::string folder = root_.substr(0, root_.size() - 1);
  WindowsSystemPort system;
  EXPECT_EQ(system.commandOutputToUtf8(system.runCommand("cd", folder, false)), folder + "\r\n");

  // The call returns only once the command has ended: what it did last is already there.
  SysUtils::GetDosOutput("echo done> finished.txt", folder, false);
  EXPECT_EQ(readText(root_ + "finished.txt"), "done\r\n");
}

TEST_F(ScratchFolder, CommandThatCannotStartGivesNothing) {
  EXPECT_EQ(SysUtils::GetDosOutput("echo never", root_ + "no such folder", false), "");
}

TEST(SystemPort, CommandOutputIsReadFromTheAnsiCodePage) {
  WindowsSystemPort system;
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_EQ(system.commandOutputToUtf8("caf\xE9\r\n"), "caf\xC3\xA9\r\n");
}

// ---- Window captions ----

class CaptionWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"LumarinCaptionTest";
    RegisterClassW(&windowClass);
  }
  void TearDown() override {
    for (HWND window : windows_) DestroyWindow(window);
  }
  void open(const wchar_t* caption) {
    HWND window = CreateWindowExW(0, L"LumarinCaptionTest", caption, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr) << GetLastError();
    windows_.push_back(window);
  }
  std::vector<HWND> windows_;
};

TEST_F(CaptionWindows, HiddenWindowsAreListedAsReadWithoutBlankOnes) {
  open(L"  Lumarin caption \u00E9t\u00E9 ");
  open(L"Lumarin twin");
  open(L"Lumarin twin");
  open(L" \t ");
  open(L"");

  auto count = [](const std::vector<std::string>& list, const std::string& caption) {
    return std::count(list.begin(), list.end(), caption);
  };
  std::vector<std::string> listed{"stale entry"};
  SysUtils::GetWindowsCaptions(listed);
  EXPECT_EQ(count(listed, "  Lumarin caption \xC3\xA9t\xC3\xA9 "), 1);
  EXPECT_EQ(count(listed, "Lumarin twin"), 2);
  EXPECT_EQ(count(listed, " \t "), 0);
  EXPECT_EQ(count(listed, ""), 0);
  EXPECT_EQ(count(listed, "stale entry"), 0);

  // The port hands every caption to the core, which decides what to list.
  std::vector<std::string> all = WindowsSystemPort().windowCaptions();
  EXPECT_EQ(count(all, " \t "), 1);
  EXPECT_GE(count(all, ""), 1);
  EXPECT_EQ(count(all, "Lumarin twin"), 2);
}

// ---- Log off, restart, shut down ----

bool shutdownPrivilegeEnabled() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  LUID luid{};
  LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &luid);
  PRIVILEGE_SET set{1, PRIVILEGE_SET_ALL_NECESSARY, {{luid, 0}}};
  BOOL enabled = FALSE;
  PrivilegeCheck(token, &set, &enabled);
  CloseHandle(token);
  return enabled;
}

void setShutdownPrivilege(DWORD attributes) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  TOKEN_PRIVILEGES privileges{1, {{{}, attributes}}};
  LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
  AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr);
  CloseHandle(token);
}

struct ExitRequest {
  UINT flags;
  DWORD reason;
  bool privilegeEnabled;
};
std::vector<ExitRequest> exitRequests;
BOOL exitAnswer = TRUE;

BOOL WINAPI recordExitWindowsEx(UINT flags, DWORD reason) {
  exitRequests.push_back({flags, reason, shutdownPrivilegeEnabled()});
  if (!exitAnswer) SetLastError(ERROR_ACCESS_DENIED);
  return exitAnswer;
}

class SessionEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    exitRequests.clear();
    exitAnswer = TRUE;
    previous_ = SysUtils::replaceExitWindowsEx(recordExitWindowsEx);
  }
  void TearDown() override { SysUtils::replaceExitWindowsEx(previous_); }
  SysUtils::ExitWindowsExFunction previous_ = nullptr;
};

TEST_F(SessionEnd, PrivilegeIsEnabledBeforeTheForcedRequest) {
  WindowsSystemPort system;
  const std::pair<lumarin::SessionEnd, UINT> cases[] = {
      {lumarin::SessionEnd::LogOff, EWX_LOGOFF | EWX_FORCE},
      {lumarin::SessionEnd::Reboot, EWX_REBOOT | EWX_FORCE},
      {lumarin::SessionEnd::ShutDown, EWX_SHUTDOWN | EWX_FORCE},
  };
  for (const auto& [how, flags] : cases) {
    SCOPED_TRACE(flags);
    setShutdownPrivilege(0);
    ASSERT_FALSE(shutdownPrivilegeEnabled());
    SystemOutcome outcome = system.endSession(how);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.errorText, "");
    ASSERT_EQ(exitRequests.size(), 1u);
    EXPECT_EQ(exitRequests[0].flags, flags);
    EXPECT_EQ(exitRequests[0].reason, 0u);
    EXPECT_TRUE(exitRequests[0].privilegeEnabled);
    exitRequests.clear();
  }
}

TEST_F(SessionEnd, RefusalCarriesTheSystemMessage) {
  exitAnswer = FALSE;
  EXPECT_FALSE(SysUtils::ExitWindows(EWX_SHUTDOWN | EWX_FORCE));
  SystemOutcome outcome = WindowsSystemPort().endSession(lumarin::SessionEnd::ShutDown);
  EXPECT_FALSE(outcome.accepted);
  EXPECT_NE(outcome.errorText.find("ccess"), std::string::npos) << outcome.errorText;  // "Access denied"
}

// ---- Folder deletion ----

TEST_F(ScratchFolder, DeleteDirectoryRemovesAWholeTree) {
  std::string tree = root_ + "tree";
  fs::create_directories(fsPath(tree + "\\a\\b\\c"));
  fs::create_directories(fsPath(tree + "\\empty"));
  writeText(tree + "\\top.txt", "1");
  writeText(tree + "\\a\\b\\deep \xC3\xBC.txt", "2");
  writeText(tree + "\\a\\b\\c\\read-only.txt", "3");
  SetFileAttributesW(win::widen(tree + "\\a\\b\\c\\read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY);

  EXPECT_TRUE(SysUtils::DeleteDirectory(tree + "\\"));
  EXPECT_FALSE(fs::exists(fsPath(tree)));
  EXPECT_TRUE(namesIn(root_).empty());
}

TEST_F(ScratchFolder, DeleteDirectoryRefusesWhatIsNoFolder) {
  writeText(root_ + "file.txt", "kept");
  fs::create_directories(fsPath(root_ + "tree1"));
  fs::create_directories(fsPath(root_ + "tree2"));
  for (const std::string& path : {root_ + "missing", root_ + "file.txt", root_ + "tree*", root_ + "tree?", std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(SysUtils::DeleteDirectory(path));
  }
  EXPECT_EQ(namesIn(root_), (std::vector<std::string>{"file.txt", "tree1", "tree2"}));
}

bool isLink(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win::widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Folder links inside the tree and the tree itself as a link: what they point to stays. Windows
// makes the links here and removes them. Under Wine, whose CreateSymbolicLinkW makes nothing, the
// build lays them out beside the test program (make-link-fixture.cmake) as host links, which Wine
// shows as links but cannot remove: the deletion then reports failure after removing the rest.
TEST_F(ScratchFolder, DeleteDirectoryRemovesLinksWithoutFollowingThem) {
  std::string base = root_;
  fs::create_directories(fsPath(base + "outside"));
  fs::create_directories(fsPath(base + "tree\\sub"));
  writeText(base + "outside\\keep.txt", "kept");
  writeText(base + "tree\\file.txt", "gone");
  const DWORD flags = SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  CreateSymbolicLinkW(win::widen(base + "tree\\sub\\link").c_str(), win::widen(base + "outside").c_str(), flags);
  CreateSymbolicLinkW(win::widen(base + "top-link").c_str(), win::widen(base + "outside").c_str(), flags);
  const bool hostLinks = !isLink(base + "tree\\sub\\link");
  if (hostLinks) base = exeFolder() + "link-fixture\\";
  if (!isLink(base + "tree\\sub\\link") || !isLink(base + "top-link")) GTEST_SKIP() << "no folder links here";

  EXPECT_EQ(SysUtils::DeleteDirectory(base + "tree"), !hostLinks);
  EXPECT_FALSE(fs::exists(fsPath(base + "tree\\file.txt")));
  EXPECT_EQ(SysUtils::DeleteDirectory(base + "top-link"), !hostLinks);
  EXPECT_EQ(readText(base + "outside\\keep.txt"), "kept");
  if (!hostLinks) {
    EXPECT_FALSE(fs::exists(fsPath(base + "tree")));
    EXPECT_FALSE(isLink(base + "top-link"));
  }
}

// ---- Browser runtime test ----

TEST_F(ScratchFolder, BrowserRuntimeIsInstalledOnlyWhenTheLoaderReportsAVersion) {
  const std::pair<std::string, bool> cases[] = {
      {exeFolder() + "fake_loader_installed.dll", true},
      {exeFolder() + "fake_loader_empty.dll", false},
      {systemFolder() + "kernel32.dll", false},  // loads, but has no such export
      {root_ + "WebView2Loader.dll", false},     // missing
      {root_, false},                            // a folder
      {"", false},
  };
  for (const auto& [path, installed] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(SysUtils::CheckEdgeIsInstalled(path), installed);
  }
  // Unloaded again afterwards.
  EXPECT_EQ(GetModuleHandleW(L"fake_loader_installed.dll"), nullptr);
}

// ---- Atomic file write ----

TEST_F(ScratchFolder, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
  WindowsFileSystemPort files;
  std::string target = root_ + "data \xE2\x82\xAC.txt";
  writeText(target, "old content that is longer");
  const std::string text = "new";
  FileWriteResult result = files.writeFileAtomically(target, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, NewFileAccess::Usual);
  EXPECT_EQ(result.status, FileWriteResult::Status::Ok);
  EXPECT_EQ(result.systemMessage, "");
  EXPECT_EQ(readText(target), "new");
  EXPECT_EQ(namesIn(root_), std::vector<std::string>{"data \xE2\x82\xAC.txt"});

  // A new file, and an empty one.
  EXPECT_EQ(files.writeFileAtomically(root_ + "empty.bin", {}, NewFileAccess::Usual).status, FileWriteResult::Status::Ok);
  EXPECT_TRUE(files.fileExists(root_ + "empty.bin"));
  EXPECT_EQ(readText(root_ + "empty.bin"), "");
}

TEST_F(ScratchFolder, FailedAtomicWriteKeepsTheOldFile) {
  WindowsFileSystemPort files;
  const std::string text = "new";
  std::span<const std::uint8_t> bytes{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};

  // Held open by someone who does not let it be replaced.
  std::string guarded = root_ + "guarded.txt";
  writeText(guarded, "old");
  HANDLE holder = CreateFileW(win::widen(guarded).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  FileWriteResult result = files.writeFileAtomically(guarded, bytes, NewFileAccess::Usual);
  CloseHandle(holder);
  EXPECT_EQ(result.status, FileWriteResult::Status::CannotCreate);
  EXPECT_FALSE(result.systemMessage.empty());
  EXPECT_NE(result.systemMessage.back(), '.');
  EXPECT_EQ(readText(guarded), "old");

  fs::create_directories(fsPath(root_ + "folder"));
  EXPECT_EQ(files.writeFileAtomically(root_ + "folder", bytes, NewFileAccess::Usual).status, FileWriteResult::Status::CannotCreate);
  EXPECT_EQ(files.writeFileAtomically(root_ + "missing\\file.txt", bytes, NewFileAccess::OwnerOnly).status, FileWriteResult::Status::CannotCreate);

  EXPECT_EQ(namesIn(root_), (std::vector<std::string>{"folder", "guarded.txt"}));
}

// A process that dies while writing leaves no temporary file: the system removes it.
TEST_F(ScratchFolder, ATemporaryFileGoesWithAProcessThatEndsBeforeMovingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::wstring folder = win::widen(root_);
  EXPECT_EXIT(
      {
        win::TemporaryFile file(folder);
        DWORD written = 0;
        if (!file.valid() || !WriteFile(file.handle(), "partial", 7, &written, nullptr)) ExitProcess(1);
        TerminateProcess(GetCurrentProcess(), 9);
      },
      ::testing::ExitedWithCode(9), "");
  EXPECT_TRUE(namesIn(root_).empty());
}

TEST_F(ScratchFolder, LeftoverTemporaryFilesOfEndedProcessesAreRemovedOthersStay) {
  // A process that has ended, its id no longer in use.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = L"cmd.exe /c exit 0";
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process));
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const std::string ended = ".lumarin-" + std::to_string(process.dwProcessId) + "-0000beef.tmp";
  const std::string mine = ".lumarin-" + std::to_string(GetCurrentProcessId()) + "-0000beef.tmp";
  for (const std::string& name : {ended, mine, std::string(".lumarin-0000beef.tmp"), std::string(".lumarin-1111beef.tmp"),
                                  std::string("keep.tmp")}) {
    writeText(root_ + name, "partial");
  }
  HANDLE old = CreateFileW(win::widen(root_ + ".lumarin-0000beef.tmp").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(old, INVALID_HANDLE_VALUE);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER twoHoursAgo{{now.dwLowDateTime, now.dwHighDateTime}};
  twoHoursAgo.QuadPart -= 2ull * 3600 * 10000000;
  const FILETIME then{twoHoursAgo.LowPart, twoHoursAgo.HighPart};
  ASSERT_TRUE(SetFileTime(old, nullptr, nullptr, &then));
  CloseHandle(old);

  WindowsFileSystemPort().removeStaleTemporaryFiles(root_);
  std::vector<std::string> left = namesIn(root_);
  std::sort(left.begin(), left.end());
  std::vector<std::string> kept{mine, ".lumarin-1111beef.tmp", "keep.tmp"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
}

TEST_F(ScratchFolder, FoldersAreCreatedWithTheirParentsAndTellFromFiles) {
  WindowsFileSystemPort files;
  EXPECT_TRUE(files.createFolders(root_ + "a\\b/c\\"));
  EXPECT_TRUE(files.dirExists(root_ + "a\\b\\c"));
  EXPECT_TRUE(files.createFolders(root_ + "a"));  // already there
  writeText(root_ + "a\\file", "x");
  EXPECT_FALSE(files.createFolders(root_ + "a\\file\\sub"));

  EXPECT_TRUE(files.fileExists(root_ + "a\\file"));
  EXPECT_FALSE(files.dirExists(root_ + "a\\file"));
  EXPECT_FALSE(files.fileExists(root_ + "a"));
  EXPECT_FALSE(files.fileExists(root_ + "nothing"));

  EXPECT_TRUE(files.deleteFile(root_ + "a\\file"));
  EXPECT_FALSE(files.deleteFile(root_ + "a\\file"));
  EXPECT_TRUE(files.deleteFolderTree(root_ + "a"));
  EXPECT_FALSE(files.dirExists(root_ + "a"));
}

// ---- Shell ----

TEST_F(ScratchFolder, ShellExecOfAMissingProgramFailsWithTheSystemMessage) {
  EXPECT_FALSE(SysUtils::ShellExec(root_ + "no such program.exe", ""));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  SystemOutcome outcome = WindowsSystemPort().shellExecute(root_ + "no such program.exe", "--flag");
  EXPECT_FALSE(outcome.accepted);
  EXPECT_FALSE(outcome.errorText.empty());
}

TEST(Shell, ExplorePathWithADoubleQuoteIsRefusedBeforeAnythingStarts) {
  SystemOutcome outcome = WindowsSystemPort().shellExplore("C:\\x\" /root,C:\\Windows");
  EXPECT_FALSE(outcome.accepted);
  EXPECT_FALSE(outcome.errorText.empty());
  EXPECT_FALSE(SysUtils::ShellExplore("\""));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

// Counts WM_APP messages dispatched to it.
LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return DefWindowProcW(window, message, wParam, lParam);
}

// Wine starts "runas" requests without a prompt; on Windows these two need an elevated test run.
TEST(Shell, ElevatedRunReturnsTheExitCodeAndKeepsMessagesFlowing) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = countingProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"LumarinCountingWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, L"LumarinCountingWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  int dispatched = 0;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dispatched));

  PostMessageW(window, WM_APP, 0, 0);
  EXPECT_EQ(SysUtils::ShellExecAsAdminAndWait(nullptr, systemFolder() + "cmd.exe", "/c exit 7"), 7u);
  EXPECT_EQ(dispatched, 1);

  EXPECT_EQ(SysUtils::ShellExecAsAdminAndWait(nullptr, systemFolder() + "no such installer.exe", ""), 0u);
  DestroyWindow(window);
}

TEST(Shell, ElevatedRunStopsWaitingWhenTheApplicationQuits) {
  PostQuitMessage(3);
  DWORD started = GetTickCount();
  EXPECT_EQ(SysUtils::ShellExecAsAdminAndWait(nullptr, systemFolder() + "cmd.exe", "/c ping -n 3 127.0.0.1 >nul"),
            static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_LT(GetTickCount() - started, 1500u);
  // The quit request is left for the caller's own message loop.
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

// ---- Rounded corners ----

struct AttributeCall {
  HWND window;
  DWORD attribute;
  DWORD value;
  DWORD size;
};
std::vector<AttributeCall> attributeCalls;

HRESULT WINAPI recordDwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  attributeCalls.push_back({window, attribute, *static_cast<const DWORD*>(value), size});
  return E_INVALIDARG;  // as before Windows 11: ignored
}

TEST(RoundedCorners, PreferenceFollowsTheWindowThenTheDefault) {
  using enum RoundedCornerType;
  const RoundedCornerType saved = DefaultRoundedCorners;
  struct Case {
    RoundedCornerType defaults, own;
    DWORD sent;
  };
  const Case cases[] = {
      {rcOn, rcDefault, 2}, {rcOn, rcOff, 1},      {rcOn, rcSmall, 3},     {rcOff, rcOn, 2},
      {rcOff, rcDefault, 1}, {rcSmall, rcDefault, 3}, {rcDefault, rcDefault, 0}, {rcDefault, rcOff, 1},
  };
  for (const Case& c : cases) {
    DefaultRoundedCorners = c.defaults;
    EXPECT_EQ(cornerPreference(c.own), c.sent) << static_cast<int>(c.defaults) << "/" << static_cast<int>(c.own);
  }
  DefaultRoundedCorners = saved;
  EXPECT_EQ(saved, rcOn);
}

TEST(RoundedCorners, AppliedAsAttribute33WithAFourByteValue) {
  auto previous = replaceDwmSetWindowAttribute(recordDwmSetWindowAttribute);
  HWND window = reinterpret_cast<HWND>(0x1234);
  applyRoundedCorners(window);
  applyRoundedCorners(window, RoundedCornerType::rcOff);
  applyRoundedCorners(nullptr, RoundedCornerType::rcOff);
  replaceDwmSetWindowAttribute(previous);

  ASSERT_EQ(attributeCalls.size(), 2u);
  EXPECT_EQ(attributeCalls[0].window, window);
  EXPECT_EQ(attributeCalls[0].attribute, 33u);
  EXPECT_EQ(attributeCalls[0].size, 4u);
  EXPECT_EQ(attributeCalls[0].value, 2u);
  EXPECT_EQ(attributeCalls[1].value, 1u);
}

}  // namespace
}  // namespace lumarin
