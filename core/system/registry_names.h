// Key paths and names of a per-user registry kept by the runtime itself (where the system has no
// registry): the parts a path is made of, and the form under which two names are the same.
//
// Names compare as the Windows registry compares them: without regard to letter case, each
// UTF-16 unit of the name taken in upper case through a one-to-one table. So "Software\Vendor"
// and "SOFTWARE\vendor" name one key, "é" matches "É", but "ß" does not match "SS" (no mapping
// that changes the length) and letters outside the Basic Multilingual Plane (which UTF-16 spells
// with two units) compare exactly. A key keeps the spelling it was created with.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

// The longest key name the registry takes, in UTF-16 units.
inline constexpr std::size_t kMaxRegistryKeyNameLength = 255;

// The parts of a key path (separated by '\', no separator at either end, as the registry
// functions pass it). nullopt when the path names no key that could exist: it is empty, has an
// empty part ("A\\B"), or a part longer than kMaxRegistryKeyNameLength.
std::optional<std::vector<std::string>> registryKeyParts(std::string_view path);

// The upper-case form of one code point, as the system's character data gives it (the code point
// itself when it has none).
using UpperCaseMapping = char32_t (*)(char32_t);

// The form under which a key or value name is compared: every code point of the Basic
// Multilingual Plane whose upper-case form is one code point of that plane replaced by it; all
// others unchanged.
std::string registryComparedName(std::string_view name, UpperCaseMapping upper);

}  // namespace lumarin
