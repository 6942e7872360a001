// The registry store on Linux: names as the registry compares them, branches, a store shared by
// several copies, and a store that cannot be used.
#include "platform/linux/registry_port.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/unit/bridge_test_support.h"

namespace lumarin {
namespace {

namespace fs = std::filesystem;
using Status = RegistryPort::ReadStatus;
using Write = RegistryPort::WriteOutcome;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class RegistryPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumarin-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string store() const { return dir_ / "registry.sqlite"; }
  fs::path dir_;
};

// The bridge over the port alone.
testing::BridgeHarness bridgeOver(RegistryPort& port) {
  BridgeContext context;
  context.registry = &port;
  return testing::BridgeHarness(std::move(context));
}

TEST_F(RegistryPortTest, KeyAndValueNamesIgnoreLetterCaseAndKeysKeepTheirFirstSpelling) {
  LinuxRegistryPort port(store());
  ASSERT_EQ(port.writeString("Software\\Caf\xC3\xA9\\App", "Colour", "blue"), Write::Written);
  ASSERT_EQ(port.writeString("SOFTWARE\\CAF\xC3\x89\\app\\Sub", "x", ""), Write::Written);

  const struct {
    std::string key, name;
    Status status;
    std::string text;
  } reads[] = {
      {"Software\\Caf\xC3\xA9\\App", "Colour", Status::Text, "blue"},
      {"software\\caf\xC3\xA9\\APP", "COLOUR", Status::Text, "blue"},
      {"SOFTWARE\\CAF\xC3\x89\\APP\\SUB", "X", Status::Empty, ""},
      {"Software\\Cafe\\App", "Colour", Status::KeyUnavailable, ""},  // é is not e
      {"Software\\Caf\xC3\xA9\\App", "Color", Status::NoValue, ""},
      {"Software\\\\App", "Colour", Status::KeyUnavailable, ""},       // an empty part names nothing
  };
  for (const auto& r : reads) {
    RegistryPort::ReadResult got = port.readValue(r.key, r.name);
    EXPECT_EQ(got.status, r.status) << r.key << " " << r.name;
    EXPECT_EQ(got.text, r.text) << r.key << " " << r.name;
  }
  EXPECT_EQ(port.subKeyNames("software"), std::vector<std::string>{"Caf\xC3\xA9"});
  EXPECT_EQ(port.subKeyNames("SOFTWARE\\caf\xC3\xA9\\APP"), std::vector<std::string>{"Sub"});

  // A value keeps its data exactly, NULs included; writing again replaces it under any spelling.
  const std::string withNul("a\0b", 3);
  ASSERT_EQ(port.writeString("software\\caf\xC3\xA9\\app", "colour", withNul), Write::Written);
  EXPECT_EQ(port.readValue("Software\\Caf\xC3\xA9\\App", "Colour").text, withNul);
  EXPECT_TRUE(port.deleteValue("SOFTWARE\\CAF\xC3\x89\\APP", "COLOUR"));
  EXPECT_FALSE(port.deleteValue("SOFTWARE\\CAF\xC3\x89\\APP", "COLOUR"));
  EXPECT_FALSE(port.valueExists("Software\\Caf\xC3\xA9\\App", "Colour"));
  EXPECT_TRUE(port.keyExists("Software\\Caf\xC3\xA9\\App"));
}

TEST_F(RegistryPortTest, DeleteKeyRemovesTheWholeBranchWithItsValuesAndNothingBeside) {
  LinuxRegistryPort port(store());
  for (const char* key : {"S\\A", "S\\A\\B", "S\\A\\B\\C", "S\\A\\D", "S\\AB", "S\\Z"})
    ASSERT_EQ(port.writeString(key, "v", key), Write::Written) << key;
  EXPECT_FALSE(port.deleteEmptyKey("s\\a"));  // it has sub-keys

  testing::BridgeHarness bridge = bridgeOver(port);
  EXPECT_EQ(bridge.call(13006, R"({"key": "s\\a"})"), bridge.resolved("true"));
  EXPECT_EQ(bridge.call(13006, R"({"key": "s\\a"})"), bridge.resolved("false"));
  for (const char* key : {"S\\A", "S\\A\\B", "S\\A\\B\\C", "S\\A\\D"}) EXPECT_FALSE(port.keyExists(key)) << key;
  for (const char* key : {"S", "S\\AB", "S\\Z"}) EXPECT_TRUE(port.keyExists(key)) << key;
  EXPECT_EQ(port.readValue("S\\AB", "v").text, "S\\AB");

  // Nothing of the deleted branch comes back with a new key of the same name.
  ASSERT_EQ(port.writeString("S\\A", "w", "new"), Write::Written);
  EXPECT_FALSE(port.valueExists("S\\A", "v"));
  EXPECT_TRUE(port.subKeyNames("S\\A").empty());
}

TEST_F(RegistryPortTest, CopiesOfTheAppShareTheStoreWhileTheyWrite) {
  // Two processes, each with its own connection, write 200 values at once; none is lost and each
  // sees the other's at once.
  constexpr int kWrites = 200;
  auto writer = [&](const char* who) {
    LinuxRegistryPort port(store());
    for (int i = 0; i < kWrites; ++i)
      if (port.writeString(std::string("Shared\\") + who, std::to_string(i), std::to_string(i * 7)) != Write::Written)
        return false;
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(writer("child") ? 0 : 1);
  const bool parentWrote = writer("parent");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(parentWrote);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  LinuxRegistryPort reader(store());
  for (const char* who : {"parent", "child"})
    for (int i = 0; i < kWrites; ++i)
      ASSERT_EQ(reader.readValue(std::string("shared\\") + who, std::to_string(i)).text, std::to_string(i * 7)) << who << i;
}

TEST_F(RegistryPortTest, AStoreThatCannotBeUsedAnswersFalseAndIsLeftAsItWas) {
  // Not a database, a folder that does not exist, and a store written by a later version.
  const std::string garbage = "not a database, but the user's own file\n";
  std::ofstream(dir_ / "garbage") << garbage;
  {
    LinuxRegistryPort later(dir_ / "later");
    ASSERT_EQ(later.writeString("K", "v", "kept"), Write::Written);
  }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "later").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  for (const fs::path& path : {dir_ / "garbage", dir_ / "missing" / "registry.sqlite", dir_ / "later"}) {
    LinuxRegistryPort port(path);
    testing::BridgeHarness bridge = bridgeOver(port);
    EXPECT_EQ(bridge.call(13001, R"({"key": "K", "name": "v", "value": "x"})"), bridge.resolved("false")) << path;
    EXPECT_EQ(bridge.call(13002, R"({"key": "K", "name": "v"})"), bridge.resolved("\"\"")) << path;
    EXPECT_EQ(bridge.call(13005, R"({"key": "K"})"), bridge.resolved("false")) << path;
    EXPECT_EQ(bridge.call(13006, R"({"key": "K"})"), bridge.resolved("false")) << path;
  }
  EXPECT_EQ(readFile(dir_ / "garbage"), garbage);
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  // Set back to this version's format, the later store still holds its value.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "later").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(LinuxRegistryPort(dir_ / "later").readValue("K", "v").text, "kept");
}

}  // namespace
}  // namespace lumarin
