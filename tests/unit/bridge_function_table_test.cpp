// The function table: every row reaches its own host function, the arguments a row lists are the
// ones its function reads (with the rejection texts and defaults the row gives), and the JSON
// written out for the page-side files is the committed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "core/bridge/function_table.h"
#include "core/bridge/json_value.h"
#include "core/bridge/ports/dialog_port.h"
#include "core/bridge/ports/file_system_port.h"
#include "core/bridge/ports/menu_port.h"
#include "core/bridge/ports/registry_port.h"
#include "core/bridge/ports/system_port.h"
#include "core/bridge/ports/window_port.h"
#include "core/styles/style_port.h"
#include "tests/unit/bridge_test_support.h"

namespace lumarin {
namespace {

using testing::BridgeHarness;

// Every port at once, each call logged with the values that tell calls apart.
class RecordingPorts : public DialogPort,
                       public FileSystemPort,
                       public SystemPort,
                       public WindowPort,
                       public RegistryPort,
                       public MenuPort,
                       public StylePort {
 public:
  FileDialogResult showOpenFileDialog(const FileDialogRequest& r) override { return fileDialog("open", r); }
  FileDialogResult showSaveFileDialog(const FileDialogRequest& r) override { return fileDialog("save", r); }
  std::optional<std::string> showFolderDialog(const FolderDialogRequest& r) override {
    record("folderDialog(" + r.title + ")");
    return std::nullopt;
  }

  bool fileExists(const std::string& path) override { return record("fileExists(" + path + ")"); }
  bool dirExists(const std::string& path) override { return record("dirExists(" + path + ")"); }
  bool deleteFile(const std::string& path) override { return record("deleteFile(" + path + ")"); }
  bool deleteFolderTree(const std::string& path) override { return record("deleteFolderTree(" + path + ")"); }
  bool createFolders(const std::string& path) override { return record("createFolders(" + path + ")"); }
  FileWriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, NewFileAccess) override {
    record("write(" + path + "," + std::to_string(bytes.size()) + ")");
    return {};
  }
  void removeStaleTemporaryFiles(const std::string&) override {}
  std::string knownFolder(KnownFolder folder) override {
    record("knownFolder(" + std::to_string(static_cast<int>(folder)) + ")");
    return "/known/";
  }

  ProcessCommandLine commandLine() const override {
    record("commandLine");
    return {"/app/app", std::nullopt, {"app"}};
  }
  SystemOutcome shellExecute(std::string_view path, std::string_view arguments) override {
    return {record("shellExecute(" + std::string(path) + "," + std::string(arguments) + ")"), ""};
  }
  SystemOutcome shellExplore(std::string_view path) override { return {record("shellExplore(" + std::string(path) + ")"), ""}; }
  std::string runCommand(std::string_view command, std::string_view dir, bool show) override {
    record("runCommand(" + std::string(command) + "," + std::string(dir) + "," + (show ? "shown" : "hidden") + ")");
    return "out";
  }
  std::string commandOutputToUtf8(std::string_view bytes) const override { return std::string(bytes); }
  std::vector<std::string> windowCaptions() const override {
    record("windowCaptions");
    return {"A"};
  }
  SystemOutcome endSession(SessionEnd how) override {
    return {record("endSession(" + std::to_string(static_cast<unsigned>(how)) + ")"), ""};
  }
  bool presentNotification(const Notification& n) override {
    return record("notification(" + n.name + "," + n.title + "," + n.body + ")");
  }

  bool stayOnTop() const override { return record("stayOnTop"), false; }
  void setStayOnTop(bool onTop) override { record(onTop ? "setStayOnTop(1)" : "setStayOnTop(0)"); }
  WindowState state() const override { return record("state"), WindowState::Normal; }
  void setState(WindowState s) override { record("setState(" + std::string(windowStateName(s)) + ")"); }
  void hide() override { record("hide"); }
  void showInFront() override { record("showInFront"); }
  std::string caption() const override { return record("caption"), "Title"; }
  void setCaption(std::string_view caption) override { record("setCaption(" + std::string(caption) + ")"); }
  WindowBounds bounds() const override { return record("bounds"), WindowBounds{1, 2, 3, 4}; }
  void setBounds(const WindowBounds& b) override {
    record("setBounds(" + std::to_string(b.top) + "," + std::to_string(b.left) + "," + std::to_string(b.width) + "," +
           std::to_string(b.height) + ")");
  }
  WindowBorder border() const override { return record("border"), WindowBorder::Sizeable; }
  void setBorder(WindowBorder b) override { record("setBorder(" + std::string(windowBorderName(b)) + ")"); }
  double zoomFactor() const override { return record("zoomFactor"), 1.5; }
  void setZoomFactor(double factor) override { record("setZoomFactor(" + std::to_string(factor) + ")"); }
  std::string decimalSeparator() const override { return "."; }
  void enterFullScreen() override { record("enterFullScreen"); }
  void leaveFullScreen(WindowBorder b) override { record("leaveFullScreen(" + std::string(windowBorderName(b)) + ")"); }

