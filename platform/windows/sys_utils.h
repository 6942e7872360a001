// Shell, process, token and known-folder services of Windows. Every operation reports failure
// through its result and never throws. Strings are UTF-8.
#pragma once
#include <windows.h>
// winuser.h's ExitWindows(a, b) macro (a log-off) would swallow our function of that name.
#undef ExitWindows

#include <string>
#include <string_view>
#include <vector>

namespace lumarin::SysUtils {

// Known folders, each ending with a backslash; a lookup that fails gives "\".
std::string GetUserDesktopDirPath();
std::string GetUserDocumentsDirPath();
std::string GetUserAppDataDirPath();
std::string GetLocalAppDataDirPath();
// The temporary folder in its long form.
std::string GetTempDirPath();

// The shell's "open" action on filePath (document, folder, program or web address) in a normal
// window owned by the active window; arguments go to a program as its parameters. False when the
// shell refused; GetLastError then tells why.
bool ShellExec(std::string_view filePath, std::string_view arguments);

// Opens Explorer on the folder that holds filePath with the item selected. A path containing a
// double quote could end the quoting and add switches of its own: it is refused with
// ERROR_INVALID_NAME before anything starts.
bool ShellExplore(std::string_view filePath);

// Starts filePath elevated ("runas") with params, owned by owner, and waits for it while the
// thread's messages keep being dispatched. Returns its exit code; 0 when it could not be started
// (the elevation prompt declined, say); STILL_ACTIVE when a WM_QUIT arrived first, which is posted
// again for the caller's message loop.
DWORD ShellExecAsAdminAndWait(HWND owner, std::string_view filePath, std::string_view params);

// Runs "cmd.exe /C " + commandLine (the command appended unchanged) in workingDir (empty: the
// current folder), its console shown or hidden, and returns the bytes it and every process that
// inherited its output wrote on standard output and standard error, in the order written. The
// bytes are in the code page the command wrote in. Empty when the command could not start.
// Blocks the calling thread until the command has ended; no messages are dispatched.
std::string GetDosOutput(std::string_view commandLine, std::string_view workingDir, bool showWindow);

// The captions of all top-level windows, visible or hidden, in the system's order, untrimmed,
// empty ones included.
std::vector<std::string> allWindowCaptions();
// Replaces the list with the captions of all top-level windows that are not empty or blank
// (characters up to U+0020) once trimmed; they are listed as read, duplicates kept.
void GetWindowsCaptions(std::vector<std::string>& windowsCaptionsList);

// Enables the shutdown privilege of the process where it can (failures ignored), then calls
// ExitWindowsEx(rebootParam, 0). True when Windows accepted the request; GetLastError tells why not.
bool ExitWindows(UINT rebootParam);

// The ExitWindowsEx that ExitWindows calls; tests put their own in its place. Returns the one replaced.
using ExitWindowsExFunction = BOOL(WINAPI*)(UINT flags, DWORD reason);
ExitWindowsExFunction replaceExitWindowsEx(ExitWindowsExFunction function);

// Deletes the folder and everything in it, for good and without any user interface. Nothing in
// the path is a pattern, and links (junctions, symbolic links) met on the way, dirPath itself
// included, are removed rather than followed. False when dirPath is not a folder or anything could
// not be removed; what was removed stays removed.
bool DeleteDirectory(std::string_view dirPath);

// Whether the browser runtime is installed, as the WebView2 loader at loaderPath reports it: the
// file exists, loads, exports GetAvailableCoreWebView2BrowserVersionString and that gives a
// non-empty version. A loader without the export counts as "not installed".
bool CheckEdgeIsInstalled(std::string_view loaderPath);

}  // namespace lumarin::SysUtils
