#include "core/bridge/functions/app_functions.h"

#include "core/bridge/call_args.h"
#include "core/bridge/ports/system_port.h"
#include "core/bridge/ports/window_port.h"
#include "core/settings/app_keys.h"
#include "core/system/command_line.h"
#include "core/system/system_texts.h"
#include "core/text/str_utils.h"

namespace lumarin {

namespace {
// A required text argument; an empty text counts as missing and rejects the call.
bool readRequired(HostCall& call, std::string_view name, std::string_view missingMessage, std::string& value) {
  value = GetStringArg(call.data(), name, "");
  if (!value.empty()) return true;
  call.RejectCall(StrUtils::StringToJsonString(missingMessage));
  return false;
}

void replyOutcome(HostCall& call, const SystemOutcome& outcome) {
  if (outcome.accepted) {
    call.ResolveCall("true");
  } else {
    call.RejectCall(StrUtils::StringToJsonString(trimSystemErrorText(outcome.errorText)));
  }
}
}  // namespace

// The application closes; nothing is replied.
void AppFunctions::close(HostCall&) {
  if (context_.OnAppCloseRequest) context_.OnAppCloseRequest();
}

void AppFunctions::inFullscreen(HostCall& call) { call.ResolveCall(context_.InFullscreen ? "true" : "false"); }

// The flag records what these two functions did, not the window's actual state. No reply.
void AppFunctions::enterFullscreen(HostCall&) {
  if (!context_.window || context_.InFullscreen) return;
  context_.InFullscreen = true;
  context_.window->enterFullScreen();
}

void AppFunctions::exitFullscreen(HostCall&) {
  if (!context_.window || !context_.InFullscreen) return;
  context_.InFullscreen = false;
  std::int32_t configured = context_.ProjectINI ? readAppInteger(*context_.ProjectINI, AppKeys::WindowBorder)
                                                : AppKeys::WindowBorder.defaultNumber;
  context_.window->leaveFullScreen(windowBorderFromSetting(configured));
}

void AppFunctions::getArgs(HostCall& call) {
  if (!context_.system) return;
  ProcessCommandLine commandLine = context_.system->commandLine();
  std::vector<std::string> elements{commandLine.executablePath};
  for (std::string& argument : programArguments(commandLine)) elements.push_back(std::move(argument));
  call.ResolveCall(jsonStringArray(elements));
}

void AppFunctions::execute(HostCall& call) {
  if (!context_.system) return;
  std::string filePath;
  if (!readRequired(call, "filePath", "Missing filePath", filePath)) return;
  std::string arguments = GetStringArg(call.data(), "arguments", "");
  replyOutcome(call, context_.system->shellExecute(filePath, arguments));
}

void AppFunctions::explore(HostCall& call) {
  if (!context_.system) return;
  std::string filePath;
  if (!readRequired(call, "filePath", "Missing filePath", filePath)) return;
  replyOutcome(call, context_.system->shellExplore(filePath));
}

// Runs what the page asks; blocks until the command has finished. Never rejects once started:
// a command that cannot start gives an empty output.
void AppFunctions::command(HostCall& call) {
  if (!context_.system) return;
  std::string command;
  if (!readRequired(call, "command", "Missing command", command)) return;
  std::string workingDir = GetStringArg(call.data(), "workingDir", "");
  bool showWindow = GetStringArg(call.data(), "showWindow", "false") == "true";
  std::string output = context_.system->runCommand(command, workingDir, showWindow);
  call.ResolveCall(StrUtils::StringToJsonString(context_.system->commandOutputToUtf8(output)));
}

void AppFunctions::windows(HostCall& call) {
  if (!context_.system) return;
  call.ResolveCall(jsonStringArray(listedWindowCaptions(context_.system->windowCaptions())));
}

void AppFunctions::logoff(HostCall& call) { endSession(call, SessionEnd::LogOff); }
void AppFunctions::reboot(HostCall& call) { endSession(call, SessionEnd::Reboot); }
void AppFunctions::shutdown(HostCall& call) { endSession(call, SessionEnd::ShutDown); }

void AppFunctions::endSession(HostCall& call, SessionEnd how) {
  if (!context_.system) return;
  replyOutcome(call, context_.system->endSession(how));
}

void AppFunctions::notification(HostCall& call) {
  if (!context_.system) return;
  Notification notification{GetStringArg(call.data(), "name", ""), GetStringArg(call.data(), "title", ""),
                            GetStringArg(call.data(), "body", "")};
  call.ResolveCall(context_.system->presentNotification(notification) ? "true" : "false");
}

}  // namespace lumarin
