#include "qrbind/allocate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "cmdscan.h"
#include "qrbind/cmdeval.h"
#include "qrbind/layout.h"
#include "qrbind/relexpr.h"
#include "qrbind/run.h"
#include "qrbind/symtab.h"
#include "toolchain/names.h"

namespace qrbind {

namespace {

constexpr const char* kDefaultAreaName = "----------";
constexpr std::uint64_t kAddressSpace = 0xFFFFFFFFull;

struct FreeBlock {
  MemoryArea* area;
  std::uint64_t start;
  std::uint64_t length;
};
using FreeList = std::vector<FreeBlock>;

bool isDotAssignment(const ExprNode* a) { return a && a->a && !a->a->name; }
bool orgAssigned(const OutputSection* o) { return o->placeFlags & kPlaceOrgAssigned; }
bool addrAssigned(const OutputSection* o) { return o->placeFlags & kPlaceAddrAssigned; }
bool isNotLoaded(const OutputSection* o) {
  return o->type == kSectionDsect || o->type == kSectionCopy || o->type == kSectionOverlay;
}

// Cuts [start, start + length) out of a free list.
void carve(FreeList& list, std::uint64_t start, std::uint64_t length) {
  if (length == 0) return;
  const std::uint64_t end = start + length;
  FreeList out;
  for (const FreeBlock& b : list) {
    const std::uint64_t bEnd = b.start + b.length;
    if (b.length == 0 || bEnd <= start || b.start >= end) {
      out.push_back(b);
      continue;
    }
    if (b.start < start) out.push_back(FreeBlock{b.area, b.start, start - b.start});
    if (bEnd > end) out.push_back(FreeBlock{b.area, end, bEnd - end});
  }
  list.swap(out);
}

class Allocator {
 public:
  explicit Allocator(LinkRun& run) : run_(run), set_(run.settings), layout_(run.layout) {}

  void allocate() {
    // 1. The default area.
    if (!layout_.areas && !set_.relocatable) {
      auto* a = run_.pools.arenaRecord<MemoryArea>();
      a->origin = 0;
      a->end = 0xFFFFFFFFu;
      a->baseName = a->fullName = kDefaultAreaName;
      a->attributes = kAreaAccessBits;
      a->kind = kAreaNamed;
      layout_.areas = a;
    }
    // 2. Fixed sections.
    phase_ = 1;
    for (SectionStatement* st = layout_.absoluteSections.first; st; st = st->next) {
      OutputSection* o = st->section;
      if (orgAssigned(o)) continue;
      unconfigured_ = false;
      setDot(o->orgAddress);
      const bool both = o->orgAddress == o->addrAddress;
      bool found = false;
      if (!findMemoryArea(found, o, true, true)) unconfigured_ = true;
      placeOutputSection(o, 1, both);
      o->placeFlags |= kPlaceOrgAssigned;
      if (both) o->placeFlags |= kPlaceAddrAssigned;
    }
    // 3. Explicit placements.
    explicitPlacements();
    // 4. The rest.
    if (!memoryConfigured() || set_.relocatable) {
      remainingWithoutMemory();
    } else {
      ownedSections();
      if (!run_.processor.isQuor()) placeByKind();
      remainingWithMemory();
    }
    // 5-6.
    resolveStartAddress(run_);
    std::uint32_t n = 1;
    for (SectionStatement* st = layout_.sortedSections.first; st; st = st->next)
      if (st->section->pieces) st->section->sectionIndex = n++;
  }

 private:
  // The location counter.
  std::uint32_t dot() const { return layout_.dot.value; }
  void setDot(std::uint32_t v) {
    layout_.dot = CommandValue{};
    layout_.dot.value = v;
  }
  std::uint32_t value(const ExprNode* e) { return evaluateNode(run_, e).value; }

  bool memoryConfigured() const { return layout_.areas && std::strcmp(layout_.areas->baseName, kDefaultAreaName) != 0; }

  std::string addressText(std::uint32_t a) const {
    char buf[16];
    std::snprintf(buf, sizeof buf, set_.suffixNumbers ? "%lXh" : "0x%lX", static_cast<unsigned long>(a));
    return buf;
  }

  void alignDot(std::uint32_t alignment, bool warn = true) {
    if (alignment < 2) return;
    if (warn && (alignment & (alignment - 1)) != 0) {
      char text[16];
      std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(alignment));
      run_.reporter.report(kWarning, 505, text);
    }
    if (dot() % alignment) setDot(dot() + (alignment - dot() % alignment));
  }

  // Assignments.

