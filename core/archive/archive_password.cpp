#include "core/archive/archive_password.h"

#include <cstdint>
#include <string_view>

#include "archive_keys.h"

namespace lumarin {

// Mixes the two key strings through an FNV-1a state and maps each step onto the 94 printable
// characters from '!' to '~', so the password appears nowhere in the binary as one string.
std::string DeriveArchivePassword() {
  std::string_view a = archive_keys::kKeyA, b = archive_keys::kKeyB;
  constexpr std::size_t kLength = 32;
  std::uint32_t state = 2166136261u;
  std::string password;
  password.reserve(kLength);
  for (std::size_t i = 0; i < kLength; ++i) {
    state = (state ^ static_cast<std::uint8_t>(a[i % a.size()])) * 16777619u;
    state = (state ^ static_cast<std::uint8_t>(b[(i * 7 + 3) % b.size()])) * 16777619u;
    state ^= state >> 13;
    password.push_back(static_cast<char>('!' + state % 94));
  }
  return password;
}

}  // namespace lumarin
