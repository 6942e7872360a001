// Conversions between the internal text form (UTF-8 in std::string) and the encodings met at the
// edges: UTF-16 (Windows API, settings files with a UTF-16 mark) and Windows-1252.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lumarin {

// Invalid input never fails: ill-formed sequences and lone surrogates become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// Appends the UTF-8 form of one code point (U+FFFD for surrogates and values past U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

// Decodes one code point at text[pos] and advances pos; U+FFFD and one byte for an ill-formed start.
char32_t nextCodePoint(std::string_view text, size_t& pos);

bool isValidUtf8(std::string_view bytes);
// The bytes as UTF-8 text: unchanged when valid, ill-formed sequences replaced by U+FFFD.
std::string toValidUtf8(std::string_view bytes);

// Windows-1252, the ANSI code page of English and Western European Windows installations.
std::string windows1252ToUtf8(std::string_view bytes);

// ASCII-only case folding, the rule for archive names and settings names.
char asciiLower(char c);
std::string asciiLowerCopy(std::string_view text);
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

}  // namespace lumarin