  void earlierAssignmentCheck(const ExprNode* assignment) {
    if (set_.multipleDefinitions || set_.relocatable) return;
    const char* name = assignment->a->name;
    auto same = [&](const ExprNode* other) {
      return other && other != assignment && !isDotAssignment(other) && other->a && sameName(other->a->name, name);
    };
    for (SectionStatement* st = layout_.sections.first; st; st = st->next) {
      if (st->kind == kStatementAssignment) {
        if (st->assignment == assignment) return;
        if (same(st->assignment)) return warnRedefined(name);
        continue;
      }
      for (SectionStatement* it = st->section->items.first; it; it = it->next) {
        if (it->kind != kStatementAssignment) continue;
        if (it->assignment == assignment) return;
        if (same(it->assignment)) return warnRedefined(name);
      }
    }
  }
  void warnRedefined(const char* name) {
    run_.reporter.report(kWarning, 500, name);
    run_.reporter.report(kWarning, 516, name);
  }

  // A top-level assignment of a walk: a dot assignment moves the dot
  // forward only.
  void topLevelAssignment(const ExprNode* a, bool check) {
    if (isDotAssignment(a)) {
      const std::uint32_t v = value(a->b);
      if (v < dot()) run_.reporter.fatal(173);
      setDot(v);
      return;
    }
    if (check) earlierAssignmentCheck(a);
    performAssignment(run_, a);
  }

  // Memory areas.

  bool ownerMatches(const OutputSection* o, const MemoryArea* area) const {
    if (!o->ownerText) return true;
    if (!area) return false;
    if (area->kind == kAreaNamed) return std::strcmp(area->fullName, o->ownerText) == 0;
    const std::uint16_t code = areaKindCode(o->ownerText);
    return code != 0 && (code & 0x0F) == area->kind && (code & 0x70) == (area->attributes & 0x70);
  }

  // True when the section does not fit the area.
  bool areaMismatch(const MemoryArea* a, OutputSection* o, bool report) {
    bool content = true;
    if (o->type != kSectionDsect && o->type != kSectionCopy) {
      const std::uint16_t t = o->typeFlags, at = a->attributes;
      const bool r = at & kAreaRead;
      if (t & kTypeP)
        content = (r && (at & kAreaExecute)) || a->kind == kAreaCode;
      else if (t & kTypeD)
        content = (r && (at & kAreaWrite)) || a->kind == kAreaData;
      else if (t & kTypeR)
        content = r || a->kind == kAreaCode || a->kind == kAreaRomdata;
      else if (t & (kTypeM | kTypeE))
        content = r;
      else if (t & kTypeS)
        content = (t & kTypeA) || r;
    } else {
      return false;
    }
    bool size = true;
    if (!run_.processor.isQuor() && (o->typeFlags & kTypeC)) {
      if (o->sizeClass)
        size = (a->attributes & o->sizeClass & 0x70) != 0;
      else
        o->sizeClass = a->attributes & 0x70;
    }
    switch (phase_) {
      case 1:
      case 6:
        return !(content && size);
      case 3:
        return !size;
      case 4:
        return addrAssigned(o) ? !size : !(content && size);
      default:
        if (!(content && size)) {
          if (report) run_.reporter.report(kError, 227, o->name);
          return true;
        }
        return false;
    }
  }

  void clauseChecks(OutputSection* o) {
    const SectionStatement* first = o->items.first;
    const InputSelector* sel = first && first->kind == kStatementItem ? first->selector : nullptr;
    if ((o->clauseFlags & kClauseFlagAddr) && (o->placeFlags & kPlaceAddrByLast) && sel) {
      for (MemoryArea* a = layout_.areas; a; a = a->next)
        if (a->origin <= o->addrAddress && o->addrAddress <= a->end &&
            (a->kind == kAreaCode || a->kind == kAreaRomdata))
          run_.reporter.report(kWarning, 523);
      const int p = run_.processor.index;
      if (p >= kProcessorVorn && p <= 8) {
        const MemoryArea* area = layout_.areas;
        while (area && !(area->origin <= o->addrAddress && o->addrAddress <= area->end)) area = area->next;
        if (area) {
          const std::uint16_t areaClass = (area->attributes & 0x70) ? (area->attributes & 0x70) : kSizeL;
          for (const BoundSection* b = sel->bound; b; b = b->next) {
            const std::uint16_t c = b->section->sizeClass ? b->section->sizeClass : kSizeL;
            const std::uint64_t last = std::uint64_t(b->section->size) + area->origin - 1;
            if (c < areaClass && ((c == kSizeS && last > 0xFF) || (c == kSizeM && last > 0xFFFF))) {
              run_.reporter.report(kWarning, 525);
              break;
            }
          }
        }
      }
      o->clauseFlags &= ~kClauseFlagAddr;
    }
    if ((o->clauseFlags & kClauseFlagOrg) && (o->placeFlags & kPlaceOrgByLast) && sel) {
      for (const BoundSection* b = sel->bound; b; b = b->next) {
        if (!(b->section->typeFlags & (kTypeP | kTypeR))) continue;
        for (MemoryArea* a = layout_.areas; a; a = a->next) {
          if (a->origin <= o->orgAddress && o->orgAddress <= a->end && a->kind == kAreaData) {
            run_.reporter.report(kWarning, 524);
            break;
          }
        }
      }
      o->clauseFlags &= ~kClauseFlagOrg;
    }
  }

