// Names of the development builds and which one a runtime opens.
#include <gtest/gtest.h>

#include "core/startup/dev_builds.h"

using namespace lumarin;

TEST(DevBuilds, TheNewestByNumberAmongTheBuildNames) {
  EXPECT_EQ(devBuildName(12), "app-12.lumarin");
  struct Case {
    std::vector<std::string> names;
    std::optional<std::string> newest;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"app-1.lumarin"}, "app-1.lumarin"},
      {{"app-9.lumarin", "app-10.lumarin", "app-2.lumarin"}, "app-10.lumarin"},  // by number, not by text
      {{"app-3.lumarin", "app-4.lumarin.tmp-123", ".lumarin-1-0000beef.tmp"}, "app-3.lumarin"},
      {{"app-0.lumarin", "app-01.lumarin", "app-.lumarin", "app-1x.lumarin", "APP-5.lumarin", "app-5.LUMARIN"}, std::nullopt},
      {{"app-1234567890123456789.lumarin", "app-2.lumarin"}, "app-2.lumarin"},  // too long to be a number of ours
  };
  for (const Case& c : cases) EXPECT_EQ(newestDevBuild(c.names), c.newest) << ::testing::PrintToString(c.names);
}
