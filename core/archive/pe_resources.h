// Resources of a Windows executable (PE32 / PE32+): reading the resource tree, writing a new one
// into a section of its own at the image end, and the image checksum.
//
// Field offsets follow winnt.h (IMAGE_NT_HEADERS64, IMAGE_SECTION_HEADER, IMAGE_RESOURCE_*), each
// checked against Microsoft's "Portable Executable and Common Object File Format Specification":
// 3.4.2 (SectionAlignment +32, FileAlignment +36, SizeOfImage +56, SizeOfHeaders +60, CheckSum +64),
// 3.4.3 (data directories: resource table the 3rd, certificate table the 5th and a file offset, not
// an RVA), 4 (40-byte section headers), 6.7 (resource directory tables, entries with the high bit
// marking a subdirectory, 16-byte data entries, name entries before ID entries, each group sorted).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumarin::pe {

// The image cannot be read or changed as asked; what() says why, for the packer's user.
struct PeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resource types (winuser.h RT_*; Microsoft Learn "Resource Types").
inline constexpr std::uint16_t kIconType = 3;
inline constexpr std::uint16_t kGroupIconType = 14;
inline constexpr std::uint16_t kVersionType = 16;
inline constexpr std::uint16_t kManifestType = 24;

// English (United States), the language windres gives resources without a LANGUAGE statement.
inline constexpr std::uint16_t kEnglishUs = 0x0409;

// A type or name: a number, or a text when text is set.
struct ResourceId {
  std::uint16_t number = 0;
  std::optional<std::u16string> text;
  static ResourceId of(std::uint16_t n) { return {n, std::nullopt}; }
  bool operator==(const ResourceId&) const = default;
};

struct Resource {
  ResourceId type;
  ResourceId name;
  std::uint16_t language = kEnglishUs;
  std::vector<std::uint8_t> data;
  std::uint32_t codePage = 0;
};

// Every resource of the image, in tree order; empty when it has none. Throws PeError when the
// bytes are not a PE image or its resource tree points outside the file.
std::vector<Resource> readResources(std::span<const std::uint8_t> image);

// The image with `resources` as its whole resource tree: a new readable data section ".rsrc" after
// the last one holds it and the resource data directory points at it; the old resource section, if
// any, keeps its bytes and RVAs (renamed ".rsrc0") so nothing else moves. SizeOfImage,
// SizeOfInitializedData and CheckSum (over the returned bytes) follow. The result ends with the new
// section's raw data, so data attached after it is still found from the image end. Throws PeError
// for an image that carries a signature (a certificate table), has data after its last section, or
// has no room for one more section header before its first section.
std::vector<std::uint8_t> withResources(std::span<const std::uint8_t> image, const std::vector<Resource>& resources);

// True when the image carries an Authenticode signature (a certificate table).
bool isSigned(std::span<const std::uint8_t> image);

// The file offset of the optional header's CheckSum field, or nullopt when the bytes are not PE.
std::optional<std::uint64_t> checksumOffset(std::span<const std::uint8_t> image);

// The image checksum of a whole file fed in order: 16-bit little-endian words summed with
// end-around carry, the CheckSum field read as zero, an odd last byte as a word of its own, then
// the file length added. The file may be longer than the image: the checksum covers every byte,
// attached data included. Microsoft leaves the algorithm to imagehlp's CheckSumMappedFile; the
// tests hold it against the checksums GNU ld writes and against MapFileAndCheckSum under Wine.
class PeChecksum {
 public:
  explicit PeChecksum(std::uint64_t checksumOffset) : field_(checksumOffset) {}
  void add(std::span<const std::uint8_t> bytes);
  std::uint32_t value() const;

 private:
  std::uint64_t field_;
  std::uint64_t position_ = 0;
  std::uint64_t sum_ = 0;
};

}  // namespace lumarin::pe
