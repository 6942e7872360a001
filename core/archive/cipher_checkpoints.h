// Where the cipher of encrypted stored entries stood every kStep bytes, as readers passed there:
// the traditional cipher's keys depend on every byte before, so a reader that starts deep in an
// entry takes up the nearest state before its offset instead of decrypting from the start. 12
// bytes a step: 1.2 KB for a 100 MB film. Readers on any thread share it.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/archive/pkware_cipher.h"

namespace lumarin {

class CipherCheckpoints {
 public:
  static constexpr std::uint64_t kStep = 1 << 20;

  // The last state known at or before offset of entry (as an offset and the cipher there), for the
  // cipher that starts the entry's data as start (another password starts elsewhere).
  std::optional<std::pair<std::uint64_t, PkwareCipher>> nearest(std::size_t entry, const PkwareCipher& start,
                                                                 std::uint64_t offset) const;
  // The state at offset (a multiple of kStep); kept when it follows the last one kept.
  void record(std::size_t entry, const PkwareCipher& start, std::uint64_t offset, const PkwareCipher& state);

 private:
  struct Entry {
    PkwareCipher start;
    std::vector<PkwareCipher> states;  // states[i] at (i + 1) * kStep
  };
  mutable std::mutex lock_;
  std::unordered_map<std::size_t, Entry> entries_;
};

}  // namespace lumarin
