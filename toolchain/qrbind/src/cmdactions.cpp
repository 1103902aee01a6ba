/*
 * Carries out the commands that describe a layout by building its records in the run's arena:
 * memory areas, output sections with their selectors, assignments and expression trees. Opening an
 * output section makes it the current one, and the calls that set attributes, add selectors, check
 * for duplicates or close it work on that section, so one must have been opened first. Names are
 * cut to kStoredNameMax when stored, and comparisons stop at the same length. Memory areas also
 * have an index of names and covered ranges, which lets ordinary entries be appended without
 * scanning the list.
 */
#include "cmdactions.h"

#include <cstring>
#include <iterator>

#include "qrbind/run.h"
#include "toolchain/names.h"

namespace qrbind {

namespace {

bool sameText(const char* a, const char* b) {
  // Two null texts count as equal, which lets selectors without a section name match each other; a
  // null never equals a text.
  if (!a || !b) return a == b;
  return std::strncmp(a, b, kStoredNameMax) == 0;
}

}  // namespace

const char* CommandActions::store(std::string_view text) { return run_.pools.copyName(text.substr(0, kStoredNameMax)); }

SectionStatement* CommandActions::newStatement(std::uint16_t kind) {
  SectionStatement* s = run_.pools.arenaRecord<SectionStatement>();
  s->kind = kind;
  return s;
}

// Memory areas.

MemoryArea* CommandActions::newNamedArea(std::string_view name, std::optional<std::uint16_t> attributes) {
  MemoryArea* a = run_.pools.arenaRecord<MemoryArea>();
  a->fullName = a->baseName = store(name);
  a->kind = kAreaNamed;
  // Given attributes have the bits 0x70 added, so 0x03 becomes 0x73; without any, all seven low
  // bits are set.
  a->attributes = attributes ? static_cast<std::uint16_t>(*attributes | 0x70) : 0x7F;
  return a;
}

// The code holds two values: 0x23 gives kind 3 and adds 0x20 to the attributes. The base name ends
// before the first dot, and a text without a dot is used whole because find then returns npos.
MemoryArea* CommandActions::newKindArea(std::uint16_t code, std::string_view text,
                                        std::optional<std::uint16_t> attributes) {
  MemoryArea* a = run_.pools.arenaRecord<MemoryArea>();
  a->fullName = store(text);
  a->baseName = store(text.substr(0, text.find('.')));
  a->kind = code & 0x0F;
  a->attributes = static_cast<std::uint16_t>(attributes.value_or(0) | (code & 0xF0));
  return a;
}

std::uint16_t CommandActions::parseAreaAttributes(std::string_view letters) {
  std::uint16_t bits = 0;
  for (char c : letters) {
    char u = tc::upper_char(c);
    std::uint16_t bit = u == 'R' ? kAreaRead : u == 'W' ? kAreaWrite : u == 'X' ? kAreaExecute : u == 'I' ? kAreaI : 0;
    // An unknown letter and a repeated one get the same message and add nothing: "RXR" reports the
    // second R and yields read and execute.
    if (bit == 0 || (bits & bit)) {
      std::string one(1, u);
      run_.reporter.report(kFatal | kAtPosition, 170, one.c_str());
      continue;
    }
    bits |= bit;
  }
  return bits;
}

void CommandActions::setAreaTexts(MemoryArea* area, std::string_view origin, std::string_view length) {
  origin = origin.substr(0, kStoredNameMax);
  length = length.substr(0, kStoredNameMax);
  // Both texts with their zeros in one piece of the arena.
  char* p = static_cast<char*>(run_.pools.take(origin.size() + length.size() + 2));
  // No terminating zero is written, so the code counts on take handing out zeroed bytes. Texts of
  // 5 and 2 characters ask for 9 bytes, with the second starting at offset 6. An empty text leaves
  // its pointer null.
  area->originText = area->lengthText = nullptr;
  if (!origin.empty()) {
    std::memcpy(p, origin.data(), origin.size());
    area->originText = p;
    p += origin.size() + 1;
  }
  if (!length.empty()) {
    std::memcpy(p, length.data(), length.size());
    area->lengthText = p;
  }
}

void CommandActions::addMemoryArea(MemoryArea* area, std::uint32_t origin, std::uint32_t length) {
  // An area of length zero never enters the list, which also keeps the subtraction below from
  // wrapping.
  if (length == 0) return;
  area->origin = origin;
  if (origin == 0) {
    area->end = length - 1;
  } else {
    // The end is inclusive: origin 0x1000 with length 0x200 ends at 0x11FF. The sum needs 64 bits,
    // since 0xFFFFFF00 with 0x200 would wrap to 0xFF; such an area is reported and cut at the top
    // of the address space.
    std::uint64_t last = std::uint64_t{origin} + length - 1;
    if (last > 0xFFFFFFFFull) {
      run_.reporter.report(kFatal | kAtPosition, 152);
      area->end = 0xFFFFFFFFu;
    } else {
      area->end = static_cast<std::uint32_t>(last);
    }
  }

  // Most entries neither repeat a name nor overlap an earlier area: they go
  // to the end of the list at once.  Any other entry takes the scan in list
  // order, which gives its messages in that order.
  if (!areaIndexCurrent()) rebuildAreaIndex();
  const std::string_view base(area->baseName);
  const std::uint64_t baseHash = AreaNames::hash(base);
  // The name goes into the set at once, where it stays whichever way the
  // entry takes.
  const bool nameSeen = !areaNames_.insert(base, baseHash) && area->kind == kAreaNamed;
  // A seen name matters only for named areas; areas of the other kinds may repeat a base name and
  // still take the short way.
  if (!nameSeen && !coversAny(area->origin, area->end)) {
    area->next = nullptr;
    if (areaTail_)
      areaTail_->next = area;
    else
      run_.layout.areas = areaHead_ = area;
    areaTail_ = area;
    cover(area->origin, area->end);
    return;
  }

  MemoryArea** link = &run_.layout.areas;
  while (MemoryArea* other = *link) {
    if (area->kind == kAreaNamed && sameText(area->fullName, other->baseName))
      run_.reporter.report(kFatal | kAtPosition, 158, area->fullName);
    const bool overlap = area->origin <= other->end && other->origin <= area->end;
    // Named areas never count as the same kind, so an overlap with one is always reported. Areas
    // of equal kind and access bits may overlap, and they merge only if all their attributes
    // agree.
    const bool sameKind = area->kind != kAreaNamed && area->kind == other->kind &&
                          (area->attributes & kAreaAccessBits) == (other->attributes & kAreaAccessBits);
    if (overlap && !sameKind) run_.reporter.report(kFatal | kAtPosition, 168, area->fullName, other->fullName);
    if (overlap && sameKind && area->attributes == other->attributes) {
      run_.reporter.report(kWarning | kAtPosition, 520, area->fullName);
      // The new area grows over the old one: 0x100 to 0x1FF meeting 0x180 to 0x2FF becomes 0x100
      // to 0x2FF, and the rest of the scan compares with that wider range.
      if (other->origin < area->origin) area->origin = other->origin;
      if (other->end > area->end) area->end = other->end;
      area->attributes |= other->attributes;
      // The origin and length texts described the range before merging, so neither is kept.
      area->originText = area->lengthText = nullptr;
      *link = other->next;  // absorbed
      // The link already leads to the next area after the removal; advancing it here would skip
      // one.
      continue;
    }
    link = &other->next;
  }
  area->next = nullptr;
  *link = area;
  // The index stays true without being made again: the name is in the set
  // already, and an absorbed area had the same name and lies inside the
  // new range.
  areaHead_ = run_.layout.areas;
  areaTail_ = area;
  cover(area->origin, area->end);
}

// The index of the area list: the base names it holds, the union of its
// ranges (an absorbed area's range lies inside the one that absorbed it, so
// the union only grows) and its last element.

bool CommandActions::areaIndexCurrent() const {
  // Looks only at the two ends of the list. A new head or an area appended elsewhere is noticed,
  // but a changed name or range in the middle is not.
  if (areaHead_ != run_.layout.areas) return false;
  return areaTail_ ? areaTail_->next == nullptr : run_.layout.areas == nullptr;
}

void CommandActions::rebuildAreaIndex() {
  areaNames_.clear();
  covered_.clear();
  areaTail_ = nullptr;
  // Repeated base names are harmless here, since insert leaves the set as it is when the name is
  // present.
  for (MemoryArea* a = run_.layout.areas; a; a = a->next) {
    const std::string_view base(a->baseName);
    areaNames_.insert(base, AreaNames::hash(base));
    cover(a->origin, a->end);
    areaTail_ = a;
  }
  areaHead_ = run_.layout.areas;
}

bool CommandActions::coversAny(std::uint32_t first, std::uint32_t last) const {
  if (covered_.empty() || first > covered_.rbegin()->second) return false;
  // Ranges in the map are disjoint and sorted, so only the last one starting at or before the end
  // of the query can matter. With 0x100 to 0x1FF and 0x400 to 0x4FF covered, a query of 0x180 to
  // 0x300 checks the first range and finds that it reaches 0x180.
  auto it = covered_.upper_bound(last);
  if (it == covered_.begin()) return false;
  --it;
  return it->second >= first;
}

// Ranges that overlap or touch become one: the union is the same, and areas
// written one after another keep the map at one range.
void CommandActions::cover(std::uint32_t first, std::uint32_t last) {
  // Above every range so far, as areas written in address order are.
  if (!covered_.empty() && first > covered_.rbegin()->second) {
    auto top = std::prev(covered_.end());
    // Adding 1 cannot wrap, as first is known to be above this end.
    if (top->second + 1 == first)
      top->second = last;
    else
      covered_.emplace_hint(covered_.end(), first, last);
    return;
  }
  // Searching from last + 1 also finds a range that starts right after the new one; the top
  // address is left as it is to avoid wrapping to 0.
  auto it = covered_.upper_bound(last == 0xFFFFFFFFu ? last : last + 1);
  while (it != covered_.begin()) {
    auto prev = std::prev(it);
    // Going down from there, the loop swallows ranges until one ends short of the new start.
    // Adding 0x300 to 0x3FF between 0x200 to 0x2FF and 0x400 to 0x4FF leaves the single range
    // 0x200 to 0x4FF.
    if (prev->second < first && prev->second + 1 != first) break;
    if (prev->first < first) first = prev->first;
    if (prev->second > last) last = prev->second;
    it = covered_.erase(prev);
  }
  covered_.emplace(first, last);
}

// The name set.

// Eight bytes at a time, mixed so that the low bits that pick a slot
// depend on all of them.
std::uint64_t AreaNames::hash(std::string_view name) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  // The length goes in first because the last bytes are padded with zeros; without it, a name and
  // the same name followed by zero bytes could hash alike. A name of 11 bytes is read as one full
  // word and a padded word of 3 bytes.
  std::uint64_t h = name.size() * kMul;
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, name.data() + i, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 32;
  }
  if (i < name.size()) {
    std::uint64_t w = 0;
    std::memcpy(&w, name.data() + i, name.size() - i);
    h = (h ^ w) * kMul;
  }
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

