#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages/message_dialogs.h"
#include "core/settings/ini_store.h"
#include "core/startup/startup_gates.h"

namespace lumarin {
namespace {

IniStore settingsOf(const std::string& appLines) {
  IniStore store;
  store.loadFromText("[App]\nID=com.x.app\n" + appLines);
  return store;
}

TEST(StartupGates, PasswordAskedUnlessEmptyOrFirstArgumentIsAppId) {
  const IniStore withPassword = settingsOf("Password=Secret\n");
  const IniStore without = settingsOf("");
  const LaunchArgs none = classifyLaunch({}, "com.x.app", "index.html");
  const LaunchArgs other = classifyLaunch({"--x", "y"}, "com.x.app", "index.html");
  const LaunchArgs idOnly = classifyLaunch({"com.x.app"}, "com.x.app", "index.html");
  const LaunchArgs child = classifyLaunch({"com.x.app", "file:///b.html"}, "com.x.app", "index.html");

  EXPECT_EQ(passwordToAsk(withPassword, none), "Secret");
  EXPECT_EQ(passwordToAsk(withPassword, other), "Secret");
  EXPECT_EQ(passwordToAsk(withPassword, idOnly), std::nullopt);
  EXPECT_EQ(passwordToAsk(withPassword, child), std::nullopt);
  EXPECT_EQ(passwordToAsk(without, none), std::nullopt);
}

TEST(StartupGates, OnlyTheChildFormPassesARunningInstance) {
  EXPECT_TRUE(usesInstanceGate(settingsOf("")));
  EXPECT_TRUE(usesInstanceGate(settingsOf("AllowInstances=0\n")));
  EXPECT_FALSE(usesInstanceGate(settingsOf("AllowInstances=1\n")));

  const LaunchArgs none = classifyLaunch({}, "id", "index.html");
  const LaunchArgs idOnly = classifyLaunch({"id"}, "id", "index.html");
  const LaunchArgs idThree = classifyLaunch({"id", "a", "b"}, "id", "index.html");
  const LaunchArgs child = classifyLaunch({"id", "file:///b.html"}, "id", "index.html");
  for (const LaunchArgs* launch : {&none, &idOnly, &idThree, &child}) EXPECT_TRUE(passesInstanceGate(false, *launch));
  EXPECT_FALSE(passesInstanceGate(true, none));
  EXPECT_FALSE(passesInstanceGate(true, idOnly));
  EXPECT_FALSE(passesInstanceGate(true, idThree));
  EXPECT_TRUE(passesInstanceGate(true, child));
}

TEST(MessageDialogs, ButtonsInFixedOrderWithCaptionsInTurn) {
  using B = DialogButton;
  auto order = orderDialogButtons({B::Cancel, B::Yes}, {"Accept", "Cancel"});
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].button, B::Yes);
  EXPECT_EQ(order[0].caption, "Accept");
  EXPECT_EQ(order[1].button, B::Cancel);
  EXPECT_EQ(order[1].caption, "Cancel");

  // Buttons past the captions keep their standard caption; extra captions are unused.
  order = orderDialogButtons({B::Yes, B::Cancel, B::Yes}, {"Akzeptieren"});
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].caption, "Akzeptieren");
  EXPECT_EQ(order[1].caption, "");
  order = orderDialogButtons({B::Yes}, {"A", "B", "C"});
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0].caption, "A");
}

}  // namespace
}  // namespace lumarin
