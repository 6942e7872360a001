#include "core/archive/app_icon.h"

#include <algorithm>
#include <array>

#include "core/archive/zip_format.h"

namespace lumarin {

using zipfmt::fits;
using zipfmt::u16;
using zipfmt::u32;

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, static_cast<std::uint16_t>(v));
  put16(b, static_cast<std::uint16_t>(v >> 16));
}

// Directory fields hold sizes 1 to 255 as they are and 256 as 0.
std::uint8_t sizeField(std::uint32_t size) { return static_cast<std::uint8_t>(size == 256 ? 0 : size); }

}  // namespace

PngSize readPngSize(std::span<const std::uint8_t> png) {
  // The signature, then the IHDR chunk: length 13, "IHDR", width and height (big-endian).
  if (!isPng(png)) throw IconError("not a PNG image");
  if (png.size() < 24 || std::string_view(reinterpret_cast<const char*>(&png[12]), 4) != "IHDR")
    throw IconError("a PNG image without its IHDR header");
  PngSize size{bigEndian32(&png[16]), bigEndian32(&png[20])};
  if (size.width == 0 || size.height == 0) throw IconError("a PNG image of no pixels");
  return size;
}

std::vector<IconImage> readIcoFile(std::span<const std::uint8_t> ico) {
  if (ico.size() < 6 || u16(&ico[0]) != 0) throw IconError("not an icon file");
  if (u16(&ico[2]) == 2) throw IconError("a cursor file, not an icon file");
  if (u16(&ico[2]) != 1) throw IconError("not an icon file");
  const std::uint16_t count = u16(&ico[4]);
  if (count == 0) throw IconError("an icon file without images");
  if (!fits(ico.size(), 6, count * 16ull)) throw IconError("the icon file's directory is cut short");
  std::vector<IconImage> images;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &ico[6 + i * 16u];
    const std::uint32_t bytes = u32(e + 8), offset = u32(e + 12);
    const std::string which = "image " + std::to_string(i + 1) + " of the icon file";
    if (bytes == 0 || !fits(ico.size(), offset, bytes)) throw IconError(which + " lies outside the file");
    IconImage image;
    image.width = e[0] ? e[0] : 256;
    image.height = e[1] ? e[1] : 256;
    image.colorCount = e[2];
    image.planes = u16(e + 4);
    image.bitCount = u16(e + 6);
    image.data.assign(ico.begin() + offset, ico.begin() + offset + bytes);
    // A PNG file, or a DIB starting with its 40-byte BITMAPINFOHEADER.
    if (!isPng(image.data) && (bytes < 40 || u32(image.data.data()) != 40))
      throw IconError(which + " is neither a PNG image nor a bitmap");
    images.push_back(std::move(image));
  }
  return images;
}

IconImage iconImageFromPng(std::span<const std::uint8_t> png) {
  const PngSize size = readPngSize(png);
  if (size.width > 256 || size.height > 256)
    throw IconError("a " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                    " image; icons are at most 256x256 pixels");
  IconImage image;
  image.width = size.width;
  image.height = size.height;
  image.data.assign(png.begin(), png.end());
  return image;
}

std::vector<pe::Resource> iconResources(const std::vector<IconImage>& images, std::uint16_t language) {
  std::vector<pe::Resource> out;
  std::vector<std::uint8_t> group;
  put16(group, 0);  // reserved
  put16(group, 1);  // icons
  put16(group, static_cast<std::uint16_t>(images.size()));
  std::uint16_t id = 1;
  for (const IconImage& image : images) {
    group.push_back(sizeField(image.width));
    group.push_back(sizeField(image.height));
    group.push_back(image.colorCount);
    group.push_back(0);
    put16(group, image.planes);
    put16(group, image.bitCount);
    put32(group, static_cast<std::uint32_t>(image.data.size()));
    put16(group, id);
    out.push_back({pe::ResourceId::of(pe::kIconType), pe::ResourceId::of(id), language, image.data, 0});
    ++id;
  }
  out.push_back({pe::ResourceId::of(pe::kGroupIconType), pe::ResourceId::of(kAppIconResourceId), language,
                 std::move(group), 0});
  return out;
}

}  // namespace lumarin
