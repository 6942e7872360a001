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
  bool plainPassword = false;  // keep App.Password as written instead of storing its hash
};

void packApp(const PackOptions& options, std::ostream& progress);
void listArchive(const std::string& exe, std::ostream& out);
void extractEntry(const std::string& exe, const std::string& name, const std::optional<std::string>& outPath,
                  std::ostream& out);
void inspectSettings(const std::string& exe, std::ostream& out);

}  // namespace lumarin::pack
