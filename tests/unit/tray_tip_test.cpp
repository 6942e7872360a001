// The tray icon's tip.
#include <gtest/gtest.h>

#include <string>

#include "core/shell/tray_tip.h"

namespace lumarin {
namespace {

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

TEST(TrayTip, TheProgramTitleWithLaterLettersLoweredAndCutWithoutSplittingAPair) {
  const std::string face = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const struct {
    std::string exePath, tip;
  } cases[] = {
      {"/opt/apps/MyApp.Release.bin", "Myapp"},
      {"C:\\Apps\\HELLO WORLD.exe", "Hello world"},
      {"/x/\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // the first letter stays, whatever it is
      {"/x/.hidden", ""},
      {"PLAIN", "Plain"},  // no folder
      {"/x/" + std::string(127, 'A'), "A" + std::string(126, 'a')},
      {"/x/" + std::string(140, 'A'), "A" + std::string(126, 'a')},
      {"/x/" + std::string(125, 'a') + face, std::string(125, 'a') + face},
      {"/x/" + std::string(126, 'a') + face, std::string(126, 'a')},  // the pair would be cut: it goes whole
  };
  for (const auto& c : cases) EXPECT_EQ(trayTip(c.exePath, asciiLower), c.tip) << c.exePath;
}

}  // namespace
}  // namespace lumarin
