// The crypto ports on OpenSSL's libcrypto.
#include "core/ports/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <stdexcept>

namespace lumarin::ports {

std::vector<std::uint8_t> pbkdf2Sha256(std::string_view password, std::span<const std::uint8_t> salt,
                                       std::uint32_t iterations, std::size_t length) {
  if (iterations == 0 || iterations > INT_MAX || password.size() > INT_MAX || salt.size() > INT_MAX ||
      length > INT_MAX)
    throw std::runtime_error("PBKDF2: arguments out of range");
  static const char kEmpty[1] = {};
  static const unsigned char kNoSalt[1] = {};
  std::vector<std::uint8_t> key(length);
  if (length == 0) return key;
  const int ok = PKCS5_PBKDF2_HMAC(password.empty() ? kEmpty : password.data(), static_cast<int>(password.size()),
                                   salt.empty() ? kNoSalt : salt.data(), static_cast<int>(salt.size()),
                                   static_cast<int>(iterations), EVP_sha256(), static_cast<int>(length), key.data());
  if (ok != 1) throw std::runtime_error("PBKDF2: OpenSSL failed");
  return key;
}

std::vector<std::uint8_t> secureRandomBytes(std::size_t count) {
  if (count > INT_MAX) throw std::runtime_error("random bytes: count out of range");
  std::vector<std::uint8_t> bytes(count);
  if (count != 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
    throw std::runtime_error("random bytes: OpenSSL has no random source");
  return bytes;
}

}  // namespace lumarin::ports
