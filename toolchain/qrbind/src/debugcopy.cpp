// The debug part of the output: per module nothing, a summary (a tool block
// and one section block per placed input section), or the module's own
// debug records read back from the carry file, renumbered and relocated.
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "attrlayout.h"
#include "inplace.h"
#include "qrbind/layout.h"
#include "qrbind/modread.h"
#include "qrbind/relexpr.h"
#include "qrbind/run.h"
#include "qrbind/symtab.h"
#include "qrbind/writer.h"
#include "toolchain/ieee695.h"

namespace qrbind {

namespace {

// The value ModuleState::part takes while a module's debug records are copied.
constexpr std::uint16_t kCopyDebugPart = 5;
constexpr std::uint32_t kNoToolNumber = 103;

// The flags are tested in the order P, D, R and the first one set decides, so a section with both
// P and D set gives 1; a section with none of them gives 0.
std::uint8_t sectionKind(const OutputSection& o) {
  if (o.typeFlags & kTypeP) return 1;
  if (o.typeFlags & kTypeD) return 2;
  if (o.typeFlags & kTypeR) return 3;
  return 0;
}

// BB 11 up to its start: size, empty name, section kind and index.
void sectionBlockHead(LinkRun& run, const OutputSection& o) {
  // Opens a size count that the caller has to close with blockSizeEnds once the address, the BE
  // and its value are written; summary() does so itself, the copy leaves it to blockEnd().
  blockSizeBegins(run);
  run.output.put(tc::ieee::kBB);
  run.output.put(11);
  putBlockSize(run);
  run.output.put(0);
  run.output.put(sectionKind(o));
  run.output.number(o.sectionIndex);
}

// Null modules and modules without an input file give an empty string, so the result can go
// straight to the name writer and the message texts.
const char* moduleFileName(const LinkModule* m) { return m && m->inputFile ? m->inputFile->name.c_str() : ""; }

// Version 4 and revision 2 give "4.2" followed by the letter. Two 10-digit numbers, the point, the
// letter and the terminator come to 23 bytes, which fits the buffer.
void putVersionText(LinkRun& run) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u%c", static_cast<unsigned>(run.header.toolVersion),
                static_cast<unsigned>(run.header.toolRevision), tc::ieee::letterOf(run.header.toolLetter));
  run.output.name(text);
}

// Stands in for the module's own records when its debug is not kept. The section blocks are
// written inside the tool block, so their size counts open and close while the outer one is still
// open.
void summary(LinkRun& run, LinkModule* m) {
  const Settings& set = run.settings;
  blockSizeBegins(run);
  run.output.put(tc::ieee::kBB);
  run.output.put(10);
  putBlockSize(run);
  // The source name is known if the reader met a block of type 10 in the module; otherwise the
  // module's name stands in, and failing that an empty one.
  run.output.name(m->sourceName ? m->sourceName : (m->name ? m->name : ""));
  run.output.name(moduleFileName(m));
  run.output.number(run.header.toolNumber);
  putVersionText(run);
  const StartTime& t = run.startTime;
  for (int v : {t.year, t.month, t.day, t.hour, t.minute, t.second}) run.output.number(static_cast<std::uint32_t>(v));
  for (InputSection* s = m->sections; s; s = s->next) {
    const OutputSection* o = s->outputSection;
    // Input sections that take no room in the output get no block: unplaced ones, dummy and not
    // loaded ones, empty ones, and those whose output section has no pieces.
    if (!o || o->type == kSectionDsect || o->type == kSectionNoload || s->size == 0 || !o->pieces) continue;
    sectionBlockHead(run, *o);
    // With s->address 0x1040 and orgAddress 0x1000 the relative form carries the offset 0x40,
    // while the plain form carries 0x1040 itself. A fixed address setting forces the relative form
    // whatever the flags say.
    if ((!(o->typeFlags & kTypeA) && !(o->placeFlags & kPlaceOrgByLast)) || set.fixedAddress)
      putSectionRelative(run, o->sectionIndex, s->address - o->orgAddress);
    else
      run.output.number(s->address);
    run.output.put(tc::ieee::kBE);
    // The value after this BE is the section's size, not an end address.
    run.output.number(s->size);
    blockSizeEnds(run);
  }
  run.output.put(tc::ieee::kBE);
  blockSizeEnds(run);
}