  WriteOutcome writeString(std::string_view key, std::string_view name, std::string_view value) override {
    record("writeString(" + std::string(key) + "," + std::string(name) + "," + std::string(value) + ")");
    return WriteOutcome::Written;
  }
  ReadResult readValue(std::string_view key, std::string_view name) override {
    record("readValue(" + std::string(key) + "," + std::string(name) + ")");
    return {ReadStatus::Text, "v"};
  }
  bool valueExists(std::string_view key, std::string_view name) override {
    return record("valueExists(" + std::string(key) + "," + std::string(name) + ")");
  }
  bool deleteValue(std::string_view key, std::string_view name) override {
    return record("deleteValue(" + std::string(key) + "," + std::string(name) + ")");
  }
  bool keyExists(std::string_view key) override { return record("keyExists(" + std::string(key) + ")"); }
  std::vector<std::string> subKeyNames(std::string_view key) override {
    record("subKeyNames(" + std::string(key) + ")");
    return {};
  }
  bool deleteEmptyKey(std::string_view key) override { return record("deleteEmptyKey(" + std::string(key) + ")"); }

  void attachMainMenu() override { record("attachMainMenu"); }
  void setMenuItems(MenuKind menu, const std::vector<MenuItem>& items) override {
    record(std::string("setMenuItems(") + kindName(menu) + "," + std::to_string(items.size()) + ")");
  }
  void updateMenuItem(MenuKind menu, const std::vector<std::size_t>&, const MenuItem&) override {
    record(std::string("updateMenuItem(") + kindName(menu) + ")");
  }
  void clearImages(MenuKind menu) override { record(std::string("clearImages(") + kindName(menu) + ")"); }
  bool addImage(MenuKind, int, const std::string&, std::span<const std::uint8_t>) override { return record("addImage"); }
  bool hasTrayIcon() const override { return record("hasTrayIcon"); }
  void setTrayIconVisible(bool visible) override { record(visible ? "setTrayIconVisible(1)" : "setTrayIconVisible(0)"); }
  std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path) override {
    record("readImageFile(" + path + ")");
    return std::nullopt;
  }

  std::string activeStyle() const override { return record("activeStyle"), "Windows"; }
  bool applyStyle(std::string_view name) override { return record("applyStyle(" + std::string(name) + ")"); }

  mutable std::vector<std::string> log;

 private:
  bool record(std::string entry) const {
    log.push_back(std::move(entry));
    return true;
  }
  FileDialogResult fileDialog(const char* kind, const FileDialogRequest& r) {
    record(std::string(kind) + "Dialog(" + r.title + "," + r.fileName + "," + std::to_string(r.fileTypes.size()) + "," +
           (r.overwritePrompt ? "prompt" : "no prompt") + ")");
    return {};
  }
  static const char* kindName(MenuKind menu) { return menu == MenuKind::Main ? "main" : "tray"; }
};

// A bridge over the recording ports; the program folder is /app/.
struct RecordingBridge {
  RecordingBridge() : h(context()) {}

  BridgeContext context() {
    BridgeContext c;
    c.AppExecutableDir = "/app/";
    c.pathStyle = PathStyle::Posix;
    c.OnAppCloseRequest = [this] { ports.log.push_back("closeRequest"); };
    c.dialogs = &ports;
    c.files = &ports;
    c.system = &ports;
    c.window = &ports;
    c.registry = &ports;
    c.menus = &ports;
    c.styles = &ports;
    return c;
  }

  MessageOutcome send(std::int32_t number, const std::string& dataJson) {
    return h.module.EdgeBrowserWebMessageReceived(
        R"({"id": )" + std::to_string(number) + R"(, "uuid": "abc", "data": )" + dataJson + "}", "file:///index.html");
  }

