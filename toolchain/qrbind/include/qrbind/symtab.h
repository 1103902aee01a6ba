// The linker symbol table: public definitions, external references and
// input sections by name; the resolution pass, the unresolved report and
// the common blocks.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "qrbind/records.h"

namespace qrbind {

class LinkRun;

inline constexpr unsigned kSymbolChains = 1023;
inline constexpr unsigned kSectionChains = 257;
inline constexpr unsigned kNameCompareLimit = 1024;  // names are hashed and compared on this many characters

// h = 4h + c over the first 1024 characters (signed bytes, 32-bit wrap).
std::uint32_t nameHashValue(const char* name);
unsigned symbolHash(const char* name);       // 0..1022
unsigned sectionNameHash(const char* name);  // 0..256
// Equal on the first 1024 characters.
bool sameName(const char* a, const char* b);

class SymbolTable {
 public:
  SymbolTable() { clear(); }
  void clear();

  PublicSymbol* findDefinition(const char* name) const;
  ExternalSymbol* findReference(const char* name) const;
  // Where a walk along the name's chain may start to meet the name's first
  // definition (or reference) first: that record itself through the name
  // maps, the chain's head without them.
  PublicSymbol* definitionsFrom(const char* name) const;
  ExternalSymbol* referencesFrom(const char* name) const;

  // A definition read from a module: directly after the first definition
  // of the same name (which becomes its previousDefinition), else at the
  // head of its chain.
  void enterModuleDefinition(PublicSymbol* d);
  // A definition read from a module whose earlier definition the reader
  // chose: directly after it (none: at the head of the chain).
  void enterDefinitionAfter(PublicSymbol* d, PublicSymbol* earlier);
  // A definition of the command file (the caller found none): at the head.
  void enterCommandDefinition(PublicSymbol* d);
  void enterReference(ExternalSymbol* e);  // at the head
  void enterSection(InputSection* s);      // at the end

  PublicSymbol* definitions[kSymbolChains];
  ExternalSymbol* references[kSymbolChains];
  InputSection* sections[kSectionChains];

  std::uint32_t referencesMade = 0;      // external references entered so far
  std::uint32_t referencesLookedAt = 0;  // references resolution has settled

  // The look-ups by name through the maps of each name's first record, and
  // sections entered after their chain's tail; off (the chains alone
  // answer, walked from their heads): the general way, for tests.
  bool nameMaps = true;

 private:
  std::unordered_map<std::string_view, PublicSymbol*> firstDefinition_;
  std::unordered_map<std::string_view, ExternalSymbol*> firstReference_;
  InputSection* sectionTails_[kSectionChains];
};

// One resolution pass over every reference not yet looked at; 1 when a name
// stayed unresolved, else 0.  Names no module defines are asked of the
// library search (LinkRun::searchLibraries) when there is one.
int resolveReferences(LinkRun& run);
// Unresolved references that are not common references; each common one
// takes one off its module's unresolvedCount instead.
std::uint32_t countUnresolved(LinkRun& run);
// Warning 511 for each unresolved reference, module by module, in name
// order.
void reportUnresolvedByModule(LinkRun& run);
// A common block for every common reference that nothing defines.
void allocateCommons(LinkRun& run);

}  // namespace qrbind
