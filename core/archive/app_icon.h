// The app's icon: read from an .ico file or a PNG image, written as Windows icon resources (the
// images and their group) and, for Linux, kept as a PNG entry of the archive.
//
// Icon file: ICONDIR (reserved 0, type 1, count) and 16-byte ICONDIRENTRY records (width, height,
// colour count, reserved, planes, bit count, bytes, file offset). Resource group: NEWHEADER and
// 14-byte RESDIR records, the same fields with the RT_ICON id in place of the offset. Checked
// against Microsoft's Windows 3.1 SDK "Icon-Resource File Format" (ICONDIR, ICONDIRENTRY) and
// Microsoft Learn's NEWHEADER / RESDIR / ICONRESDIR pages; a width or height of 0 stands for 256.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/pe_resources.h"

namespace lumarin {

// The archive entry that carries a Linux app's window icon.
inline constexpr std::string_view kAppIconEntryName = "vimo-icon.png";
// The RT_GROUP_ICON id of the app's icon in a packed Windows runtime; the runtime loads it by this id.
inline constexpr std::uint16_t kAppIconResourceId = 1;

struct IconError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One image of an icon: its directory fields and its bytes (a PNG file or a DIB without file header).
struct IconImage {
  std::uint32_t width = 0, height = 0;  // 1 to 256
  std::uint8_t colorCount = 0;
  std::uint16_t planes = 1, bitCount = 32;
  std::vector<std::uint8_t> data;
};

struct PngSize {
  std::uint32_t width, height;
};

// Width and height from the IHDR chunk; IconError when the bytes are not a PNG file.
PngSize readPngSize(std::span<const std::uint8_t> png);

// Every image of an .ico file; IconError says what is wrong with a damaged file or a cursor.
std::vector<IconImage> readIcoFile(std::span<const std::uint8_t> ico);

// A PNG image as one icon image (Windows reads PNG-compressed icon images); IconError for images
// larger than 256 pixels, which an icon directory cannot describe.
IconImage iconImageFromPng(std::span<const std::uint8_t> png);

// RT_ICON resources numbered from 1 and the RT_GROUP_ICON kAppIconResourceId listing them.
std::vector<pe::Resource> iconResources(const std::vector<IconImage>& images, std::uint16_t language = pe::kEnglishUs);

}  // namespace lumarin
