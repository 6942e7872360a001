// lumarin-pack: attaches a web application to a runtime executable, and reads packed ones back.
#include <iostream>
#include <string_view>

#include "core/archive/zip_reader.h"
#include "tools/pack/commands.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include "platform/windows/wide.h"
#endif

namespace {

constexpr std::string_view kUsage =
    "usage:\n"
    "  lumarin-pack pack --runtime EXE --app DIR --out FILE [--ini FILE] [--set Key=Value]...\n"
    "                    [--script JS] [--loader DLL] [--installer EXE] [--plain-password]\n"
    "      App.Password is stored as a salted hash unless --plain-password is given.\n"
    "  lumarin-pack list FILE\n"
    "  lumarin-pack extract FILE NAME [-o OUT]\n"
    "  lumarin-pack inspect FILE\n";

struct UsageError {
  std::string message;
};

lumarin::pack::PackOptions parsePack(const std::vector<std::string>& args) {
  lumarin::pack::PackOptions o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--plain-password") {
      o.plainPassword = true;
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError{flag + " needs a value"};
    const std::string& value = args[++i];
    if (flag == "--runtime") o.runtime = value;
    else if (flag == "--app") o.appDir = value;
    else if (flag == "--out") o.out = value;
    else if (flag == "--ini") o.ini = value;
    else if (flag == "--script") o.script = value;
    else if (flag == "--loader") o.loader = value;
    else if (flag == "--installer") o.installer = value;
    else if (flag == "--set") {
      auto eq = value.find('=');
      if (eq == std::string::npos || eq == 0) throw UsageError{"--set wants Key=Value, not \"" + value + "\""};
      o.sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else {
      throw UsageError{"unknown option " + flag};
    }
  }
  if (o.runtime.empty() || o.appDir.empty() || o.out.empty()) throw UsageError{"pack needs --runtime, --app and --out"};
  return o;
}

int run(const std::vector<std::string>& args) {
  using namespace lumarin::pack;
  try {
    if (args.empty()) throw UsageError{"no command"};
    const std::string& command = args[0];
    if (command == "pack") {
      packApp(parsePack(args), std::cerr);
    } else if (command == "list" && args.size() == 2) {
      listArchive(args[1], std::cout);
    } else if (command == "inspect" && args.size() == 2) {
      inspectSettings(args[1], std::cout);
    } else if (command == "extract" && (args.size() == 3 || (args.size() == 5 && args[3] == "-o"))) {
      extractEntry(args[1], args[2], args.size() == 5 ? std::optional(args[4]) : std::nullopt, std::cout);
    } else if (command == "--help" || command == "-h" || command == "help") {
      std::cout << kUsage;
    } else {
      throw UsageError{"unknown command or wrong arguments: " + command};
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
  } catch (const UsageError& e) {
    std::cerr << "lumarin-pack: " << e.message << "\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "lumarin-pack: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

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
