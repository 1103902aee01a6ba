#include "quorpath/path.h"

namespace quorpath {

namespace {
constexpr int kMaxPath = 30;

int PathLength(std::uint32_t word) {
  int n = 0;
  while (word) {
    word >>= 1;
    ++n;
  }
  return n;
}
}  // namespace

void JumpInformation::BuildPathPatterns(std::uint32_t start, std::vector<std::uint32_t>& list, int depth,
                                        std::uint32_t bits) {
  const int mode = ModeOf(start, little_);
  const std::uint32_t isa = start & 1;
  std::uint32_t address = start & ~1u;
  std::uint8_t bytes[4];
  for (;;) {
    if (depth >= kMaxPath) return;
    if (memory_.ReadCodeBytes(address, 4, bytes) < 0) return;
    const int length = memory_.QueryInstructionLength(mode, bytes);
    if (length < 1) return;
    if (!memory_.IsTransfer(mode, address, bytes)) {
      ++depth;
      address += std::uint32_t(length);
      continue;
    }
    std::uint32_t target = 0;
    const bool hasTarget =
        GetDirectTarget(mode, bytes, address, &target) || GetCallTarget(mode, address, bytes, &target);
    int likely = 0;
    int slot = 0;
    if (HasDelaySlot(memory_, mode, address, bytes, &likely)) {
      std::uint8_t after[4];
      if (memory_.ReadCodeBytes(address + std::uint32_t(length), 4, after) < 0) return;
      slot = memory_.QueryInstructionLength(mode, after);
      if (slot < 1) return;
    }
    if (IsConditionalBranch(mode, bytes)) {
      const std::uint32_t next = (address + std::uint32_t(length) + std::uint32_t(slot)) | isa;
      BuildPathPatterns(next, list, slot == 0 || likely ? depth + 1 : depth + 2, bits);
    }
    if (!hasTarget) {
      list.push_back((1u << depth) | bits);
      return;
    }
    const int after = depth + 1 + (slot ? 1 : 0);
    const std::uint32_t taken = bits | (1u << depth);
    if (!memory_.QueryIsCall(mode, address, bytes)) {
      BuildPathPatterns(target, list, after, taken);
      return;
    }
    auto it = map_.find(target);
    if (it == map_.end() || it->second.state == State::kBuilding) {
      BuildPathPatterns(target, list, after, taken);
      return;
    }
    if (it->second.state == State::kEmpty) {
      it->second.state = State::kBuilding;
      std::vector<std::uint32_t> callee;
      BuildPathPatterns(target, callee, 0, 0);
      it = map_.find(target);
      it->second.words = std::move(callee);
      it->second.state = State::kList;
      ++built_;
    }
    for (std::uint32_t p : it->second.words)
      if (PathLength(p) + after <= kMaxPath) list.push_back((p << after) | taken);
    return;
  }
}

int JumpInformation::BuildJumpInformation(EntrySource& entries, Progress& progress) {
  std::map<std::uint32_t, Value>::iterator it;
  if (!map_.empty()) {
    if (!resumable_) return 0;
    it = map_.lower_bound(resumeKey_);
  } else {
    auto add = [&](const std::vector<std::uint32_t>& addresses) {
      for (std::uint32_t a : addresses) {
        const int mode = entries.CodeSectionMode(a);
        if (mode < 0) continue;
        map_.emplace(mode == 1 ? a | 1 : a, Value{});
      }
    };
    add(entries.CollectFunctionEntries());
    add(entries.CollectStaticEntries());
    built_ = 0;
    it = map_.begin();
  }
  const int keys = int(map_.size());
  progress.Open(100);
  bool cancelled = false;
  for (; it != map_.end(); ++it) {
    if (it->second.state != State::kEmpty) continue;
    it->second.state = State::kBuilding;
    std::vector<std::uint32_t> list;
    BuildPathPatterns(it->first, list, 0, 0);
    it->second.words = std::move(list);
    it->second.state = State::kList;
    if (!progress.Step(keys ? built_ * 100 / keys : 100)) {
      cancelled = true;
      ++it;
      break;
    }
    ++built_;
  }
  progress.Close();
  if (cancelled && it != map_.end()) {
    resumable_ = true;
    resumeKey_ = it->first;
    return 0;
  }
  resumable_ = false;
  for (auto e = map_.begin(); e != map_.end();) e = e->second.words.empty() ? map_.erase(e) : std::next(e);
  return 1;
}

int JumpInformation::MatchJumpInformation(std::uint32_t partialBits, int bitCount, std::uint32_t observedWord,
                                          std::uint32_t* address) const {
  const std::uint32_t mask = bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
  int count = 0;
  for (const auto& [key, value] : map_) {
    if (value.state != State::kList || (key & mask) != (partialBits & mask)) continue;
    for (std::uint32_t w : value.words)
      if (w == observedWord) {
        if (count == 0 && address) *address = key;
        ++count;
      }
  }
  return count;
}

void JumpInformation::ClearJumpInformation() {
  map_.clear();
  built_ = 0;
  resumable_ = false;
}

void JumpInformation::RemoveUnbuiltEntries() {
  for (auto it = map_.begin(); it != map_.end();)
    it = it->second.state != State::kList || it->second.words.empty() ? map_.erase(it) : std::next(it);
  resumable_ = false;
}

}  // namespace quorpath
