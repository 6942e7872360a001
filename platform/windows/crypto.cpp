// The crypto ports on the system's CNG (bcrypt.dll).
#include "core/ports/crypto.h"

#include <windows.h>
#include <bcrypt.h>

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace lumarin::ports {

namespace {

[[noreturn]] void fail(const char* what, NTSTATUS status) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
  throw std::runtime_error(std::string(what) + " failed (NTSTATUS " + code + ")");
}

class AlgorithmHandle {
 public:
  AlgorithmHandle(LPCWSTR algorithm, ULONG flags) {
    NTSTATUS status = BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, flags);
    if (!BCRYPT_SUCCESS(status)) fail("BCryptOpenAlgorithmProvider", status);
  }
  ~AlgorithmHandle() { BCryptCloseAlgorithmProvider(handle_, 0); }
  AlgorithmHandle(const AlgorithmHandle&) = delete;
  AlgorithmHandle& operator=(const AlgorithmHandle&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

}  // namespace

std::vector<std::uint8_t> pbkdf2Sha256(std::string_view password, std::span<const std::uint8_t> salt,
                                       std::uint32_t iterations, std::size_t length) {
  if (iterations == 0 || password.size() > ULONG_MAX || salt.size() > ULONG_MAX || length > ULONG_MAX)
    throw std::runtime_error("PBKDF2: arguments out of range");
  std::vector<std::uint8_t> key(length);
  if (length == 0) return key;
  AlgorithmHandle hmac(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  // The API takes non-const buffers but only reads them; empty ones still get a valid pointer.
  UCHAR none = 0;
  auto* pass = password.empty() ? &none : reinterpret_cast<PUCHAR>(const_cast<char*>(password.data()));
  auto* saltBytes = salt.empty() ? &none : const_cast<PUCHAR>(salt.data());
  NTSTATUS status = BCryptDeriveKeyPBKDF2(hmac.get(), pass, static_cast<ULONG>(password.size()), saltBytes,
                                          static_cast<ULONG>(salt.size()), iterations, key.data(),
                                          static_cast<ULONG>(length), 0);
  if (!BCRYPT_SUCCESS(status)) fail("BCryptDeriveKeyPBKDF2", status);
  return key;
}

std::vector<std::uint8_t> secureRandomBytes(std::size_t count) {
  if (count > ULONG_MAX) throw std::runtime_error("random bytes: count out of range");
  std::vector<std::uint8_t> bytes(count);
  if (count == 0) return bytes;
  NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (!BCRYPT_SUCCESS(status)) fail("BCryptGenRandom", status);
  return bytes;
}

}  // namespace lumarin::ports
