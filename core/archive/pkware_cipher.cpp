#include "core/archive/pkware_cipher.h"

#include <zlib.h>

namespace lumarin {
namespace {

const z_crc_t* crcTable() {
  static const z_crc_t* table = get_crc_table();
  return table;
}

inline std::uint32_t crcByte(const z_crc_t* table, std::uint32_t crc, std::uint8_t b) {
  return table[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

}  // namespace

PkwareCipher::PkwareCipher(std::string_view password) : key0_(0x12345678), key1_(0x23456789), key2_(0x34567890) {
  for (char c : password) update(static_cast<std::uint8_t>(c));
}

void PkwareCipher::update(std::uint8_t plain) {
  const z_crc_t* table = crcTable();
  key0_ = crcByte(table, key0_, plain);
  key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
  key2_ = crcByte(table, key2_, static_cast<std::uint8_t>(key1_ >> 24));
}

std::uint8_t PkwareCipher::streamByte() const {
  std::uint32_t t = (key2_ | 2) & 0xFFFF;
  return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
}

// The loops keep the keys in locals so the compiler holds them in registers.
void PkwareCipher::decrypt(std::span<std::uint8_t> bytes) {
  const z_crc_t* table = crcTable();
  std::uint32_t k0 = key0_, k1 = key1_, k2 = key2_;
  for (std::uint8_t& b : bytes) {
    std::uint32_t t = (k2 | 2) & 0xFFFF;
    std::uint8_t plain = b ^ static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
    b = plain;
    k0 = crcByte(table, k0, plain);
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = crcByte(table, k2, static_cast<std::uint8_t>(k1 >> 24));
  }
  key0_ = k0, key1_ = k1, key2_ = k2;
}

void PkwareCipher::encrypt(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) {
    std::uint8_t plain = b;
    b = plain ^ streamByte();
    update(plain);
  }
}

}  // namespace lumarin
