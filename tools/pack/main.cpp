// lumarin-pack: attaches a web application to a runtime executable, and reads packed ones back.
#include <iostream>
#include <map>
#include <stdexcept>
#include <string_view>

#include "core/archive/zip_reader.h"
#include "tools/pack/commands.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include "platform/windows/wide.h"
#else
#include <unistd.h>
#endif

namespace {

constexpr std::string_view kPackUsage =
    "usage: lumarin-pack pack --runtime EXE --app DIR --out FILE [options]\n"
    "  Attaches the app folder to a copy of the runtime. The folder's vimo.ini goes to the archive's\n"
    "  root, its files under App.DirName. Settings the runtime would not read as written (unknown\n"
    "  keys and sections, a start page that is not in the app) stop packing, as do links leaving the\n"
    "  folder and names an archive cannot hold; every one is listed.\n"
    "options:\n"
    "  --ini FILE              settings file instead of DIR/vimo.ini\n"
    "  --set Key=Value         change one key of [App] (or Section.Key: App.Width, Version.FileVersion)\n"
    "  --icon FILE             .ico, or .png (up to 256x256 for Windows); repeat for PNG sizes. Windows:\n"
    "                          the program's icon; Linux: the window icon (the largest PNG)\n"
    "  --app-version VER       file (and product) version, as 1.4.2; else FileVersion under [Version]\n"
    "  --product-version VER   product version when it differs\n"
    "  --company TEXT          company name        } for Windows apps; the settings' [Version]\n"
    "  --description TEXT      file description    } CompanyName, FileDescription and\n"
    "  --copyright TEXT        copyright notice    } LegalCopyright otherwise\n"
    "  --script JS             the app script (vimo-webviewjs)\n"
    "  --loader DLL            the WebView2 loader library\n"
    "  --installer EXE         the WebView2 runtime installer\n"
    "  --plain-password        keep App.Password as written (it is stored as a salted hash otherwise)\n"
    "  --force                 pack despite settings findings, printing them as warnings\n"
    "  --quiet                 no progress line or summary on a terminal\n"
    "  Sign a Windows app after packing: a signature covers the whole file, archive included.\n";
constexpr std::string_view kListUsage = "usage: lumarin-pack list FILE\n  Lists the entries of a packed app's archive.\n";
constexpr std::string_view kExtractUsage =
    "usage: lumarin-pack extract FILE NAME [-o OUT]\n"
    "  Writes one archive entry to OUT, or to standard output.\n";
constexpr std::string_view kInspectUsage =
    "usage: lumarin-pack inspect FILE\n  Prints every App setting the runtime will read, in effect.\n";
constexpr std::string_view kDesktopEntryUsage =
    "usage: lumarin-pack desktop-entry APP [--data-dir DIR] [--icon PNG] [--comment TEXT] [--category NAME]...\n"
    "       lumarin-pack desktop-entry APP --remove [--data-dir DIR]\n"
    "  Puts a packed Linux app into the desktop's launcher: DIR/applications/<App.ID>.desktop and its\n"
    "  icon in DIR/icons/hicolor (DIR: $XDG_DATA_HOME, else ~/.local/share). The icon is the app's own\n"
    "  (pack --icon) unless --icon is given. --remove takes both away again.\n";

constexpr std::string_view kDevUsage =
    "usage: lumarin-pack dev --runtime EXE --app DIR [--ini FILE] [--set Key=Value]...\n"
    "  Runs the app from its folder without packing it by hand: the runtime (one with no app\n"
    "  attached) shows it with the same addresses, settings and bridge as a packed app, developer\n"
    "  tools allowed, and loads the page again a moment after any file of the folder changes.\n"
    "  Settings are checked as pack checks them. Ends when the app ends, with its exit code.\n";

std::string overview() {
  std::string text = "usage: lumarin-pack COMMAND ...   (lumarin-pack COMMAND --help for one command)\n";
  for (std::string_view usage : {kPackUsage, kDevUsage, kListUsage, kExtractUsage, kInspectUsage, kDesktopEntryUsage})
    text += "  " + std::string(usage.substr(7, usage.find('\n') - 7)) + "\n";
  return text;
}

// A command line the packer cannot take: what is wrong, and the usage text to show with it.
struct UsageError : std::runtime_error {
  UsageError(const std::string& message, std::string_view usageText) : std::runtime_error(message), usage(usageText) {}
  std::string_view usage;
};

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

lumarin::pack::PackOptions parsePack(const std::vector<std::string>& args) {
  lumarin::pack::PackOptions o;
  const std::map<std::string_view, std::optional<std::string> lumarin::pack::PackOptions::*> optionals = {
      {"--ini", &lumarin::pack::PackOptions::ini},
      {"--script", &lumarin::pack::PackOptions::script},
      {"--loader", &lumarin::pack::PackOptions::loader},
      {"--installer", &lumarin::pack::PackOptions::installer},
      {"--app-version", &lumarin::pack::PackOptions::appVersion},
      {"--product-version", &lumarin::pack::PackOptions::productVersion},
      {"--company", &lumarin::pack::PackOptions::company},
      {"--description", &lumarin::pack::PackOptions::description},
      {"--copyright", &lumarin::pack::PackOptions::copyright},
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--plain-password") o.plainPassword = true;
    else if (flag == "--force") o.force = true;
    else if (flag == "--quiet" || flag == "-q") o.quiet = true;
    else if (!flag.starts_with("-")) throw UsageError{"unexpected argument \"" + flag + "\"", kPackUsage};
    else {
      auto slot = optionals.find(flag);
      const bool known = slot != optionals.end() || flag == "--runtime" || flag == "--app" || flag == "--out" ||
                         flag == "--set" || flag == "--icon";
      if (!known) throw UsageError{"unknown option " + flag, kPackUsage};
      if (i + 1 >= args.size()) throw UsageError{flag + " needs a value", kPackUsage};
      const std::string& value = args[++i];
      if (flag == "--runtime") o.runtime = value;
      else if (flag == "--app") o.appDir = value;
      else if (flag == "--out") o.out = value;
      else if (flag == "--icon") o.icons.push_back(value);
      else if (flag == "--set") {
        auto eq = value.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError{"--set wants Key=Value, not \"" + value + "\"", kPackUsage};
        o.sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
      } else {
        o.*(slot->second) = value;
      }
    }
  }
  if (o.runtime.empty() || o.appDir.empty() || o.out.empty())
    throw UsageError{"pack needs --runtime, --app and --out", kPackUsage};
  return o;
}

lumarin::pack::DevOptions parseDev(const std::vector<std::string>& args) {
  lumarin::pack::DevOptions o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag != "--runtime" && flag != "--app" && flag != "--ini" && flag != "--set")
      throw UsageError{flag.starts_with("-") ? "unknown option " + flag : "unexpected argument \"" + flag + "\"", kDevUsage};
    if (i + 1 >= args.size()) throw UsageError{flag + " needs a value", kDevUsage};
    const std::string& value = args[++i];
    if (flag == "--runtime") o.runtime = value;
    else if (flag == "--app") o.appDir = value;
    else if (flag == "--ini") o.ini = value;
    else {
      auto eq = value.find('=');
      if (eq == std::string::npos || eq == 0) throw UsageError{"--set wants Key=Value, not \"" + value + "\"", kDevUsage};
      o.sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    }
  }
  if (o.runtime.empty() || o.appDir.empty()) throw UsageError{"dev needs --runtime and --app", kDevUsage};
  return o;
}

