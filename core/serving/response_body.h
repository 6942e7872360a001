// The bytes of an answer as the browser reads them: a slice of bytes in memory, of an archive
// entry decoded as it is read, or of a file on the disk read as it is read. One reader at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/archive/entry_reader.h"
#include "core/ports/files.h"

namespace lumarin {

struct BodyRead {
  std::size_t count = 0;
  std::string failure;  // not empty: the body cannot go on, and what was asked is not given
  bool failed() const { return !failure.empty(); }
};

class ResponseBody {
 public:
  virtual ~ResponseBody() = default;
  virtual std::uint64_t size() const = 0;
  virtual std::uint64_t position() const = 0;
  // Up to out.size() bytes at the position; a count of 0 without a failure is the end. After a
  // failure every read fails: the browser must see a failed load, never a shorter file.
  virtual BodyRead read(std::span<std::uint8_t> out) = 0;
  // Moves to offset (at most size()); false when it cannot.
  virtual bool seek(std::uint64_t offset) = 0;
  // Another body over the same bytes at the same position, or nullptr when the source cannot be
  // shared.
  virtual std::unique_ptr<ResponseBody> clone() const { return nullptr; }
};

// length bytes of bytes from first.
std::unique_ptr<ResponseBody> memoryBody(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::uint64_t first,
                                         std::uint64_t length);
// length decoded bytes of the reader's entry from first. The entry is decoded from its start (or
// the reader's position) up to first on the first read, not before. A damaged entry or a CRC-32
// mismatch found at its end fails the read that would have ended the body.
std::unique_ptr<ResponseBody> entryBody(EntryReader reader, std::string name, std::uint64_t first, std::uint64_t length);
// length bytes of the file from first; a file that turns out shorter fails the read.
std::unique_ptr<ResponseBody> fileBody(std::unique_ptr<OpenedFile> file, std::string path, std::uint64_t first,
                                       std::uint64_t length);

}  // namespace lumarin
