#include "core/bridge/function_table.h"

#include <algorithm>

#include "core/bridge/functions/host_functions.h"
#include "core/bridge/host_call.h"
#include "core/text/str_utils.h"
#include "core/window/window_vocabulary.h"

namespace lumarin {

namespace {

// The handler of a function that is a member of one of the groups.
template <auto Group, auto Function>
void run(HostFunctions& functions, HostCall& call) {
  ((functions.*Group).*Function)(call);
}

void hello(HostFunctions&, HostCall& call) { call.ResolveCall(StrUtils::StringToJsonString(kBridgeVersion)); }

// Inside the packaged executable the bridge always holds the attached archive.
void isRuntime(HostFunctions&, HostCall& call) { call.ResolveCall("true"); }

constexpr std::string_view kVersion[] = {kBridgeVersion};

FunctionArgument required(std::string_view name, std::string_view missingText, std::string_view note = {},
                          ArgumentType type = ArgumentType::String) {
  return {.name = name, .type = type, .missingText = missingText, .note = note};
}

FunctionArgument optional(std::string_view name, std::string_view defaultJson, std::string_view note = {},
                          ArgumentType type = ArgumentType::String) {
  return {.name = name, .type = type, .defaultJson = defaultJson, .note = note};
}

// One of the words a window function knows; absent or null reads as the default.
FunctionArgument word(std::string_view name, std::string_view defaultJson, std::span<const std::string_view> values,
                      std::string_view note) {
  return {.name = name, .type = ArgumentType::String, .defaultJson = defaultJson, .values = values, .note = note};
}

FunctionResult resolves(ResultType type, std::string_view meaning, std::vector<std::string_view> rejections = {}) {
  return {.type = type, .meaning = meaning, .rejections = std::move(rejections)};
}

// A result that may also be a rejection telling why the system refused or failed.
FunctionResult resolvesOrFails(ResultType type, std::string_view meaning, std::vector<std::string_view> rejections = {}) {
  return {.type = type, .meaning = meaning, .rejections = std::move(rejections), .rejectsWithErrorText = true};
}

FunctionResult oneOf(std::span<const std::string_view> values, std::string_view meaning) {
  return {.type = ResultType::String, .meaning = meaning, .values = values};
}

constexpr auto None = ResultType::None;
constexpr auto Boolean = ResultType::Boolean;
constexpr auto String = ResultType::String;
constexpr auto StringArray = ResultType::StringArray;

constexpr std::string_view kPagePath = "relative to the program folder unless absolute";
constexpr std::string_view kUnchanged = "absent, null or empty: unchanged";
constexpr std::string_view kCurrentValue = "absent or null: the window's current value";
constexpr std::string_view kImage =
    "an archive entry, else a file in the program folder, else a path; absent, null or empty: unchanged";
constexpr std::string_view kFileTypes = "entries name|mask separated by semicolons; a mask holds one pattern";
constexpr std::string_view kRegistryKey = "below HKEY_CURRENT_USER, parts separated by backslashes";

std::vector<FunctionArgument> menuItemsArguments() {
  return {required("items", "Missing menu items", "JSON.stringify of the item array", ArgumentType::MenuItems)};
}

std::vector<FunctionArgument> menuUpdateArguments() {
  return {
      required("id", "Missing item ID", "the item's id", ArgumentType::Integer),
      {.name = "caption", .type = ArgumentType::String, .note = kUnchanged},
      {.name = "enabled", .type = ArgumentType::Boolean, .note = kUnchanged},
      {.name = "image", .type = ArgumentType::String, .note = kImage},
  };
}

const std::vector<BridgeFunction>& table() {
  static const std::vector<BridgeFunction> rows = {
      {10001, "", "hello", {}, oneOf(kVersion, "the bridge's version"), hello},
      {10002, "", "isRuntime", {}, resolves(Boolean, "always true, as the page runs inside the packaged program"), isRuntime},

      {20001, "dialogs", "openFile",
       {optional("fileName", R"("")", "put in the name box"), optional("title", R"("Open file")"),
        optional("fileTypes", R"("")", kFileTypes)},
       resolves(String, "the chosen file's full path; \"\" when the user cancels"),
       run<&HostFunctions::dialogs, &DialogFunctions::openFile>},
      {20002, "dialogs", "saveFile",
       {optional("fileName", R"("")", "put in the name box"), optional("title", R"("Save file")"),
        optional("fileTypes", R"("")", kFileTypes),
        optional("overwritePrompt", "false", "ask before accepting an existing file", ArgumentType::Boolean)},
       resolves(String, "the full path entered or chosen; \"\" when the user cancels"),
       run<&HostFunctions::dialogs, &DialogFunctions::saveFile>},
      {20003, "dialogs", "selFolder", {optional("title", R"("Save file")")},
       resolves(String, "the chosen folder's full path, ending with a separator; \"\" when the user cancels"),
       run<&HostFunctions::dialogs, &DialogFunctions::selFolder>},

      {30001, "files", "fileExists", {required("filePath", "Missing filePath", kPagePath)},
       resolves(Boolean, "true when a file (not a folder) exists at the path"),
       run<&HostFunctions::files, &FileFunctions::fileExists>},
      {30002, "files", "deleteFile", {required("filePath", "Missing filePath", kPagePath)},
       resolves(Boolean, "true when the file was deleted"), run<&HostFunctions::files, &FileFunctions::deleteFile>},
      {30003, "files", "writeTextFile",
       {required("filePath", "Missing filePath", kPagePath),
        optional("contents", R"("")", "written as UTF-8 with a byte-order mark, every line ended by CR LF")},
       resolvesOrFails(Boolean, "true once the file is written; missing folders are made"),
       run<&HostFunctions::files, &FileFunctions::writeTextFile>},
      {30004, "files", "extractFile",
       {required("sourceFile", "Missing sourceFile", "the entry's name after the app's folder, starting with /"),
        required("targetFile", "Missing targetFile", "taken as written; its folder must exist")},
       resolvesOrFails(Boolean, "true once the entry is copied to the target", {"File not found"}),
       run<&HostFunctions::files, &FileFunctions::extractFile>},

      {40001, "folders", "dirExists", {required("dirPath", "Missing dirPath", kPagePath)},
       resolves(Boolean, "true when a folder exists at the path"), run<&HostFunctions::files, &FileFunctions::dirExists>},
      {40002, "folders", "deleteDir", {required("dirPath", "Missing dirPath", kPagePath)},
       resolves(Boolean, "true when the folder and everything in it were deleted"),
       run<&HostFunctions::files, &FileFunctions::deleteDir>},
      {40003, "folders", "getTempDir", {}, resolves(String, "the user's temporary folder, ending with a separator"),
       run<&HostFunctions::files, &FileFunctions::getTempDir>},
      {40004, "folders", "getUserDocumentsDir", {}, resolves(String, "the user's documents folder, ending with a separator"),
       run<&HostFunctions::files, &FileFunctions::getUserDocumentsDir>},
      {40005, "folders", "getUserDesktopDir", {}, resolves(String, "the user's desktop folder, ending with a separator"),
       run<&HostFunctions::files, &FileFunctions::getUserDesktopDir>},
      {40006, "folders", "getAppExecutableDir", {}, resolves(String, "the program's folder, ending with a separator"),
       run<&HostFunctions::files, &FileFunctions::getAppExecutableDir>},
      {40007, "folders", "getAppDataDir", {},
       resolves(String, "the user's roaming application-data folder, ending with a separator"),
       run<&HostFunctions::files, &FileFunctions::getAppDataDir>},

      {50001, "app", "close", {}, resolves(None, "the application closes"), run<&HostFunctions::app, &AppFunctions::close>},
      {50002, "app", "inFullscreen", {}, resolves(Boolean, "true while in the full screen that enterFullscreen made"),
       run<&HostFunctions::app, &AppFunctions::inFullscreen>},
      {50003, "app", "enterFullscreen", {}, resolves(None, "the window becomes borderless and maximised"),
       run<&HostFunctions::app, &AppFunctions::enterFullscreen>},
      {50004, "app", "exitFullscreen", {},
       resolves(None, "the window returns to the normal state and the configured border"),
       run<&HostFunctions::app, &AppFunctions::exitFullscreen>},
      {50005, "app", "getArgs", {}, resolves(StringArray, "the program's path, then its command-line arguments"),
       run<&HostFunctions::app, &AppFunctions::getArgs>},

      {60001, "window", "getStyle", {}, oneOf(windowStyleNames(), "whether the window stays on top"),
       run<&HostFunctions::window, &WindowFunctions::getStyle>},
      {60002, "window", "setStyle", {word("style", R"("normal")", windowStyleNames(), "any other text: normal")},
       resolves(Boolean, "always true"), run<&HostFunctions::window, &WindowFunctions::setStyle>},
      {60003, "window", "getState", {}, oneOf(windowStateNames(), "the window's state"),
       run<&HostFunctions::window, &WindowFunctions::getState>},
      {60004, "window", "setState", {word("state", R"("normal")", windowStateNames(), "any other text changes nothing")},
       resolves(Boolean, "always true"), run<&HostFunctions::window, &WindowFunctions::setState>},
      {60005, "window", "getTitle", {}, resolves(String, "the window's caption"),
       run<&HostFunctions::window, &WindowFunctions::getTitle>},
      {60006, "window", "setTitle", {optional("title", R"("")")}, resolves(Boolean, "always true"),
       run<&HostFunctions::window, &WindowFunctions::setTitle>},
      {60007, "window", "getZoom", {},
       resolves(String, "the zoom factor (1 is 100 %) as decimal text with the user's decimal separator"),
       run<&HostFunctions::window, &WindowFunctions::getZoom>},
      {60008, "window", "setZoom",
       {{.name = "factor",
         .type = ArgumentType::Number,
         .note = "absent or not a number above zero: the zoom returns to 1 and the call resolves false"}},
       resolves(Boolean, "true when the factor was a number"), run<&HostFunctions::window, &WindowFunctions::setZoom>},
      {60009, "window", "getSize", {}, resolves(ResultType::Bounds, "the window's outer position and size"),
       run<&HostFunctions::window, &WindowFunctions::getSize>},
      {60010, "window", "setSize",
       {{.name = "top", .type = ArgumentType::Integer, .note = kCurrentValue},
        {.name = "left", .type = ArgumentType::Integer, .note = kCurrentValue},
        {.name = "width", .type = ArgumentType::Integer, .note = kCurrentValue},
        {.name = "height", .type = ArgumentType::Integer, .note = kCurrentValue}},
       resolves(Boolean, "always true"), run<&HostFunctions::window, &WindowFunctions::setSize>},
      {60011, "window", "getBorder", {}, oneOf(windowBorderNames(), "the window's border"),
       run<&HostFunctions::window, &WindowFunctions::getBorder>},
      {60012, "window", "setBorder",
       {word("border", R"("sizeable")", windowBorderNames(), "any other text changes nothing")},
       resolves(None, "the border changes"), run<&HostFunctions::window, &WindowFunctions::setBorder>},

      {70001, "shell", "execute",
       {required("filePath", "Missing filePath", "a document, program, folder or web address, passed on unchanged"),
        optional("arguments", R"("")", "the parameters of a program")},
       resolvesOrFails(Boolean, "true when the system accepted the request"),
       run<&HostFunctions::app, &AppFunctions::execute>},
      {70002, "shell", "explore", {required("filePath", "Missing filePath", "the item to show selected")},
       resolvesOrFails(Boolean, "true when the file manager was started on the item's folder"),
       run<&HostFunctions::app, &AppFunctions::explore>},
      {70003, "shell", "command",
       {required("command", "Missing command", "run by the system's command interpreter"),
        optional("workingDir", R"("")", "empty: the current folder"),
        optional("showWindow", "false", "only true (or the text true) shows the console window", ArgumentType::Boolean)},
       resolves(String, "everything the command wrote to its output and error streams"),
       run<&HostFunctions::app, &AppFunctions::command>},
      {70004, "shell", "windows", {}, resolves(StringArray, "the captions of the top-level windows that have one"),
       run<&HostFunctions::app, &AppFunctions::windows>},

      {80001, "themes", "getTheme", {}, resolves(String, "the active style's name; Windows is the system look"),
       run<&HostFunctions::themes, &ThemeFunctions::getTheme>},
      {80002, "themes", "getThemes", {}, resolves(StringArray, "every style's name, sorted"),
       run<&HostFunctions::themes, &ThemeFunctions::getThemes>},
      {80003, "themes", "setTheme", {optional("name", R"("")", "a style's name, any letter case")},
       resolves(Boolean, "true when the style of exactly that name is now active"),
       run<&HostFunctions::themes, &ThemeFunctions::setTheme>},

      {90001, "base64", "decodeToFile",
       {required("filePath", "Missing filePath", kPagePath),
        optional("contents", R"("")", "standard Base64; blanks and line breaks are skipped")},
       resolvesOrFails(Boolean, "true once the decoded bytes are written; missing folders are made"),
       run<&HostFunctions::files, &FileFunctions::decodeToFile>},

      {11001, "system", "logoff", {}, resolvesOrFails(Boolean, "true when the system accepted the request"),
       run<&HostFunctions::app, &AppFunctions::logoff>},
      {11002, "system", "reboot", {}, resolvesOrFails(Boolean, "true when the system accepted the request"),
       run<&HostFunctions::app, &AppFunctions::reboot>},
      {11003, "system", "shutdown", {}, resolvesOrFails(Boolean, "true when the system accepted the request"),
       run<&HostFunctions::app, &AppFunctions::shutdown>},
      {11004, "system", "notification",
       {optional("name", R"("")", "comes back with vimo.events.onNotificationClick"), optional("title", R"("")"),
        optional("body", R"("")")},
       resolves(Boolean, "true when the notification was shown; false where the system shows none"),
       run<&HostFunctions::app, &AppFunctions::notification>},

      {12001, "mainMenu", "setItems", menuItemsArguments(),
       resolves(Boolean, "true once the menu bar holds the items", {"Wrong menu items JSON", "Wrong menu item JSON"}),
       run<&HostFunctions::menus, &MenuFunctions::mainMenuSetItems>},
      {12002, "mainMenu", "updateItem", menuUpdateArguments(),
       resolves(Boolean, "true, also when no item has the id", {"Wrong item ID", "No menu items"}),
       run<&HostFunctions::menus, &MenuFunctions::mainMenuUpdateItem>},

      {13001, "registry", "writeValue",
       {required("key", "Missing registry key.", kRegistryKey), required("name", "Missing value name."),
        optional("value", R"("")")},
       resolves(Boolean, "true once written; false when the key cannot be opened or made"),
       run<&HostFunctions::registry, &RegistryFunctions::writeValue>},
      {13002, "registry", "readValue",
       {required("key", "Missing registry key.", kRegistryKey), required("name", "Missing value name.")},
       resolves(String, "the value's text; \"\" when the key or the value is missing or empty"),
       run<&HostFunctions::registry, &RegistryFunctions::readValue>},
      {13003, "registry", "valueExist",
       {required("key", "Missing registry key.", kRegistryKey), required("name", "Missing value name.")},
       resolves(Boolean, "true when the key holds a value of that name"),
       run<&HostFunctions::registry, &RegistryFunctions::valueExist>},
      {13004, "registry", "deleteValue",
       {required("key", "Missing registry key.", kRegistryKey), required("name", "Missing value name.")},
       resolves(Boolean, "true when the value was deleted"), run<&HostFunctions::registry, &RegistryFunctions::deleteValue>},
      {13005, "registry", "keyExist", {required("key", "Missing registry key.", kRegistryKey)},
       resolves(Boolean, "true when the key exists"), run<&HostFunctions::registry, &RegistryFunctions::keyExist>},
      {13006, "registry", "deleteKey", {required("key", "Missing registry key.", kRegistryKey)},
       resolves(Boolean, "true when the key existed and was deleted with everything below it"),
       run<&HostFunctions::registry, &RegistryFunctions::deleteKey>},

      {14001, "trayMenu", "showIcon", {}, resolves(Boolean, "always true"),
       run<&HostFunctions::menus, &MenuFunctions::trayMenuShowIcon>},
      {14002, "trayMenu", "hideIcon", {}, resolves(Boolean, "always true; the tray menu keeps its items"),
       run<&HostFunctions::menus, &MenuFunctions::trayMenuHideIcon>},
      {14003, "trayMenu", "setItems", menuItemsArguments(),
       resolves(Boolean, "true once the tray menu holds the items", {"Wrong menu items JSON", "Wrong menu item JSON"}),
       run<&HostFunctions::menus, &MenuFunctions::trayMenuSetItems>},
      {14004, "trayMenu", "updateItem", menuUpdateArguments(),
       resolves(Boolean, "true, also when no item has the id", {"Wrong item ID", "No menu items"}),
       run<&HostFunctions::menus, &MenuFunctions::trayMenuUpdateItem>},
  };
  return rows;
}

}  // namespace

std::string BridgeFunction::scriptPath() const {
  return group.empty() ? std::string(name) : std::string(group) + "." + std::string(name);
}

std::vector<std::string_view> BridgeFunction::rejections() const {
  std::vector<std::string_view> texts;
  for (const FunctionArgument& argument : arguments)
    if (argument.required()) texts.push_back(argument.missingText);
  texts.insert(texts.end(), result.rejections.begin(), result.rejections.end());
  return texts;
}

std::span<const BridgeFunction> bridgeFunctions() { return table(); }

const BridgeFunction* findBridgeFunction(std::int32_t number) {
  const std::vector<BridgeFunction>& rows = table();
  auto it = std::find_if(rows.begin(), rows.end(), [&](const BridgeFunction& f) { return f.number == number; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace lumarin