lumarin::pack::DesktopEntryOptions parseDesktopEntry(const std::vector<std::string>& args) {
  lumarin::pack::DesktopEntryOptions o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--remove") {
      o.remove = true;
      continue;
    }
    if (!arg.starts_with("-")) {
      if (!o.app.empty()) throw UsageError{"one app at a time", kDesktopEntryUsage};
      o.app = arg;
      continue;
    }
    if (arg != "--data-dir" && arg != "--icon" && arg != "--comment" && arg != "--category")
      throw UsageError{"unknown option " + arg, kDesktopEntryUsage};
    if (i + 1 >= args.size()) throw UsageError{arg + " needs a value", kDesktopEntryUsage};
    const std::string& value = args[++i];
    if (arg == "--data-dir") o.dataDir = value;
    else if (arg == "--icon") o.icon = value;
    else if (arg == "--comment") o.comment = value;
    else o.categories.push_back(value);
  }
  if (o.app.empty()) throw UsageError{"desktop-entry needs the packed app", kDesktopEntryUsage};
  return o;
}

int run(const std::vector<std::string>& args) {
  using namespace lumarin::pack;
  try {
    if (args.empty()) throw UsageError{"no command", {}};
    const std::string& command = args[0];
    const std::map<std::string_view, std::string_view> usages = {
        {"pack", kPackUsage}, {"dev", kDevUsage}, {"list", kListUsage}, {"extract", kExtractUsage},
        {"inspect", kInspectUsage}, {"desktop-entry", kDesktopEntryUsage}};
    if (isHelp(command) || command == "help") {
      auto one = args.size() > 1 ? usages.find(args[1]) : usages.end();
      std::cout << (one != usages.end() ? std::string(one->second) : overview());
      return 0;
    }
    auto usage = usages.find(command);
    if (usage == usages.end()) throw UsageError{"unknown command \"" + command + "\"", {}};
    // --help anywhere after a command asks for that command's help.
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (isHelp(args[i])) {
        std::cout << usage->second;
        return 0;
      }
    }
    if (command == "pack") {
      packApp(parsePack(args), std::cerr);
    } else if (command == "dev") {
      return devApp(parseDev(args), std::cerr);
    } else if (command == "list") {
      if (args.size() != 2) throw UsageError{"list takes one file", kListUsage};
      listArchive(args[1], std::cout);
    } else if (command == "inspect") {
      if (args.size() != 2) throw UsageError{"inspect takes one file", kInspectUsage};
      inspectSettings(args[1], std::cout);
    } else if (command == "extract") {
      if (!(args.size() == 3 || (args.size() == 5 && args[3] == "-o")))
        throw UsageError{"extract takes a file, an entry name and optionally -o OUT", kExtractUsage};
      extractEntry(args[1], args[2], args.size() == 5 ? std::optional(args[4]) : std::nullopt, std::cout);
    } else {
      desktopEntry(parseDesktopEntry(args), std::cout);
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
  } catch (const UsageError& e) {
    std::cerr << "lumarin-pack: " << e.what() << "\n" << (e.usage.empty() ? overview() : std::string(e.usage));
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "lumarin-pack: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

namespace lumarin::pack {
#ifdef _WIN32
bool messagesOnTerminal() { return _isatty(_fileno(stderr)) != 0; }
#else
bool messagesOnTerminal() { return isatty(STDERR_FILENO) != 0; }
#endif
}  // namespace lumarin::pack

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(lumarin::win::narrow(argv[i]));
  return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
