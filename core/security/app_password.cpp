#include "core/security/app_password.h"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/ports/crypto.h"
#include "core/text/base64.h"

namespace lumarin {

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::size_t kMaxSaltBytes = 256;

struct HashedPassword {
  std::uint32_t iterations = 0;
  std::vector<std::uint8_t> salt;
  std::vector<std::uint8_t> hash;
};

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (n > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (n > 2) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

// Decimal digits only, no sign or blanks, 1..kMaxPasswordIterations.
std::optional<std::uint32_t> parseIterations(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value == 0 || value > kMaxPasswordIterations) return std::nullopt;
  return value;
}

std::optional<std::vector<std::uint8_t>> parseBase64(std::string_view text) {
  // Blanks would be skipped by the decoder; in a stored hash they only mean a damaged value.
  if (text.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!decodeBase64(text, bytes, error)) return std::nullopt;
  return bytes;
}

std::optional<HashedPassword> parseHashed(std::string_view setting) {
  if (!setting.starts_with(kPasswordHashPrefix)) return std::nullopt;
  std::string_view rest = setting.substr(kPasswordHashPrefix.size());
  const std::size_t first = rest.find('$');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = rest.find('$', first + 1);
  if (second == std::string_view::npos) return std::nullopt;

  HashedPassword parsed;
  auto iterations = parseIterations(rest.substr(0, first));
  auto salt = parseBase64(rest.substr(first + 1, second - first - 1));
  auto hash = parseBase64(rest.substr(second + 1));  // a further "$" is not Base64 and fails here
  if (!iterations || !salt || !hash) return std::nullopt;
  if (salt->empty() || salt->size() > kMaxSaltBytes || hash->size() != kHashBytes) return std::nullopt;
  parsed.iterations = *iterations;
  parsed.salt = std::move(*salt);
  parsed.hash = std::move(*hash);
  return parsed;
}

// Runs over every byte of typed whatever the content, so the time tells at most the lengths.
bool constantTimeEquals(std::span<const std::uint8_t> typed, std::span<const std::uint8_t> expected) {
  unsigned difference = typed.size() == expected.size() ? 0u : 1u;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const std::uint8_t other = expected.empty() ? 0 : expected[i % expected.size()];
    difference |= static_cast<unsigned>(typed[i] ^ other);
  }
  return difference == 0;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool isHashedPassword(std::string_view setting) { return setting.starts_with(kPasswordHashPrefix); }

bool isWellFormedHashedPassword(std::string_view setting) { return parseHashed(setting).has_value(); }

bool passwordMatches(std::string_view typed, std::string_view setting) {
  if (!isHashedPassword(setting)) return constantTimeEquals(bytesOf(typed), bytesOf(setting));
  auto hashed = parseHashed(setting);
  if (!hashed) return false;
  const std::vector<std::uint8_t> derived = ports::pbkdf2Sha256(typed, hashed->salt, hashed->iterations, kHashBytes);
  return constantTimeEquals(derived, hashed->hash);
}

std::string hashPassword(std::string_view password, std::uint32_t iterations) {
  if (iterations == 0 || iterations > kMaxPasswordIterations)
    throw std::invalid_argument("password iterations must be 1 to " + std::to_string(kMaxPasswordIterations));
  const std::vector<std::uint8_t> salt = ports::secureRandomBytes(kSaltBytes);
  const std::vector<std::uint8_t> hash = ports::pbkdf2Sha256(password, salt, iterations, kHashBytes);
  std::string out(kPasswordHashPrefix);
  out += std::to_string(iterations);
  out += '$';
  out += encodeBase64(salt);
  out += '$';
  out += encodeBase64(hash);
  return out;
}

}  // namespace lumarin