// The line-number level and its table live through the whole debug part.
struct LineLevels {
  // Number of type 5 blocks now open; it selects the entry of lastIndex.
  std::uint16_t level = 0;
  // Per level, the output index of the last name written there, 0 before the first. An entry is
  // not cleared when its level is left, so it holds until the next name at that depth.
  std::vector<std::uint32_t> lastIndex{0};
};
// Shared by the DebugCopy objects of successive modules; copyModuleDebug() resets it at the first
// module of the run.
LineLevels g_levels;

// The carry file mapped into memory, read in place: the primitives of the
// linker's reader that the copy takes, with the same failures (fatal 120
// with the input's name at the same offset).  A byte given back is the one
// just read.
class CarryCursor {
 public:
  CarryCursor(LinkRun& run, const std::uint8_t* begin, std::size_t size)
      : run_(run), begin_(begin), p_(begin), end_(begin + size) {}

  // Offsets are 32 bits wide, as in debugCarryOffset and the reporter's position.
  std::uint32_t offset() const { return static_cast<std::uint32_t>(p_ - begin_); }
  // The bytes from the next one on, for a record read in place.
  InPlaceBytes ahead() const { return InPlaceBytes{p_, end_}; }
  // Commits what was read from a copy made by ahead(). Until this call the cursor has not moved,
  // so an attempt in place can be given up at any point without undoing anything.
  void tookAhead(const InPlaceBytes& in) { p_ = in.p; }
  // An offset past the end is clamped to the end, so the next readByte() fails with message 120
  // instead of reading outside the mapping.
  void moveTo(std::uint32_t at) { p_ = begin_ + std::min<std::size_t>(at, static_cast<std::size_t>(end_ - begin_)); }
  void setInputName(const char* name) { inputName_ = name; }

  [[gnu::always_inline]] std::uint8_t readByte() {
    if (p_ == end_) fail();
    return *p_++;
  }
  // The argument is ignored and the pointer steps back by one, so this is valid just after a
  // successful readByte() and for that byte.
  void giveBack(std::uint8_t) { --p_; }
  // A byte below 0x80 is the number itself; other forms go through numberAfter().
  [[gnu::always_inline]] std::uint32_t readNumber() {
    const std::uint8_t first = readByte();
    return first < 0x80 ? first : numberAfter(first);
  }
  // A first byte above 0x8F opens no number. It stays unread, since it may be the code of the next
  // record, and the caller sees nullopt rather than a failure.
  std::optional<std::uint32_t> readOptionalNumber() {
    const std::uint8_t first = readByte();
    if (first > 0x8F) {
      --p_;
      return std::nullopt;
    }
    return numberAfter(first);
  }
  std::string_view readName() { return characters(nameLength()); }
  // The length is written as a number here, not in the form nameLength() reads, so a first byte
  // from 0xD0 to 0xDF means that the string is absent.
  std::optional<std::string_view> readOptionalCountedString() {
    const std::uint8_t first = readByte();
    if (first > 0x8F) {
      --p_;
      return std::nullopt;
    }
    return characters(numberAfter(first));
  }
  // Takes a byte of the current record. One that is not below first belongs to the next record and
  // is left for the main loop; b holds it even then.
  bool recordByte(std::uint8_t first, std::uint8_t& b) {
    b = readByte();
    if (b < first) return true;
    --p_;
    return false;
  }
  // Steps back over b when it opens a number of at most four bytes, so that readNumber() can read
  // the whole of it. When the result is false, b stays taken.
  bool opensNumber(std::uint8_t b) {
    if (b > 0x84) return false;
    --p_;
    return true;
  }

  // An expression skipped where it is a number or R, index, offset, + up to
  // the next record's code (false, nothing taken: any other form).
  bool skipPlainValue() {
    // Works on a copy, so a form it does not know leaves the cursor where it was and the linker's
    // reader can start from the same byte.
    InPlaceBytes in{p_, end_};
    if (!in.plainValue()) return false;
    p_ = in.p;
    return true;
  }

