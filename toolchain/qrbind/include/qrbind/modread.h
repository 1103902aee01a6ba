// The module reading pass: every object module, record by record, into
// modules, sections, public and external symbols, local names and debug
// blocks, with their debug and data parts copied to the carry file.
#pragma once

#include <cstdint>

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
InputSection* findSectionByIndex(const LinkModule* module, std::uint32_t index);

// Fatal 120 with the name of the file being read (or, for a bad alignment,
// the section's) and the module byte offset.
[[noreturn]] void badObjectFormat(LinkRun& run, const char* name = nullptr);

}  // namespace qrbind
