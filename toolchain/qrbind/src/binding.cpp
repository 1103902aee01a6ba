/*
 * Gives input sections their output sections and settles each output section's type, size class,
 * alignment and size on the way. A Binder makes several passes over the modules and the layout,
 * from the narrowest selectors to the widest, and marks a section once it is taken, so the order
 * of the passes decides which selector wins. The selector passes end in join, which asks
 * compatible first and then lets add link the section in. Grouping of shared sections comes last
 * because it rearranges the lists that add has built.
 */
#include "qrbind/binding.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "qrbind/layout.h"
#include "qrbind/library.h"
#include "qrbind/run.h"
#include "qrbind/symtab.h"

namespace qrbind {

namespace {

// The spare field carries the bound mark, so it must be zero for every section when binding
// starts; a nonzero value hides the section from the later passes.
bool isBound(const InputSection* s) { return s->spare != 0; }
void markBound(InputSection* s) { s->spare = 1; }

class Binder {
 public:
  explicit Binder(LinkRun& run) : run_(run) {}

  void bind() {
    Layout& l = run_.layout;
    // 1. The statements there are now; those appended later are defaults.
    std::size_t userCount = 0;
    // Assignments are counted too, because findDefault counts positions in the same list. With 3
    // statements here, positions 0 to 2 were there before and those from 3 on are defaults made in
    // step 6.
    for (SectionStatement* s = l.sections.first; s; s = s->next) ++userCount;

    // 2. Absolute sections.
    for (LinkModule* m = run_.modules.first; m; m = m->next) {
      for (InputSection* s = m->sections; s; s = s->next) {
        if (!(s->typeFlags & kTypeA) || isBound(s)) continue;
        // An absolute section gets an output section of its own that stays out of the ordinary
        // statement list, so neither selectors nor findDefault can reach it.
        OutputSection* o = newDefault(s, false);
        if (!compatible(o, s)) run_.reporter.report(kError, 202, s->name);
        add(o, nullptr, s);
        insertAbsolute(o);
      }
    }

    // 3. Named sections of named files.
    forSelectors([&](OutputSection* o, InputSelector* sel) {
      if (!sel->file || !sel->sectionName) return;
      forSectionsOf(sel->file, [&](InputSection* s) {
        if (!sameName(s->name, sel->sectionName)) return;
        InputSection* take = s;
        // When the section is already taken, the next free one on its copies chain stands in. Two
        // selectors naming the same section thus get the section itself and then its first free
        // copy; when the chain runs out, nothing is joined.
        while (take && isBound(take)) {
          if (take->typeFlags & kTypeA) run_.reporter.report(kError, 203, take->name);
          take = take->copies;
        }
        if (take) join(o, sel, take);
        // Marks s even when join refused it with 202, so a mismatch is reported once and the
        // section does not drop through into a default output section.
        markBound(s);
      });
    });

    // 4. Whole files.
    forSelectors([&](OutputSection* o, InputSelector* sel) {
      if (!sel->file || sel->sectionName) return;
      forSectionsOf(sel->file, [&](InputSection* s) { takeAny(o, sel, s); });
    });

    // 5. Named sections of any file.
    forSelectors([&](OutputSection* o, InputSelector* sel) {
      if (sel->file || !sel->sectionName) return;
      for (LinkModule* m = run_.modules.first; m; m = m->next)
        for (InputSection* s = m->sections; s; s = s->next)
          if (sameName(s->name, sel->sectionName)) takeAny(o, sel, s);
    });

    // 6. The rest, into default output sections.
    for (LinkModule* m = run_.modules.first; m; m = m->next) {
      for (InputSection* s = m->sections; s; s = s->next) {
        if (isBound(s)) continue;
        OutputSection* o = nullptr;
        // For example, the first unbound "tab" finds nothing, so a default is made and add creates
        // a selector named "tab" in it. The next "tab" finds that selector and joins the same
        // output section.
        InputSelector* sel = findDefault(userCount, s->name, o);
        if (!o) {
          o = newDefault(s, true);
          sel = nullptr;
        }
        join(o, sel, s);
        markBound(s);
        if (!isBound(s)) run_.reporter.report(kError, 214, s->name);
      }
    }

    // 7-8. Defaults for empty output sections; shared sections together.
    for (SectionStatement* st = l.sections.first; st; st = st->next) {
      if (st->kind != kStatementItem) continue;
      OutputSection* o = st->section;
      // This has to wait until all sections are bound: flags set earlier would make compatible
      // refuse input sections of any other type.
      if (o->typeFlags == 0) o->typeFlags = kTypeR | kTypeC;
      if (o->sizeClass == 0) o->sizeClass = kSizeL;
      if (o->typeFlags & (kTypeM | kTypeE)) groupSharedSections(o);
    }
  }