bool AreaNames::insert(std::string_view name, std::uint64_t h) {
  // Growing keeps at least half of the slots free, so the probe below always meets an empty one
  // and ends. With 256 slots, the call that finds 128 names in use grows the table first, even if
  // its name turns out to be present.
  if ((used_ + 1) * 2 > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    // A null data pointer marks a free slot, so a name passed in must point at real characters,
    // even when empty. The set keeps only the view, and the characters have to outlive it.
    if (!s.name.data()) {
      s = Slot{h, name};
      ++used_;
      return true;
    }
    if (s.hash == h && s.name == name) return false;
  }
}

// Twice the slots; the names, all different, go to their first free slot.
void AreaNames::grow() {
  // Sizes start at 256 and double, staying powers of two as the mask requires. After the swap, old
  // holds the previous slots, and their stored hashes save computing them again.
  std::vector<Slot> old(slots_.empty() ? 256 : slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.name.data()) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].name.data()) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void AreaNames::clear() {
  // With no slots left, the next insert starts again at 256.
  slots_.clear();
  used_ = 0;
}

// Output sections.

void CommandActions::openOutputSection(const std::string& name) {
  OutputSection* o = run_.pools.arenaRecord<OutputSection>();
  o->name = store(name);
  // The new section is not in the list yet, so it cannot match itself. A repeated name is reported
  // once, and the section is still added and becomes current.
  for (SectionStatement* s = run_.layout.sections.first; s; s = s->next) {
    if (s->kind == kStatementItem && sameText(s->section->name, o->name)) {
      run_.reporter.report(kError | kAtPosition, 219, o->name);
      break;
    }
  }
  SectionStatement* st = newStatement(kStatementItem);
  st->section = o;
  run_.layout.sections.append(st);
  current_ = o;
}

