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

// An open-addressed table of the upper-cased names; a name entered twice
// is found as its later entry.
class KeywordIndex {
 public:
  KeywordIndex();
  // The keyword of a name in any case, or null.
  const Keyword* find(std::string_view name) const;
  // The same for a name whose hash (keywordHash) the caller made.
  const Keyword* find(std::string_view name, std::uint32_t hash) const;
  // The length of a keyword's name.
  std::size_t nameLength(const Keyword* k) const { return lengths_[static_cast<std::size_t>(k - kKeywordTable)]; }

 private:
  static constexpr std::size_t kSlots = 2048;
  std::array<const Keyword*, kSlots> slots_{};
  std::array<std::uint8_t, kKeywordCount> lengths_{};
};

// Steps of the hash KeywordIndex uses, over the upper-cased characters.
constexpr std::uint32_t keywordHashStep(std::uint32_t h, unsigned char upper) { return (h ^ upper) * 16777619u; }
constexpr std::uint32_t kKeywordHashStart = 2166136261u;

}  // namespace qrtrans
