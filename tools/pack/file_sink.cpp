#include "tools/pack/file_sink.h"

#include <cerrno>
#include <cstring>
#include <random>

#include "tools/pack/commands.h"
#include "tools/pack/paths.h"

namespace lumarin::pack {

AtomicFileSink::AtomicFileSink(std::filesystem::path target) : target_(std::move(target)) {
  std::random_device random;
  temp_ = target_;
  temp_ += ".tmp-" + std::to_string(random() % 1000000);
#ifdef _WIN32
  file_ = _wfopen(temp_.c_str(), L"wb");
#else
  file_ = std::fopen(temp_.c_str(), "wb");
#endif
  if (!file_) throw PackError("cannot write " + utf8Of(target_) + ": " + std::strerror(errno));
}

AtomicFileSink::~AtomicFileSink() {
  if (file_) {
    std::fclose(file_);
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
  }
}

void AtomicFileSink::write(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw PackError("cannot write " + utf8Of(target_) + ": " + std::strerror(errno));
}

void AtomicFileSink::commit() {
  bool ok = std::fflush(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  std::error_code error;
  if (ok) std::filesystem::rename(temp_, target_, error);
  if (!ok || error) {
    std::filesystem::remove(temp_, error);
    throw PackError("cannot write " + utf8Of(target_));
  }
}

}  // namespace lumarin::pack