// Each clause may be given once and in a fixed order: origin or alignment before everything else,
// then length and address in either order, and the type last. A clause that breaks this gets 160
// and changes nothing.
void CommandActions::setSectionAttribute(int which, std::uint16_t type, ExprNode* e) {
  OutputSection& s = *current_;
  // A clause without an expression counts as 0; the type takes none.
  if (!e && which != kAttributeType) e = newNumberNode(0);
  const bool hasOrg = s.placementClause == kClauseOrg;
  const bool hasAlign = s.placementClause == kClauseAlign;
  const bool hasLength = s.lengthExpr != nullptr;
  const bool hasAddr = (s.clauseFlags & kClauseFlagAddr) != 0;
  // Setting kSectionNormal leaves this false, so it does not close the section to further clauses.
  const bool hasType = s.type != kSectionNormal;
  bool allowed = false;
  switch (which) {
    case kAttributeOrg:
    case kAttributeAlign:
      allowed = !(hasOrg || hasAlign || hasLength || hasAddr || hasType);
      if (!allowed) break;
      s.placementClause = which == kAttributeOrg ? kClauseOrg : kClauseAlign;
      if (which == kAttributeOrg) s.clauseFlags |= kClauseFlagOrg;
      s.orgOrAlignExpr = e;
      break;
    case kAttributeLength:
      allowed = !(hasLength || hasType);
      if (allowed) s.lengthExpr = e;
      break;
    case kAttributeAddr:
      allowed = !(hasAddr || hasType);
      if (!allowed) break;
      s.clauseFlags |= kClauseFlagAddr;
      s.addrExpr = e;
      break;
    case kAttributeType:
      allowed = !hasType;
      if (!allowed) break;
      // An overlay needs an origin clause set before it. This case has its own message and returns
      // early so that 160 is not reported as well.
      if (type == kSectionOverlay && !(s.clauseFlags & kClauseFlagOrg)) {
        run_.reporter.report(kFatal | kAtPosition, 161);
        return;
      }
      s.type = type;
      break;
    default:
      break;
  }
  if (!allowed) run_.reporter.report(kFatal | kAtPosition, 160);
}

