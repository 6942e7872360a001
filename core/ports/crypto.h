// Cryptographic primitives the core takes from the platform's own library.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lumarin::ports {
// PBKDF2 with HMAC-SHA-256; throws std::runtime_error when the library fails.
std::vector<std::uint8_t> pbkdf2Sha256(std::string_view password, std::span<const std::uint8_t> salt,
                                       std::uint32_t iterations, std::size_t length);
// Cryptographically secure random bytes; throws std::runtime_error when none are available.
std::vector<std::uint8_t> secureRandomBytes(std::size_t count);
}  // namespace lumarin::ports
