// The reserved-word table and its hash index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrtrans {

// Token codes.
constexpr int kTokAlign = 257, kTokOrg = 258, kTokCondition = 269, kTokMnemonic = 270, kTokControlWord = 271,
              kTokSizeClass = 272, kTokDebugString = 273, kTokSymbolT = 274, kTokDefine = 275, kTokStorage = 276,
              kTokDefineFill = 277, kTokDfb = 278, kTokAbs = 280, kTokSizeof = 282, kTokStartof = 283,
              kTokInclude = 284, kTokBaseoff = 286, kTokBaseoff16 = 287, kTokFim = 288, kTokFdatas = 291,
              kTokFdatad = 292, kTokFdatax = 293, kTokRegister = 294, kTokIdentifier = 295, kTokModuleName = 296,
              kTokString = 297, kTokShr = 298, kTokShl = 299, kTokEndOfSource = 302, kTokModule = 303,
              kTokSection = 304, kTokEnd = 305, kTokEqu = 306, kTokPublic = 307, kTokExtern = 308, kTokDb = 318,
              kTokBank = 336, kTokLineEnd = 10;

struct Keyword {
  const char* name;
  int token;
  int value;
  int size;  // -1, or the operation size of a mnemonic's suffix
};

constexpr int kKeywordCount = 637;
extern const Keyword kKeywordTable[kKeywordCount];

// A name of at most 15 characters, upper-cased, as two words: its first
// eight bytes, then the next seven with the length in the top byte.
struct PackedName {
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;
  bool operator==(const PackedName&) const = default;
};

// An open-addressed table of the packed upper-cased names; a name entered
// twice is found as its later entry.
class KeywordIndex {
 public:
  // Longer names are no reserved words.
  static constexpr std::size_t kMaxLength = 15;
  KeywordIndex();
  // The keyword of a name in any case, or null.
  const Keyword* find(std::string_view name) const;
  // The same for a name packed by pack.
  const Keyword* find(const PackedName& key) const { return entries_[probe(key)]; }
  // The first eight bytes of the keyword's token for a packed name, as a
  // little-endian Token holds its code, size and value; 0 for none.  The
  // probe reads the slots' tags and only the slot whose tag matches: a
  // name that is no keyword mostly ends at an empty tag.
  std::uint64_t findHead(const PackedName& key) const {
    if (probeEverySlot) return slots_[probe(key)].head;
    const std::uint8_t tag = tagOf(key);
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) & (kSlots - 1)) {
      const std::uint8_t t = tags_[slot];
      if (t == 0) return 0;
      if (t == tag && slots_[slot].key == key) return slots_[slot].head;
    }
  }
  // findHead probes the slots themselves: the general path, which tests
  // compare with the fast one.
  bool probeEverySlot = false;
  // Packs a name of at most kMaxLength characters in any case.
  static PackedName pack(std::string_view name);

 private:
  static constexpr std::size_t kSlots = 2048;
  static std::uint64_t mix(const PackedName& key) {
    return (key.lo ^ (key.hi * 0x9E3779B97F4A7C15u)) * 0xC2B2AE3D27D4EB4Fu;
  }
  static std::size_t slotOf(const PackedName& key) { return static_cast<std::size_t>(mix(key) >> 53); }
  // Seven bits of the hash below the slot's, with the top bit set: never 0.
  static std::uint8_t tagOf(const PackedName& key) { return static_cast<std::uint8_t>((mix(key) >> 46) | 0x80); }
  struct Slot {
    PackedName key;  // zero in an empty slot, which no packed name is
    std::uint64_t head = 0;
  };
  // The slot of key, or the empty one ending its probe.
  std::size_t probe(const PackedName& key) const {
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) & (kSlots - 1)) {
      const Slot& s = slots_[slot];
      if ((s.key.lo == key.lo && s.key.hi == key.hi) || s.head == 0) return slot;
    }
  }
  std::array<Slot, kSlots> slots_{};
  std::array<const Keyword*, kSlots> entries_{};
  std::array<std::uint8_t, kSlots> tags_{};  // tagOf the slot's name, 0 in an empty slot
};

}  // namespace qrtrans
