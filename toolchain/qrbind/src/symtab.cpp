/*
 * Keeps definitions, references and sections in hashed chains and ties references to definitions.
 * The order within a chain carries meaning, since a search takes the first symbol of a name. With
 * nameMaps on, a search starts at that first symbol through a map instead of at the chain's head,
 * so whatever puts a new first symbol into a chain must update the map too. Resolving raises the
 * modules' counts of open references, and giving commons their storage lowers them again.
 */
#include "qrbind/symtab.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "qrbind/run.h"

namespace qrbind {

// "ab" gives 97 * 4 + 98 = 486. Characters from 0x80 up count as negative, and the sum wraps at 32
// bits, which leaves just the last sixteen characters read with any effect. The limit is that of
// sameName, so names that compare equal land in the same chain.
std::uint32_t nameHashValue(const char* name) {
  std::uint32_t h = 0;
  for (unsigned i = 0; i < kNameCompareLimit && name[i]; ++i)
    h = h * 4u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(name[i])));
  return h;
}

unsigned symbolHash(const char* name) { return nameHashValue(name) % kSymbolChains; }
unsigned sectionNameHash(const char* name) { return nameHashValue(name) % kSectionChains; }

bool sameName(const char* a, const char* b) { return std::strncmp(a, b, kNameCompareLimit) == 0; }

namespace {

// A name as the table compares it.
std::string_view nameKey(const char* name) { return {name, strnlen(name, kNameCompareLimit)}; }

}  // namespace

void SymbolTable::clear() {
  firstDefinition_.clear();
  firstReference_.clear();
  std::fill(std::begin(definitions), std::end(definitions), nullptr);
  std::fill(std::begin(references), std::end(references), nullptr);
  std::fill(std::begin(sections), std::end(sections), nullptr);
  std::fill(std::begin(sectionTails_), std::end(sectionTails_), nullptr);
  referencesMade = 0;
  referencesLookedAt = 0;
}

// The result is a place to start, not a match: symbols of other names can follow it, and without
// the maps also come before, so callers compare names as they walk.
PublicSymbol* SymbolTable::definitionsFrom(const char* name) const {
  if (!nameMaps) return definitions[symbolHash(name)];
  const auto it = firstDefinition_.find(nameKey(name));
  return it == firstDefinition_.end() ? nullptr : it->second;
}

ExternalSymbol* SymbolTable::referencesFrom(const char* name) const {
  if (!nameMaps) return references[symbolHash(name)];
  const auto it = firstReference_.find(nameKey(name));
  return it == firstReference_.end() ? nullptr : it->second;
}

PublicSymbol* SymbolTable::findDefinition(const char* name) const {
  for (PublicSymbol* d = definitionsFrom(name); d; d = d->nameChain)
    if (sameName(d->name, name)) return d;
  return nullptr;
}

ExternalSymbol* SymbolTable::findReference(const char* name) const {
  for (ExternalSymbol* e = referencesFrom(name); e; e = e->nameChain)
    if (sameName(e->name, name)) return e;
  return nullptr;
}

void SymbolTable::enterModuleDefinition(PublicSymbol* d) {
  if (PublicSymbol* first = findDefinition(d->name)) {
    // The first definition stays in front and later ones go right behind it, so searches and the
    // map keep finding the first. Entering A1, A2 and A3 gives the chain A1, A3, A2, with A1 as
    // the previous definition of both others.
    d->previousDefinition = first;
    d->nameChain = first->nameChain;
    first->nameChain = d;
    return;
  }
  enterCommandDefinition(d);
}

// Does the same without a search, for a caller that already knows the earlier definition; null
// stands for a new name.
void SymbolTable::enterDefinitionAfter(PublicSymbol* d, PublicSymbol* earlier) {
  d->previousDefinition = earlier;
  if (!earlier) {
    enterCommandDefinition(d);
    return;
  }
  d->nameChain = earlier->nameChain;
  earlier->nameChain = d;
}

void SymbolTable::enterCommandDefinition(PublicSymbol* d) {
  PublicSymbol*& head = definitions[symbolHash(d->name)];
  d->nameChain = head;
  head = d;
  // The new definition now comes before any older one of its name, so the map entry is replaced,
  // not just added.
  firstDefinition_[nameKey(d->name)] = d;
}

void SymbolTable::enterReference(ExternalSymbol* e) {
  ExternalSymbol*& head = references[symbolHash(e->name)];
  e->nameChain = head;
  head = e;
  firstReference_[nameKey(e->name)] = e;
}

void SymbolTable::enterSection(InputSection* s) {
  // Sections go to the end of their chain, unlike references, so those of one name stay in the
  // order they were entered.
  const unsigned chain = sectionNameHash(s->name);
  // The chain's tail is kept (with the name maps): the chain of a name
  // every module has grows with the modules.
  InputSection** at = nameMaps && sectionTails_[chain] ? &sectionTails_[chain]->nameChain : &sections[chain];
  while (*at) at = &(*at)->nameChain;
  s->nameChain = nullptr;
  *at = s;
  sectionTails_[chain] = s;
}

