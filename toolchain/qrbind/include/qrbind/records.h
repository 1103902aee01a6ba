// The linker's records of what it reads: modules, input sections, public
// definitions, external references, local names, debug blocks and load
// chunks.  They come from the record pools (pools.h), start cleared and live
// until the run ends; names are zero-terminated texts in the pools.
#pragma once

#include <cstdint>

namespace qrbind {

struct InputFile;
struct InputSection;
struct LinkModule;
struct OutputSection;  // built by the command language

// ST letters as bits of InputSection::typeFlags.
inline constexpr std::uint16_t kTypeD = 0x0001;
inline constexpr std::uint16_t kTypeR = 0x0002;
inline constexpr std::uint16_t kTypeP = 0x0004;
inline constexpr std::uint16_t kTypeA = 0x0008;
inline constexpr std::uint16_t kTypeC = 0x0010;
inline constexpr std::uint16_t kTypeS = 0x0020;
inline constexpr std::uint16_t kTypeM = 0x0080;
inline constexpr std::uint16_t kTypeE = 0x0100;
inline constexpr std::uint16_t kTypeS2 = 0x0200;  // the second S letter

// Size classes (InputSection::sizeClass, ExternalSymbol::sizeClass).
inline constexpr std::uint16_t kSizeS = 16;
inline constexpr std::uint16_t kSizeM = 32;
inline constexpr std::uint16_t kSizeL = 64;
inline constexpr std::uint16_t kSizeAll = kSizeS | kSizeM | kSizeL;

// ExternalSymbol::kind bits.
inline constexpr std::uint16_t kRefResolved = 0x01;
inline constexpr std::uint16_t kRefUnresolved = 0x02;
inline constexpr std::uint16_t kRefCommon = 0x80;
inline constexpr std::uint16_t kRefCommonOwn = 0x81;      // bound to the common block made for it
inline constexpr std::uint16_t kRefCommonOther = 0x83;    // bound to a block made for another reference
inline constexpr std::uint16_t kRefUndefinedOption = 20;  // entered by -u

// What the first token of a value expression named.
enum class BaseKind : std::uint8_t { None, Section, Public, External, Local };
struct BaseRef {
  BaseKind kind;
  void* record;
  InputSection* section() const { return kind == BaseKind::Section ? static_cast<InputSection*>(record) : nullptr; }
};

struct LoadChunk {
  std::uint32_t carryOffset;  // carry-file position of one SB record
  LoadChunk* next;
};

struct InputSection {
  const char* name;
  std::uint32_t index;
  std::uint16_t typeFlags;
  std::uint16_t sizeClass;
  std::uint16_t spare;
  std::uint32_t address;
  std::uint32_t size;
  std::uint32_t alignment;
  LinkModule* module;
  LoadChunk* loadChunks;
  InputSection* next;       // next section of the module
  InputSection* nameChain;  // section name table
  InputSection* copies;     // copies for repeated input selectors
  OutputSection* outputSection;
};

struct ExternalSymbol;

struct PublicSymbol {
  const char* name;
  std::uint32_t index;
  std::uint32_t outputIndex;
  std::uint32_t value;
  BaseRef base;
  OutputSection* outputSection;
  LinkModule* module;  // none for a symbol of the command file
  PublicSymbol* next;
  PublicSymbol* previousDefinition;
  PublicSymbol* nameChain;
  PublicSymbol* indexChain;  // the general ways' index chain; on the fast ways the placement's of its section
  std::uint16_t valuePending;
  std::uint16_t attributeClass;
  std::uint32_t attributeValue;
  ExternalSymbol* lastReference;
  std::uint8_t written;  // written through a later definition of its name
};

struct ExternalSymbol {
  const char* name;
  std::uint32_t index;
  std::uint32_t outputIndex;  // all ones until the writer numbers it
  std::uint16_t attributeClass;
  std::uint16_t sizeClass;
  std::uint16_t kind;
  std::uint32_t commonSize;
  PublicSymbol* definition;
  LinkModule* module;
  ExternalSymbol* next;
  ExternalSymbol* nameChain;
  ExternalSymbol* indexChain;
};

struct LocalName {
  std::uint32_t index;
  std::uint32_t outputIndex;
  std::uint32_t value;
  std::uint16_t attribute;  // 3 once an attribute 3 named it
  std::uint16_t blockType;
  LinkModule* module;
  BaseRef base;
  const char* name;
  LocalName* next;
  LocalName* indexChain;  // the general ways' index chain; on the fast ways the placement's of its section
  const char* blockName;
};

struct DebugBlock {
  std::uint16_t type;
  std::uint16_t closed;
  DebugBlock* parent;
  DebugBlock* firstChild;
  DebugBlock* nextSibling;
  const char* name;
};

struct LinkModule {
  const char* name;
  std::uint16_t spare;
  std::uint32_t debugCarryOffset;  // all ones while the module has no debug part
  PublicSymbol* publics;
  ExternalSymbol* externals;
  LocalName* localNames;
  LocalName* moduleScopeNames;
  LocalName* functionNames;
  DebugBlock* debugRoot;
  InputSection* sections;
  InputFile* inputFile;
  LinkModule* next;
  std::uint16_t keepDebug;
  const char* sourceName;
  std::int16_t unresolvedCount;
};

}  // namespace qrbind