  MemoryArea* findMemoryArea(bool& found, OutputSection* o, bool report201, bool check227) {
    clauseChecks(o);
    found = false;
    if (set_.relocatable || !memoryConfigured()) return nullptr;
    bool held = false;
    for (MemoryArea* a = layout_.areas; a; a = a->next) {
      if (a->origin > dot() || dot() > a->end) continue;
      held = true;
      found = true;
      if (!areaMismatch(a, o, phase_ >= 5 ? false : check227)) return a;
    }
    if (held) {
      if (check227 && phase_ != 3 && phase_ != 4) run_.reporter.report(kError, 227, o->name);
      found = false;
      return nullptr;
    }
    if (report201 && (o->type == kSectionNormal || o->type == kSectionNoload || o->type == kSectionOverlay))
      run_.reporter.report(kError, 201, o->name, addressText(dot()).c_str());
    return nullptr;
  }

  // Pieces.

  std::uint16_t fillFlag(const OutputSection* o) {
    const bool simple = set_.relocatable || !memoryConfigured();
    if (o->placeFlags & kPlaceFillGiven) {
      if (simple || (area_ && (area_->attributes & kAreaI))) return 1;
      run_.reporter.report(kError, 228, o->name);
      return 0;
    }
    if (!set_.fillGiven) return 0;
    if (simple) return 1;
    if (!area_) return 0;
    return (area_->attributes & kAreaI) ? 1 : 0;
  }

  void recordPiece(OutputSection* o, std::uint32_t start, std::uint32_t end, InputSection* s, std::uint16_t fill) {
    auto* p = run_.pools.arenaRecord<AllocationPiece>();
    p->start = start;
    p->end = end;
    p->inputSection = s;
    p->fill = fill;
    o->ownerBase = o->ownerText = area_ ? area_->fullName : nullptr;
    // Appended after the section's last piece, found without the walk
    // along its list where this allocator appended it.
    AllocationPiece*& last = lastInSection_[o];
    AllocationPiece** tail = last && !last->nextInSection ? &last->nextInSection : &o->pieces;
    while (*tail) tail = &(*tail)->nextInSection;
    *tail = p;
    last = p;
    MemoryArea* into = found_ ? area_ : (!set_.relocatable && memoryConfigured() ? layout_.areas : nullptr);
    if (!into) return;
    // The area's list ascends by start: the walk for the place begins after
    // the piece put in last where that one starts lower.
    AllocationPiece*& hint = lastInArea_[into];
    AllocationPiece** at = hint && hint->start < start ? &hint->nextInArea : &into->pieces;
    while (*at && (*at)->start < start) at = &(*at)->nextInArea;
    p->nextInArea = *at;
    *at = p;
    hint = p;
  }

  void gap(OutputSection* o, std::uint32_t from, std::uint32_t to, bool record) {
    if (record) recordPiece(o, from, to, nullptr, fillFlag(o));
  }

  // Placement of one output section at the dot.

  void sectionAssignment(const ExprNode* a) {
    if (set_.relocatable) return;
    earlierAssignmentCheck(a);
    performAssignment(run_, a);
  }