// A selector sits in two lists: the run-wide chain through its own next field, and the current
// section's items through a statement. Whoever removes one has to update both, as
// checkDuplicateSelectors does.
void CommandActions::appendSelector(InputSelector* sel) {
  Layout& l = run_.layout;
  if (l.lastSelector)
    l.lastSelector->next = sel;
  else
    l.firstSelector = sel;
  l.lastSelector = sel;
  SectionStatement* st = newStatement(kStatementItem);
  st->selector = sel;
  current_->items.append(st);
}

void CommandActions::addFileSelector(InputFile* file) {
  InputSelector* sel = run_.pools.arenaRecord<InputSelector>();
  // Without a section name, the selector stands for the whole file.
  sel->file = file;
  appendSelector(sel);
}

void CommandActions::addSectionSelector(InputFile* file, const std::string& name) {
  InputSelector* sel = run_.pools.arenaRecord<InputSelector>();
  // A null file makes the selector apply to the named section in any file.
  sel->file = file;
  sel->sectionName = store(name);
  appendSelector(sel);
}

void CommandActions::checkDuplicateSelectors() {
  StatementList& items = current_->items;
  // Compares each selector with those after it, so the first of several equal ones stays. Item
  // statements of the current section must all have a selector, because it is read without a test.
  for (SectionStatement* a = items.first; a; a = a->next) {
    if (a->kind != kStatementItem) continue;
    SectionStatement* prev = a;
    for (SectionStatement* b = a->next; b;) {
      SectionStatement* following = b->next;
      if (b->kind == kStatementItem && b->selector->file == a->selector->file &&
          sameText(b->selector->sectionName, a->selector->sectionName)) {
        run_.reporter.report(kFatal | kAtPosition, 154);
        // After a removal prev stays where it is, since it is still the element before the next
        // candidate.
        prev->next = following;
        if (items.last == b) items.last = prev;
        // The selector leaves the run-wide order too.
        Layout& l = run_.layout;
        InputSelector** link = &l.firstSelector;
        InputSelector* before = nullptr;
        while (*link && *link != b->selector) {
          // The chain has no back links, so the walk remembers the element before; it becomes the
          // new last selector, or null when the chain is left empty.
          before = *link;
          link = &(*link)->next;
        }
        if (*link) {
          *link = b->selector->next;
          if (l.lastSelector == b->selector) l.lastSelector = before;
        }
      } else {
        prev = b;
      }
      b = following;
    }
  }
}

