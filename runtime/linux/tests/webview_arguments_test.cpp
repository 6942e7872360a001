#include "runtime/linux/browser/webview_arguments.h"

#include <gtest/gtest.h>

#include "core/startup/browser_environment.h"

namespace lumarin {
namespace {

// The defaults keep the same-origin policy; the app's own documents get their file access.
TEST(WebviewArguments, DefaultFlagsAllowAutoplayAndKeepWebSecurity) {
  const WebKitOptions options = webkitOptionsFromArguments(browserArguments(""));
  EXPECT_TRUE(options.autoplayWithoutGesture);
  EXPECT_FALSE(options.disableWebSecurity);
  EXPECT_TRUE(options.allowFileAccessFromFiles);
  EXPECT_FALSE(options.userAgent);
}

TEST(WebviewArguments, TheOldDefaultFlagsStillDisableWebSecurity) {
  const WebKitOptions options = webkitOptionsFromArguments(
      "--disable-logging --disable-web-security --disable-features=RendererCodeIntegrity "
      "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required");
  EXPECT_TRUE(options.disableWebSecurity);
  EXPECT_FALSE(options.allowFileAccessFromFiles);
}

TEST(WebviewArguments, OwnFlagsReplaceTheDefaultsAndUnknownOnesAreIgnored) {
  const WebKitOptions options = webkitOptionsFromArguments(
      "--enable-features=Foo --user-agent=\"Agent 1.0 (x)\" --autoplay-policy=user-gesture-required "
      "--allow-file-access-from-files --disable-web-security-not");
  EXPECT_FALSE(options.autoplayWithoutGesture);
  EXPECT_FALSE(options.disableWebSecurity);
  EXPECT_TRUE(options.allowFileAccessFromFiles);
  EXPECT_EQ(options.userAgent, "Agent 1.0 (x)");
}

}  // namespace
}  // namespace lumarin
