// Notifications through the notification area, against the real shell (Wine's tray under Xvfb).
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "runtime/windows/ports/notification_balloons.h"
#include "platform/windows/system_port.h"

namespace lumarin {
namespace {

void userClicks(const NotificationBalloons& balloons) {
  SendMessageW(balloons.window(), NotificationBalloons::kCallbackMessage, 0, MAKELPARAM(NIN_BALLOONUSERCLICK, 1));
}

TEST(NotificationBalloons, AClickReportsTheNotificationOnScreen) {
  std::vector<std::string> clicked;
  NotificationBalloons balloons("Tip", [&](const std::string& name) { clicked.push_back(name); });
  ASSERT_TRUE(balloons.present({"first", "Title", "Body"}));
  // A second one replaces the first; texts longer than the shell's fields are cut, not refused.
  ASSERT_TRUE(balloons.present({"second", std::string(200, 'T'), std::string(1000, 'b')}));
  userClicks(balloons);
  EXPECT_EQ(clicked, std::vector<std::string>{"second"});

  // The icon goes with the balloon; the next notification brings it back.
  ASSERT_TRUE(balloons.present({"third", "Title", ""}));
  SendMessageW(balloons.window(), NotificationBalloons::kCallbackMessage, 0, MAKELPARAM(NIN_BALLOONTIMEOUT, 1));
  ASSERT_TRUE(balloons.present({"fourth", "Title", "Body"}));
  userClicks(balloons);
  EXPECT_EQ(clicked, (std::vector<std::string>{"second", "fourth"}));
}

TEST(NotificationBalloons, TheSystemPortPresentsThroughItsPresenter) {
  WindowsSystemPort port;
  EXPECT_FALSE(port.presentNotification({"n", "t", "b"}));
  std::vector<std::string> shown;
  port.setNotificationPresenter([&](const Notification& n) {
    shown.push_back(n.name + "|" + n.title + "|" + n.body);
    return true;
  });
  EXPECT_TRUE(port.presentNotification({"n", "t", "b"}));
  EXPECT_EQ(shown, std::vector<std::string>{"n|t|b"});
}

}  // namespace
}  // namespace lumarin