  // The last reply posted, or "" before any.
  std::string lastReply() const { return h.browser.posted.empty() ? std::string() : h.browser.posted.back(); }

  // What one call did: the port calls in order, then the reply ("-" for none).
  std::string observe(std::int32_t number, const std::string& dataJson) {
    ports.log.clear();
    const std::size_t replies = h.browser.posted.size();
    send(number, dataJson);
    std::string seen;
    for (const std::string& entry : ports.log) seen += entry + " ";
    const std::string prefix = R"({"uuid": "abc", )";
    if (h.browser.posted.size() == replies) return seen + "-";
    std::string reply = h.browser.posted.back();
    return seen + reply.substr(prefix.size(), reply.size() - prefix.size() - 1);
  }

  RecordingPorts ports;
  BridgeHarness h;
};

// A readable value for every argument name the table uses.
const std::map<std::string, std::string, std::less<>> kValidValues = {
    {"filePath", R"("f.txt")"}, {"dirPath", R"("d")"}, {"sourceFile", R"("/s")"}, {"targetFile", R"("t")"},
    {"contents", R"("QQ==")"}, {"arguments", R"("-a")"}, {"command", R"("c")"}, {"workingDir", R"("w")"},
    {"showWindow", "true"}, {"fileName", R"("n.txt")"}, {"title", R"("T")"}, {"fileTypes", R"("A|*.a;B|*.b")"},
    {"overwritePrompt", "true"}, {"style", R"("ontop")"}, {"state", R"("maximized")"}, {"factor", R"("2")"},
    {"top", "10"}, {"left", "20"}, {"width", "30"}, {"height", "40"}, {"border", R"("single")"}, {"name", R"("n")"},
    {"key", R"("k")"}, {"value", R"("v")"}, {"items", R"("[]")"}, {"id", R"("1")"}, {"caption", R"("c")"},
    {"enabled", R"("false")"}, {"image", R"("")"}, {"body", R"("b")"},
};

// A data object with the given members; named members are left out, or given the value as set.
std::string dataJson(const std::map<std::string, std::string, std::less<>>& members) {
  std::string json = "{";
  for (const auto& [name, value] : members) json += (json.size() > 1 ? ", \"" : "\"") + name + "\": " + value;
  return json + "}";
}

std::map<std::string, std::string, std::less<>> argumentsOf(const BridgeFunction& function) {
  std::map<std::string, std::string, std::less<>> members;
  for (const FunctionArgument& argument : function.arguments)
    members[std::string(argument.name)] = kValidValues.find(argument.name)->second;
  return members;
}

TEST(BridgeFunctionTable, RowsAreWellFormed) {
  std::set<std::int32_t> numbers;
  std::set<std::string> paths;
  for (const BridgeFunction& f : bridgeFunctions()) {
    const std::string path = f.scriptPath();
    EXPECT_TRUE(numbers.insert(f.number).second) << f.number;
    EXPECT_TRUE(paths.insert(path).second) << path;
    EXPECT_NE(f.handler, nullptr) << path;
    EXPECT_FALSE(f.name.empty()) << f.number;
    EXPECT_FALSE(f.result.meaning.empty()) << path;
    std::set<std::string_view> names;
    for (const FunctionArgument& a : f.arguments) {
      EXPECT_TRUE(names.insert(a.name).second) << path << " " << a.name;
      EXPECT_TRUE(kValidValues.contains(a.name)) << path << " " << a.name;
      if (a.required()) {
        EXPECT_TRUE(a.defaultJson.empty()) << path << " " << a.name;
        continue;
      }
      if (a.defaultJson.empty()) {
        EXPECT_FALSE(a.note.empty()) << path << " " << a.name << ": tells what absent means";
        continue;
      }
      std::optional<JsonValue> value = parseJson(a.defaultJson);
      ASSERT_TRUE(value) << path << " " << a.name;
      const JsonValue::Kind kind = a.type == ArgumentType::Boolean ? JsonValue::Kind::Boolean : JsonValue::Kind::String;
      EXPECT_EQ(value->kind(), kind) << path << " " << a.name;
      if (!a.values.empty()) {
        EXPECT_NE(std::find(a.values.begin(), a.values.end(), value->text()), a.values.end()) << path << " " << a.name;
      }
    }
  }
}

