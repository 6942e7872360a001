// One entry's decoded bytes, read piece by piece from its start or from any offset, through the
// cipher and inflate, with the size and CRC-32 checked at the end. ZipArchive::extractEntry is
// this reader run to the end; answers too large to hold in memory read it as they go.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/archive/pkware_cipher.h"
#include "core/archive/zip_reader.h"

namespace lumarin {

class EntryReader {
 public:
  // The entry at index of archive, which must outlive the reader. status() says whether it can
  // be read: NotFound, WrongPassword, Unsupported or Damaged leave nothing to read. With
  // releaseBehind, the archive's pages already decoded are handed back to the system as the
  // reader moves on (a long read keeps only a little of a mapped archive in memory).
  EntryReader(const ZipArchive& archive, std::size_t index, bool releaseBehind = false);
  ~EntryReader();
  EntryReader(EntryReader&&) noexcept;
  EntryReader& operator=(EntryReader&&) noexcept;

  // Ok while nothing has gone wrong; after a failed read, why (Damaged, CrcMismatch).
  ExtractResult status() const { return status_; }
  std::uint64_t size() const { return size_; }
  std::uint64_t position() const { return position_; }

  // Decodes up to out.size() bytes at the position and returns how many (fewer than asked is no
  // end). 0 means the end of the entry, or a failure when status() is no longer Ok. The read that
  // reaches the end checks the size and, when every byte was decoded from the entry's start, the
  // CRC-32: a mismatch sets status() but still returns the bytes, which the caller may then hold
  // back.
  std::size_t read(std::span<std::uint8_t> out) noexcept;

  // Moves to offset (at most size()): forward by decoding and dropping, backward by starting
  // again from the entry's start. Stored entries without a cipher jump at once; encrypted ones
  // from the last cipher checkpoint before offset that a reader of this archive passed. False
  // when the entry cannot be read up to offset.
  bool seek(std::uint64_t offset) noexcept;

 private:
  struct Inflater;
  void restart();
  std::size_t readStored(std::span<std::uint8_t> out);
  std::size_t readDeflated(std::span<std::uint8_t> out);
  bool finishDeflate();
  std::span<const std::uint8_t> nextInput();
  void consumed();
  std::size_t fail(ExtractResult result);

  const ZipArchive* archive_ = nullptr;
  std::size_t index_ = 0;
  ExtractResult status_ = ExtractResult::NotFound;
  std::uint16_t method_ = 0;
  std::uint32_t expectedCrc_ = 0;
  std::uint64_t size_ = 0;
  std::span<const std::uint8_t> payload_;  // after the encryption header
  std::uint64_t payloadPos_ = 0;
  std::optional<PkwareCipher> cipherAtStart_, cipher_;
  std::uint64_t position_ = 0;
  std::uint32_t crc_ = 0;
  bool crcKnown_ = true;  // crc_ covers every byte from the entry's start
  bool ended_ = false;    // deflate: the stream's end was seen
  bool releaseBehind_ = false;
  std::uint64_t releasedUpTo_ = 0;
  std::unique_ptr<Inflater> inflater_;
  std::vector<std::uint8_t> scratch_;  // decoded bytes a forward seek drops
};

}  // namespace lumarin
