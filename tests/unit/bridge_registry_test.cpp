#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/bridge/ports/registry_port.h"
#include "tests/unit/bridge_test_support.h"

namespace lumarin {
namespace {

using testing::BridgeHarness;

// An in-memory tree of keys, each with its values; every key the port is asked about is logged.
class FakeRegistry : public RegistryPort {
 public:
  struct Value {
    bool text = true;
    std::string data;
  };

  WriteOutcome writeString(std::string_view key, std::string_view name, std::string_view value) override {
    touch(key);
    if (refuseKeys.count(std::string(key))) return WriteOutcome::KeyUnavailable;
    if (failWrites) return WriteOutcome::Failed;
    std::string path;
    for (std::string_view rest = key; !rest.empty();) {
      std::size_t sep = rest.find('\\');
      path += (path.empty() ? "" : "\\") + std::string(rest.substr(0, sep));
      keys[path];
      rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    }
    keys[std::string(key)][std::string(name)] = Value{true, std::string(value)};
    return WriteOutcome::Written;
  }
  ReadResult readValue(std::string_view key, std::string_view name) override {
    touch(key);
    auto k = keys.find(std::string(key));
    if (k == keys.end()) return {ReadStatus::KeyUnavailable, ""};
    auto v = k->second.find(std::string(name));
    if (v == k->second.end()) return {ReadStatus::NoValue, ""};
    if (v->second.data.empty()) return {ReadStatus::Empty, ""};
    return {v->second.text ? ReadStatus::Text : ReadStatus::NotText, v->second.data};
  }
  bool valueExists(std::string_view key, std::string_view name) override {
    touch(key);
    auto k = keys.find(std::string(key));
    return k != keys.end() && k->second.count(std::string(name));
  }
  bool deleteValue(std::string_view key, std::string_view name) override {
    touch(key);
    auto k = keys.find(std::string(key));
    return k != keys.end() && k->second.erase(std::string(name)) == 1;
  }
  bool keyExists(std::string_view key) override {
    touch(key);
    return keys.count(std::string(key)) == 1;
  }
  std::vector<std::string> subKeyNames(std::string_view key) override {
    touch(key);
    std::vector<std::string> names;
    std::string prefix = std::string(key) + '\\';
    for (const auto& [path, values] : keys)
      if (path.starts_with(prefix) && path.find('\\', prefix.size()) == std::string::npos)
        names.push_back(path.substr(prefix.size()));
    return names;
  }
  bool deleteEmptyKey(std::string_view key) override {
    touch(key);
    if (!subKeyNames(key).empty()) return false;
    return keys.erase(std::string(key)) == 1;
  }

  std::map<std::string, std::map<std::string, Value>> keys;
  std::set<std::string> refuseKeys;
  bool failWrites = false;
  std::vector<std::string> touched;

