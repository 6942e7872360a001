// Documents of other origins: the default browser flags keep the same-origin policy, and the app's
// addresses answer only the app's own documents.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "core/serving/app_scheme.h"
#include "core/serving/request_origin.h"
#include "core/startup/browser_environment.h"

namespace lumarin {
namespace {

TEST(OriginPolicy, DefaultFlagsKeepTheSameOriginPolicy) {
  const std::string flags = browserArguments("");
  EXPECT_EQ(flags.find("--disable-web-security"), std::string::npos) << flags;
  EXPECT_NE(flags.find("--allow-file-access-from-files"), std::string::npos) << flags;
  // Asked for in the settings, the old flags are taken as written.
  const std::string_view old = "--disable-logging --disable-web-security --autoplay-policy=no-user-gesture-required";
  EXPECT_EQ(browserArguments(old), old);
}

TEST(OriginPolicy, AppAddressesAnswerOnlyTheAppsDocuments) {
  using O = std::optional<std::string_view>;
  constexpr std::string_view app = "lumarin://app/index.html", passwd = "lumarin://app/etc/passwd";
  constexpr std::string_view foreign = "http://127.0.0.1:8080/page.html";
  struct Case {
    const char* what;
    std::string_view request, top;
    O origin, referrer;
    bool answered;
  } cases[] = {
      {"the start page, loaded by the view", app, app, {}, {}, true},
      {"a fetch of the page", passwd, app, {}, "lumarin://app/index.html", true},
      {"the host's case of the origin", passwd, "LUMARIN://APP/index.html", "Lumarin://App", {}, true},
      {"a same-origin CORS request", passwd, app, "lumarin://app", "lumarin://app/page.html?q#h", true},
      {"the app's srcdoc or blank frame", passwd, app, {}, "about:srcdoc", true},
      {"a blob document of the app", passwd, app, {}, "blob:lumarin://app/4a1c", true},
      {"nothing known", passwd, "", {}, {}, true},
      {"a new page the view opens", "lumarin://app/page2.html", "lumarin://app/page2.html#top", {}, {}, true},
      {"a sandboxed or data: frame (opaque origin)", passwd, app, "null", "about:srcdoc", false},
      {"a frame of a web site", passwd, app, "http://127.0.0.1:8080", foreign, false},
      {"a web frame without Origin", passwd, app, {}, foreign, false},
      {"a data: document", passwd, app, {}, "data:text/html,<p>x</p>", false},
      {"a blob document of a web site", passwd, app, {}, "blob:http://127.0.0.1:8080/4a1c", false},
      {"a foreign top page, no Referer sent", passwd, foreign, {}, {}, false},
      {"a foreign top page navigating into the app", app, foreign, {}, foreign, false},
      {"a look-alike host", passwd, "lumarin://app.evil/x", {}, {}, false},
      {"user information hiding the host", passwd, app, {}, "lumarin://app@evil/x", false},
      {"an empty Origin", passwd, app, "", {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mayReadAppAddress(c.request, {c.top, c.origin, c.referrer}, kAppOrigin), c.answered) << c.what;
  }
}

}  // namespace
}  // namespace lumarin
