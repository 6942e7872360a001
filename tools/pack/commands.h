// The packer's commands. Each returns the process exit code: 0 done, 1 failed, 2 bad usage.
#pragma once
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lumarin::pack {

// A failure the user can act on; the message is printed as it is.
struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PackOptions {
  std::string runtime;
  std::string appDir;
  std::string out;
  std::optional<std::string> ini;
  std::vector<std::pair<std::string, std::string>> sets;
  std::optional<std::string> script;
  std::optional<std::string> loader;
  std::optional<std::string> installer;
  std::vector<std::string> icons;  // .ico and .png files
  // Version texts; each overrides the same key of the settings' [Version] section.
  std::optional<std::string> appVersion, productVersion, company, description, copyright;
  bool plainPassword = false;  // keep App.Password as written instead of storing its hash
  bool force = false;          // settings findings are warnings, not errors
  bool quiet = false;          // no progress or summary, even on a terminal
};

struct DevOptions {
  std::string runtime;
  std::string appDir;
  std::optional<std::string> ini;
  std::vector<std::pair<std::string, std::string>> sets;
};

struct DesktopEntryOptions {
  std::string app;
  std::optional<std::string> dataDir;  // default: $XDG_DATA_HOME, else ~/.local/share
  std::optional<std::string> icon;     // a PNG; default: the packed app's own icon
  std::optional<std::string> comment;
  std::vector<std::string> categories;
  bool remove = false;
};

// `messages` takes notes, warnings, the progress line and the summary (standard error).
void packApp(const PackOptions& options, std::ostream& messages);
void listArchive(const std::string& exe, std::ostream& out);
void extractEntry(const std::string& exe, const std::string& name, const std::optional<std::string>& outPath,
                  std::ostream& out);
void inspectSettings(const std::string& exe, std::ostream& out);
void desktopEntry(const DesktopEntryOptions& options, std::ostream& out);
// Runs the app from its folder until the runtime ends; returns the runtime's exit code.
int devApp(const DevOptions& options, std::ostream& messages);

// True when the stream is the standard error of a terminal.
bool messagesOnTerminal();

}  // namespace lumarin::pack