 private:
  // The position is set before the message is given, because the report takes the offset from the
  // reporter.
  [[noreturn]] void fail() {
    run_.reporter.position = offset();
    run_.reporter.fatal(120, inputName_);
  }
  // From 0x80 to 0x8F the low four bits count the bytes that follow, high byte first: 0x82 0x12
  // 0x34 gives 0x1234, and 0x80 alone gives 0. Anything above 0x8F fails. With more than four
  // bytes the last four remain.
  std::uint32_t numberAfter(std::uint8_t first) {
    if (first < 0x80) return first;
    if (first > 0x8F) fail();
    std::uint32_t v = 0;
    for (unsigned n = first - 0x80u; n > 0; --n) v = (v << 8) | readByte();
    return v;
  }
  // Lengths below 0x80 stand alone. 0xDE has one length byte after it and has to be tested before
  // the range around it, whose other codes have two, high byte first: 0xDF 0x01 0x02 gives 258.
  std::size_t nameLength() {
    const std::uint8_t first = readByte();
    if (first < 0x80) return first;
    if (first == 0xDE) return readByte();
    if (first >= 0xD0 && first <= 0xDF) {
      const std::size_t high = readByte();
      return (high << 8) | readByte();
    }
    fail();
  }
  // A name longer than the reader's buffer reads as empty, as there.
  std::string_view characters(std::size_t n) {
    // Compares with what is left rather than adding n to the pointer, which could run past the
    // mapping. The cursor goes to the end first, so the failure is reported at that offset.
    if (n > static_cast<std::size_t>(end_ - p_)) {
      p_ = end_;
      fail();
    }
    const std::string_view text(reinterpret_cast<const char*>(p_), n > tc::ieee::ByteReader::kNameMax ? 0 : n);
    // The full length is passed over even when the text reads as empty, so the next field is still
    // found.
    p_ += n;
    return text;
  }

  LinkRun& run_;
  // The texts given out point into this mapping, so it has to outlast them.
  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  const char* inputName_ = "";
};

// One module's debug records from the carry file, through the linker's
// reader or (Reader = CarryCursor) in place where the file is mapped.
template <class Reader>
class DebugCopy {
 public:
  DebugCopy(LinkRun& run, LinkModule* m, Reader& r) : run_(run), out_(run.output), r_(r), m_(m), set_(run.settings) {}

  // Walks the records from the module's place in the carry file up to SB or ME. Each handler takes
  // exactly its own record and leaves the next code byte unread for this loop.
  void copy() {
    if constexpr (kInPlace) {
      r_.moveTo(m_->debugCarryOffset);
      r_.setInputName(moduleFileName(m_));
    } else {
      seekCarry(run_, m_->debugCarryOffset);
    }
    // The linker's reader gets the name in the mapped case too, since expressions are still read
    // through it.
    run_.reader.setInputName(moduleFileName(m_));
    ModuleState& ms = run_.reading.m;
    ms.part = kCopyDebugPart;
    ms.module = m_;
    ms.dataSection = nullptr;
    for (;;) {
      const std::uint8_t code = r_.readByte();
      switch (code) {
        case tc::ieee::kSB:
        case tc::ieee::kME:
          return;
        case tc::ieee::kBB:
          // Set at a block's begin, so a module whose records hold no block does not mark the part
          // as present.
          run_.output.pointerSet[4] = true;
          blockBegin();
          break;
        case tc::ieee::kBE:
          blockEnd();
          break;
        case tc::ieee::kNN:
          name();
          break;
        case tc::ieee::kAT:
          if constexpr (kInPlace) {
            // On success the record is read and written and the switch is left. On false neither
            // has happened, and attribute() starts at the same byte.
            if (attributeInPlace()) break;
          }
          attribute();
          break;
        case tc::ieee::kAS:
          assignment();
          break;
        case tc::ieee::kTY:
          type();
          break;
        default:
          break;
      }
    }
  }

 private:
  static constexpr bool kInPlace = std::is_same_v<Reader, CarryCursor>;
  // One entry per block begun in the input, dropped ones included, so that every BE finds its own
  // begin.
  struct Open {
    std::uint8_t type;
    bool dropped;
  };

  // Fatal, so it may be called when part of a record has already been written.
  [[noreturn]] void refuse() { run_.reporter.fatal(134, set_.outputName.c_str()); }

  // Types 10 and 11, whose names the module reader has entered as locals and can be found by their
  // input index.
  bool inUnitBlock() const { return currentType_ >= 10; }

  // The reference points into a vector that grows on demand, so it must not be held across a
  // change of level. A level reached for the first time starts at 0.
  std::uint32_t& lastIndex() {
    std::vector<std::uint32_t>& table = g_levels.lastIndex;
    if (table.size() <= g_levels.level) table.resize(g_levels.level + 1u, 0);
    return table[g_levels.level];
  }