namespace {

PublicSymbol* definitionFor(const LinkRun& run, const char* name) {
  for (PublicSymbol* d = run.symbols.definitionsFrom(name); d; d = d->nameChain) {
    if (!sameName(d->name, name)) continue;
    if (run.settings.relocatable) {
      // In a relocatable link the search goes on past command file symbols to one that a module
      // defines.
      if (d->module) return d;  // symbols of the command file do not count
      continue;
    }
    return d->previousDefinition ? d->previousDefinition : d;
  }
  return nullptr;
}

void settle(LinkRun& run, ExternalSymbol* e, PublicSymbol* d) {
  if (!d) {
    // A reference without a module gets the flag but is counted nowhere.
    if (e->module) ++e->module->unresolvedCount;
    e->kind |= kRefUnresolved;
    return;
  }
  if (!run.processor.isQuor()) {
    InputSection* sec = d->base.section();
    if (sec && sec->sizeClass != 0 && e->sizeClass == 0) e->sizeClass = sec->sizeClass;
  }
  e->definition = d;
}

}  // namespace

int resolveReferences(LinkRun& run) {
  SymbolTable& t = run.symbols;
  int result = 0;
  for (unsigned i = 0; i < kSymbolChains; ++i) {
    for (ExternalSymbol* e = t.references[i]; e; e = e->nameChain) {
      // What an earlier call settled, found or not, is passed over, so the result tells about the
      // references this call looked at.
      if (e->kind & (kRefResolved | kRefUnresolved)) continue;
      PublicSymbol* d = definitionFor(run, e->name);
      if (!d && run.searchLibraries) d = run.searchLibraries(e->name);
      settle(run, e, d);
      if (d) {
        e->kind |= kRefResolved;
        d->lastReference = e;
      } else {
        result = 1;
      }
      ++t.referencesLookedAt;
      // The later references of the same name follow without a new search.
      for (ExternalSymbol* o = e->nameChain; o; o = o->nameChain) {
        // A reference with a flag already set, such as kRefCommon, is left to the outer loop,
        // which adds to the flags instead of replacing them.
        if (o->kind != 0 || !sameName(o->name, e->name)) continue;
        settle(run, o, d);
        if (d) o->kind = kRefResolved;
        ++t.referencesLookedAt;
      }
    }
  }
  return result;
}

std::uint32_t countUnresolved(LinkRun& run) {
  std::uint32_t n = 0;
  for (ExternalSymbol* head : run.symbols.references) {
    for (ExternalSymbol* e = head; e; e = e->nameChain) {
      // The low four bits alone are compared, so higher flags do not matter.
      if (e->kind % 16 == kRefResolved) continue;
      if (e->kind & kRefCommon) {
        // Counting changes the modules: each open common comes off its module's count, and a
        // second call would take it off again.
        if (e->module) --e->module->unresolvedCount;
      } else {
        ++n;
      }
    }
  }
  return n;
}

void reportUnresolvedByModule(LinkRun& run) {
  std::vector<ExternalSymbol*> list;
  for (LinkModule* m = run.modules.first; m; m = m->next) {
    if (m->unresolvedCount == 0) continue;
    list.clear();
    for (ExternalSymbol* e = m->externals; e; e = e->next)
      if (!(e->kind & kRefCommon) && !e->definition) list.push_back(e);
    // References of equal name keep the order the module listed them in.
    std::stable_sort(list.begin(), list.end(), [](const ExternalSymbol* a, const ExternalSymbol* b) {
      return std::strncmp(a->name, b->name, kNameCompareLimit) < 0;
    });
    // The count is signed and may have dropped below zero, which reports nothing.
    std::size_t count = m->unresolvedCount > 0 ? static_cast<std::size_t>(m->unresolvedCount) : 0;
    for (std::size_t i = 0; i < count && i < list.size(); ++i) run.reporter.report(kWarning, 511, list[i]->name);
  }
}

void allocateCommons(LinkRun& run) {
  SymbolTable& t = run.symbols;
  for (LinkModule* m = run.modules.first; m; m = m->next) {
    for (ExternalSymbol* e = m->externals; e; e = e->next) {
      // A definition found elsewhere wins over common storage; this also passes over references
      // that an earlier turn of the loop served.
      if (e->definition || !(e->kind & kRefCommon)) continue;

      InputSection* s = run.pools.newSection();
      s->name = run.pools.copyName("");
      s->index = 0xFFFFFFFFu;
      s->typeFlags = kTypeD | kTypeC;
      s->module = m;
      InputSection** sectionTail = &m->sections;
      while (*sectionTail) sectionTail = &(*sectionTail)->next;
      *sectionTail = s;
      t.enterSection(s);

      PublicSymbol* d = run.pools.newPublic();
      d->name = e->name;
      d->base = BaseRef{BaseKind::Section, s};
      // Taken before the size grows below, so the value is where the block starts.
      d->value = s->size;
      // Makes the writer record this symbol even when the debug part is left out.
      d->valuePending = 1;
      d->module = m;
      t.enterCommandDefinition(d);  // at the head of its chain
      PublicSymbol** publicTail = &m->publics;
      PublicSymbol* lastPublic = nullptr;
      while (*publicTail) {
        lastPublic = *publicTail;
        publicTail = &(*publicTail)->next;
      }
      // Continues the module's numbering: 36 after a last index of 35, or 32 where it has no
      // publics.
      d->index = lastPublic ? lastPublic->index + 1 : 32;
      *publicTail = d;

      // Replaces the flags instead of adding to them, so the unresolved mark goes.
      e->kind = kRefCommonOwn;
      e->definition = d;
      --m->unresolvedCount;
      s->size += e->commonSize;

      // Every other reference of the name, in any module, shares the block.
      for (ExternalSymbol* o = t.referencesFrom(e->name); o; o = o->nameChain) {
        if (o == e || !sameName(o->name, e->name)) continue;
        o->kind = kRefCommonOther;
        o->definition = d;
        if (o->module) --o->module->unresolvedCount;
      }
    }
  }
}

}  // namespace qrbind
