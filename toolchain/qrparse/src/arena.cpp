#include "arena.h"

#include <cstring>

#include "messages.h"

namespace qrparse {

namespace {
// Records hold pointers: keep them aligned for the 64-bit build.
constexpr std::size_t kGrain = alignof(std::max_align_t) < 8 ? 8 : alignof(std::max_align_t);
constexpr std::size_t kLinkWord = kGrain;

}  // namespace

Arenas::Arenas(Reporter& reporter) : reporter_(reporter) {}

void Arenas::newBlock(Chain& chain) {
  std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[kBlockSize + kLinkWord]());
  if (!block) reporter_.report(140);
  chain.blocks.push_back(std::move(block));
  chain.used = kLinkWord;
}

void* Arenas::allocArea(int arena, std::size_t size) {
  if (size > kLargest) reporter_.report(130);
  Chain& chain = chains_[static_cast<std::size_t>(arena)];
  std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
  if (chain.blocks.empty() || chain.used + rounded > kBlockSize + kLinkWord) newBlock(chain);
  void* p = chain.blocks.back().get() + chain.used;
  chain.used += rounded;
  return p;
}

const char* Arenas::saveString(int arena, std::string_view text) {
  // Texts longer than a block live in blocks of their own size.
  Chain& chain = chains_[static_cast<std::size_t>(arena)];
  char* p;
  if (text.size() + 1 > kLargest) {
    std::unique_ptr<char[]> big(new (std::nothrow) char[text.size() + 1]);
    if (!big) reporter_.report(140);
    p = big.get();
    chain.texts.push_back(std::move(big));
  } else {
    p = static_cast<char*>(allocArea(arena, text.size() + 1));
  }
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = 0;
  return p;
}

void Arenas::resetArea(int arena) {
  Chain& chain = chains_[static_cast<std::size_t>(arena)];
  chain.texts.clear();
  if (chain.blocks.empty()) return;
  chain.blocks.resize(1);
  std::memset(chain.blocks[0].get(), 0, kBlockSize + kLinkWord);
  chain.used = kLinkWord;
}

void Arenas::freeAreas() {
  for (Chain& chain : chains_) {
    chain.blocks.clear();
    chain.texts.clear();
    chain.used = 0;
  }
}

}  // namespace qrparse
