#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ports/crypto.h"
#include "core/security/app_password.h"
#include "core/text/base64.h"
#include "core/text/str_utils.h"

namespace lumarin {
namespace {

// PBKDF2-HMAC-SHA-256 of "passwd" with salt "salt", one iteration (RFC 7914, section 11).
const std::string kKnownHash = "pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=";
// Of "pässwörd" (UTF-8) with salt bytes 00..0F, 1000 iterations.
const std::string kUnicodeHash = "pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$L1aYbGjzdoPwxPhGrTdCzJAIXgv98gXX9F7Efjyq3Og=";
// The same with the counts packers wrote before and write now (Python's hashlib.pbkdf2_hmac).
const std::string kHashOf100000 = "pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$trmn14eaJqetmcWSJJwUWVLKUOyf765hiEQzeYnvalM=";
const std::string kHashOf600000 = "pbkdf2-sha256$600000$AAECAwQFBgcICQoLDA0ODw==$l0uXQwXezpWgtYHXH17vsTUbx2tTgNr9kMaPbDXuxfM=";

TEST(SecurityCrypto, Pbkdf2MatchesTheReferenceVector) {
  const std::vector<std::uint8_t> salt{'s', 'a', 'l', 't'};
  const std::vector<std::uint8_t> key = ports::pbkdf2Sha256("passwd", salt, 1, 64);
  const std::vector<std::uint8_t> expected{
      0x55, 0xac, 0x04, 0x6e, 0x56, 0xe3, 0x08, 0x9f, 0xec, 0x16, 0x91, 0xc2, 0x25, 0x44, 0xb6, 0x05,
      0xf9, 0x41, 0x85, 0x21, 0x6d, 0xde, 0x04, 0x65, 0xe6, 0x8b, 0x9d, 0x57, 0xc2, 0x0d, 0xac, 0xbc,
      0x49, 0xca, 0x9c, 0xcc, 0xf1, 0x79, 0xb6, 0x45, 0x99, 0x16, 0x64, 0xb3, 0x9d, 0x77, 0xef, 0x31,
      0x7c, 0x71, 0xb8, 0x45, 0xb1, 0xe3, 0x0b, 0xd5, 0x09, 0x11, 0x20, 0x41, 0xd3, 0xa1, 0x97, 0x83};
  EXPECT_EQ(key, expected);
  // An empty password is a valid input (the prompt checks an empty box too).
  EXPECT_EQ(ports::pbkdf2Sha256("", salt, 2, 32).size(), 32u);
}

TEST(SecurityCrypto, RandomBytesDiffer) {
  const auto a = ports::secureRandomBytes(16), b = ports::secureRandomBytes(16);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(ports::secureRandomBytes(0).empty());
}

TEST(SecurityPassword, KnownHashesMatchOnlyTheirPassword) {
  EXPECT_TRUE(passwordMatches("passwd", kKnownHash));
  EXPECT_TRUE(passwordMatches("pässwörd", kUnicodeHash));
  for (const char* typed : {"", "Passwd", "passwd ", "passw", "passwdd", "PASSWD"})
    EXPECT_FALSE(passwordMatches(typed, kKnownHash)) << typed;
  EXPECT_FALSE(passwordMatches("passwörd", kUnicodeHash));
  EXPECT_FALSE(passwordMatches(kKnownHash, kKnownHash));  // the stored text is not the password
}

// A hash is checked with the count it carries: those of older packers keep opening their apps.
TEST(SecurityPassword, EachHashKeepsItsOwnIterationCount) {
  for (const std::string& hashed : {kHashOf100000, kHashOf600000}) {
    EXPECT_TRUE(passwordMatches("pässwörd", hashed)) << hashed;
    EXPECT_FALSE(passwordMatches("passwörd", hashed)) << hashed;
  }
}

TEST(SecurityPassword, HashRoundTripAndFormat) {
  const std::string hashed = hashPassword("s3cret Ä", 1000);
  EXPECT_TRUE(isHashedPassword(hashed));
  EXPECT_TRUE(isWellFormedHashedPassword(hashed));
  EXPECT_TRUE(passwordMatches("s3cret Ä", hashed));
  EXPECT_FALSE(passwordMatches("S3cret Ä", hashed));
  EXPECT_FALSE(passwordMatches("s3cret ä", hashed));

  const auto parts = StrUtils::ExplodeStrings("$", hashed);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], "pbkdf2-sha256");
  EXPECT_EQ(parts[1], "1000");
  std::vector<std::uint8_t> salt, hash;
  std::string error;
  ASSERT_TRUE(decodeBase64(parts[2], salt, error));
  ASSERT_TRUE(decodeBase64(parts[3], hash, error));
  EXPECT_EQ(salt.size(), 16u);
  EXPECT_EQ(hash.size(), 32u);

