// libFuzzer target of the archive reader: any bytes are opened as an archive; whatever opens is
// searched by name and extracted entry by entry, and the results are checked against the
// promises of ExtractResult and FindFile.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/archive/zip_reader.h"

namespace {

using namespace lumarin;

// The password of the seed archives (tests/fuzz/make-corpus).
constexpr const char* kPassword = "fuzz";
constexpr std::size_t kMaxEntries = 64;
// Inflation can expand a small input a thousandfold; a bound on the declared sizes keeps each run short.
constexpr std::uint64_t kMaxDeclaredSize = 16u << 20;
constexpr std::uint64_t kMaxTotalDeclared = 64u << 20;

// Reads every byte it receives, so that the sanitizers see a span reaching past its memory.
class CountingSink : public ByteSink {
 public:
  void write(std::span<const std::uint8_t> bytes) override {
    for (std::uint8_t b : bytes) checksum_ = checksum_ * 31 + b;
    count += bytes.size();
  }
  std::uint64_t count = 0;

 private:
  std::uint32_t checksum_ = 0;
};

void check(bool condition) {
  if (!condition) std::abort();
}

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string asciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void checkExtraction(const ZipArchive& zip, std::size_t index) {
  const ZipEntry& e = zip.entries()[index];
  CountingSink sink;
  ExtractResult result = zip.extractEntry(index, sink);
  switch (result) {
    case ExtractResult::Ok:
    case ExtractResult::CrcMismatch:
      check(sink.count == e.uncompressedSize);
      break;
    case ExtractResult::NotFound:
      std::abort();  // the index is valid
    case ExtractResult::WrongPassword:
    case ExtractResult::Unsupported:
    case ExtractResult::TooLarge:
      check(sink.count == 0);
      break;
    case ExtractResult::Damaged:
      check(sink.count <= e.uncompressedSize);
      break;
  }
}

// The last entry whose name equals name up to ASCII case.
void checkLookup(const ZipArchive& zip, std::string_view name) {
  int found = zip.FindFile(name);
  const auto& entries = zip.entries();
  std::string key = asciiLower(name);
  int expected = -1;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (asciiLower(entries[i].name) == key) expected = static_cast<int>(i);
  check(found == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<ZipArchive> opened;
  try {
    opened.emplace(ZipArchive::open({data, size}));
  } catch (const ArchiveError&) {
    return 0;
  }
  ZipArchive& zip = *opened;
  zip.setPassword(kPassword);
  const auto& entries = zip.entries();
  const std::size_t count = std::min(entries.size(), kMaxEntries);

  std::uint64_t budget = kMaxTotalDeclared;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t declared = entries[i].uncompressedSize;
    if (declared > kMaxDeclaredSize || declared > budget) continue;
    budget -= declared;
    checkExtraction(zip, i);
  }

  for (std::size_t i = 0; i < std::min<std::size_t>(count, 4); ++i) {
    checkLookup(zip, entries[i].name);
    checkLookup(zip, asciiUpper(entries[i].name));
  }
  checkLookup(zip, "index.html");
  checkLookup(zip, "");

  if (count > 0) {
    int index = zip.FindFile(entries[0].name);
    std::uint64_t declared = entries[static_cast<std::size_t>(index)].uncompressedSize;
    if (declared <= kMaxDeclaredSize) {
      ExtractResult result;
      auto bytes = zip.extract(entries[0].name, &result);
      check(result == ExtractResult::Ok ? bytes.size() == declared : bytes.empty());
    }
  }
  return 0;
}