 private:
  template <class F>
  void forSelectors(F f) {
    // The callbacks pass on a selector that is not null, so add appends no statement to the items
    // list while it is being walked here.
    for (SectionStatement* st = run_.layout.sections.first; st; st = st->next) {
      if (st->kind != kStatementItem) continue;
      for (SectionStatement* it = st->section->items.first; it; it = it->next)
        if (it->kind == kStatementItem && it->selector) f(st->section, it->selector);
    }
  }

  // The sections a file offers: its module's, or those of the members of a
  // library that were read, in member order.
  template <class F>
  void forSectionsOf(InputFile* file, F f) {
    if (file->library) {
      const LibraryIndex& lib = *file->library;
      for (std::uint32_t i = 0; i < lib.memberCount; ++i)
        if (LinkModule* m = lib.members[i].module)
          for (InputSection* s = m->sections; s; s = s->next) f(s);
      return;
    }
    if (file->module)
      for (InputSection* s = file->module->sections; s; s = s->next) f(s);
  }

  void takeAny(OutputSection* o, InputSelector* sel, InputSection* s) {
    if (s->typeFlags & kTypeA) {
      run_.reporter.report(kError, 203, s->name);
      return;
    }
    // A section taken by an earlier pass is skipped without a message, which is how a narrower
    // selector keeps it.
    if (!isBound(s)) join(o, sel, s);
    markBound(s);
  }

  void join(OutputSection* o, InputSelector* sel, InputSection* s) {
    if (compatible(o, s))
      add(o, sel, s);
    else
      run_.reporter.report(kError, 202, s->name);
  }

  // Not a pure test: an output section without a type or size class takes over those of the
  // section being tried, so the first one sets what later ones must match.
  bool compatible(OutputSection* o, const InputSection* s) {
    if (o->typeFlags == 0) o->typeFlags = s->typeFlags;
    if (o->typeFlags != s->typeFlags) return false;
    if (!run_.processor.isQuor()) {
      if (o->sizeClass == 0) o->sizeClass = s->sizeClass;
      // A size class of 0 on the input side fits everything; two different nonzero classes do not.
      if (o->sizeClass != 0 && s->sizeClass != 0 && o->sizeClass != s->sizeClass) return false;
    }
    return true;
  }

  void add(OutputSection* o, InputSelector* sel, InputSection* s) {
    // Only a section without a placement clause has its alignment raised, to the largest one seen:
    // 4 followed by 2 stays 4. The processor's default applies when neither side has one.
    if (o->placementClause == kClauseNone) {
      if (s->alignment > o->alignment)
        o->alignment = s->alignment;
      else if (o->alignment == 0)
        o->alignment = defaultAlignment(run_, s->typeFlags);
    }
    if (s->typeFlags & kTypeE) {
      // The first equal-size section fixes the size; later ones must match.
      auto known = equalSize_.find(o);
      if (known == equalSize_.end()) {
        equalSize_[o] = s->size;
        if (s->size > o->size) o->size = s->size;
      } else if (known->second != s->size) {
        run_.reporter.fatal(152);
      }
    } else if (s->typeFlags & kTypeM) {
      // These sections share one place, so the output section is as large as the largest of them,
      // not their sum.
      if (s->size > o->size) o->size = s->size;
    } else {
      // Reserves the worst padding the alignment can cost, as addresses are not known yet: size 10
      // with alignment 4 adds 13.
      o->size += s->size + (s->alignment > 1 ? s->alignment - 1 : 0);
    }
    markBound(s);
    // The new selector carries the section's name so that findDefault can match later sections
    // against it.
    if (!sel) {
      sel = run_.pools.arenaRecord<InputSelector>();
      sel->sectionName = s->name;
      auto* st = run_.pools.arenaRecord<SectionStatement>();
      st->kind = kStatementItem;
      st->selector = sel;
      o->items.append(st);
    }
    auto* b = run_.pools.arenaRecord<BoundSection>();
    b->section = s;
    // Appended after the selector's last node, found without the walk along
    // its list where this binder appended it (the general way walks).
    BoundSection*& last = lastBound_[sel];
    // The remembered node serves only while nothing follows it. Otherwise the walk starts at the
    // head of the list, and both ways end at the same place.
    BoundSection** tail = last && !last->next && !run_.generalWays ? &last->next : &sel->bound;
    while (*tail) tail = &(*tail)->next;
    *tail = b;
    last = b;
    s->outputSection = o;
  }