  void placeOutputSection(OutputSection* o, int pass, bool both) {
    const bool record = pass == 1 || both;
    // 1-3.
    if (!set_.relocatable) {
      if (o->placementClause == kClauseAlign) o->alignment = value(o->orgOrAlignExpr);
      if (!(o->placeFlags & kPlaceLengthOverflow)) o->size = o->lengthExpr ? value(o->lengthExpr) : 0;
    }
    alignDot(o->alignment);
    std::uint32_t start = dot();
    // 4. Leading items.
    SectionStatement* it = o->items.first;
    for (; it; it = it->next) {
      if (it->kind == kStatementAssignment) {
        if (isDotAssignment(it->assignment)) break;
        sectionAssignment(it->assignment);
        continue;
      }
      if (it->selector && it->selector->bound) {
        alignDot(it->selector->bound->section->alignment);
        start = dot();
      }
      break;
    }
    // 5. Beginning.
    area_ = nullptr;
    found_ = false;
    if (set_.relocatable) {
      o->orgAddress = o->addrAddress = dot();
      unconfigured_ = true;
    } else {
      if (pass == 1 || both) {
        o->orgAddress = dot();
        o->placeFlags |= kPlaceOrgByLast;
      }
      if (pass == 2 || both) {
        o->addrAddress = dot();
        o->placeFlags |= kPlaceAddrByLast;
        o->typeFlags |= kTypeA;
      }
      area_ = findMemoryArea(found_, o, !unconfigured_, false);
      if (!area_) unconfigured_ = true;
    }
    // 6. The remaining items.
    for (; it; it = it->next) {
      if (it->kind == kStatementAssignment) {
        if (!isDotAssignment(it->assignment)) {
          sectionAssignment(it->assignment);
          continue;
        }
        const std::uint32_t v = value(it->assignment->b);
        if (v < dot()) run_.reporter.fatal(173);
        if (v > dot()) gap(o, dot(), v - 1, record);
        setDot(v);
        continue;
      }
      if (it->selector) placeInputSections(o, it->selector, pass, both);
    }
    // 7. Finish.
    const std::uint32_t actual = dot() - start;
    if (!set_.relocatable && o->lengthExpr) {
      if (o->size < actual) {
        run_.reporter.report(kWarning, 513, o->name);
        o->placeFlags |= kPlaceLengthOverflow;
        o->size = actual;
      } else if (o->size > actual) {
        gap(o, dot(), dot() + (o->size - actual) - 1, record);
        setDot(start + o->size);
      }
    } else {
      o->size = actual;
    }
    if (!set_.relocatable && o->size != 0) {
      overlapCheck(o, start, o->size);
      if (o->type != kSectionDsect && o->type != kSectionCopy && area_ && dot() - 1u > area_->end)
        run_.reporter.report(kError, 210, o->name, addressText(pass == 1 ? o->orgAddress : o->addrAddress).c_str());
    }
    if (record) insertSorted(o);
  }

  // Same-named M and E sections of one selector begin at one address; the
  // group ends where the longest ends.
  struct SharedGroup {
    const char* name = nullptr;
    std::uint32_t start = 0, end = 0;
    bool haveEnd = false;
  };
  void enterGroup(SharedGroup& g, const InputSection* s) {
    if (!(s->typeFlags & (kTypeM | kTypeE))) return;
    if (!g.name || !sameName(g.name, s->name)) {
      g.name = s->name;
      g.start = dot();
      g.haveEnd = false;
    } else {
      setDot(g.start);
    }
  }
  // True for an E section that ends elsewhere than the group.
  bool leaveGroup(SharedGroup& g, const InputSection* s) {
    if (!(s->typeFlags & (kTypeM | kTypeE))) return false;
    if (!g.haveEnd) {
      g.end = dot();
      g.haveEnd = true;
      return false;
    }
    const bool unequal = (s->typeFlags & kTypeE) && dot() != g.end;
    if (g.end > dot())
      setDot(g.end);
    else
      g.end = dot();
    return unequal;
  }

  void placeInputSections(OutputSection* o, InputSelector* sel, int pass, bool both) {
    const bool record = pass == 1 || both;
    SharedGroup group;
    for (BoundSection* b = sel->bound; b; b = b->next) {
      InputSection* s = b->section;
      enterGroup(group, s);
      if (!set_.relocatable || (o->typeFlags & kTypeA)) s->typeFlags |= kTypeA;
      const std::uint32_t before = dot();
      alignDot(s->alignment);
      if (dot() != before) gap(o, before, dot() - 1, record);
      const std::uint32_t start = dot();
      if (record) s->address = start;
      if (pass == 2 || both) settleSymbols(s, start);
      setDot(start + s->size);
      if (leaveGroup(group, s)) run_.reporter.report(kError, 206, s->name);
      if (record) recordPiece(o, start, start + s->size - 1, s, 0);
    }
  }

  void settleSymbols(InputSection* s, std::uint32_t at) {
    LinkModule* m = s->module;
    if (!m) return;
    if (const SectionSymbols* own = run_.generalWays ? nullptr : symbolsOf(m, s)) {
      for (PublicSymbol* p = own->publics; p; p = p->indexChain) settlePublic(p, s, at);
      for (LocalName* n = own->locals; n; n = n->indexChain) n->value += at;
      return;
    }
    for (PublicSymbol* p = m->publics; p; p = p->next)
      if (p->base.section() == s) settlePublic(p, s, at);
    for (LocalName* list : {m->localNames, m->moduleScopeNames, m->functionNames})
      for (LocalName* n = list; n; n = n->next)
        if (n->base.record == s) n->value += at;
  }

  static void settlePublic(PublicSymbol* p, const InputSection* s, std::uint32_t at) {
    if (p->valuePending == 1) {
      p->outputSection = s->outputSection;
      p->value += at;
      p->valuePending = 0;
    } else if (!p->outputSection) {
      p->outputSection = s->outputSection;
    }
  }

