// The in-memory INI store of the settings file: parsing and typed reading.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumarin {

// Decodes settings-file bytes to UTF-8 text: EF BB BF -> UTF-8, FF FE -> UTF-16LE, FE FF -> UTF-16BE
// (the mark dropped); without a mark, ansiToUtf8 decides (the system ANSI code page).
std::string decodeSettingsText(std::span<const std::uint8_t> bytes,
                               const std::function<std::string(std::string_view)>& ansiToUtf8);

// Integer syntax of the settings file: "0x"/"0X" prefix (text longer than two characters) read as
// "$"; then leading blanks, optional sign, decimal digits or hex digits after "$", "0x" or "x".
// Hex may use all 32 bits (top bit set -> negative); decimal must fit int32. nullopt otherwise.
std::optional<std::int32_t> parseSettingsInteger(std::string_view text);

// Section and key names are indexed by their ASCII-lower-cased form, so loading is linear in the
// text's length and each read is one lookup.
class IniStore {
 public:
  // Replaces the contents with the sections parsed from text (UTF-8).
  void loadFromText(std::string_view text);
  void clear();
  bool empty() const;

  // Value of key in section; nullopt when section or key is absent or the key has no value.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

 private:
  // Folded key name -> value; nullopt: declared without "=".
  using Section = std::unordered_map<std::string, std::optional<std::string>>;
  std::unordered_map<std::string, Section> sections_;  // by folded section name
};

}  // namespace lumarin