  // The linker's reader where the cursor reads: for the expressions and
  // messages that go through it.
  void readerHere() {
    if constexpr (kInPlace) seekCarry(run_, r_.offset());
  }
  // The cursor where the reader stopped, before the bytes it gave back.
  void cursorHere() {
    if constexpr (kInPlace) {
      r_.moveTo(static_cast<std::uint32_t>(run_.reader.offset()));
      // The cursor will read the given-back bytes again itself, so the reader must not go on
      // holding them.
      run_.reader.clearGivenBack();
    }
  }
  // The position passes from the cursor to the reader and back around the call. Leaving out either
  // step would make the two read the same bytes twice or miss some. With the linker's reader as
  // Reader both steps are empty.
  TokenList expression() {
    readerHere();
    readExpression(run_);
    cursorHere();
    return run_.reading.tokens;
  }
  // Tries the common forms on the mapped bytes first, which spares the two changes of position
  // that the reader needs.
  void skipValue() {
    if constexpr (kInPlace) {
      if (r_.skipPlainValue()) return;
    }
    readerHere();
    skipExpression(run_);
    cursorHere();
  }
  [[noreturn]] void bad() {
    readerHere();
    badObjectFormat(run_, moduleFileName(m_));
  }

  // Falls back to the last name written when the module has no local of that index.
  std::uint32_t localIndex() { return local_ ? local_->outputIndex : lastIndex(); }

  void copyNumber() { out_.number(r_.readNumber()); }

  const OutputSection* outputOfSection(const InputSection* s) const { return s ? s->outputSection : nullptr; }

  // True when the section has an absolute address of its own, by its type or by the last
  // placement. Its values are then written as plain numbers unless addresses are fixed.
  static bool placedByAddr(const OutputSection& o) {
    return (o.typeFlags & kTypeA) || (o.placeFlags & kPlaceAddrByLast);
  }

  // Starts of blocks 4 and 6 and line-number values.
  void addressForm(const TokenList& t) {
    if (t.count == 0) bad();
    const ExprToken& first = t.tokens[0];
    const bool sectionFirst =
        first.code == kTokenR || first.code == kTokenL || first.code == kTokenP || first.code == kTokenS;
    // A single token that names no section is already the result and needs no evaluation.
    if (t.count == 1 && !sectionFirst) {
      out_.number(first.value);
      return;
    }
    // The record may be taken as an input section because the token's code has just been checked
    // to be R, L, P or S.
    const OutputSection* o = sectionFirst ? outputOfSection(static_cast<const InputSection*>(first.record)) : nullptr;
    // The section is not part of the output, so there is no address to give and the value becomes
    // 0.
    if (sectionFirst && !o) {
      out_.put(0);
      return;
    }
    const std::uint32_t v = evaluateExpression(run_, 1, 0, t.tokens, t.count, m_);
    // Here o is null for a longer expression that does not begin with a section; its value is a
    // plain number. For a section placed by address under -GF, a value of 0x2010 with orgAddress
    // 0x2000 is written as section plus 0x10.
    if (!o || (placedByAddr(*o) && !set_.fixedAddress)) {
      out_.number(v);
    } else if (!placedByAddr(*o)) {
      putSectionRelative(run_, o->sectionIndex, v);
    } else {
      putSectionRelative(run_, o->sectionIndex, v - o->orgAddress);
    }
  }

  // The value of a symbol: section-relative where still relocatable or with
  // -GF, else the number.
  void symbolValueForm(std::uint32_t v, const InputSection* base, const OutputSection* o) {
    // Here o must not be null: both callers deal with unplaced symbols before they come here. In
    // the fixed case the section's addrAddress is taken off to give the offset within it.
    if (isSectionRelocatable(run_, base)) {
      putSectionRelative(run_, o->sectionIndex, v);
    } else if (set_.fixedAddress) {
      putSectionRelative(run_, o->sectionIndex, v - o->addrAddress);
    } else {
      out_.number(v);
    }
  }