  // The publics and local names of a module based on each of its sections
  // (and their copies), in list order, gathered in one walk of the module's
  // lists into chains through their index chains (which the fast ways'
  // index maps leave unset): the placement of each section then visits its
  // own alone.
  struct SectionSymbols {
    const InputSection* section;
    PublicSymbol* publics = nullptr;
    LocalName* locals = nullptr;
  };
  // Null for a section that is none of its module's.
  const SectionSymbols* symbolsOf(const LinkModule* m, const InputSection* s) {
    auto [it, made] = symbolsByModule_.try_emplace(m);
    std::vector<SectionSymbols>& own = it->second;
    if (made) {
      for (const InputSection* t = m->sections; t; t = t->next)
        for (const InputSection* c = t; c; c = c->copies) own.push_back({c});
      std::vector<PublicSymbol**> publicTail(own.size());
      std::vector<LocalName**> localTail(own.size());
      for (std::size_t k = 0; k < own.size(); ++k) {
        publicTail[k] = &own[k].publics;
        localTail[k] = &own[k].locals;
      }
      auto ordinal = [&](const void* record) -> std::size_t {
        for (std::size_t k = 0; k < own.size(); ++k)
          if (own[k].section == record) return k;
        return own.size();
      };
      for (PublicSymbol* p = m->publics; p; p = p->next) {
        const std::size_t k = p->base.kind == BaseKind::Section ? ordinal(p->base.record) : own.size();
        if (k == own.size()) continue;
        p->indexChain = nullptr;
        *publicTail[k] = p;
        publicTail[k] = &p->indexChain;
      }
      for (LocalName* list : {m->localNames, m->moduleScopeNames, m->functionNames})
        for (LocalName* n = list; n; n = n->next) {
          const std::size_t k = ordinal(n->base.record);
          if (k == own.size()) continue;
          n->indexChain = nullptr;
          *localTail[k] = n;
          localTail[k] = &n->indexChain;
        }
    }
    for (const SectionSymbols& one : own)
      if (one.section == s) return &one;
    return nullptr;
  }

  void overlapCheck(const OutputSection* o, std::uint32_t start, std::uint32_t size) {
    if (o->type != kSectionNormal && o->type != kSectionNoload) return;
    const std::uint64_t s1 = start, e1 = std::uint64_t(start) + size - 1;
    auto conflict = [&](std::uint64_t s2, std::uint64_t e2) {
      return (s1 >= s2 && s1 <= e2) || (e1 >= s2 && e1 <= e2) || (s2 >= s1 && e2 <= e1);
    };
    auto ignored = [&](const OutputSection* other, std::uint64_t s2, std::uint64_t e2) {
      if (other->type != kSectionNormal && other->type != kSectionNoload) return true;
      const std::uint16_t shared = kTypeM | kTypeE;
      if ((o->typeFlags & shared) && (other->typeFlags & shared) && s1 == s2) {
        const bool e = o->typeFlags & kTypeE, f = other->typeFlags & kTypeE;
        if ((!e && !f) || e1 == e2) return true;
      }
      return false;
    };
    for (const StatementList* list : {&layout_.absoluteSections, &layout_.sections}) {
      for (SectionStatement* st = list->first; st; st = st->next) {
        if (st->kind != kStatementItem || !st->section || st->section->size == 0) continue;
        const OutputSection* other = st->section;
        bool hit = false;
        if (orgAssigned(other)) {
          const std::uint64_t s2 = other->orgAddress, e2 = s2 + other->size - 1;
          hit = conflict(s2, e2) && !ignored(other, s2, e2);
        }
        if (!hit && addrAssigned(other)) {
          const std::uint64_t s2 = other->addrAddress, e2 = s2 + other->size - 1;
          hit = conflict(s2, e2) && !ignored(other, s2, e2);
        }
        if (hit) {
          run_.reporter.report(kError, 206, o->name);
          return;
        }
      }
    }
  }

  void insertSorted(OutputSection* o) {
    StatementList& list = layout_.sortedSections;
    auto* node = run_.pools.arenaRecord<SectionStatement>();
    node->kind = kStatementItem;
    node->section = o;
    const std::uint64_t end = std::uint64_t(o->orgAddress) + o->size;
    SectionStatement** at = &list.first;
    while (*at) {
      const OutputSection* x = (*at)->section;
      if (x->orgAddress > o->orgAddress ||
          (x->orgAddress == o->orgAddress && std::uint64_t(x->orgAddress) + x->size > end))
        break;
      at = &(*at)->next;
    }
    node->next = *at;
    *at = node;
    if (!node->next) list.last = node;
  }

