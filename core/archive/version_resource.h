// The version resource of a packed Windows app: what Explorer's Details tab, Task Manager and
// GetFileVersionInfo show (file and product version, product name, company, description, copyright).
//
// Layout: VS_VERSIONINFO holding VS_FIXEDFILEINFO, one StringFileInfo with one StringTable
// "040904B0" (English (United States), Unicode) of String records, and a VarFileInfo whose Var
// "Translation" names that table. Every record is wLength, wValueLength, wType, a NUL-terminated
// UTF-16 key, padding to 32 bits, the value, padding, the children; wValueLength counts bytes in
// VS_VERSIONINFO and Var, UTF-16 units (the NUL included) in String. Checked against Microsoft
// Learn's VS_VERSIONINFO, VS_FIXEDFILEINFO, StringFileInfo, StringTable, String, VarFileInfo and
// Var pages.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumarin {

// The settings file's optional section of version texts, and its keys.
inline constexpr std::string_view kVersionSection = "Version";
inline constexpr std::array<std::string_view, 5> kVersionKeys = {"FileVersion", "ProductVersion", "CompanyName",
                                                                 "FileDescription", "LegalCopyright"};

// Up to four numbers 0 to 65535 separated by dots ("1.2", "1.2.3.4"), optionally followed by a
// pre-release or build suffix starting with "-" or "+" ("1.2.0-beta.1"); missing numbers are 0.
struct VersionNumber {
  std::array<std::uint16_t, 4> parts{};
  bool preRelease = false;  // a "-" suffix
};
std::optional<VersionNumber> parseVersionNumber(std::string_view text);

struct VersionInfo {
  std::string fileVersion;     // text as given; its numbers go into the fixed part
  std::string productVersion;  // the same
  // String records in order (ProductName, CompanyName, ...); empty values are left out.
  std::vector<std::pair<std::string, std::string>> strings;
};

// The RT_VERSION resource's bytes. The version texts must parse (parseVersionNumber); the
// FileVersion and ProductVersion strings are added from them.
std::vector<std::uint8_t> versionResource(const VersionInfo& info);

}  // namespace lumarin
