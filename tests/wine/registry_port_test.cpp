// The registry port against the real current-user registry (under Wine in the tests).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "platform/windows/registry_port.h"

namespace lumarin {
namespace {

constexpr char kRoot[] = "Software\\LumarinRegistryPortTest";

class RegistryPortTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\LumarinRegistryPortTest"); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\LumarinRegistryPortTest"); }
  static std::string key(const std::string& below) { return std::string(kRoot) + "\\" + below; }
  WindowsRegistryPort port_;
};

TEST_F(RegistryPortTest, StringsRoundTripAndReplaceOtherTypes) {
  using Status = RegistryPort::ReadStatus;
  ASSERT_EQ(port_.writeString(key("a\\b"), "name", "caf\xC3\xA9 \xE2\x82\xAC"), RegistryPort::WriteOutcome::Written);
  auto read = port_.readValue(key("a\\b"), "name");
  EXPECT_EQ(read.status, Status::Text);
  EXPECT_EQ(read.text, "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(port_.readValue(key("a\\b"), "other").status, Status::NoValue);
  EXPECT_EQ(port_.readValue(key("missing"), "name").status, Status::KeyUnavailable);

  // A value of another type reads as not text, until a string replaces it.
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\LumarinRegistryPortTest\\a\\b", 0, KEY_SET_VALUE, &opened), ERROR_SUCCESS);
  const DWORD number = 7;
  RegSetValueExW(opened, L"number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  // Binary data of no bytes: empty, whatever the type.
  RegSetValueExW(opened, L"nothing", 0, REG_BINARY, nullptr, 0);
  RegCloseKey(opened);
  EXPECT_EQ(port_.readValue(key("a\\b"), "number").status, Status::NotText);
  EXPECT_EQ(port_.readValue(key("a\\b"), "nothing").status, Status::Empty);
  ASSERT_EQ(port_.writeString(key("a\\b"), "number", ""), RegistryPort::WriteOutcome::Written);
  read = port_.readValue(key("a\\b"), "number");
  EXPECT_EQ(read.status, Status::Text);
  EXPECT_EQ(read.text, "");
}

TEST_F(RegistryPortTest, ValuesKeysAndDeletion) {
  ASSERT_EQ(port_.writeString(key("p\\c1"), "v", "1"), RegistryPort::WriteOutcome::Written);
  ASSERT_EQ(port_.writeString(key("p\\c2"), "v", "2"), RegistryPort::WriteOutcome::Written);

  EXPECT_TRUE(port_.valueExists(key("p\\c1"), "v"));
  EXPECT_FALSE(port_.valueExists(key("p\\c1"), "w"));
  EXPECT_TRUE(port_.deleteValue(key("p\\c1"), "v"));
  EXPECT_FALSE(port_.deleteValue(key("p\\c1"), "v"));
  EXPECT_FALSE(port_.valueExists(key("p\\c1"), "v"));

  EXPECT_TRUE(port_.keyExists(key("p")));
  EXPECT_FALSE(port_.keyExists(key("q")));
  auto names = port_.subKeyNames(key("p"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"c1", "c2"}));
  EXPECT_TRUE(port_.subKeyNames(key("q")).empty());

  EXPECT_FALSE(port_.deleteEmptyKey(key("p")));  // has sub-keys
  EXPECT_TRUE(port_.deleteEmptyKey(key("p\\c1")));
  EXPECT_TRUE(port_.deleteEmptyKey(key("p\\c2")));
  EXPECT_TRUE(port_.deleteEmptyKey(key("p")));
  EXPECT_FALSE(port_.keyExists(key("p")));
}

}  // namespace
}  // namespace lumarin