  // The module's own definition of the last name, as the value source.
  // The fast way asks the table only for names one of the module's own
  // publics may have (by their hashes).
  const PublicSymbol* publicOfLastName() {
    if constexpr (kInPlace) {
      // Made at the first question and kept for the module, so the list of publics must not change
      // during the copy. binary_search needs the sorted order.
      if (!publicHashesMade_) {
        for (const PublicSymbol* p = m_->publics; p; p = p->next)
          publicHashes_.push_back(nameHashValue(p->name ? p->name : ""));
        std::sort(publicHashes_.begin(), publicHashes_.end());
        publicHashesMade_ = true;
      }
      // A hash that is missing rules the name out. One that is found may belong to another name,
      // so the walk below still compares names.
      if (!std::binary_search(publicHashes_.begin(), publicHashes_.end(), nameHashValue(lastName_.c_str())))
        return nullptr;
    }
    for (const PublicSymbol* d = run_.symbols.definitionsFrom(lastName_.c_str()); d; d = d->nameChain) {
      // The chain can hold definitions by other modules and other names, so both are checked.
      if (d->module != m_ || !sameName(d->name, lastName_.c_str())) continue;
      // When this definition has an earlier one, the earlier one gives the value, except that in a
      // relocatable output an earlier one without a module is passed over.
      const PublicSymbol* p = d->previousDefinition;
      if (!p) return d;
      if (!p->module && set_.relocatable) return d;
      return p;
    }
    return nullptr;
  }

  void blockBegin() {
    const std::uint8_t t = r_.readByte();
    // Not carried over, because renumbered names and new addresses change the length;
    // putBlockSize() makes room for the new size, which is settled at the block's end.
    r_.readNumber();  // the input's size
    if (t == 0 || (t >= 7 && t <= 9) || t > 11) refuse();
    // Has to branch off before anything is written, since a section block may turn out to have no
    // place in the output.
    if (t == 11) {
      blockSection();
      return;
    }
    open_.push_back(Open{t, false});
    currentType_ = t;
    blockSizeBegins(run_);
    out_.put(tc::ieee::kBB);
    out_.put(t);
    putBlockSize(run_);
    out_.name(r_.readName());
    switch (t) {
      case 4:
      case 6: {
        copyNumber();
        copyNumber();
        const TokenList start = expression();
        addressForm(start);
        // The trailing string of a type 6 block is read to get past it and is not written.
        if (t == 6) r_.readOptionalCountedString();
        break;
      }
      case 5:
        // At most six numbers; a byte above 0xE0 opens the next record and ends them early.
        for (int i = 0; i < 6; ++i) {
          const std::uint8_t next = r_.readByte();
          r_.giveBack(next);
          if (next > 0xE0) break;
          copyNumber();
        }
        ++g_levels.level;
        // Called for its side effect: it makes the table entry of the level just entered.
        lastIndex();
        break;
      case 10:
        unitFields();
        break;
      default:
        break;
    }
  }

  // The fields are optional from the first one on and a missing one ends the list. Without an
  // object name an empty one is written, and without a tool number kNoToolNumber takes its place.
  void unitFields() {
    std::optional<std::string_view> object = r_.readOptionalCountedString();
    if (!object) {
      out_.put(0);
      out_.number(kNoToolNumber);
      return;
    }
    // An absolute output gets an empty object name. A relocatable one keeps the input's name, or
    // takes the input file's name where that is empty.
    if (!set_.relocatable)
      out_.put(0);
    else if (object->empty())
      out_.name(moduleFileName(m_));
    else
      out_.name(*object);
    std::optional<std::uint32_t> tool = r_.readOptionalNumber();
    if (!tool) {
      out_.number(kNoToolNumber);
      return;
    }
    out_.number(*tool);
    std::optional<std::string_view> version = r_.readOptionalCountedString();
    if (!version) return;
    out_.name(*version);
    for (int i = 0; i < 7; ++i) {
      std::optional<std::uint32_t> v = r_.readOptionalNumber();
      if (!v) break;
      out_.number(*v);
    }
  }

  // Reads the whole head before deciding anything, so that a dropped block leaves the input at its
  // next record.
  void blockSection() {
    r_.readByte();    // the empty name
    r_.readNumber();  // the section type
    const std::uint32_t k = r_.readNumber();
    const TokenList start = expression();
    r_.readOptionalNumber();
    const InputSection* in = findSectionByIndex(m_, k);
    const OutputSection* o = outputOfSection(in);
    // Set for a dropped block too: names and values inside it are still copied as those of a
    // section block. Dropping takes away just the block's own begin and end.
    currentType_ = 11;
    if (!o || o->size == 0) {
      open_.push_back(Open{11, true});
      return;
    }
    open_.push_back(Open{11, false});
    sectionBlockHead(run_, *o);
    if (!placedByAddr(*o)) {
      std::uint32_t offset = in->address;
      // The second token is the offset in the section: with the input section at 0x40 and an
      // offset of 8 the block starts at section plus 0x48. A single token means no offset.
      if (start.count > 1) offset += start.tokens[1].value;
      putSectionRelative(run_, o->sectionIndex, offset);
    } else {
      const std::uint32_t v = evaluateExpression(run_, 0, 0, start.tokens, start.count, m_);
      if (set_.fixedAddress)
        putSectionRelative(run_, o->sectionIndex, v - o->orgAddress);
      else
        out_.number(v);
    }
  }