  OutputSection* newDefault(const InputSection* s, bool append) {
    Layout& l = run_.layout;
    for (SectionStatement* st = l.sections.first; st; st = st->next) {
      if (st->kind == kStatementItem && sameName(st->section->name, s->name)) {
        // The clash is reported once, and the output section is still made.
        run_.reporter.report(kError, 219, s->name);
        break;
      }
    }
    auto* o = run_.pools.arenaRecord<OutputSection>();
    o->name = s->name;
    if (append) {
      auto* st = run_.pools.arenaRecord<SectionStatement>();
      st->kind = kStatementItem;
      st->section = o;
      l.sections.append(st);
    }
    o->orgAddress = o->addrAddress = s->address;
    o->alignment = s->alignment ? s->alignment : defaultAlignment(run_, s->typeFlags);
    if (run_.settings.fillGiven) o->fill = run_.settings.fill;
    o->sizeClass = s->sizeClass;
    o->typeFlags = s->typeFlags;
    return o;
  }

  InputSelector* findDefault(std::size_t userCount, const char* name, OutputSection*& found) {
    std::size_t n = 0;
    for (SectionStatement* st = run_.layout.sections.first; st; st = st->next, ++n) {
      // The position grows with every statement, skipped ones included, to stay in step with
      // userCount.
      if (n < userCount || st->kind != kStatementItem) continue;
      for (SectionStatement* it = st->section->items.first; it; it = it->next) {
        if (it->kind == kStatementItem && it->selector && it->selector->sectionName &&
            sameName(it->selector->sectionName, name)) {
          found = st->section;
          return it->selector;
        }
      }
    }
    found = nullptr;
    return nullptr;
  }

  void insertAbsolute(OutputSection* o) {
    StatementList& list = run_.layout.absoluteSections;
    auto* node = run_.pools.arenaRecord<SectionStatement>();
    node->kind = kStatementItem;
    node->section = o;
    SectionStatement** at = &list.first;
    SectionStatement* before = nullptr;
    // Keeps the list in ascending address order. With <= a new section goes behind those at the
    // same address, so equal addresses keep the order in which they were bound.
    while (*at && (*at)->section->orgAddress <= o->orgAddress) {
      before = *at;
      at = &(*at)->next;
    }
    node->next = *at;
    *at = node;
    if (!node->next) list.last = node;
    (void)before;
  }

  LinkRun& run_;
  std::map<const OutputSection*, std::uint32_t> equalSize_;
  // Holds only until groupSharedSections runs, which can move a remembered node into another
  // selector's list.
  std::unordered_map<const InputSelector*, BoundSection*> lastBound_;
};

}  // namespace

void bindInputSections(LinkRun& run) { Binder(run).bind(); }

std::uint32_t defaultAlignment(const LinkRun& run, std::uint16_t typeFlags) {
  const ProcessorRow* row = run.processor.row;
  if (!row) return 1;
  // The flags are tested in this order, so a section with both kTypeP and kTypeD gets the code
  // alignment.
  if (typeFlags & kTypeP) return row->codeAlign;
  if (typeFlags & kTypeD) return row->dataAlign;
  return row->romdataAlign;
}

// Brings sections of the same name next to each other, at the place of the first one. Selectors
// holding {a, b, a} and {b, c} end up with {a, a, b, b} and {c}; a selector may lose all its
// sections this way.
void groupSharedSections(OutputSection* o) {
  // Selectors that took nothing leave the input list.
  SectionStatement** link = &o->items.first;
  SectionStatement* last = nullptr;
  while (*link) {
    SectionStatement* st = *link;
    if (st->kind == kStatementItem && st->selector && !st->selector->bound) {
      *link = st->next;
      continue;
    }
    last = st;
    link = &st->next;
  }
  o->items.last = last;

  struct Slot {
    InputSelector* selector;
    BoundSection* node;
    bool taken;
  };
  // A copy of the old order is needed because the loop below overwrites the next links. Entries of
  // one selector lie side by side, which lets a single index i run on across the selectors.
  std::vector<Slot> all;
  std::vector<InputSelector*> selectors;
  for (SectionStatement* st = o->items.first; st; st = st->next) {
    if (st->kind != kStatementItem || !st->selector) continue;
    selectors.push_back(st->selector);
    for (BoundSection* b = st->selector->bound; b; b = b->next) all.push_back(Slot{st->selector, b, false});
  }
  std::size_t i = 0;
  for (InputSelector* sel : selectors) {
    BoundSection** tail = &sel->bound;
    for (; i < all.size() && all[i].selector == sel; ++i) {
      if (all[i].taken) continue;
      all[i].taken = true;
      *tail = all[i].node;
      tail = &all[i].node->next;
      // Searches past the end of this selector's own entries, so matching sections are also pulled
      // out of later selectors.
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        if (all[j].taken || !sameName(all[j].node->section->name, all[i].node->section->name)) continue;
        all[j].taken = true;
        *tail = all[j].node;
        tail = &all[j].node->next;
      }
    }
    *tail = nullptr;
  }
}

}  // namespace qrbind
