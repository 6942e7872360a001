#include "core/archive/entry_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/archive/cipher_checkpoints.h"
#include "core/archive/zip_format.h"

namespace lumarin {

using namespace zipfmt;

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Pages are handed back in steps of this much, to keep the calls few.
constexpr std::uint64_t kReleaseStep = 1 << 20;
// zlib counts in 32-bit units.
constexpr std::size_t kMaxPiece = 1u << 30;

}  // namespace

struct EntryReader::Inflater {
  z_stream stream{};
  std::array<std::uint8_t, kChunk> input{};  // decrypted input; plain input is read in place
  bool ready = false;
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

EntryReader::EntryReader(const ZipArchive& archive, std::size_t index, bool releaseBehind)
    : archive_(&archive), index_(index), releaseBehind_(releaseBehind) {
  if (index >= archive.entries_.size()) return;  // NotFound
  const ZipEntry& e = archive.entries_[index];
  const std::span<const std::uint8_t> data = archive.data_;
  status_ = ExtractResult::Damaged;
  // Local header: its own name and extra lengths decide where the data starts.
  const std::uint64_t local = archive.base_ + e.localHeaderOffset;
  if (local < e.localHeaderOffset || !fits(data.size(), local, kLocalHeaderSize)) return;
  const std::uint8_t* h = data.data() + local;
  if (u32(h) != kLocalHeaderSig) return;
  const std::uint16_t localFlags = u16(h + 6);
  if (u16(h + 4) > kMaxVersionNeeded) {
    status_ = ExtractResult::Unsupported;
    return;
  }
  const std::uint64_t dataStart = local + kLocalHeaderSize + u16(h + 26) + u16(h + 28);
  if (!fits(data.size(), dataStart, e.compressedSize)) return;
  std::span<const std::uint8_t> payload = data.subspan(dataStart, e.compressedSize);

  if (e.flags & kFlagStrongEncryption) {
    status_ = ExtractResult::Unsupported;
    return;
  }
  if (e.isEncrypted()) {
    if (payload.size() < PkwareCipher::kHeaderSize) return;
    PkwareCipher cipher(archive.password_);
    std::array<std::uint8_t, PkwareCipher::kHeaderSize> header;
    std::copy_n(payload.begin(), header.size(), header.begin());
    cipher.decrypt(header);
    const std::uint8_t check = (localFlags & kFlagDataDescriptor) ? static_cast<std::uint8_t>(u16(h + 10) >> 8)
                                                                   : static_cast<std::uint8_t>(e.crc32 >> 24);
    if (header.back() != check) {
      status_ = ExtractResult::WrongPassword;
      return;
    }
    cipherAtStart_ = cipher;
    payload = payload.subspan(PkwareCipher::kHeaderSize);
  }
  method_ = e.method;
  size_ = e.uncompressedSize;
  expectedCrc_ = e.crc32;
  payload_ = payload;
  if (size_ > 0) {
    switch (method_) {
      case kMethodStored:
        if (payload.size() != size_) return;  // Damaged
        break;
      case kMethodDeflate:
        inflater_ = std::make_unique<Inflater>();
        if (inflateInit2(&inflater_->stream, -MAX_WBITS) != Z_OK) return;
        inflater_->ready = true;
        break;
      default:
        status_ = ExtractResult::Unsupported;
        return;
    }
  }
  status_ = ExtractResult::Ok;
  restart();
}

EntryReader::~EntryReader() = default;
EntryReader::EntryReader(EntryReader&&) noexcept = default;
EntryReader& EntryReader::operator=(EntryReader&&) noexcept = default;

void EntryReader::restart() {
  payloadPos_ = 0;
  position_ = 0;
  crc_ = 0;
  crcKnown_ = true;
  // An empty entry has nothing to decode, whatever its method (its data is not looked at).
  ended_ = size_ == 0;
  cipher_ = cipherAtStart_;
  releasedUpTo_ = 0;
  if (inflater_ && inflater_->ready) {
    inflateReset(&inflater_->stream);
    inflater_->stream.next_in = nullptr;
    inflater_->stream.avail_in = 0;
  }
}

std::size_t EntryReader::fail(ExtractResult result) {
  status_ = result;
  return 0;
}

void EntryReader::consumed() {
  if (!releaseBehind_) return;
  // The last chunk may still be in zlib's hands: only what lies before it goes.
  const std::uint64_t behind = payloadPos_ > kChunk ? payloadPos_ - kChunk : 0;
  if (behind < releasedUpTo_ + kReleaseStep) return;
  archive_->releasePages(payload_.subspan(releasedUpTo_, behind - releasedUpTo_));
  releasedUpTo_ = behind;
}

std::size_t EntryReader::read(std::span<std::uint8_t> out) noexcept {
  if (status_ != ExtractResult::Ok || out.empty() || position_ == size_) return 0;
  if (out.size() > kMaxPiece) out = out.first(kMaxPiece);
  try {
    return method_ == kMethodStored ? readStored(out) : readDeflated(out);
  } catch (...) {
    return fail(ExtractResult::Damaged);
  }
}

std::size_t EntryReader::readStored(std::span<std::uint8_t> out) {
  std::uint64_t n = std::min<std::uint64_t>(out.size(), size_ - position_);
  // Decrypted pieces stop at the next checkpoint, where the cipher's state is kept for others.
  if (cipher_) n = std::min(n, (payloadPos_ / CipherCheckpoints::kStep + 1) * CipherCheckpoints::kStep - payloadPos_);
  const std::span<const std::uint8_t> in = payload_.subspan(payloadPos_, static_cast<std::size_t>(n));
  if (cipher_) {
    crc_ = cipher_->decrypt(in, out.data(), crc_);
    if ((payloadPos_ + n) % CipherCheckpoints::kStep == 0)
      archive_->checkpoints_->record(index_, *cipherAtStart_, payloadPos_ + n, *cipher_);
  } else {
    std::memcpy(out.data(), in.data(), in.size());
    if (crcKnown_) crc_ = static_cast<std::uint32_t>(crc32_z(crc_, out.data(), in.size()));
  }
  payloadPos_ += n;
  position_ += n;
  consumed();
  if (position_ == size_ && crcKnown_ && crc_ != expectedCrc_) status_ = ExtractResult::CrcMismatch;
  return static_cast<std::size_t>(n);
}

std::span<const std::uint8_t> EntryReader::nextInput() {
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, payload_.size() - payloadPos_));
  std::span<const std::uint8_t> in = payload_.subspan(payloadPos_, n);
  payloadPos_ += n;
  consumed();
  if (!cipher_) return in;
  cipher_->decrypt(in, inflater_->input.data(), 0);
  return {inflater_->input.data(), n};
}

