#include "core/archive/cipher_checkpoints.h"

#include <algorithm>

namespace lumarin {

std::optional<std::pair<std::uint64_t, PkwareCipher>> CipherCheckpoints::nearest(std::size_t entry,
                                                                                 const PkwareCipher& start,
                                                                                 std::uint64_t offset) const {
  std::lock_guard guard(lock_);
  const auto it = entries_.find(entry);
  if (it == entries_.end() || !(it->second.start == start) || offset < kStep) return std::nullopt;
  const std::uint64_t known = it->second.states.size();
  const std::uint64_t index = std::min<std::uint64_t>(offset / kStep, known);
  if (index == 0) return std::nullopt;
  return std::pair{index * kStep, it->second.states[static_cast<std::size_t>(index - 1)]};
}

void CipherCheckpoints::record(std::size_t entry, const PkwareCipher& start, std::uint64_t offset,
                               const PkwareCipher& state) {
  std::lock_guard guard(lock_);
  auto it = entries_.try_emplace(entry, Entry{start, {}}).first;
  Entry& known = it->second;
  if (!(known.start == start)) known = Entry{start, {}};
  if (offset == (known.states.size() + 1) * kStep) known.states.push_back(state);
}

}  // namespace lumarin
