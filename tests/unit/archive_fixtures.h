// Helpers for archive tests: reading fixture files and building archives in memory.
#pragma once
#include <cstdint>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/zip_writer.h"

namespace lumarin {
// GoogleTest prints outcomes by name.
inline void PrintTo(ExtractResult result, std::ostream* out) { *out << describe(result); }
}  // namespace lumarin

namespace lumarin::testing {

using Bytes = std::vector<std::uint8_t>;

// Fixture archives live in the tests' working folder (made by tests/fixtures/make-fixtures).
inline Bytes readFixture(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// One entry of the inflate fixtures (inflate/src/<name>, also in the Info-ZIP and Python zipfile
// archives beside it) with its size, as the fixture script listed them in inflate/contents.txt.
struct InflateFixture {
  std::string name;
  std::size_t size;
};

inline std::vector<InflateFixture> inflateFixtures() {
  std::ifstream listing("inflate/contents.txt");
  std::vector<InflateFixture> fixtures;
  InflateFixture f;
  while (listing >> f.name >> f.size) fixtures.push_back(f);
  return fixtures;
}

inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct NamedContent {
  std::string name;
  std::string content;
};

// An archive written the packer's way, with a fixed stamp and fixed encryption-header bytes.
inline Bytes packerArchive(const std::vector<NamedContent>& entries, const std::string& password,
                           DosDateTime stamp = DosDateTime::from(2024, 5, 6, 7, 8, 10)) {
  VectorSink sink;
  ZipWriter writer(sink, password, [](std::span<std::uint8_t> b) {
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0xA5 ^ i);
  });
  for (const auto& e : entries) {
    if (!e.name.empty() && e.name.back() == '/') writer.addFolder(e.name, stamp);
    else writer.addFile(e.name, bytes(e.content), stamp);
  }
  writer.finish();
  return sink.data;
}

// Replaces every occurrence of from by to (same length): names the writer refuses, for reader tests.
inline void patchAll(Bytes& data, std::string_view from, std::string_view to) {
  for (std::size_t i = 0; i + from.size() <= data.size(); ++i)
    if (std::equal(from.begin(), from.end(), data.begin() + i, [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
      std::copy(to.begin(), to.end(), data.begin() + i);
}

}  // namespace lumarin::testing
