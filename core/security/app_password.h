// The application password: a plain value, or a salted hash the prompt checks instead.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lumarin {

// Hashed form: "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>".
inline constexpr std::string_view kPasswordHashPrefix = "pbkdf2-sha256$";
// New hashes; a stored hash keeps its own count, so hashes written with fewer still open the app.
inline constexpr std::uint32_t kDefaultPasswordIterations = 600000;
// Counts above this are malformed: a crafted setting must not stall the prompt.
inline constexpr std::uint32_t kMaxPasswordIterations = 10000000;

// Starts with the prefix: the setting is read as the hashed form, well formed or not.
bool isHashedPassword(std::string_view setting);
// A hashed form that can match: iterations 1..kMaxPasswordIterations, a salt, a 32-byte hash.
bool isWellFormedHashedPassword(std::string_view setting);

// Whether typed opens the app: the hashed form is checked by hashing, a plain value compared
// exactly; both in constant time for equal lengths. A malformed hashed form matches nothing.
// Throws std::runtime_error when the platform's crypto library fails.
bool passwordMatches(std::string_view typed, std::string_view setting);

// The hashed form of a password with a fresh random salt (16 bytes; the hash 32 bytes). Throws
// std::invalid_argument for iterations outside 1..kMaxPasswordIterations.
std::string hashPassword(std::string_view password, std::uint32_t iterations = kDefaultPasswordIterations);

}  // namespace lumarin