void CommandActions::closeOutputSection(std::optional<std::uint32_t> fill, const std::optional<std::string>& owner) {
  OutputSection& s = *current_;
  if (fill) {
    // Only the low 16 bits are kept, so 0x12345 becomes 0x2345. The flag tells a given fill of 0
    // from none at all.
    s.fill = static_cast<std::uint16_t>(*fill);
    s.placeFlags |= kPlaceFillGiven;
  }
  if (!owner) return;
  // These two types take no owner; the fill set above stays in force.
  if (s.type == kSectionDsect || s.type == kSectionCopy) {
    run_.reporter.report(kError, 218, s.type == kSectionDsect ? "DSECT" : "COPY", s.name);
    return;
  }
  s.ownerBase = s.ownerText = store(*owner);
}

void CommandActions::closeOutputSectionWithKind(std::optional<std::uint32_t> fill, const std::string& kindText) {
  OutputSection& s = *current_;
  // Passes no owner, so that only the fill is handled there and message 218 comes once, from the
  // test below.
  closeOutputSection(fill, std::nullopt);
  if (s.type == kSectionDsect || s.type == kSectionCopy) {
    run_.reporter.report(kError, 218, s.type == kSectionDsect ? "DSECT" : "COPY", s.name);
    return;
  }
  s.ownerText = store(kindText);
  s.ownerBase = store(kindText.substr(0, kindText.find('.')));
}

// Assignments and expressions.

ExprNode* CommandActions::newAssignment(const std::optional<std::string>& target, bool plusAssign, ExprNode* e) {
  if (!e) e = newNumberNode(0);
  if (target) {
    // Cut before the lookup so that a long name is searched for in the form it is stored in. A
    // definition is entered only for a name that has none, so repeated assignments share one.
    std::string name = target->substr(0, kStoredNameMax);
    if (!run_.symbols.findDefinition(name.c_str())) {
      PublicSymbol* d = run_.pools.newPublic();
      d->name = store(name);
      run_.symbols.enterCommandDefinition(d);
    }
  }
  // An assignment such as x += 4 becomes x = x + 4, with a separate symbol node for each x.
  ExprNode* value = plusAssign ? newExprNode(kExprPlus, newSymbolNode(target), e) : e;
  return newExprNode(kExprAssign, newSymbolNode(target), value);
}

void CommandActions::addAssignmentStatement(ExprNode* node, bool insideBlock) {
  SectionStatement* st = newStatement(kStatementAssignment);
  st->assignment = node;
  // Without an open section, an assignment goes to the run's main statement list even if
  // insideBlock is set.
  if (insideBlock && current_)
    current_->items.append(st);
  else
    run_.layout.sections.append(st);
}

ExprNode* CommandActions::newExprNode(std::uint16_t code, ExprNode* a, ExprNode* b) {
  ExprNode* n = run_.pools.arenaRecord<ExprNode>();
  n->code = code;
  n->a = a;
  n->b = b;
  return n;
}

ExprNode* CommandActions::newNameFunctionNode(std::uint16_t code, const std::string& name) {
  // The name becomes a leaf node of its own, placed as the first operand; the second stays null.
  ExprNode* operand = newExprNode(kExprName, nullptr, nullptr);
  operand->name = store(name);
  return newExprNode(code, operand, nullptr);
}

ExprNode* CommandActions::newNumberNode(std::uint32_t value) {
  ExprNode* n = newExprNode(kExprNumber, nullptr, nullptr);
  n->value = value;
  return n;
}

ExprNode* CommandActions::newSymbolNode(const std::optional<std::string>& name) {
  ExprNode* n = newExprNode(kExprSymbol, nullptr, nullptr);
  // Without a name, the node's name is left unset, as for an assignment that has no target.
  if (name) n->name = store(*name);
  return n;
}

}  // namespace qrbind