  // Explicit placements (phases 3 to 5).

  void explicitPlacements() {
    for (SectionStatement* st = layout_.sections.first; st; st = st->next) {
      if (st->kind == kStatementAssignment) {
        if (set_.relocatable) {
          run_.reporter.report(kWarning, 517);
          continue;
        }
        topLevelAssignment(st->assignment, false);
        continue;
      }
      OutputSection* o = st->section;
      bool found = false;
      // ORG and ADDR clauses mean nothing in a relocatable link: such
      // sections are placed at 0 with the rest (warning 509 there).
      if (!set_.relocatable) {
        phase_ = 4;
        if (!addrAssigned(o) && o->addrExpr) {
          unconfigured_ = false;
          const std::uint32_t addr = value(o->addrExpr);
          const bool both = o->placementClause != kClauseOrg || value(o->orgOrAlignExpr) == addr;
          setDot(addr);
          MemoryArea* a = findMemoryArea(found, o, true, true);
          if (!a) unconfigured_ = true;
          if (both && memoryConfigured() && !ownerMatches(o, a)) run_.reporter.fatal(159, o->name);
          placeOutputSection(o, 2, both);
          o->placeFlags |= kPlaceAddrAssigned;
          if (both) {
            o->placeFlags |= kPlaceOrgAssigned;
            o->orgAddress = o->addrAddress;
            o->typeFlags |= kTypeA;
          }
        }
        phase_ = 3;
        if (!orgAssigned(o) && o->placementClause == kClauseOrg) {
          unconfigured_ = false;
          setDot(value(o->orgOrAlignExpr));
          const bool both = !o->addrExpr;
          MemoryArea* a = findMemoryArea(found, o, true, true);
          if (!a) unconfigured_ = true;
          if (memoryConfigured() && !ownerMatches(o, a)) run_.reporter.fatal(159, o->name);
          o->typeFlags |= kTypeA;
          placeOutputSection(o, 1, both);
          o->placeFlags |= kPlaceOrgAssigned;
          if (both) {
            o->placeFlags |= kPlaceAddrAssigned;
            o->addrAddress = o->orgAddress;
          }
        }
      }
      phase_ = 5;
      if (!orgAssigned(o) && (o->type == kSectionDsect || o->type == kSectionCopy) && !set_.relocatable) {
        setDot(0);
        const bool both = !addrAssigned(o);
        if (!findMemoryArea(found, o, true, true)) unconfigured_ = true;
        o->typeFlags |= kTypeA;
        placeOutputSection(o, 1, both);
        o->placeFlags |= kPlaceOrgAssigned;
        if (both) o->placeFlags |= kPlaceAddrAssigned;
      }
    }
  }

  // Free space.

  void carveAssigned(FreeList& list) {
    for (SectionStatement* st = layout_.absoluteSections.first; st; st = st->next) {
      const OutputSection* o = st->section;
      carve(list, o->orgAddress, o->size);
      if (o->addrAddress != o->orgAddress) carve(list, o->addrAddress, o->size);
    }
    for (SectionStatement* st = layout_.sections.first; st; st = st->next) {
      if (st->kind != kStatementItem || isNotLoaded(st->section)) continue;
      const OutputSection* o = st->section;
      if (orgAssigned(o)) carve(list, o->orgAddress, o->size);
      if (addrAssigned(o)) carve(list, o->addrAddress, o->size);
    }
  }

  FreeList areaFreeList(MemoryArea* a) {
    FreeList list{FreeBlock{a, a->origin, std::uint64_t(a->end) - a->origin + 1}};
    carveAssigned(list);
    return list;
  }

  bool trialFit(OutputSection* o, std::uint64_t start, std::uint64_t room) {
    const CommandValue savedDot = layout_.dot;
    setDot(static_cast<std::uint32_t>(start));
    bool fits = true;
    const std::uint32_t defined = o->lengthExpr ? value(o->lengthExpr) : 0;
    if (o->placementClause == kClauseAlign) o->alignment = value(o->orgOrAlignExpr);
    alignDot(o->alignment, false);
    for (SectionStatement* it = o->items.first; it && fits; it = it->next) {
      if (it->kind == kStatementAssignment) {
        if (isDotAssignment(it->assignment)) {
          const std::uint32_t v = value(it->assignment->b);
          if (v < dot())
            fits = false;
          else
            setDot(v);
        } else if (!set_.relocatable) {
          performAssignment(run_, it->assignment);
        }
        continue;
      }
      if (!it->selector) continue;
      SharedGroup group;
      for (BoundSection* b = it->selector->bound; b; b = b->next) {
        const InputSection* s = b->section;
        enterGroup(group, s);
        alignDot(s->alignment, false);
        setDot(dot() + s->size);
        leaveGroup(group, s);
      }
    }
    const std::uint64_t used = std::uint64_t(dot()) - start;
    const std::uint64_t needed = defined > used ? defined : used;
    layout_.dot = savedDot;
    if (!fits || needed > room) return false;
    const unsigned w = unsigned(run_.header.bitsPerMau) * run_.header.mausPerAddress;
    if (w < 32 && needed > (std::uint64_t(1) << w) - 1) {
      run_.reporter.report(kError, 220, o->name);
      return false;
    }
    return true;
  }