  void blockEnd() {
    if (open_.empty()) bad();
    const Open b = open_.back();
    open_.pop_back();
    // The type of the block just closed stays current, not that of its parent, until the next
    // begin or end.
    currentType_ = b.type;
    const bool endAddress = b.type == 4 || b.type == 6 || b.type == 11;
    if (b.dropped) {
      // The end address has to be passed over even though nothing is written, or its bytes would
      // be taken for records.
      if (endAddress) skipValue();
      return;
    }
    out_.put(tc::ieee::kBE);
    if (endAddress) {
      const TokenList end = expression();
      // Class 1 is written as an expression, class 0 as its value, and any other as 0.
      switch (classifyExpression(run_, end.tokens, end.count)) {
        case 1:
          emitExpression(run_, end.tokens, end.count);
          break;
        case 0:
          out_.number(evaluateExpression(run_, 1, 0, end.tokens, end.count, m_));
          break;
        default:
          out_.put(0);
      }
    } else if (b.type == 5 && g_levels.level > 0) {
      --g_levels.level;
    }
    // Closes the count opened in blockBegin() or sectionBlockHead(), after the end value so that
    // it is counted. A dropped block returned earlier because it opened none.
    blockSizeEnds(run_);
  }

  void name() {
    OutputState& out = run_.output;
    // Debug names are numbered from 256 up: a counter still below 0xFF is raised to it and the
    // first name takes the next number. The counter belongs to the output, so numbers run on from
    // module to module.
    if (out.nameCounter < 0xFF) out.nameCounter = 0xFF;
    const std::uint32_t i = r_.readNumber();
    lastName_.assign(r_.readName());
    // Cleared for every name, so that a later attribute or value cannot use the local of an
    // earlier one.
    local_ = nullptr;
    if (inUnitBlock()) {
      local_ = findLocalByIndex(run_, m_, i);
      // The number is stored before the counter moves, hence the + 1; it equals the index written
      // just below.
      if (local_) local_->outputIndex = out.nameCounter + 1;
    }
    out_.put(tc::ieee::kNN);
    out_.number(++out.nameCounter);
    out_.name(lastName_);
    // Kept in the input's numbering, to tell whether a later attribute speaks of this name.
    lastInputIndex_ = i;
    lastIndex() = out.nameCounter;
  }

  // Numbers and single bytes up to the next record.  The walk of the
  // written part reads an assignment's value as an expression, where a
  // byte from 0xC0 on takes a number after it.
  void copyItems(bool assignment = false) {
    for (;;) {
      std::uint8_t b;
      if (!r_.recordByte(0xE0, b)) return;
      if (r_.opensNumber(b)) {
        copyNumber();
      } else {
        if (assignment && b >= 0xC0) blockSizeRefused(run_);
        out_.put(b);
      }
    }
  }