  // A fresh salt every time.
  EXPECT_NE(hashPassword("s3cret Ä", 1000), hashed);
  // New hashes take 600,000 rounds, the current guidance for PBKDF2-HMAC-SHA-256.
  const std::string fresh = hashPassword("x");
  EXPECT_TRUE(fresh.starts_with("pbkdf2-sha256$600000$")) << fresh;
  EXPECT_TRUE(passwordMatches("x", fresh));
}

TEST(SecurityPassword, RefusesIterationCountsOutOfRange) {
  EXPECT_THROW(hashPassword("x", 0), std::invalid_argument);
  EXPECT_THROW(hashPassword("x", kMaxPasswordIterations + 1), std::invalid_argument);
}

TEST(SecurityPassword, MalformedHashedFormsMatchNothing) {
  const std::string salt = "c2FsdA==", hash = "VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=";
  const std::string p = "pbkdf2-sha256$";
  const std::string malformed[] = {
      p,
      p + "1",
      p + "1$" + salt,
      p + "1$" + salt + "$",
      p + "$" + salt + "$" + hash,
      p + "0$" + salt + "$" + hash,
      p + "-1$" + salt + "$" + hash,
      p + "+1$" + salt + "$" + hash,
      p + " 1$" + salt + "$" + hash,
      p + "0x1$" + salt + "$" + hash,
      p + "10000001$" + salt + "$" + hash,   // over the bound: refused without hashing
      p + "4294967297$" + salt + "$" + hash,  // would wrap to 1 in 32 bits
      p + "1$$" + hash,
      p + "1$c2Fs!A==$" + hash,
      p + "1$" + salt + "$" + hash.substr(0, 40) + "==",  // 29 bytes
      p + "1$" + salt + "$" + hash + "$",
      p + "1$" + salt + "$" + hash + "$x",
      p + "1$" + salt + "$ " + hash,
      p + "1$" + salt + "$" + hash.substr(0, 20) + "\n" + hash.substr(20),
  };
  for (const std::string& setting : malformed) {
    EXPECT_TRUE(isHashedPassword(setting)) << setting;
    EXPECT_FALSE(isWellFormedHashedPassword(setting)) << setting;
    EXPECT_FALSE(passwordMatches("passwd", setting)) << setting;
    EXPECT_FALSE(passwordMatches(setting, setting)) << setting;
  }
  EXPECT_TRUE(isWellFormedHashedPassword(p + "10000000$" + salt + "$" + hash));  // the bound itself
}

TEST(SecurityPassword, PlainFormComparesExactly) {
  EXPECT_TRUE(passwordMatches("s3cret", "s3cret"));
  EXPECT_TRUE(passwordMatches("pässwörd", "pässwörd"));
  for (const char* typed : {"", "S3cret", "s3cre", "s3crett", " s3cret", "s3cret ", "s3crex"})
    EXPECT_FALSE(passwordMatches(typed, "s3cret")) << typed;
  // Any other case of the prefix is a plain password.
  EXPECT_FALSE(isHashedPassword("PBKDF2-SHA256$1$c2FsdA==$x"));
  EXPECT_TRUE(passwordMatches("PBKDF2-SHA256$1$c2FsdA==$x", "PBKDF2-SHA256$1$c2FsdA==$x"));
}

}  // namespace
}  // namespace lumarin
