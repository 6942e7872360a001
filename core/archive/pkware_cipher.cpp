#include "core/archive/pkware_cipher.h"

#include <zlib.h>

#include <array>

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

// Keeps the compiler from folding a value computed off the critical path back into it.
#if defined(__GNUC__)
#define LUMARIN_KEEP_APART(x) asm("" : "+r"(x))
#else
#define LUMARIN_KEEP_APART(x) (void)0
#endif

// CRC tables are linear (T[a ^ b] == T[a] ^ T[b]), so each key update splits into a part known
// before the byte is decrypted and a single lookup after it; only that lookup stays on the chain
// that runs from one byte to the next. The plain bytes' CRC-32 runs beside the chain.
std::uint32_t PkwareCipher::decrypt(std::span<const std::uint8_t> in, std::uint8_t* out, std::uint32_t crc) {
  // The table with its two low bits cleared: the stream byte reads only bits 0-15 of key 2, and
  // its bits 0 and 1 are fixed by the "| 2" and the "^ 1".
  static const std::array<std::uint32_t, 256> masked = [] {
    std::array<std::uint32_t, 256> m{};
    for (int i = 0; i < 256; ++i) m[i] = crcTable()[i] & ~3u;
    return m;
  }();
  const z_crc_t* t = crcTable();
  std::uint32_t k0 = key0_, k1 = key1_, k2 = key2_;
  std::uint32_t a = k2 | 3, b = a ^ 1;  // the two factors of the stream byte, t and t ^ 1 in some order
  crc = ~crc;
  for (std::size_t i = 0; i < in.size(); ++i) {
    std::uint8_t c = in[i];
    std::uint8_t s = static_cast<std::uint8_t>((a * b) >> 8);
    std::uint8_t plain = c ^ s;
    out[i] = plain;
    crc = crcByte(t, crc, plain);
    std::uint32_t k0Part = t[(k0 ^ c) & 0xFF] ^ (k0 >> 8);
    LUMARIN_KEEP_APART(k0Part);
    k0 = k0Part ^ t[s];
    std::uint32_t k1Part = k1 * 134775813u + 1;
    LUMARIN_KEEP_APART(k1Part);
    k1 = k1Part + (k0 & 0xFF) * 134775813u;
    std::uint32_t h = k1 >> 24;
    std::uint32_t k2Part = t[k2 & 0xFF] ^ (k2 >> 8);
    std::uint32_t aPart = k2Part | 3, bPart = aPart ^ 1;
    LUMARIN_KEEP_APART(bPart);
    k2 = k2Part ^ t[h];
    a = aPart ^ masked[h];
    b = bPart ^ masked[h];
  }
  key0_ = k0, key1_ = k1, key2_ = k2;
  return ~crc;
}

void PkwareCipher::encrypt(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) {
    std::uint8_t plain = b;
    b = plain ^ streamByte();
    update(plain);
  }
}

}  // namespace lumarin