  // Places a section into the first block where it fits; carves it out.
  bool placeInFreeList(OutputSection* o, FreeList& list) {
    for (const FreeBlock& b : list) {
      if (b.length == 0 || !trialFit(o, b.start, b.length)) continue;
      setDot(static_cast<std::uint32_t>(b.start));
      const bool both = !addrAssigned(o);
      placeOutputSection(o, 1, both);
      o->placeFlags |= kPlaceOrgAssigned;
      carve(list, o->orgAddress, o->size);
      if (o->addrAddress != o->orgAddress) carve(list, o->addrAddress, o->size);
      if (both) {
        o->placeFlags |= kPlaceAddrAssigned;
        o->addrAddress = o->orgAddress;
      }
      return true;
    }
    return false;
  }

  // Sections with an owner (phase 6).
  void ownedSections() {
    phase_ = 6;
    for (SectionStatement* st = layout_.sections.first; st; st = st->next) {
      if (st->kind == kStatementAssignment) {
        topLevelAssignment(st->assignment, false);
        continue;
      }
      OutputSection* o = st->section;
      if (orgAssigned(o) || !o->ownerBase) continue;
      std::uint16_t wanted = 0;
      if (!run_.processor.isQuor()) wanted = areaKindCode(o->ownerText) & 0x70;
      bool candidates = false, noRoom = false, placed = false;
      for (MemoryArea* a = layout_.areas; a && !placed; a = a->next) {
        const bool candidate = wanted ? (tc::equal_nocase(a->baseName, o->ownerBase) && (a->attributes & wanted))
                                      : std::strcmp(a->baseName, o->ownerBase) == 0;
        if (!candidate) continue;
        candidates = true;
        FreeList list = areaFreeList(a);
        unconfigured_ = false;
        if (areaMismatch(a, o, true)) continue;
        placed = placeInFreeList(o, list);
        if (!placed) noRoom = true;
      }
      if (placed) continue;
      const std::string ownerText = o->ownerText ? o->ownerText : "";
      const std::string ownerBase = o->ownerBase;
      if (noRoom) {
        run_.reporter.report(kError, 211, o->name, ownerText.c_str());
      } else if (candidates) {
        run_.reporter.report(kError, 227, o->name);
        run_.reporter.report(kError, 226, o->name, ownerText.c_str());
      } else {
        run_.reporter.fatal(151, ownerBase.c_str());
      }
    }
  }

  // Placement by kind (phase 7).
  static std::uint16_t kindOf(std::uint16_t typeFlags) {
    if (typeFlags & kTypeP) return kAreaCode;
    if (typeFlags & kTypeD) return kAreaData;
    if (typeFlags & kTypeR) return kAreaRomdata;
    return 0;
  }

  void placeByKind() {
    phase_ = 7;
    std::vector<std::uint16_t> kinds;  // in order of first occurrence
    std::vector<std::pair<std::uint16_t, SectionStatement*>> members;
    std::uint16_t lastKind = 0;
    for (SectionStatement* st = layout_.sections.first; st; st = st->next) {
      if (st->kind != kStatementItem || orgAssigned(st->section)) continue;
      std::uint16_t k = kindOf(st->section->typeFlags);
      if (!k) k = lastKind;
      if (!k) continue;  // nothing earlier to join: left to the last phase
      lastKind = k;
      bool known = false;
      for (std::uint16_t x : kinds) known = known || x == k;
      if (!known) kinds.push_back(k);
      members.emplace_back(k, st);
    }
    std::vector<SectionStatement*> order;
    for (std::uint16_t k : kinds) {
      std::vector<SectionStatement*> group;
      for (auto& m : members)
        if (m.first == k) group.push_back(m.second);
      std::stable_sort(group.begin(), group.end(), [](const SectionStatement* a, const SectionStatement* b) {
        return static_cast<std::int16_t>(a->section->sizeClass) < static_cast<std::int16_t>(b->section->sizeClass);
      });
      order.insert(order.end(), group.begin(), group.end());
    }
    for (SectionStatement* target : order) {
      OutputSection* o = target->section;
      if (orgAssigned(o)) continue;
      for (SectionStatement* st = layout_.sections.first; st && st != target; st = st->next)
        if (st->kind == kStatementAssignment) topLevelAssignment(st->assignment, false);
      bool tried = false, placed = false;
      auto tryKind = [&](std::uint16_t bit) {
        for (MemoryArea* a = layout_.areas; a && !placed; a = a->next) {
          if (a->kind != bit || !(a->attributes & o->sizeClass & 0x70)) continue;
          tried = true;
          FreeList list = areaFreeList(a);
          unconfigured_ = false;
          placed = placeInFreeList(o, list);
        }
      };
      if (o->typeFlags & kTypeP) tryKind(kAreaCode);
      if (o->typeFlags & kTypeD) tryKind(kAreaData);
      if (o->typeFlags & kTypeR) tryKind(kAreaRomdata);
      if (!placed && (o->typeFlags & kTypeR)) tryKind(kAreaCode);
      if (!placed && tried) {
        const char* word = (o->typeFlags & kTypeR) ? "romdata" : (o->typeFlags & kTypeD) ? "data" : "code";
        run_.reporter.report(kError, 211, o->name, word);
      }
    }
  }