 private:
  void touch(std::string_view key) { touched.emplace_back(key); }
};

class BridgeRegistry : public ::testing::Test {
 protected:
  BridgeContext context() {
    BridgeContext c;
    c.registry = &registry;
    return c;
  }
  FakeRegistry registry;
  BridgeHarness h{context()};
};

const std::string kTrue = BridgeHarness::resolved("true");
const std::string kFalse = BridgeHarness::resolved("false");
const std::string kEmpty = BridgeHarness::resolved(R"("")");

TEST_F(BridgeRegistry, WriteCreatesParentsAndReadsBack) {
  EXPECT_EQ(h.call(13001, R"({"key": "Software\\Vendor\\App", "name": "Greeting", "value": "Grüße \"hi\""})"), kTrue);
  EXPECT_TRUE(registry.keys.count(R"(Software\Vendor)"));
  EXPECT_EQ(h.call(13002, R"({"key": "Software\\Vendor\\App", "name": "Greeting"})"),
            BridgeHarness::resolved(R"("Grüße \"hi\"")"));
  EXPECT_EQ(h.call(13003, R"({"key": "Software\\Vendor\\App", "name": "Greeting"})"), kTrue);
  EXPECT_EQ(h.call(13005, R"({"key": "Software\\Vendor"})"), kTrue);
  // A leading backslash names the same key.
  EXPECT_EQ(h.call(13002, R"({"key": "\\Software\\Vendor\\App", "name": "Greeting"})"),
            BridgeHarness::resolved(R"("Grüße \"hi\"")"));
}

TEST_F(BridgeRegistry, EmptyAndMissingValuesReadAlikeButExistDiffers) {
  EXPECT_EQ(h.call(13001, R"({"key": "K", "name": "blank"})"), kTrue);
  EXPECT_EQ(h.call(13001, R"({"key": "K", "name": "null", "value": null})"), kTrue);
  EXPECT_EQ(registry.keys["K"]["null"].data, "");
  EXPECT_EQ(h.call(13002, R"({"key": "K", "name": "blank"})"), kEmpty);
  EXPECT_EQ(h.call(13002, R"({"key": "K", "name": "absent"})"), kEmpty);
  EXPECT_EQ(h.call(13002, R"({"key": "NoSuchKey", "name": "blank"})"), kEmpty);
  EXPECT_EQ(h.call(13003, R"({"key": "K", "name": "blank"})"), kTrue);
  EXPECT_EQ(h.call(13003, R"({"key": "K", "name": "absent"})"), kFalse);
  EXPECT_EQ(h.call(13003, R"({"key": "NoSuchKey", "name": "blank"})"), kFalse);
}

TEST_F(BridgeRegistry, ReadStopsAtFirstNul) {
  EXPECT_EQ(h.call(13001, R"({"key": "K", "name": "n", "value": "before\u0000after"})"), kTrue);
  EXPECT_EQ(registry.keys["K"]["n"].data, std::string("before\0after", 12));
  EXPECT_EQ(h.call(13002, R"({"key": "K", "name": "n"})"), BridgeHarness::resolved(R"("before")"));
}

TEST_F(BridgeRegistry, DeleteValueReportsWhetherItWasThere) {
  h.call(13001, R"({"key": "K", "name": "n", "value": "v"})");
  EXPECT_EQ(h.call(13004, R"({"key": "K", "name": "n"})"), kTrue);
  EXPECT_EQ(h.call(13004, R"({"key": "K", "name": "n"})"), kFalse);
  EXPECT_EQ(h.call(13004, R"({"key": "Other", "name": "n"})"), kFalse);
  EXPECT_EQ(h.call(13005, R"({"key": "K"})"), kTrue) << "the key stays";
}

TEST_F(BridgeRegistry, DeleteKeyRemovesTheWholeBranchOnce) {
  h.call(13001, R"({"key": "App\\A\\Deep", "name": "n", "value": "1"})");
  h.call(13001, R"({"key": "App\\B", "name": "n", "value": "2"})");
  h.call(13001, R"({"key": "Apple", "name": "n", "value": "3"})");
  EXPECT_EQ(h.call(13006, R"({"key": "App\\"})"), kTrue);
  EXPECT_EQ(h.call(13005, R"({"key": "App"})"), kFalse);
  EXPECT_EQ(h.call(13005, R"({"key": "App\\A\\Deep"})"), kFalse);
  EXPECT_EQ(h.call(13005, R"({"key": "Apple"})"), kTrue) << "a sibling with a longer name stays";
  EXPECT_EQ(h.call(13006, R"({"key": "App"})"), kFalse);
}

TEST_F(BridgeRegistry, MissingKeyOrNameIsRejected) {
  const std::string noKey = BridgeHarness::rejected(R"("Missing registry key.")");
  const std::string noName = BridgeHarness::rejected(R"("Missing value name.")");
  for (int number : {13001, 13002, 13003, 13004, 13005, 13006}) {
    EXPECT_EQ(h.call(number, "{}"), noKey) << number;
    EXPECT_EQ(h.call(number, R"({"key": "", "name": "n"})"), noKey) << number;
    EXPECT_EQ(h.call(number, R"({"key": null, "name": "n"})"), noKey) << number;
  }
  for (int number : {13001, 13002, 13003, 13004}) {
    EXPECT_EQ(h.call(number, R"({"key": "K"})"), noName) << number;
    EXPECT_EQ(h.call(number, R"({"key": "K", "name": ""})"), noName) << number;
  }
  EXPECT_TRUE(registry.touched.empty());
  // Key-only functions ignore a name.
  EXPECT_EQ(h.call(13005, R"({"key": "K", "name": "n"})"), kFalse);
  EXPECT_EQ(h.call(13006, R"({"key": "K", "name": "n"})"), kFalse);
}

// A key made only of backslashes would be the user's whole registry: refused, nothing touched.
TEST_F(BridgeRegistry, RootItselfIsNeverAddressed) {
  h.call(13001, R"({"key": "Software\\Keep", "name": "n", "value": "v"})");
  registry.touched.clear();
  const std::string noKey = BridgeHarness::rejected(R"("Missing registry key.")");
  for (const char* data : {R"({"key": "\\"})", R"({"key": "\\\\", "name": "n"})"}) {
    for (int number : {13001, 13002, 13003, 13004, 13005, 13006}) EXPECT_EQ(h.call(number, data), noKey) << number << data;
  }
  EXPECT_TRUE(registry.touched.empty());
  EXPECT_TRUE(registry.keys.count(R"(Software\Keep)"));
}

// Cut at the NUL, these would name another key or value; they name nothing instead.
TEST_F(BridgeRegistry, NulInKeyOrNameNamesNothing) {
  h.call(13001, R"({"key": "Software", "name": "n", "value": "v"})");
  registry.touched.clear();
  EXPECT_EQ(h.call(13006, R"({"key": "Software\u0000x"})"), kFalse);
  EXPECT_EQ(h.call(13005, R"({"key": "Software\u0000x"})"), kFalse);
  EXPECT_EQ(h.call(13004, R"({"key": "Software", "name": "n\u0000x"})"), kFalse);
  EXPECT_EQ(h.call(13003, R"({"key": "Software", "name": "n\u0000x"})"), kFalse);
  EXPECT_EQ(h.call(13002, R"({"key": "Software", "name": "n\u0000x"})"), kEmpty);
  EXPECT_EQ(h.call(13001, R"({"key": "Software\u0000x", "name": "n", "value": "w"})"), kFalse);
  EXPECT_TRUE(registry.touched.empty());
  EXPECT_EQ(registry.keys["Software"]["n"].data, "v");
}

TEST_F(BridgeRegistry, PlatformFailures) {
  registry.refuseKeys.insert("Locked");
  EXPECT_EQ(h.call(13001, R"({"key": "Locked", "name": "n", "value": "v"})"), kFalse);

  // A value that is not a string, or a store that fails, ends the call without a reply.
  registry.keys["K"]["dword"] = FakeRegistry::Value{false, "\x01"};
  EXPECT_EQ(h.call(13002, R"({"key": "K", "name": "dword"})"), "");
  EXPECT_EQ(h.call(13003, R"({"key": "K", "name": "dword"})"), kTrue);
  // Empty data reads as the empty text whatever the value's type.
  registry.keys["K"]["none"] = FakeRegistry::Value{false, ""};
  EXPECT_EQ(h.call(13002, R"({"key": "K", "name": "none"})"), kEmpty);
  registry.failWrites = true;
  EXPECT_EQ(h.call(13001, R"({"key": "K", "name": "n", "value": "v"})"), "");
  EXPECT_EQ(h.call(13001, R"({"key": "K", "name": "n", "value": {}})"), "");
}

TEST(BridgeRegistryPort, NoRegistryPortNoReply) {
  BridgeHarness h;
  for (int number : {13001, 13002, 13003, 13004, 13005, 13006}) EXPECT_EQ(h.call(number, "{}"), "") << number;
}

}  // namespace
}  // namespace lumarin