  // An ATN record whose values are numbers in their shortest forms (and a
  // name of a short length) as attribute() writes them: the name index
  // written anew, the rest copied as bytes; false, nothing taken, for any
  // other (attribute() then reads it).
  bool attributeInPlace() {
    // A copy of the position: every return of false comes before the first output and before any
    // member changes, which is what lets attribute() start over.
    InPlaceBytes in = r_.ahead();
    std::uint8_t second;
    std::uint32_t i = 0, n = 0;
    if (!in.byte(second) || second != tc::ieee::kATN || !in.number(i)) return false;
    // Everything from the type index on goes out unchanged, so the span starts behind the name
    // index.
    const std::uint8_t* const span = in.p;
    const std::uint8_t* nAt = nullptr;
    if (!in.shortestNumber() || !(nAt = in.p, in.shortestNumber())) return false;
    InPlaceBytes{nAt, in.p}.number(n);
    const AttributeLayout layout = attributeLayout(n);
    // Layouts that run to the end of the record or leave out optional numbers cannot be copied as
    // one span. Unknown ones are left to attribute(), which refuses them.
    if (!layout.known || layout.toRecord || layout.dropOptional) return false;
    for (int k = 0; k < layout.numbers; ++k)
      if (!in.shortestNumber()) return false;
    int present = 0;
    for (; present < layout.optional; ++present) {
      if (in.p == in.end) return false;
      if (*in.p > 0x8F) break;
      if (!in.shortestNumber()) return false;
    }
    std::string_view text;
    if (layout.nameAfterOptional && present == layout.optional && !in.name(text)) return false;
    lastAttribute_ = static_cast<std::uint16_t>(n);
    out_.put(tc::ieee::kAT);
    out_.put(tc::ieee::kATN);
    // Attribute 9 may refer to a name other than the last one and then keeps its input index; in
    // all other cases the new index is written.
    if (n == 9 && i != lastInputIndex_)
      out_.number(i);
    else if (inUnitBlock())
      out_.number(localIndex());
    else
      out_.number(lastIndex());
    out_.bytes(span, static_cast<std::size_t>(in.p - span));
    r_.tookAhead(in);
    return true;
  }

  // Has to write the same bytes as attributeInPlace() for the records that one takes, so a change
  // to the index choice or the layout handling belongs in both.
  void attribute() {
    r_.readByte();
    const std::uint32_t i = r_.readNumber();
    const std::uint32_t typeIndex = r_.readNumber();
    const std::uint32_t n = r_.readNumber();
    lastAttribute_ = static_cast<std::uint16_t>(n);
    out_.put(tc::ieee::kAT);
    out_.put(tc::ieee::kATN);
    if (n == 9 && i != lastInputIndex_)
      out_.number(i);
    else if (inUnitBlock())
      out_.number(localIndex());
    else
      out_.number(lastIndex());
    out_.number(typeIndex);
    out_.number(n);
    const AttributeLayout layout = attributeLayout(n);
    if (!layout.known) refuse();
    for (int i = 0; i < layout.numbers; ++i) copyNumber();
    int present = 0;
    for (; present < layout.optional; ++present) {
      std::optional<std::uint32_t> v = r_.readOptionalNumber();
      if (!v) break;
      // Dropped numbers are still read and still count as present, since the name below depends on
      // that count.
      if (!layout.dropOptional) out_.number(*v);
    }
    // A name follows when none of the optional numbers is missing.
    if (layout.nameAfterOptional && present == layout.optional) out_.name(r_.readName());
    if (layout.toRecord) copyItems();
  }

  void assignment() {
    const std::uint8_t letter = r_.readByte();
    // Values of these two attributes are left out altogether; the index and the value are read
    // just to reach the next record.
    if (lastAttribute_ == 12 || lastAttribute_ == 16) {
      r_.readNumber();
      skipValue();
      return;
    }
    out_.put(tc::ieee::kAS);
    out_.put(letter);
    if (letter != tc::ieee::kASN) blockSizeRefused(run_);  // the walk takes ASN alone
    r_.readNumber();                                       // the input's index
    if (inUnitBlock()) {
      out_.number(localIndex());
      // The input's value is never used in these blocks. The new one comes from the module's
      // public of that name, else from the local, else it is 0.
      skipValue();
      if (const PublicSymbol* q = publicOfLastName()) {
        publicValue(*q, true);
      } else if (local_) {
        const InputSection* base = local_->base.section();
        if (local_->base.kind == BaseKind::None)
          out_.number(local_->value);
        else if (!base || !base->outputSection)
          out_.put(0);
        else
          symbolValueForm(local_->value, base, base->outputSection);
      } else {
        out_.put(0);
      }
      return;
    }
    // Outside these blocks the last attribute read tells what form the value has, so the attribute
    // record must come before its assignment.
    switch (lastAttribute_) {
      case 3:
      case 7:
        out_.number(lastIndex());
        sectionOffsetValue();
        break;
      case 62:
        out_.number(lastIndex());
        copyNumber();
        break;
      case 64:
        out_.number(lastIndex());
        copyItems(true);
        break;
      default:  // 8, an assembler module's public label (19), and every attribute without a value of its own
        out_.number(lastIndex());
        if (const PublicSymbol* q = publicOfLastName()) {
          // The public's final value replaces the input's, which still has to be taken from the
          // input.
          skipValue();
          publicValue(*q, false);
        } else {
          const TokenList value = expression();
          addressForm(value);
        }
    }
  }

