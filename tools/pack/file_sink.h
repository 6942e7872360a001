// Writing an output file so that a failure never leaves a half-written file behind.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/archive/zip_reader.h"

namespace lumarin::pack {

// Writes to a temporary file beside the target; commit() renames it into place. Destroyed
// without commit(), it removes the temporary file.
class AtomicFileSink : public ByteSink {
 public:
  explicit AtomicFileSink(std::filesystem::path target);
  ~AtomicFileSink() override;
  AtomicFileSink(const AtomicFileSink&) = delete;
  AtomicFileSink& operator=(const AtomicFileSink&) = delete;

  void write(std::span<const std::uint8_t> bytes) override;
  void commit();

 private:
  std::filesystem::path target_, temp_;
  std::FILE* file_ = nullptr;
};

}  // namespace lumarin::pack
