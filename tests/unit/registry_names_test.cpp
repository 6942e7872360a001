// Key paths and compared names of the runtime's own per-user registry.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/system/registry_names.h"

namespace lumarin {
namespace {

using Parts = std::optional<std::vector<std::string>>;

TEST(RegistryNames, KeyPathsSplitIntoPartsOrNameNoKey) {
  const std::string longest(255, 'k');
  const std::string astral254 = std::string(253, 'k') + "\xF0\x9F\x98\x80";  // 255 UTF-16 units
  const struct {
    std::string path;
    Parts parts;
  } cases[] = {
      {"Software", std::vector<std::string>{"Software"}},
      {"Software\\Vendor\\App", std::vector<std::string>{"Software", "Vendor", "App"}},
      {"a/b\\.\\..", std::vector<std::string>{"a/b", ".", ".."}},  // only '\' separates
      {" \\\t", std::vector<std::string>{" ", "\t"}},
      {longest, std::vector<std::string>{longest}},
      {astral254, std::vector<std::string>{astral254}},
      {"", std::nullopt},
      {"A\\\\B", std::nullopt},  // an empty part
      {"A\\", std::nullopt},
      {longest + "k", std::nullopt},
      {"A\\" + astral254 + "k", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(registryKeyParts(c.path), c.parts) << c.path;
}

// A stand-in for the system's character data: ASCII, two accented letters, the long s (whose
// upper case is S), and one mapping out of the plane and one into a surrogate to be refused.
char32_t upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  switch (c) {
    case U'\u00E9': return U'\u00C9';  // é
    case U'\u00FF': return U'\u0178';  // ÿ
    case U'\u017F': return U'S';       // ſ
    case U'\u0101': return U'\U00010400';
    case U'\u0103': return 0xD801;
    case U'\U00010428': return U'\U00010400';  // Deseret: outside the plane, never folded
  }
  return c;
}

TEST(RegistryNames, ComparedNamesFoldOneToOneWithinThePlane) {
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {"Software", "SOFTWARE", true},
      {"sOfTwArE\\x", "SoFtWaRe\\X", true},
      {"caf\xC3\xA9", "CAF\xC3\x89", true},
      {"\xC3\xBF", "\xC5\xB8", true},
      {"\xC5\xBF", "s", true},               // the system's one-to-one mapping applies as given
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", false},  // two UTF-16 units: compared exactly
      {"\xC4\x81", "\xF0\x90\x90\x80", false},          // a mapping out of the plane is not taken
      {"\xC4\x83", "\xC4\x83", true},
      {"a b", "A  B", false},
      {"", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registryComparedName(c.a, upper) == registryComparedName(c.b, upper), c.same) << c.a << " / " << c.b;
  }
  EXPECT_EQ(registryComparedName("ab\xC3\xA9\xC4\x83\xF0\x90\x90\xA8", upper), "AB\xC3\x89\xC4\x83\xF0\x90\x90\xA8");
}

}  // namespace
}  // namespace lumarin