// Each row's call, with every argument readable, leaves its own trace: the port calls it makes and
// its reply. The traces differ pairwise, so two rows with swapped handlers fail here.
TEST(BridgeFunctionTable, EveryRowReachesItsOwnFunction) {
  const std::map<std::int32_t, std::string> expected = {
      {10001, R"("success": true, "result": "2023.21")"},
      {10002, R"("success": true, "result": true)"},
      {20001, R"(openDialog(T,n.txt,2,no prompt) "success": true, "result": "")"},
      {20002, R"(saveDialog(T,n.txt,2,prompt) "success": true, "result": "")"},
      {20003, R"(folderDialog(T) "success": true, "result": "")"},
      {30001, R"(fileExists(/app/f.txt) "success": true, "result": true)"},
      {30002, R"(deleteFile(/app/f.txt) "success": true, "result": true)"},
      {30003, R"(createFolders(/app/) write(/app/f.txt,9) "success": true, "result": true)"},
      {30004, R"("success": false, "result": "File not found")"},
      {40001, R"(dirExists(/app/d) "success": true, "result": true)"},
      {40002, R"(dirExists(/app/d) deleteFolderTree(/app/d) "success": true, "result": true)"},
      {40003, R"(knownFolder(0) "success": true, "result": "\/known\/")"},
      {40004, R"(knownFolder(1) "success": true, "result": "\/known\/")"},
      {40005, R"(knownFolder(2) "success": true, "result": "\/known\/")"},
      {40006, R"("success": true, "result": "\/app\/")"},
      {40007, R"(knownFolder(3) "success": true, "result": "\/known\/")"},
      {50001, "closeRequest -"},
      {50002, R"("success": true, "result": false)"},
      {50003, "enterFullScreen -"},
      {50004, "-"},
      {50005, R"(commandLine "success": true, "result": ["\/app\/app"])"},
      {60001, R"(stayOnTop "success": true, "result": "normal")"},
      {60002, R"(setStayOnTop(1) "success": true, "result": true)"},
      {60003, R"(state "success": true, "result": "normal")"},
      {60004, R"(setState(maximized) "success": true, "result": true)"},
      {60005, R"(caption "success": true, "result": "Title")"},
      {60006, R"(setCaption(T) "success": true, "result": true)"},
      {60007, R"(zoomFactor "success": true, "result": "1.5")"},
      {60008, R"(setZoomFactor(2.000000) "success": true, "result": true)"},
      {60009, R"(bounds "success": true, "result": {"top": 1, "left": 2, "width": 3, "height": 4})"},
      {60010, R"(bounds setBounds(10,20,30,40) "success": true, "result": true)"},
      {60011, R"(border "success": true, "result": "sizeable")"},
      {60012, "setBorder(single) -"},
      {70001, R"(shellExecute(f.txt,-a) "success": true, "result": true)"},
      {70002, R"(shellExplore(f.txt) "success": true, "result": true)"},
      {70003, R"(runCommand(c,w,shown) "success": true, "result": "out")"},
      {70004, R"(windowCaptions "success": true, "result": ["A"])"},
      {80001, R"(activeStyle "success": true, "result": "Windows")"},
      {80002, R"("success": true, "result": ["Amakrits","Amethyst Kamri",)"},
      {80003, R"(activeStyle "success": true, "result": false)"},
      {90001, R"(createFolders(/app/) write(/app/f.txt,1) "success": true, "result": true)"},
      {11001, R"(endSession(4) "success": true, "result": true)"},
      {11002, R"(endSession(6) "success": true, "result": true)"},
      {11003, R"(endSession(5) "success": true, "result": true)"},
      {11004, R"(notification(n,T,b) "success": true, "result": true)"},
      {12001, R"(attachMainMenu setMenuItems(main,0) clearImages(main) setMenuItems(main,0) "success": true, "result": true)"},
      {12002, R"("success": false, "result": "No menu items")"},
      {13001, R"(writeString(k,n,v) "success": true, "result": true)"},
      {13002, R"(readValue(k,n) "success": true, "result": "v")"},
      {13003, R"(valueExists(k,n) "success": true, "result": true)"},
      {13004, R"(deleteValue(k,n) "success": true, "result": true)"},
      {13005, R"(keyExists(k) "success": true, "result": true)"},
      {13006, R"(keyExists(k) subKeyNames(k) deleteEmptyKey(k) "success": true, "result": true)"},
      {14001, R"(hasTrayIcon setTrayIconVisible(1) "success": true, "result": true)"},
      {14002, R"(hasTrayIcon setTrayIconVisible(0) "success": true, "result": true)"},
      {14003, R"(hasTrayIcon setMenuItems(tray,0) clearImages(tray) setMenuItems(tray,0) "success": true, "result": true)"},
      {14004, R"(hasTrayIcon "success": false, "result": "No menu items")"},
  };
  std::set<std::string> distinct;
  for (const auto& [number, trace] : expected) EXPECT_TRUE(distinct.insert(trace).second) << trace;

  std::set<std::int32_t> seen;
  for (const BridgeFunction& f : bridgeFunctions()) {
    ASSERT_TRUE(expected.contains(f.number)) << f.number;
    seen.insert(f.number);
    RecordingBridge bridge;
    std::string trace = bridge.observe(f.number, dataJson(argumentsOf(f)));
    // The style list itself is checked with the theme functions: here its start is enough.
    if (f.number == 80002) trace.resize(std::min(trace.size(), expected.at(f.number).size()));
    EXPECT_EQ(trace, expected.at(f.number)) << f.scriptPath();
  }
  EXPECT_EQ(seen.size(), expected.size());
}