  // A definition without a module is a plain number. One without an output section gives its
  // number when the caller allows it and it has no base, and otherwise 0.
  void publicValue(const PublicSymbol& q, bool unplacedAsNumber) {
    if (!q.module) {
      out_.number(q.value);
      return;
    }
    const InputSection* base = q.base.section();
    if (!q.outputSection) {
      if (unplacedAsNumber && q.base.kind == BaseKind::None)
        out_.number(q.value);
      else
        out_.put(0);
      return;
    }
    symbolValueForm(q.value, base, q.outputSection);
  }

  // R k [offset +] or a number, as the line-number and local values have it.
  void sectionOffsetValue() {
    const std::uint8_t b = r_.readByte();
    if (b != 0xD2) {
      r_.giveBack(b);
      copyNumber();
      return;
    }
    const std::uint32_t k = r_.readNumber();
    std::uint32_t offset = 0;
    const std::uint8_t next = r_.readByte();
    r_.giveBack(next);
    // A byte below 0xE0 is the start of the offset, with the plus after it; from 0xE0 on the next
    // record begins and the offset stays 0.
    if (next < 0xE0) {
      offset = r_.readNumber();
      r_.readByte();  // +
    }
    const InputSection* in = findSectionByIndex(m_, k);
    const OutputSection* o = outputOfSection(in);
    if (!o) {
      out_.put(0);
    } else if (!placedByAddr(*o) || set_.fixedAddress) {
      // With the input section at 0x1040, orgAddress 0x1000 and offset 4 this gives section plus
      // 0x44; the plain form below, with addrAddress 0x8000, gives 0x8044.
      putSectionRelative(run_, o->sectionIndex, in->address - o->orgAddress + offset);
    } else {
      out_.number(in->address - o->orgAddress + o->addrAddress + offset);
    }
  }

  void type() {
    out_.put(tc::ieee::kTY);
    copyNumber();
    out_.put(r_.readByte());
    // The input's name index is dropped and the index of the last name written takes its place.
    r_.readNumber();
    out_.number(lastIndex());
    const std::uint8_t code = r_.readByte();
    // Codes from 0x80 up are written in their lower form: 0xC1 becomes 0x61 and 0xD0 becomes 0x70.
    // From 0xE0 on the result is still 0x80 or more and is refused.
    const std::uint8_t written = code < 0x80 ? code : static_cast<std::uint8_t>(code - 0x60);
    if (written >= 0x80) blockSizeRefused(run_);  // a type code the walk does not know
    out_.put(written);
    copyItems();
  }

  LinkRun& run_;
  OutputState& out_;
  Reader& r_;
  LinkModule* m_;
  const Settings& set_;
  std::vector<Open> open_;
  std::uint8_t currentType_ = 0;
  // Starts at the largest value, which stands for no name read yet.
  std::uint32_t lastInputIndex_ = 0xFFFFFFFFu;
  std::string lastName_;
  std::vector<std::uint32_t> publicHashes_;  // of the module's publics' names, sorted
  bool publicHashesMade_ = false;
  // The local of the last name when it was read in a block of type 10 or 11, else null; owned by
  // the module's chain.
  LocalName* local_ = nullptr;
  // Set by both attribute routines and read by assignment(); a new name does not clear it.
  std::uint16_t lastAttribute_ = 0;
};

}  // namespace

void copyModuleDebug(LinkRun& run, LinkModule* module) {
  // Comes before the early returns, so the levels start afresh even when the first module has no
  // debug records.
  if (module == run.modules.first) g_levels = LineLevels{};
  if (run.settings.noDebug || run.settings.noDebugPart) return;
  // No debug block was read for this module, so it gets no summary either.
  if (module->debugCarryOffset == kNoOffset) return;
  if (!module->keepDebug) {
    run.output.pointerSet[4] = true;
    summary(run, module);
    return;
  }
  // The mapped carry file is read in place unless the run asks for the general ways; both
  // instantiations share the same record handling.
  if (std::optional<std::string_view> carry = run.carryInput.mapped(); carry && !run.generalWays) {
    CarryCursor cursor(run, reinterpret_cast<const std::uint8_t*>(carry->data()), carry->size());
    DebugCopy<CarryCursor>(run, module, cursor).copy();
  } else {
    DebugCopy<LinkReader>(run, module, run.reader).copy();
  }
}

}  // namespace qrbind
