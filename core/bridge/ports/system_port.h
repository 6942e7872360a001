// What the app, shell and system functions need of the operating system.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/system/command_line.h"

namespace lumarin {

// The outcome of a request the system may refuse. On refusal errorText is the system's own
// message for the error, read at once and left untrimmed (empty when there is none).
struct SystemOutcome {
  bool accepted = false;
  std::string errorText;
};

// A forced end of the user's session; the values are the flags ExitWindowsEx takes for it.
enum class SessionEnd : unsigned { LogOff = 4, ShutDown = 5, Reboot = 6 };

struct Notification {
  std::string name;  // comes back with the click
  std::string title;
  std::string body;
};

class SystemPort {
 public:
  virtual ~SystemPort() = default;

  virtual ProcessCommandLine commandLine() const = 0;

  // Hands filePath (document, folder, program or web address) to the system's "open" action in a
  // normal window; a program gets arguments (may be empty) as its parameters, a relative path is
  // taken from the current folder. Both reach the system as data, never through a command
  // interpreter.
  virtual SystemOutcome shellExecute(std::string_view filePath, std::string_view arguments) = 0;

  // Opens the file manager on the folder that holds filePath, the item selected. filePath must
  // reach the file manager as one argument whatever it contains; refuse it rather than let a
  // double quote end the quoting.
  virtual SystemOutcome shellExplore(std::string_view filePath) = 0;

  // Runs command, unchanged, with the system's command interpreter ("cmd.exe /C " followed by the
  // command; elsewhere "/bin/sh -c" with the command as one argument), in workingDir (empty: the
  // current folder), its console window shown or hidden. Standard output and standard error are
  // captured together, in the order written, until the command and every process that inherited
  // them have finished. Returns the bytes; empty when the command could not start.
  virtual std::string runCommand(std::string_view command, std::string_view workingDir, bool showWindow) = 0;

  // Captured command output as UTF-8 (Windows: from the ANSI code page). Called once with the
  // whole output, so characters are never cut at a read boundary.
  virtual std::string commandOutputToUtf8(std::string_view bytes) const = 0;

  // The captions of all top-level windows, visible or hidden, in the system's order, as read:
  // untrimmed, empty ones included.
  virtual std::vector<std::string> windowCaptions() const = 0;

  // Asks for the session to end, enabling the right to shut down first where the system has one.
  virtual SystemOutcome endSession(SessionEnd how) = 0;

  // Shows the notification at once; false when the platform offers no notification service.
  // When the user clicks it, the shell raises the page's click event with its name.
  virtual bool presentNotification(const Notification& notification) = 0;
};

}  // namespace lumarin
