#include "platform/windows/system_port.h"

#include <windows.h>

#include "core/ports/files.h"
#include "core/ports/locale.h"
#include "core/system/app_paths.h"
#include "platform/windows/sys_utils.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide.h"

namespace lumarin {

namespace {

SystemOutcome invalidName() { return {false, win::systemErrorText(ERROR_INVALID_NAME)}; }

SystemOutcome outcomeOf(bool accepted) {
  if (accepted) return {true, {}};
  DWORD error = GetLastError();  // read before anything else can change it
  return {false, win::systemErrorText(error)};
}

}  // namespace

ProcessCommandLine WindowsSystemPort::commandLine() const {
  ProcessCommandLine line;
  try {
    line.executablePath = ports::executablePath();
  } catch (const FileError&) {
  }
  line.text = win::narrow(GetCommandLineW());
  return line;
}

SystemOutcome WindowsSystemPort::shellExecute(std::string_view filePath, std::string_view arguments) {
  if (hasNul(filePath)) return invalidName();
  return outcomeOf(SysUtils::ShellExec(filePath, arguments));
}

SystemOutcome WindowsSystemPort::shellExplore(std::string_view filePath) {
  if (hasNul(filePath)) return invalidName();
  return outcomeOf(SysUtils::ShellExplore(filePath));
}

std::string WindowsSystemPort::runCommand(std::string_view command, std::string_view workingDir, bool showWindow) {
  return SysUtils::GetDosOutput(command, workingDir, showWindow);
}

std::string WindowsSystemPort::commandOutputToUtf8(std::string_view bytes) const { return ports::ansiToUtf8(bytes); }

std::vector<std::string> WindowsSystemPort::windowCaptions() const { return SysUtils::allWindowCaptions(); }

SystemOutcome WindowsSystemPort::endSession(SessionEnd how) {
  return outcomeOf(SysUtils::ExitWindows(static_cast<UINT>(how)));
}

bool WindowsSystemPort::presentNotification(const Notification& notification) {
  return presenter_ && presenter_(notification);
}

}  // namespace lumarin
