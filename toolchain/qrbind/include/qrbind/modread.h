// The module reading pass: every object module, record by record, into
// modules, sections, public and external symbols, local names and debug
// blocks, with their debug and data parts copied to the carry file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qrbind/records.h"
#include "qrbind/relexpr.h"

namespace qrbind {

class LinkRun;

enum class ReaderMode { ObjectPass, LibraryMember };

inline constexpr std::uint16_t kPartNone = 0xFFFF;  // before MB
inline constexpr std::uint32_t kNoOffset = 0xFFFFFFFFu;
inline constexpr unsigned kIndexChains = 1023;

// ModuleState::flags.
inline constexpr std::uint16_t kSeenMB = 0x01;
inline constexpr std::uint16_t kSeenAD = 0x02;
inline constexpr std::uint16_t kSeenASW = 0x04;
inline constexpr std::uint16_t kSeenME = 0x08;
inline constexpr std::uint16_t kSeenASG = 0x10;

// What one module's reading keeps; reset at its start.
struct ModuleState {
  std::uint16_t part = kPartNone;   // 0-7 once MB is read
  std::uint16_t previous = 0xFFFF;  // code of the previous record (AS and AT records by their first byte)
  std::uint16_t flags = 0;
  std::uint32_t partOffset[8] = {kNoOffset, kNoOffset, kNoOffset, kNoOffset,
                                 kNoOffset, kNoOffset, kNoOffset, kNoOffset};
  std::uint32_t recordStart = 0;  // module byte offset of the record's first byte
  LinkModule* module = nullptr;
  InputSection* section = nullptr;       // last ST
  InputSection* dataSection = nullptr;   // last SB
  PublicSymbol* publicSymbol = nullptr;  // last NI
  ExternalSymbol* external = nullptr;    // last NX
  LocalName* lastLocal = nullptr;        // last of localNames
  LocalName* lastModuleScope = nullptr;
  LocalName* lastFunction = nullptr;
  DebugBlock* block = nullptr;  // the current debug block
  std::uint32_t repeat = 1;
  InputSection* lastSection = nullptr;  // tails of the module's lists
  PublicSymbol* lastPublic = nullptr;
  ExternalSymbol* lastExternal = nullptr;
};

// (module, index) to the record put last with them: what the head-first
// search of an index chain finds, without the walk along a chain that
// every module's records share.  A module's indices are mostly dense from
// the first one put on (32 for publics, a debug part's first name for
// local names): those are kept in a table by index, the others by their
// number.
template <class Record>
class IndexMap {
 public:
  void put(const LinkModule* module, std::uint32_t index, Record* record) {
    Table& t = table(module);
    if (t.dense.empty() && t.sparse.empty()) t.base = index;
    const std::uint32_t at = index - t.base;  // wraps for an index below the base: sparse
    if (at >= t.dense.size() && at < kDenseLimit && at <= 2 * t.dense.size() + 64)
      t.dense.resize(std::max<std::size_t>(at + 1, 2 * t.dense.size()));
    if (at < t.dense.size()) {
      t.dense[at] = record;
      if (!t.sparse.empty()) t.sparse.erase(index);
    } else {
      t.sparse[index] = record;
    }
  }
  Record* find(const LinkModule* module, std::uint32_t index) const {
    const Table* t = existing(module);
    if (!t) return nullptr;
    const std::uint32_t at = index - t->base;
    if (at < t->dense.size() && t->dense[at]) return t->dense[at];
    if (t->sparse.empty()) return nullptr;
    const auto it = t->sparse.find(index);
    return it == t->sparse.end() ? nullptr : it->second;
  }

 private:
  static constexpr std::uint32_t kDenseLimit = 1u << 20;
  struct Table {
    std::uint32_t base = 0;  // index of dense[0]
    std::vector<Record*> dense;
    std::unordered_map<std::uint32_t, Record*> sparse;
  };
  Table& table(const LinkModule* module) {
    if (module != lastModule_ || !last_) {
      last_ = &tables_[module];
      lastModule_ = module;
    }
    return *last_;
  }
  const Table* existing(const LinkModule* module) const {
    if (module == lastModule_ && last_) return last_;
    const auto it = tables_.find(module);
    if (it == tables_.end()) return nullptr;
    lastModule_ = module;
    last_ = const_cast<Table*>(&it->second);
    return last_;
  }
  std::unordered_map<const LinkModule*, Table> tables_;
  mutable const LinkModule* lastModule_ = nullptr;
  mutable Table* last_ = nullptr;
};

struct ReadingState {
  ReaderMode mode = ReaderMode::ObjectPass;
  InputFile* input = nullptr;              // the file being read
  struct LibraryIndex* library = nullptr;  // in library-member mode: the library
  struct LibraryMember* member = nullptr;  // and the member being read
  ModuleState m;
  std::uint32_t lastNameIndex = 0;  // of the last NN record

  // Run-wide values of the AD records.
  bool bitsPerMauSet = false, mausPerAddressSet = false, byteOrderSet = false;
  std::uint16_t bitsPerMau = 0, mausPerAddress = 0, byteOrder = 0;

  TokenList tokens;       // the last expression read
  TokenList startTokens;  // the start-address expression (count 0: none)

  // (module, index) of I, X and N operands.
  PublicSymbol* publicsByIndex[kIndexChains] = {};
  ExternalSymbol* externalsByIndex[kIndexChains] = {};
  LocalName* localsByIndex[kIndexChains] = {};
  // The same look-ups without the chains' walk, the records entered in the
  // maps alone; off, in the chains alone (they answer): the general way,
  // for tests.
  bool indexMaps = true;
  IndexMap<PublicSymbol> publicsMap;
  IndexMap<ExternalSymbol> externalsMap;
  IndexMap<LocalName> localsMap;
};

// The object pass: the carry file, every object file, the copies for
// repeated input selectors and the memory-area adjustments.
void readAllModules(LinkRun& run);
// One module from its MB record through its ME record, from the current
// input (run.readingStream through run.reader), which the caller opened and
// positioned; run.reading.input names it.
void readModule(LinkRun& run);
// The rest of an ATN record (after F1 CE): context 2 in a module, 4 in a
// library header.
void readAttributeRecord(LinkRun& run, int context);
void duplicateRepeatedInputSections(LinkRun& run);

unsigned indexChain(const LinkModule* module, std::uint32_t index);
PublicSymbol* findPublicByIndex(LinkRun& run, const LinkModule* module, std::uint32_t index);
ExternalSymbol* findExternalByIndex(LinkRun& run, const LinkModule* module, std::uint32_t index);
LocalName* findLocalByIndex(LinkRun& run, const LinkModule* module, std::uint32_t index);
// A record at the head of its index chain, and in the index maps.
void enterPublicByIndex(ReadingState& st, PublicSymbol* p);
void enterExternalByIndex(ReadingState& st, ExternalSymbol* e);
void enterLocalByIndex(ReadingState& st, LocalName* n);
InputSection* findSectionByIndex(const LinkModule* module, std::uint32_t index);

// Fatal 120 with the name of the file being read (or, for a bad alignment,
// the section's) and the module byte offset.
[[noreturn]] void badObjectFormat(LinkRun& run, const char* name = nullptr);

}  // namespace qrbind
