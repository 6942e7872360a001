// The traditional PKWARE stream cipher ("ZipCrypto") of ZIP entries.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace lumarin {

class PkwareCipher {
 public:
  static constexpr std::size_t kHeaderSize = 12;

  explicit PkwareCipher(std::string_view password);

  // In place; both directions advance the keys by the plain bytes.
  void decrypt(std::span<std::uint8_t> bytes);
  void encrypt(std::span<std::uint8_t> bytes);
  // Decrypts in into out (as many bytes; may be the same) and returns crc, a running zlib CRC-32,
  // advanced over the plain bytes.
  std::uint32_t decrypt(std::span<const std::uint8_t> in, std::uint8_t* out, std::uint32_t crc);

  // The same keys: the same stream of bytes from here on.
  friend bool operator==(const PkwareCipher&, const PkwareCipher&) = default;

 private:
  void update(std::uint8_t plain);
  std::uint8_t streamByte() const;
  std::uint32_t key0_, key1_, key2_;
};

}  // namespace lumarin
