// Writing an output file so that neither a failure nor an interruption leaves a partial file behind.
#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "core/archive/zip_reader.h"

namespace lumarin::pack {

// Writes to a temporary file beside the target; commit() gives it `mode` (when set) and renames it
// into place, so the target never exists half-written or without its mode. Destroyed without
// commit(), it removes the temporary file. So does Ctrl-C or a termination signal while it is
// open (POSIX: a handler for SIGINT, SIGTERM and SIGHUP; Windows: the file is opened to be deleted
// when its handle closes, which holds for any end of the process, until commit clears that).
class AtomicFileSink : public ByteSink {
 public:
  explicit AtomicFileSink(std::filesystem::path target, std::optional<std::filesystem::perms> mode = std::nullopt);
  ~AtomicFileSink() override;
  AtomicFileSink(const AtomicFileSink&) = delete;
  AtomicFileSink& operator=(const AtomicFileSink&) = delete;

  void write(std::span<const std::uint8_t> bytes) override;
  // Overwrites bytes already written, at offset from the start.
  void patch(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  void commit();

 private:
  void discard();

  std::filesystem::path target_, temp_;
  std::optional<std::filesystem::perms> mode_;
  std::FILE* file_ = nullptr;
  void* handle_ = nullptr;  // Windows: the file's handle, for its delete disposition
};

}  // namespace lumarin::pack