  // Remaining sections (phase 8).
  void remainingWithMemory() {
    phase_ = 8;
    setDot(0);
    FreeList memory;
    for (MemoryArea* a = layout_.areas; a; a = a->next) {
      FreeList l = areaFreeList(a);
      memory.insert(memory.end(), l.begin(), l.end());
    }
    FreeList unconfigured{FreeBlock{nullptr, 0, kAddressSpace}};
    for (MemoryArea* a = layout_.areas; a; a = a->next)
      carve(unconfigured, a->origin, std::uint64_t(a->end) - a->origin + 1);
    carveAssigned(unconfigured);
    for (SectionStatement* st = layout_.sections.first; st; st = st->next) {
      if (st->kind == kStatementAssignment) {
        topLevelAssignment(st->assignment, true);
        continue;
      }
      OutputSection* o = st->section;
      if (orgAssigned(o)) continue;
      unconfigured_ = false;
      const bool both = !o->addrExpr;
      if (placeIn(o, memory, both, true)) continue;
      run_.reporter.report(kError, 205, o->name);
      if (!placeIn(o, unconfigured, both, false)) run_.reporter.fatal(166, o->name);
    }
  }

  bool placeIn(OutputSection* o, FreeList& list, bool both, bool attributes) {
    for (const FreeBlock& b : list) {
      if (b.length == 0) continue;
      if (attributes && b.area && areaMismatch(b.area, o, false)) continue;
      if (!trialFit(o, b.start, b.length)) continue;
      setDot(static_cast<std::uint32_t>(b.start));
      placeOutputSection(o, 1, both);
      o->placeFlags |= kPlaceOrgAssigned;
      if (both) o->placeFlags |= kPlaceAddrAssigned;
      carve(list, o->orgAddress, o->size);
      if (o->addrAddress != o->orgAddress) carve(list, o->addrAddress, o->size);
      return true;
    }
    return false;
  }

  void remainingWithoutMemory() {
    phase_ = 8;
    FreeList list{FreeBlock{nullptr, 0, kAddressSpace}};
    carveAssigned(list);
    for (SectionStatement* st = layout_.sections.first; st; st = st->next) {
      if (st->kind == kStatementAssignment) {
        if (set_.relocatable) continue;
        topLevelAssignment(st->assignment, true);
        continue;
      }
      OutputSection* o = st->section;
      if (orgAssigned(o)) continue;
      const bool both = !addrAssigned(o);
      if (set_.relocatable) {
        if (o->type == kSectionDsect || o->type == kSectionCopy || o->placementClause == kClauseOrg || o->ownerText)
          run_.reporter.report(kWarning, 509);
        setDot(0);
        placeOutputSection(o, 1, both);
        o->placeFlags |= kPlaceOrgAssigned;
        if (both) o->placeFlags |= kPlaceAddrAssigned;
        continue;
      }
      unconfigured_ = false;
      if (!placeIn(o, list, both, false)) run_.reporter.fatal(166, o->name);
    }
  }

  LinkRun& run_;
  const Settings& set_;
  Layout& layout_;
  std::uint16_t phase_ = 0;
  bool unconfigured_ = false;
  MemoryArea* area_ = nullptr;  // of the placement in progress
  bool found_ = false;
  std::unordered_map<const OutputSection*, AllocationPiece*> lastInSection_;
  std::unordered_map<const MemoryArea*, AllocationPiece*> lastInArea_;
  std::unordered_map<const LinkModule*, std::vector<SectionSymbols>> symbolsByModule_;
};

}  // namespace

void allocateSections(LinkRun& run) { Allocator(run).allocate(); }

}  // namespace qrbind
