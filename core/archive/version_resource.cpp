#include "core/archive/version_resource.h"

#include <stdexcept>

#include "core/text/utf.h"

namespace lumarin {

namespace {

// VS_FIXEDFILEINFO: signature, structure version 1.0, file and product version, flags mask
// (VS_FFI_FILEFLAGSMASK), flags, VOS_NT_WINDOWS32, VFT_APP, no subtype, no date.
constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStructVersion = 0x00010000;
constexpr std::uint32_t kFlagsMask = 0x3F;
constexpr std::uint32_t kPreReleaseFlag = 0x2;  // VS_FF_PRERELEASE
constexpr std::uint32_t kOsNtWindows32 = 0x00040004;
constexpr std::uint32_t kTypeApp = 1;

class Writer {
 public:
  void u16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void text(std::u16string_view s) {
    for (char16_t c : s) u16(static_cast<std::uint16_t>(c));
    u16(0);
  }
  void align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  std::size_t size() const { return bytes_.size(); }
  void patch16(std::size_t at, std::size_t v) {
    if (v > 0xFFFF) throw std::length_error("version resource record over 64 KiB");
    bytes_[at] = static_cast<std::uint8_t>(v);
    bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

  // A record: header, key, padding, value (written by `value`, its length given by valueLength),
  // then children (written by `children`, each starting on a 32-bit boundary). wLength excludes
  // the padding that may follow the record.
  template <class Value, class Children>
  void record(std::u16string_view key, std::uint16_t type, Value value, Children children) {
    align();
    const std::size_t start = size();
    u16(0);
    u16(0);
    u16(type);
    text(key);
    align();
    const std::size_t valueStart = size();
    const std::size_t valueLength = value();
    if (size() > valueStart) patch16(start + 2, valueLength);
    children();
    patch16(start, size() - start);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

std::size_t none() { return 0; }

}  // namespace

std::optional<VersionNumber> parseVersionNumber(std::string_view text) {
  const std::size_t suffix = text.find_first_of("-+");
  VersionNumber v;
  if (suffix != std::string_view::npos) {
    if (suffix + 1 == text.size()) return std::nullopt;
    v.preRelease = text[suffix] == '-';
    text = text.substr(0, suffix);
  }
  std::size_t part = 0, pos = 0;
  while (true) {
    if (part == 4) return std::nullopt;
    std::uint32_t n = 0;
    std::size_t digits = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
      n = n * 10 + static_cast<std::uint32_t>(text[pos] - '0');
      if (n > 0xFFFF) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    v.parts[part++] = static_cast<std::uint16_t>(n);
    if (pos == text.size()) return v;
    if (text[pos] != '.') return std::nullopt;
    ++pos;
  }
}

std::vector<std::uint8_t> versionResource(const VersionInfo& info) {
  const auto file = parseVersionNumber(info.fileVersion);
  const auto product = parseVersionNumber(info.productVersion);
  if (!file || !product) throw std::invalid_argument("version text is not a version number");

  std::vector<std::pair<std::string, std::string>> strings = info.strings;
  strings.emplace_back("FileVersion", info.fileVersion);
  strings.emplace_back("ProductVersion", info.productVersion);

  auto high = [](const VersionNumber& v) { return std::uint32_t{v.parts[0]} << 16 | v.parts[1]; };
  auto low = [](const VersionNumber& v) { return std::uint32_t{v.parts[2]} << 16 | v.parts[3]; };

  Writer w;
  w.record(
      u"VS_VERSION_INFO", 0,
      [&] {
        for (std::uint32_t v : {kFixedSignature, kFixedStructVersion, high(*file), low(*file), high(*product),
                                low(*product), kFlagsMask, file->preRelease ? kPreReleaseFlag : 0u, kOsNtWindows32,
                                kTypeApp, 0u, 0u, 0u})
          w.u32(v);
        return std::size_t{52};
      },
      [&] {
        w.record(u"StringFileInfo", 1, none, [&] {
          w.record(u"040904B0", 1, none, [&] {
            for (const auto& [key, value] : strings) {
              if (value.empty()) continue;
              const std::u16string text = utf8ToUtf16(value);
              w.record(utf8ToUtf16(key), 1,
                       [&] {
                         w.text(text);
                         return text.size() + 1;
                       },
                       [] {});
            }
          });
        });
        w.record(u"VarFileInfo", 1, none, [&] {
          w.record(u"Translation", 0,
                   [&] {
                     w.u16(0x0409);  // English (United States)
                     w.u16(1200);    // Unicode (UTF-16)
                     return std::size_t{4};
                   },
                   [] {});
        });
      });
  return w.take();
}

}  // namespace lumarin