// An object where a text is expected ends a call without a reply (ArgumentError). Put in place of
// one listed argument, it shows the function reads that argument; put in place of every name the
// table uses but this row does not list, it shows the function reads nothing else.
TEST(BridgeFunctionTable, EachFunctionReadsTheArgumentsItsRowLists) {
  for (const BridgeFunction& f : bridgeFunctions()) {
    if (!f.takesArguments()) continue;
    const auto valid = argumentsOf(f);

    auto others = valid;
    for (const auto& [name, value] : kValidValues)
      if (!valid.contains(name)) others[name] = "{}";
    RecordingBridge unlisted;
    EXPECT_NE(unlisted.send(f.number, dataJson(others)), MessageOutcome::ArgumentError) << f.scriptPath();

    for (const FunctionArgument& a : f.arguments) {
      auto poisoned = valid;
      poisoned[std::string(a.name)] = "{}";
      RecordingBridge bridge;
      EXPECT_EQ(bridge.send(f.number, dataJson(poisoned)), MessageOutcome::ArgumentError) << f.scriptPath() << " " << a.name;
    }
  }
}

// Leaving out a required argument rejects the call with the row's text; giving an optional one
// its row's default does what leaving it out does.
TEST(BridgeFunctionTable, MissingTextsAndDefaultsAreTheFunctions) {
  for (const BridgeFunction& f : bridgeFunctions()) {
    for (const FunctionArgument& a : f.arguments) {
      auto without = argumentsOf(f);
      without.erase(std::string(a.name));
      RecordingBridge absent;
      const std::string absentTrace = absent.observe(f.number, dataJson(without));
      if (a.required()) {
        EXPECT_EQ(absent.lastReply(), BridgeHarness::rejected("\"" + std::string(a.missingText) + "\""))
            << f.scriptPath() << " " << a.name;
        auto empty = argumentsOf(f);
        empty[std::string(a.name)] = R"("")";
        RecordingBridge blank;
        blank.observe(f.number, dataJson(empty));
        EXPECT_EQ(blank.lastReply(), absent.lastReply()) << f.scriptPath() << " " << a.name;
      } else if (!a.defaultJson.empty()) {
        auto given = argumentsOf(f);
        given[std::string(a.name)] = std::string(a.defaultJson);
        RecordingBridge explicitDefault;
        EXPECT_EQ(explicitDefault.observe(f.number, dataJson(given)), absentTrace) << f.scriptPath() << " " << a.name;
        given[std::string(a.name)] = "null";
        RecordingBridge null;
        EXPECT_EQ(null.observe(f.number, dataJson(given)), absentTrace) << f.scriptPath() << " " << a.name;
      }
    }
  }
}

TEST(BridgeFunctionTable, WrittenOutAsTheCommittedJson) {
  std::ifstream in(std::string(LUMARIN_SOURCE_DIR) + "/docs/BRIDGE_API.json", std::ios::binary);
  const std::string committed((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(committed == bridgeFunctionsJson())
      << "docs/BRIDGE_API.json is stale: run `cmake --build <build folder> --target bridge_docs`";
}

}  // namespace
}  // namespace lumarin