std::size_t EntryReader::readDeflated(std::span<std::uint8_t> out) {
  z_stream& zs = inflater_->stream;
  std::size_t produced = 0;
  // inflate never writes past the declared size: the room offered stops there.
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - position_));
  while (produced == 0) {
    if (zs.avail_in == 0) {
      const std::span<const std::uint8_t> in = nextInput();
      zs.next_in = const_cast<Bytef*>(in.data());
      zs.avail_in = static_cast<uInt>(in.size());
    }
    // With the input used up, zlib may still hold output (a match it is copying): keep calling
    // while it makes progress. Without input or pending output it answers Z_BUF_ERROR.
    const uInt inBefore = zs.avail_in;
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) return fail(ExtractResult::Damaged);  // damaged, or cut short
    produced = room - zs.avail_out;
    if (produced == 0 && zs.avail_in == inBefore && rc == Z_OK) return fail(ExtractResult::Damaged);  // no progress
    if (rc == Z_STREAM_END) ended_ = true;
    if (ended_ && position_ + produced < size_) return fail(ExtractResult::Damaged);  // less than declared
  }
  if (crcKnown_) crc_ = static_cast<std::uint32_t>(crc32_z(crc_, out.data(), produced));
  position_ += produced;
  if (position_ == size_) {
    if (!ended_ && !finishDeflate()) return fail(ExtractResult::Damaged);
    if (crcKnown_ && crc_ != expectedCrc_) status_ = ExtractResult::CrcMismatch;
  }
  return produced;
}

// Every declared byte is out: the stream must end here, without one byte more.
bool EntryReader::finishDeflate() {
  z_stream& zs = inflater_->stream;
  for (;;) {
    if (zs.avail_in == 0) {
      const std::span<const std::uint8_t> in = nextInput();
      zs.next_in = const_cast<Bytef*>(in.data());
      zs.avail_in = static_cast<uInt>(in.size());
    }
    std::uint8_t extra;
    zs.next_out = &extra;
    zs.avail_out = 1;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (zs.avail_out == 0) return false;  // more data than the header declares
    if (rc == Z_STREAM_END) return ended_ = true;
    if (rc != Z_OK) return false;
  }
}

bool EntryReader::seek(std::uint64_t offset) noexcept {
  if (status_ != ExtractResult::Ok || offset > size_) return false;
  if (offset == position_) return true;
  if (method_ == kMethodStored && !cipherAtStart_) {
    payloadPos_ = position_ = offset;
    crc_ = 0;
    crcKnown_ = offset == 0;
    releasedUpTo_ = offset;
    return true;
  }
  if (offset < position_) restart();
  // An encrypted stored entry resumes at the last checkpoint before offset, past the position.
  if (method_ == kMethodStored && cipherAtStart_) {
    const auto resume = archive_->checkpoints_->nearest(index_, *cipherAtStart_, offset);
    if (resume && resume->first > position_) {
      cipher_ = resume->second;
      payloadPos_ = position_ = resume->first;
      crcKnown_ = false;
      releasedUpTo_ = position_;
    }
  }
  try {
    if (scratch_.empty()) scratch_.resize(kChunk);
  } catch (...) {
    return false;
  }
  while (position_ < offset) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, offset - position_));
    if (read({scratch_.data(), want}) == 0) return false;
  }
  return status_ == ExtractResult::Ok;
}

}  // namespace lumarin
