#include "core/serving/response_body.h"

#include <algorithm>
#include <cstring>

namespace lumarin {

namespace {

// The window [first, first + length) of a source and the position in it; sticky failure.
class WindowBody : public ResponseBody {
 public:
  WindowBody(std::uint64_t first, std::uint64_t length) : first_(first), length_(length) {}
  std::uint64_t size() const override { return length_; }
  std::uint64_t position() const override { return position_; }
  BodyRead read(std::span<std::uint8_t> out) override {
    if (!failure_.empty()) return {0, failure_};
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - position_));
    if (want == 0) return {};
    BodyRead result = readAt(first_ + position_, out.first(want));
    if (result.failed()) {
      failure_ = result.failure;
      result.count = 0;
    }
    position_ += result.count;
    return result;
  }
  bool seek(std::uint64_t offset) override {
    if (offset > length_ || !failure_.empty()) return false;
    position_ = offset;
    return true;
  }

 protected:
  // Exactly out.size() bytes at offset of the source, or a failure.
  virtual BodyRead readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  std::uint64_t first_, length_;
  std::uint64_t position_ = 0;

 private:
  std::string failure_;
};

class MemoryBody final : public WindowBody {
 public:
  MemoryBody(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::uint64_t first, std::uint64_t length)
      : WindowBody(first, length), bytes_(std::move(bytes)) {}
  std::unique_ptr<ResponseBody> clone() const override {
    auto copy = std::make_unique<MemoryBody>(bytes_, first_, length_);
    copy->position_ = position_;
    return copy;
  }

 private:
  BodyRead readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::memcpy(out.data(), bytes_->data() + offset, out.size());
    return {out.size(), {}};
  }
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

class EntryBody final : public WindowBody {
 public:
  EntryBody(EntryReader reader, std::string name, std::uint64_t first, std::uint64_t length)
      : WindowBody(first, length), reader_(std::move(reader)), name_(std::move(name)) {}

 private:
  BodyRead readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (reader_.position() != offset && !reader_.seek(offset)) return failed();
    std::size_t done = 0;
    while (done < out.size()) {
      const std::size_t n = reader_.read(out.subspan(done));
      // A CRC-32 mismatch shows only with the entry's last bytes; they are held back, so the
      // browser sees a failed load instead of a whole file with wrong bytes.
      if (reader_.status() != ExtractResult::Ok) return failed();
      if (n == 0) return {done, "cannot extract " + name_ + ": it ended early"};
      done += n;
    }
    return {done, {}};
  }
  BodyRead failed() const { return {0, "cannot extract " + name_ + ": " + std::string(describe(reader_.status()))}; }
  EntryReader reader_;
  std::string name_;
};

class DiskBody final : public WindowBody {
 public:
  DiskBody(std::unique_ptr<OpenedFile> file, std::string path, std::uint64_t first, std::uint64_t length)
      : WindowBody(first, length), file_(std::move(file)), path_(std::move(path)) {}

 private:
  BodyRead readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    try {
      const std::size_t n = file_->readAt(offset, out);
      if (n < out.size()) return {0, "cannot read \"" + path_ + "\": it became shorter while it was read"};
      return {n, {}};
    } catch (const FileError& e) {
      return {0, e.what()};
    }
  }
  std::unique_ptr<OpenedFile> file_;
  std::string path_;
};

}  // namespace

std::unique_ptr<ResponseBody> memoryBody(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::uint64_t first,
                                         std::uint64_t length) {
  if (!bytes) bytes = std::make_shared<const std::vector<std::uint8_t>>();
  return std::make_unique<MemoryBody>(std::move(bytes), first, length);
}

std::unique_ptr<ResponseBody> entryBody(EntryReader reader, std::string name, std::uint64_t first, std::uint64_t length) {
  return std::make_unique<EntryBody>(std::move(reader), std::move(name), first, length);
}

std::unique_ptr<ResponseBody> fileBody(std::unique_ptr<OpenedFile> file, std::string path, std::uint64_t first,
                                       std::uint64_t length) {
  return std::make_unique<DiskBody>(std::move(file), std::move(path), first, length);
}

}  // namespace lumarin
