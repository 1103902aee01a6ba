// The directives: sections, symbols and location counters, data, fill and
// storage, and the listing and mode controls, each with a branch per pass.
#include <algorithm>

#include "assembler.h"
#include "toolchain/names.h"
#include "debuginfo.h"
#include "encoder.h"
#include "objwriter.h"

namespace qrtrans {

namespace {

// A value with one of these bits has no final number yet. The data directives put zero bytes in
// statementBytes for it and hand its expression to the object writer. KIND_ABSREL is not in the
// mask; locationOperand tests it separately.
constexpr int kRelocKinds = KIND_RELOC | KIND_LOC | KIND_LOCAL;
// setDataLength cuts a longer statement to this length with a warning, while floatDataDirective
// throws Fatal in pass 3 if its bytes would pass it.
constexpr std::uint32_t kMaxStatementBytes = 10000;

// v & (v - 1) clears the lowest set bit, so only a single-bit value leaves 0: 16 & 15 is 0, but 24
// & 23 is 16. Zero needs its own test because it would also leave 0.
bool isPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// The integer value of an expression; floating results are converted.
ExprValue integerValue(Assembler& a, const ExprNode* n) {
  ExprValue v = evalExpr(a, n);
  if (v.floating) {
    v.value = floatToInteger(a, v.pair);
    v.floating = false;
  }
  return v;
}

// A value passes if it fits the unit as either a signed or an unsigned number. For a byte both -1
// and 255 are accepted and give the same bits, while 256 and -129 are not. Four-byte units take
// any 32-bit value.
bool inRange(std::int32_t v, int unit) {
  switch (unit) {
    case 1:
      return v >= -128 && v <= 255;
    case 2:
      return v >= -32768 && v <= 65535;
    case 3:
      return v >= -8388608 && v <= 16777215;
    default:
      return true;
  }
}

// The default covers the byte forms DB, DFB and DSB. A new directive with wider units must be
// added to a case here, or its length and its checks will be worked out for single bytes.
int unitOf(int code) {
  switch (code) {
    case kStmtDw:
    case kStmtDfw:
    case kStmtDsw:
      return 2;
    case kStmtDp:
    case kStmtDfp:
    case kStmtDsp:
      return 3;
    case kStmtDl:
    case kStmtDfl:
    case kStmtDsl:
      return 4;
    default:
      return 1;
  }
}

// Bits a relocatable value needs, as the operand checks count them.
int expressionWidth(Assembler& a, const ExprNode* e) {
  Statement none;
  OperandEncoder widths(a, none, 8);
  return widths.valueWidth(e, 0);
}

// The entry of a section that a SECTION statement defined, or null.
SectionEntry* definedSection(Assembler& a, const std::string& name) {
  // The table can hold an entry whose attributes are still 0, and such an entry counts as
  // undefined. sectionDirective later fills it in instead of creating a second one.
  SectionEntry* sec = a.symbols.lookupSection(name);
  return sec && sec->attributes != 0 ? sec : nullptr;
}

// The symbol takes the position of the current statement.
void setPosition(Assembler& a, SymbolEntry* s) {
  // equDirective compares overallLine with the current line to tell a redefinition from the same
  // statement met again, so this must be called whenever a statement takes over a symbol.
  s->file = a.currentFile;
  s->line = a.files[a.currentFile].line;
  s->overallLine = a.overallLine;
}

// The symbol a PUBLIC or EXTERN item names, made with kind when it is new
// (made is then set); null, with the item marked, for a new "$".
SymbolEntry* listedSymbol(Assembler& a, NameItem& item, int kind, bool& made) {
  made = false;
  if (SymbolEntry* s = a.symbols.lookupSymbol(item.name)) return s;
  if (item.name == "$") {
    // The mark stays on the item, so forListedNames passes over it in pass 2 and the name is not
    // reported twice.
    item.marked = true;
    a.reportError(200);
    return nullptr;
  }
  SymbolEntry* s = a.symbols.createSymbol(item.name, kind);
  setPosition(a, s);
  made = true;
  return s;
}

// Pass 1 of ORG and ALIGN: the operand's value, reported when relocatable.
// False, reported, before any section.
bool locationOperand(Assembler& a, const ExprNode* e, ExprValue& v) {
  if (!a.sectionSeen) {
    a.reportError(215);
    return false;
  }
  v = integerValue(a, e);
  // The function still answers true after this report. Callers must therefore test lineErrorFlag
  // before they use v to move the location counter or to pad.
  if (v.kind & (KIND_RELOC | KIND_LOC | KIND_LOCAL | KIND_ABSREL)) a.reportError(206);
  return true;
}

// ORG in passes 2 and 3: the absolute address; false, reported, when the
// value is not absolute.
bool absoluteAddress(Assembler& a, const ExprNode* e, std::uint32_t& to) {
  ExprValue v = integerValue(a, e);
  if (v.kind & (KIND_RELOC | KIND_LOC | KIND_LOCAL | KIND_ERROR)) {
    a.reportError(206);
    return false;
  }
  to = static_cast<std::uint32_t>(v.value);
  return true;
}

// "$", the location counter, which SECTION and EQU cannot define
// (reported).
bool locationCounterName(Assembler& a, const std::string& name) {
  if (name != "$") return false;
  a.reportError(226);
  return true;
}

// Kinds a symbol has once a PUBLIC has settled it.
bool isPublicKind(int kind) {
  return kind == kSymPublicLabelColon || kind == kSymPublicLabel || kind == kSymPublicEqu || kind == kSymPublicAfter;
}

// The names of a PUBLIC or EXTERN statement.  Pass 1 hands first each
// name's symbol (made with kind when new); pass 2 hands second the symbol
// of each name not marked, in the first sizing round: a symbol second
// leaves (answering false) must be public already, or it is defined
// twice.  A section's name is clash's to report; pass 1 marks it too, and
// stops there when stopAtSection is set.
template <class Clash, class First, class Second>
void forListedNames(Assembler& a, Statement& st, int kind, bool stopAtSection, Clash clash, First first,
                    Second second) {
  for (NameItem& item : st.parts().names) {
    if (a.passNumber == 1) {
      if (definedSection(a, item.name)) {
        item.marked = true;
        clash(item);
        if (stopAtSection) return;
        continue;
      }
      bool made = false;
      if (SymbolEntry* s = listedSymbol(a, item, kind, made)) first(item, s, made);
      continue;
    }
    // Only the first sizing round of pass 2 settles the names. Later rounds replay the same
    // statements, and settling them again would repeat the reports.
    if (a.passNumber != 2 || item.marked || a.sizingIteration != 0) continue;
    // Pass 1 could only see sections defined above this line. A section of the same name further
    // down is found here, once pass 1 has read everything.
    if (definedSection(a, item.name)) {
      clash(item);
      continue;
    }
    SymbolEntry* s = a.symbols.lookupSymbol(item.name);
    // The order of the tests matters: second may change the symbol's kind, and isPublicKind then
    // looks at the changed kind. A name without a symbol is passed over silently.
    if (s && !second(item, s) && !isPublicKind(s->kind)) a.reportError(203, item.name);
  }
}

// Three-byte and four-byte units share 0x40, so the flag alone does not tell a DP label from a DL
// label.
unsigned flagOfUnit(int unit) { return unit == 1 ? 0x10 : unit == 2 ? 0x20 : 0x40; }

// Pass 1 sets the statement's length, capped with a warning.
void setDataLength(Assembler& a, std::uint32_t length) {
  // For example, 6000 DW items ask for 12000 bytes and are cut to 10000. Pass 3 takes the length
  // from the statement and stops after 5000 words, so the bytes written agree with the space
  // counted.
  if (length > kMaxStatementBytes) {
    length = kMaxStatementBytes;
    a.reportWarning(501);
  }
  a.statementLength = length;
}

// Pass 3 checks a data value of unit bytes: error when it has none, a
// warning when a relocatable one needs more than maxWidth bits (0: not
// checked) or a plain one is out of range.  A relocatable value marks the
// record when markRecord is set.
void checkDataValue(Assembler& a, const ExprValue& v, const ExprNode* e, int error, int unit, int maxWidth,
                    bool markRecord) {
  // The branches exclude each other: a relocatable value is judged by the bits its expression
  // needs, not by its present number, which is not final. The flag tests keep a line with several
  // bad items to one error and one warning from here.
  if (v.kind == KIND_ERROR) {
    if (!a.lineErrorFlag) a.reportError(error);
  } else if (v.kind & kRelocKinds) {
    if (markRecord) a.stmt->flags |= kRecRelocation;
    if (maxWidth != 0 && expressionWidth(a, e) > maxWidth && !a.lineWarningFlag) a.reportWarning(501);
  } else if (!inRange(v.value, unit) && !a.lineWarningFlag) {
    a.reportWarning(501);
  }
}

}  // namespace

// The same statement comes through here once a pass, and again for each sizing round of pass 2.
// What pass 1 leaves in it, such as the section pointer, the marked names and the length, is what
// the handlers read later, so a change to a pass-1 branch usually needs a matching change in the
// others.
void Assembler::dispatchDirective(Statement& st) {
  statementCode = st.code;
  switch (st.code) {
    case kStmtSection:
      sectionDirective(st);
      break;
    case kStmtOrg:
      orgDirective(st);
      break;
    case kStmtAlign:
      alignDirective(st);
      break;
    case kStmtModule:
      moduleDirective(st);
      break;
    case kStmtPublic:
      publicDirective(st);
      break;
    case kStmtExtern:
      externDirective(st);
      break;
    case kStmtEqu:
      equDirective(st);
      break;
    case kStmtEnd:
      endDirective(st);
      break;
    case kStmtDb:
      dataBytesDirective(st);
      break;
    case kStmtDw:
    case kStmtDp:
    case kStmtDl:
      dataWordsDirective(st);
      break;
    case kStmtDfb:
    case kStmtDfw:
    case kStmtDfp:
    case kStmtDfl:
      fillDirective(st);
      break;
    case kStmtDsb:
    case kStmtDsw:
    case kStmtDsp:
    case kStmtDsl:
      storageDirective(st);
      break;
    case kStmtFdatas:
    case kStmtFdatad:
    case kStmtFdatax:
      floatDataDirective(st);
      break;
    case kStmtFile:
    case kStmtLine:
    case kStmtSymbolT:
    case kStmtSymbolA:
    case kStmtSymbolB:
    case kStmtSymbolN:
      // The debug records are built once, in pass 1. Later passes only renew the addresses in
      // them, since running the handlers again would add the same entries a second time.
      if (passNumber != 1) {
        debug->renewAddresses(st);
        break;
      }
      debugDirectivesSeen = true;
      if (st.code == kStmtFile) debug->fileDirective(st);
      // Pass 1: the statement is the last one made.
      if (st.code == kStmtLine) {
        const int entry = debug->lineDirective(st, st.parts().flag, st.parts().flag2);
        if (entry >= 0) setLineEntry(statements.size() - 1, entry);
      }
      if (st.code == kStmtSymbolT) debug->symbolTDirective(st);
      if (st.code == kStmtSymbolB) debug->symbolBDirective(st);
      if (st.code == kStmtSymbolN) debug->symbolNDirective(st);
      if (st.code == kStmtSymbolA) debug->symbolADirective(st);
      break;
    case kStmtInclude:
      break;  // read by the pass-1 driver after the record
    default:
      // Codes without a case of their own end up here as well, and controlDirective ignores those
      // it does not know.
      controlDirective(st);
      break;
  }
}

void Assembler::setCurrentSection(SectionEntry* s) {
  // In pass 2 a section gets its size when it is left: with start 0x1000 and location 0x1040 the
  // size is 0x40. A section entered several times has its size worked out afresh each time it is
  // left. Pass 3 relies on these sizes for its overlap test.
  if (passNumber == 2 && currentSection) currentSection->size = currentSection->location - currentSection->start;
  currentSection = s;
}

// Returns the bytes needed to reach the next multiple and adds them to statementLength; the
// section's location itself is not moved. At location 0x1005 an alignment of 4 leaves a rest of 1,
// so the pad is 3. The alignment need not be a power of two, and 0 is turned away before the
// division.
std::uint32_t Assembler::padToAlignment(std::uint32_t alignment) {
  if (alignment == 0 || !currentSection) return 0;
  std::uint32_t rest = currentSection->location % alignment;
  if (rest == 0) return 0;
  std::uint32_t pad = alignment - rest;
  statementLength += pad;
  return pad;
}

// SECTION.

void Assembler::sectionDirective(Statement& st) {
  const std::string& name = st.parts().str;
  if (passNumber == 1) {
    if (locationCounterName(*this, name)) return;
    if (SymbolEntry* sym = symbols.lookupSymbol(name)) {
      switch (sym->kind) {
        case kSymPublicDeclared:
        case kSymPublicLabelColon:
        case kSymPublicLabel:
        case kSymReferenced:
        case kSymPublicAfter:
        case kSymExtern:
          // A symbol of one of the kinds above gives way and the name becomes the section's.
          // Symbols of other kinds, such as an EQU or a plain label, keep their kind and the name
          // is reported as defined twice.
          sym->kind = kSymDeleted;
          break;
        default:
          reportError(203, name);
          sym->multiplyDefined = true;
      }
    }
    if (lineErrorFlag) return;
    std::uint32_t alignment = 1, boundary = 0;
    // Remembers whether an alignment was written at all. Without it, re-entering a section by its
    // bare name would compare the default of 1 with the section's real alignment and warn.
    bool alignGiven = st.parts().alignExpr != nullptr;
    if (st.parts().alignExpr) {
      std::int32_t v;
      if (evalAbsolute(*this, st.parts().alignExpr, v) == KIND_ERROR) {
        reportError(222);
        v = 0;
      }
      alignment = static_cast<std::uint32_t>(v);
    }
    if (st.parts().boundaryExpr) {
      std::int32_t v;
      if (evalAbsolute(*this, st.parts().boundaryExpr, v) == KIND_ERROR) {
        if (!lineErrorFlag) reportError(222);
        v = 0;
      }
      boundary = static_cast<std::uint32_t>(v);
    }
    int sizeClass = st.parts().model;
    SectionEntry* sec = symbols.lookupSection(name);
    if (sec && sec->attributes != 0) {
      // Re-entry.
      bool differs;
      if (sec->absolute())
        differs = st.parts().absExpr || alignGiven || st.parts().boundaryExpr;
      else
        differs = (sizeClass != 0 && sizeClass != sec->sizeClass) || (alignGiven && alignment != sec->alignment) ||
                  (st.parts().boundaryExpr && boundary != sec->boundary) || st.parts().absExpr;
      // The absolute bit is masked out because the statement's own value does not carry it; it is
      // added further down from absExpr when the section is first defined.
      if (!differs && (sec->attributes & ~kSecAbs) != static_cast<unsigned>(st.parts().value)) differs = true;
      // A difference only warns, and the attributes, alignment and size class of the first
      // definition stay in force. The section's location is not touched either, so its contents
      // continue where the previous part ended.
      if (differs) reportWarning(517);
      recordReference(sec);
      st.parts().section = sec;
      sectionSeen = true;
      setCurrentSection(sec);
      return;
    }
    unsigned attributes = static_cast<unsigned>(st.parts().value);
    if (st.parts().absExpr) {
      if (sizeClass != 0) {
        reportError(200);
        return;
      }
      attributes |= kSecAbs;
    } else if (sizeClass == 0) {
      // In the statement 0 means that no size class was written. It becomes 24 here, and in the
      // section entry 0 is then left for absolute sections.
      sizeClass = 24;
    }
    if (!st.parts().absExpr && (attributes & kSecCode) && sizeClass == 24 && cpuMode == kStmtMinimum)
      reportWarning(600);
    // Returning before the entry is created or given attributes keeps definedSection from finding
    // a new section whose statement was in error.
    if (lineErrorFlag) return;
    if (!sec) sec = symbols.createSection(name, attributes);
    sec->attributes = attributes;
    sec->file = currentFile;
    sec->line = files[currentFile].line;
    sec->overallLine = overallLine;
    if (st.parts().absExpr) {
      std::int32_t v;
      // A bad start address does not stop the definition, so the statements that follow still have
      // a current section. An address that cannot be evaluated becomes 1, and one that is too
      // large keeps its low 24 bits: 0x1234567 becomes 0x234567. A negative value is caught as too
      // large by the unsigned comparison.
      if (evalAbsolute(*this, st.parts().absExpr, v) == KIND_ERROR) {
        reportError(222);
        v = 1;
      } else if (static_cast<std::uint32_t>(v) > 0xFFFFFF) {
        reportError(228);
        v &= 0xFFFFFF;
      }
      // The start stays where it was written, whatever the alignment.
      sec->start = static_cast<std::uint32_t>(v);
      sec->sizeClass = 0;
    } else {
      sec->start = 0;
      sec->sizeClass = sizeClass;
    }
    if (alignment < 1) {
      alignment = 1;
      reportWarning(508);
    } else if (!isPowerOfTwo(alignment)) {
      // Rounds up to the next power of two, so 24 becomes 32. The limit of 0x80000000 in the loop
      // is needed: one more shift would make p 0, which stays below the alignment for ever.
      std::uint32_t p = 1;
      while (p < alignment && p < 0x80000000u) p <<= 1;
      alignment = p;
      reportWarning(508);
    }
    // Only a written boundary is checked. A section without one keeps 0, which must not be turned
    // into 1.
    if (st.parts().boundaryExpr && (boundary < 1 || boundary > 0x800000)) {
      boundary = 1;
      reportWarning(508);
    }
    sec->alignment = alignment;
    sec->boundary = boundary;
    // Passes 2 and 3 reach the section through this pointer and do nothing when it is null, so the
    // error returns above have to leave it unset.
    st.parts().section = sec;
    sectionSeen = true;
    setCurrentSection(sec);
    if (sec->absolute()) sec->location = sec->start;
    return;
  }
  if (lineErrorFlag || !st.parts().section) return;
  SectionEntry* sec = st.parts().section;
  sectionSeen = true;
  if (passNumber == 2) {
    // This has to come before the lines below. It closes the size of the section being left from
    // its start and location, and those are overwritten next if the statement enters the same
    // section again.
    setCurrentSection(sec);
    alignSinceSection = false;
    if (!sec->absolute()) {
      sec->start = 0;
    } else if (st.parts().absExpr) {
      std::int32_t v;
      if (evalAbsolute(*this, st.parts().absExpr, v) == KIND_ERROR) v = 1;
      sec->start = static_cast<std::uint32_t>(v) & 0xFFFFFF;
      sec->location = sec->start;
    }
    return;
  }
  // A location the object writer still waits for belongs to the section being left, so it must be
  // written before currentSection changes.
  if (object && object->locationPending() && currentSection) object->setLocation(currentSection->location);
  setCurrentSection(sec);
  alignSinceSection = false;
  if (sec->absolute()) {
    // The search stops at the section itself, so it is compared only with earlier ones and an
    // overlap is reported at the later section of the pair. Empty sections are skipped because
    // they have no last byte to compare.
    for (auto& other : symbols.sections()) {
      if (&other == sec) break;
      if (!other.absolute() || other.attributes == 0 || other.size == 0 || sec->size == 0) continue;
      // Both ends are inclusive: start 0x100 with size 0x10 covers 0x100 to 0x10F, so a section at
      // 0x110 does not overlap it. The 64-bit sums cannot wrap.
      std::uint64_t a0 = sec->start, a1 = a0 + sec->size - 1, b0 = other.start, b1 = b0 + other.size - 1;
      if (a0 <= b1 && b0 <= a1) {
        reportError(217);
        break;
      }
    }
    if (st.parts().absExpr) {
      std::int32_t v;
      if (evalAbsolute(*this, st.parts().absExpr, v) == KIND_ERROR) v = 1;
      sec->location = static_cast<std::uint32_t>(v) & 0xFFFFFF;
    }
  }
  if (object) object->beginSection(sec);
}

// ORG and ALIGN.

void Assembler::orgDirective(Statement& st) {
  if (passNumber == 1) {
    ExprValue v;
    if (!locationOperand(*this, st.parts().expr, v)) return;
    if (!lineErrorFlag && !lineWarningFlag && currentSection)
      currentSection->location = static_cast<std::uint32_t>(v.value) & 0xFFFFFF;
    return;
  }
  if (lineErrorFlag || !currentSection) return;
  std::uint32_t to;
  if (passNumber == 2) {
    if (!absoluteAddress(*this, st.parts().expr, to)) return;
    to &= 0xFFFFFF;
    // An address behind the location counter is passed over without a report here; pass 3 reports
    // it with 229. With the location at 0x200, ORG 0x180 leaves it at 0x200 in this pass.
    if (to != 0 && to >= currentSection->location) currentSection->location = to;
    return;
  }
  if (lineWarningFlag || !absoluteAddress(*this, st.parts().expr, to)) return;
  if (to < currentSection->location) {
    reportError(229);
    return;
  }
  if (to > 0xFFFFFF) {
    reportWarning(501);
    to &= 0xFFFFFF;
  }
  if (to != 0 && object) {
    currentSection->location = to;
    object->setLocation(to);
  }
  currentSection->location = to;
}

void Assembler::alignDirective(Statement& st) {
  if (passNumber == 1) {
    ExprValue v;
    if (!locationOperand(*this, st.parts().expr, v) || lineErrorFlag) return;
    std::uint32_t value = static_cast<std::uint32_t>(v.value);
    if (value == 0 || value > 0x80000000u) {
      value = 1;
      reportWarning(508);
    }
    padToAlignment(value);
    return;
  }
  if (lineErrorFlag || !currentSection) return;
  ExprValue v = integerValue(*this, st.parts().expr);
  // Relocatable operands are turned away in pass 2; pass 3 tests only for a value that could not
  // be evaluated.
  if ((passNumber == 2 && (v.kind & (KIND_RELOC | KIND_LOC | KIND_LOCAL | KIND_ERROR))) ||
      (passNumber == 3 && (v.kind & KIND_ERROR))) {
    reportError(206);
    return;
  }
  std::uint32_t value = static_cast<std::uint32_t>(v.value);
  // Corrected without a warning, since pass 1 is where 508 is given for such an operand.
  if (value == 0 || value > 0x80000000u) value = 1;
  std::uint32_t pad = padToAlignment(value);
  if (passNumber == 3 && pad > 0 && object) object->advanceLocation(pad, true);
  // SECTION clears this in passes 2 and 3, so it tells whether an ALIGN has been met since the
  // section was last entered.
  alignSinceSection = true;
}

// MODULE, PUBLIC, EXTERN, EQU, END.

void Assembler::moduleDirective(Statement& st) {
  if (passNumber != 1) return;
  // Only the first MODULE ahead of every section counts. A later one warns and changes nothing, so
  // the name cannot change once it is set.
  if (sectionSeen) {
    reportWarning(505);
  } else if (moduleNameSet) {
    reportWarning(509);
  } else {
    moduleName = st.parts().str;
    moduleNameSet = true;
    moduleLine = overallLine;
    defaultModuleName = st.parts().str;
  }
}

void Assembler::publicDirective(Statement& st) {
  // Only pass 1 and the first sizing replay read the names.
  if (!replayEveryPublic && (passNumber == 3 || (passNumber == 2 && sizingIteration != 0))) return;
  auto clash = [this](NameItem&) { reportError(210); };
  auto first = [this](NameItem& item, SymbolEntry* s, bool made) {
    if (made) {
      recordReference(s);
      return;
    }
    // PUBLIC may stand before or after the definition. A label already defined becomes
    // kSymPublicAfter and an EQU kSymPublicEqu. A name only referenced, or named by EXTERN,
    // becomes kSymPublicDeclared and takes this line as its position, since it has no definition
    // yet. Names already public are left as they are.
    switch (s->kind) {
      case kSymPublicDeclared:
      case kSymPublicLabelColon:
      case kSymPublicLabel:
      case kSymPublicEqu:
      case kSymPublicAfter:
        break;
      case kSymLabel:
        s->kind = kSymPublicAfter;
        recordReference(s);
        break;
      case kSymReferenced:
      case kSymExtern:
        s->kind = kSymPublicDeclared;
        recordReference(s);
        setPosition(*this, s);
        break;
      case kSymEqu:
        s->kind = kSymPublicEqu;
        recordReference(s);
        break;
      default:
        item.marked = true;
        reportError(210);
    }
  };
  auto second = [this](NameItem&, SymbolEntry* s) {
    // By now pass 1 has seen every definition. A symbol still only declared, referenced or
    // external has none, which is error 221; answering true then keeps forListedNames from adding
    // 203 for the same name. A symbol that is already public answers false and is accepted there
    // by its kind.
    switch (s->kind) {
      case kSymLabel:
        s->kind = kSymPublicAfter;
        return true;
      case kSymEqu:
        s->kind = kSymPublicEqu;
        return true;
      case kSymPublicDeclared:
      case kSymReferenced:
      case kSymExtern:
        if (!lineErrorFlag) reportError(221);
        return true;
      default:
        return false;
    }
  };
  forListedNames(*this, st, kSymPublicDeclared, false, clash, first, second);
}

void Assembler::externDirective(Statement& st) {
  int sizeClass = st.parts().model == 0 ? 24 : st.parts().model;
  auto clash = [this](NameItem& item) { reportError(203, item.name); };
  auto first = [this, sizeClass](NameItem& item, SymbolEntry* s, bool made) {
    if (!made) {
      // A definition in this module is not replaced by EXTERN: labels and EQU symbols keep their
      // kind. kSymPublicDeclared is left open too, because its definition may still follow; pass 2
      // decides it.
      switch (s->kind) {
        case kSymPublicDeclared:
        case kSymLabel:
        case kSymPublicLabelColon:
        case kSymPublicLabel:
        case kSymPublicEqu:
        case kSymEqu:
        case kSymPublicAfter:
          break;
        case kSymReferenced:
          s->kind = kSymExtern;
          setPosition(*this, s);
          break;
        case kSymExtern:
          recordReference(s);
          break;
        default:
          item.marked = true;
          reportError(203, item.name);
          return;
      }
    }
    item.sizeClass = sizeClass;
    s->sizeClass = sizeClass;
  };
  auto second = [](NameItem& item, SymbolEntry* s) {
    // A name that still has no definition after pass 1 becomes external now, with the size class
    // kept on the item. A plain label or EQU of the module answers false and is reported with 203,
    // even though pass 1 let it through; a public one is accepted.
    if (s->kind == kSymPublicDeclared || s->kind == kSymReferenced) {
      s->kind = kSymExtern;
      s->sizeClass = item.sizeClass;
    }
    return s->kind == kSymExtern;
  };
  // The true makes pass 1 stop at the first name that is a section, so the names after it in the
  // list get no symbol from this statement. PUBLIC passes false and goes on with the next name.
  forListedNames(*this, st, kSymExtern, true, clash, first, second);
}

void Assembler::equDirective(Statement& st) {
  const std::string& name = st.parts().str;
  if (passNumber == 1) {
    if (locationCounterName(*this, name)) return;
    // These tests apply only when the operand is a single bare symbol. A name equated to itself is
    // reported as defined twice. A symbol of a relocatable section, used while a relocatable
    // section is current, gives 226 unless it is itself an EQU.
    if (st.parts().expr && st.parts().expr->tag == ExprNode::kSymbol && st.parts().expr->symbol &&
        st.parts().expr->attribute == kAttrNone) {
      SymbolEntry* used = st.parts().expr->symbol;
      if (used->name == name) {
        reportError(203, name);
        used->multiplyDefined = true;
      } else if (used->section && !used->section->absolute() && currentSection && !currentSection->absolute() &&
                 used->kind != kSymEqu && used->kind != kSymPublicEqu) {
        reportError(226);
      }
    }
    if (definedSection(*this, name)) reportError(203, name);
    SymbolEntry* s = symbols.lookupSymbol(name);
    if (lineErrorFlag) {
      if (s) s->kind = kSymDeleted;
      return;
    }
    if (s) {
      switch (s->kind) {
        case kSymPublicDeclared:
          s->kind = kSymPublicEqu;
          break;
        case kSymReferenced:
        case kSymPublicAfter:
        case kSymExtern:
          s->kind = kSymEqu;
          break;
        case kSymPublicEqu:
        case kSymEqu:
          if (s->overallLine != 0 && s->file >= 0 && s->overallLine != overallLine) {
            reportError(203, name);
            return;
          }
          break;
        default:
          reportError(203, name);
          s->multiplyDefined = true;
          return;
      }
    } else {
      s = symbols.createSymbol(name, kSymEqu);
    }
    std::int32_t v;
    // The operand may use names defined further down, so this value can be provisional. Passes 2
    // and 3 evaluate the expression again and overwrite it.
    evalAbsolute(*this, st.parts().expr, v);
    s->value = v;
    // An EQU symbol is a plain number and belongs to no section, even if an EXTERN or a reference
    // made the symbol earlier.
    s->section = nullptr;
    setPosition(*this, s);
    return;
  }
  if (lineErrorFlag) return;
  if (passNumber == 2 && sizingIteration == 0) {
    if (definedSection(*this, name)) reportError(203, name);
  }
  SymbolEntry* s = symbols.lookupSymbol(name);
  if (!s) return;
  // The old setting is saved rather than assumed to be off, so that a caller which had already
  // suppressed warnings finds them still suppressed afterwards.
  bool saved = suppressWarnings;
  suppressWarnings = true;
  std::int32_t v;
  evalAbsolute(*this, st.parts().expr, v);
  suppressWarnings = saved;
  s->value = v;
}

void Assembler::endDirective(Statement&) {
  endSeen = true;
  if (passNumber != 2) return;
  if (sizingIteration == 0) {
    long dropped = 0;
    // Drops the EXTERN names that nothing refers to. This belongs at the end of the first sizing
    // round, when the EXTERN statements above have settled their symbols' kinds.
    for (auto& s : symbols.symbols()) {
      if (s.kind == kSymExtern && !s.referenced) {
        s.kind = kSymDeleted;
        ++dropped;
      }
    }
    externsDropped = dropped;
    if (dropped > 0) reportWarning(513, std::to_string(dropped));
  } else if (sizingIteration == 10) {
    int saved = sizingIteration;
    // The counter is 0 only while the warning is given. It has to get its value back: left at 0,
    // it would make PUBLIC, EXTERN and this function repeat their first-round work.
    sizingIteration = 0;
    reportWarning(503);
    sizingIteration = saved;
  }
}

// Data, fill and storage.

bool Assembler::sectionCheck(Statement& st, bool storage) {
  if (!sectionSeen || !currentSection) {
    if (passNumber == 1) reportError(215);
    return false;
  }
  bool data = (currentSection->attributes & kSecData) != 0;
  // Storage directives are expected in a section with the data attribute, and the others outside
  // one. A mismatch only warns, and the statement is still assembled.
  if (passNumber == 1 && (storage ? !data : data)) reportWarning(505);
  (void)st;
  return true;
}

void Assembler::dataBytesDirective(Statement& st) {
  if (passNumber == 1) {
    if (!sectionCheck(st, false)) return;
    // Each character of a string and each expression takes one byte, so "abc", 1, 2 gives 3 + 1 +
    // 1 = 5. After an error the counting goes on, but expressions are no longer evaluated.
    std::uint32_t length = 0;
    for (const DataItem& item : st.parts().items) {
      if (item.isString) {
        length += static_cast<std::uint32_t>(item.text.size());
        continue;
      }
      ++length;
      if (lineErrorFlag) continue;
      ExprValue v = integerValue(*this, item.expr);
      if (v.kind == KIND_ERROR)
        reportError(206);
      else if (v.kind == KIND_ABS && !inRange(v.value, 1) && !lineWarningFlag)
        reportWarning(501);
    }
    setDataLength(*this, length);
    labelUpdate(st, 0x10, static_cast<int>(statementLength));
    return;
  }
  statementLength = st.length;
  if (!currentSection) return;
  if (passNumber == 2) {
    // Pass 2 aligns as pass 3 does, so that the labels it places agree
    // with the bytes.
    alignToSection();
    return;
  }
  // Strings add no entry here, so the two loops below keep an index of their own that moves only
  // on expressions. For the items "ab", 5, "c", 6 the vector holds just 5 and 6. A change to the
  // skipping in one loop must be made in all three.
  std::vector<ExprValue> values;
  for (const DataItem& item : st.parts().items) {
    if (item.isString) continue;
    ExprValue v = integerValue(*this, item.expr);
    checkDataValue(*this, v, item.expr, 206, 1, 8, false);
    values.push_back(v);
  }
  alignToSection();
  if (lineErrorFlag) return;
  {
    std::size_t k = 0;
    for (const DataItem& item : st.parts().items) {
      if (item.isString) {
        statementBytes.insert(statementBytes.end(), item.text.begin(), item.text.end());
        continue;
      }
      const ExprValue& v = values[k++];
      bool reloc = (v.kind & kRelocKinds) != 0;
      relocationMark = relocationMark || reloc;
      statementBytes.push_back(reloc || v.kind == KIND_ERROR ? 0 : static_cast<std::uint8_t>(v.value));
    }
    if (statementBytes.size() > statementLength) statementBytes.resize(statementLength);
  }
  if (!object) return;
  std::size_t next = 0;
  std::uint32_t written = 0;
  for (const DataItem& item : st.parts().items) {
    // Writing stops at the statement's length even in the middle of a string, just as
    // statementBytes was trimmed above, so the object and statementBytes hold the same number of
    // bytes.
    if (written >= statementLength) break;
    if (item.isString) {
      for (char c : item.text) {
        if (written++ >= statementLength) break;
        std::uint8_t b = static_cast<std::uint8_t>(c);
        object->writeConstantBytes(&b, 1);
      }
      continue;
    }
    ++written;
    object->writeDataItem(item.expr, values[next++], 1);
  }
}

void Assembler::dataWordsDirective(Statement& st) {
  int unit = unitOf(st.code);
  if (passNumber == 1) {
    if (!sectionCheck(st, false)) return;
    bool saved = suppressWarnings;
    // The pass-1 evaluation is there to find errors. Ranges are checked in pass 3, when the values
    // are final, so warnings are held back here.
    suppressWarnings = true;
    int count = 0;
    for (const DataItem& item : st.parts().items) {
      if (lineErrorFlag) break;
      ++count;
      integerValue(*this, item.expr);
    }
    suppressWarnings = saved;
    if (lineErrorFlag) return;
    labelUpdate(st, flagOfUnit(unit), count);
    setDataLength(*this, static_cast<std::uint32_t>(unit) * static_cast<std::uint32_t>(st.parts().items.size()));
    return;
  }
  statementLength = st.length;
  if (!currentSection) return;
  if (passNumber == 2) {
    if (!lineErrorFlag) alignToSection();
    return;
  }
  std::vector<ExprValue> values;
  for (const DataItem& item : st.parts().items) {
    ExprValue v = integerValue(*this, item.expr);
    // Only word items have the width of a relocatable value checked, against 16 bits. For the
    // 3-byte and 4-byte units the 0 turns that check off.
    checkDataValue(*this, v, item.expr, 222, unit, unit == 2 ? 16 : 0, true);
    values.push_back(v);
  }
  if (lineErrorFlag) return;
  alignToSection();
  for (std::size_t i = 0; i < values.size() && statementBytes.size() + unit <= statementLength; ++i) {
    bool reloc = (values[i].kind & kRelocKinds) != 0;
    relocationMark = relocationMark || reloc;
    std::uint32_t v = reloc || values[i].kind == KIND_ERROR ? 0 : static_cast<std::uint32_t>(values[i].value);
    // The low byte goes first: 0x123456 in a 3-byte unit becomes 56 34 12. The loop condition
    // admits whole units only, so a shortened statement never ends with part of a value in
    // statementBytes.
    for (int b = 0; b < unit; ++b) statementBytes.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
  }
  if (!object) return;
  std::uint32_t written = 0;
  for (std::size_t i = 0; i < st.parts().items.size() && written + unit <= statementLength; ++i, written += unit)
    object->writeDataItem(st.parts().items[i].expr, values[i], unit);
}

void Assembler::fillDirective(Statement& st) {
  int unit = unitOf(st.code);
  bool bytes = st.code == kStmtDfb;
  const DataItem* item = st.parts().items.empty() ? nullptr : &st.parts().items.front();
  // The size of one repetition. A DFB string counts with its length, up to 128 characters, so
  // "abc" repeated 4 times fills 12 bytes; the other forms repeat a single unit.
  auto itemBytes = [&]() -> std::uint32_t {
    if (!bytes) return static_cast<std::uint32_t>(unit);
    if (item && item->isString) return static_cast<std::uint32_t>(std::min<std::size_t>(item->text.size(), 128));
    return 1;
  };
  // A negative count becomes 0, which makes an empty fill. Only pass 1 asks for the warning, so
  // pass 2 can evaluate the count again without repeating it.
  auto countOf = [&](bool warn) -> std::int32_t {
    std::int32_t count;
    if (evalAbsolute(*this, st.parts().expr2, count) == KIND_ERROR) {
      if (!lineErrorFlag) reportError(206);
      return 0;
    }
    if (count < 0) {
      if (warn && !lineWarningFlag) reportWarning(501);
      count = 0;
    }
    return count;
  };
  if (passNumber == 1) {
    statementLength = 0;
    if (!sectionCheck(st, false)) return;
    std::int32_t count = countOf(true);
    if (bytes && !item) reportError(204);
    if (lineErrorFlag) return;
    if (bytes && item->isString) {
      if (item->text.size() > 128) reportWarning(501);
    } else {
      ExprValue v = integerValue(*this, bytes ? item->expr : st.parts().expr);
      if (v.kind == KIND_ERROR) reportError(204);
    }
    if (lineErrorFlag) return;
    labelUpdate(st, flagOfUnit(unit), count);
    statementLength = itemBytes() * static_cast<std::uint32_t>(count);
    return;
  }
  if (lineErrorFlag) {
    statementLength = 0;
    return;
  }
  if (passNumber == 2) {
    // The count is worked out again because names in it may have changed since pass 1, and the
    // label's item count has to follow. A fill of no bytes is not aligned.
    std::int32_t count = countOf(false);
    if (st.label()) st.label()->itemCount = count;
    statementLength = itemBytes() * static_cast<std::uint32_t>(count);
    if (statementLength != 0 && currentSection) alignToSection();
    return;
  }
  statementLength = st.length;
  if (!currentSection) return;
  if (bytes && item->isString) {
    if (st.length == 0) return;
    alignToSection();
    suppressWarnings = false;
    std::string text = item->text.substr(0, 128);
    std::vector<std::uint8_t> unitBytes(text.begin(), text.end());
    // statementBytes does not hold the whole fill, only the size of the pattern followed by the
    // pattern once: "abc" gives 3 and then its three characters. The limit of 128 keeps the size
    // within one byte. The full length goes to writeFillUnit.
    statementBytes.push_back(static_cast<std::uint8_t>(unitBytes.size()));
    statementBytes.insert(statementBytes.end(), unitBytes.begin(), unitBytes.end());
    if (object) object->writeFillUnit(unitBytes, nullptr, nullptr, st.length);
    return;
  }
  const ExprNode* valueExpr = bytes ? item->expr : st.parts().expr;
  ExprValue v = integerValue(*this, valueExpr);
  checkDataValue(*this, v, valueExpr, 204, unit, unit * 8, true);
  // The value is checked before this return, so a bad value is reported even when the count is 0.
  if (st.length == 0) return;
  alignToSection();
  bool reloc = (v.kind & (KIND_RELOC | KIND_LOC)) != 0;
  relocationMark = relocationMark || reloc;
  std::vector<std::uint8_t> unitBytes;
  for (int i = 0; i < unit; ++i)
    unitBytes.push_back(reloc ? 0 : static_cast<std::uint8_t>(static_cast<std::uint32_t>(v.value) >> (8 * i)));
  statementBytes.push_back(static_cast<std::uint8_t>(unit));
  statementBytes.insert(statementBytes.end(), unitBytes.begin(), unitBytes.end());
  if (object) object->writeFillUnit(unitBytes, valueExpr, &v, st.length);
}

void Assembler::storageDirective(Statement& st) {
  int unit = unitOf(st.code);
  if (passNumber == 1) {
    if (!sectionCheck(st, true)) return;
    ExprValue v = integerValue(*this, st.parts().expr);
    if (v.kind == KIND_ERROR || lineErrorFlag) return;
    std::int32_t count = v.value;
    labelUpdate(st, flagOfUnit(unit), count);
    // At least one unit is reserved, so a DSW with a count of 0 still takes 2 bytes. The later
    // passes correct the count in the same way, which keeps the addresses of the labels after it
    // in step.
    statementLength = static_cast<std::uint32_t>(count < 1 ? 1 : count) * static_cast<std::uint32_t>(unit);
    return;
  }
  if (lineErrorFlag || !currentSection) return;
  ExprValue v = integerValue(*this, st.parts().expr);
  if (v.kind & (KIND_RELOC | KIND_LOCAL | KIND_ERROR)) {
    reportError(206);
    return;
  }
  std::int32_t count = v.value;
  if (count < 1) {
    // Pass 2 makes the same correction silently, so the warning comes once and not with every
    // sizing round.
    if (passNumber == 3) reportWarning(501);
    count = 1;
  }
  if (st.label()) st.label()->itemCount = count;
  statementLength = static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(unit);
  alignToSection();
  if (passNumber == 3 && object) object->skipLocation(statementLength);
}

void Assembler::floatDataDirective(Statement& st) {
  // Any precision other than 32 and 64 takes 10 bytes an item. Three items of 64 bits need 24
  // bytes.
  std::uint32_t size = st.parts().value == 32 ? 4 : st.parts().value == 64 ? 8 : 10;
  unsigned flag = st.parts().value == 32 ? 0x100 : st.parts().value == 64 ? 0x200 : 0x400;
  if (passNumber == 1) {
    if (!sectionCheck(st, false)) return;
    for (const ExprNode* e : st.parts().floatItems) {
      // Set only around the evaluation. If it stayed on, the expressions of later statements would
      // be evaluated in floating context too.
      floatContext = true;
      const int kind = evalExpr(*this, e).kind;
      floatContext = false;
      if (kind == KIND_ERROR && !lineErrorFlag) reportError(206);
    }
    if (lineErrorFlag) return;
    labelUpdate(st, flag, static_cast<int>(st.parts().floatItems.size()));
    setDataLength(*this, size * static_cast<std::uint32_t>(st.parts().floatItems.size()));
    return;
  }
  statementLength = st.length;
  if (lineErrorFlag || !currentSection) return;
  alignToSection();
  if (passNumber == 2) return;
  std::vector<std::uint8_t> bytes;
  for (const ExprNode* e : st.parts().floatItems) {
    // Items beyond the limit are not cut off here: with 8-byte items, 1250 fill the 10000 bytes
    // and the next one throws.
    if (bytes.size() + size > kMaxStatementBytes) throw Fatal{161, std::string(), false};
    floatContext = true;
    ExprValue v = evalExpr(*this, e);
    floatContext = false;
    // A floating constant is a number: a value the linker would finish
    // has none to place here.
    if (v.kind != KIND_ABS) {
      if (!lineErrorFlag) reportError(206);
      // The default value stands in for the rejected one, so the loop can go on and look at the
      // remaining items.
      v = ExprValue{};
    }
    // An integer constant is first turned into a floating pair. Both kinds then go through the
    // same text form at the item's precision, and the resulting bytes are appended in reverse
    // order.
    FloatPair pair = v.floating ? v.pair : integerPair(*this, v.value);
    std::vector<std::uint8_t> be = decimalToBinary(*this, formatFloat(*this, pair, st.parts().value), st.parts().value);
    bytes.insert(bytes.end(), be.rbegin(), be.rend());
  }
  if (statementBytes.size() + bytes.size() > kMaxStatementBytes) throw Fatal{110, std::string(), false};
  statementBytes.insert(statementBytes.end(), bytes.begin(), bytes.end());
  if (object && !bytes.empty()) object->writeConstantBytes(bytes.data(), bytes.size());
}

// Controls and includes.

void Assembler::controlDirective(Statement& st) {
  switch (st.code) {
    case kStmtSystem:
    case kStmtNormal:
      if (passNumber == 1) systemMode = st.code == kStmtSystem;
      break;
    case kStmtMaximum:
    case kStmtMinimum:
      if (passNumber == 1) cpuMode = st.code;
      break;
    case kStmtTitle:
      if (passNumber == 1 && !settings.listing) reportWarning(510);
      if (passNumber == 3 && settings.listing && !lineWarningFlag && !lineErrorFlag && !settings.noTitlePage) {
        // Pass 1 warns when there is no listing at all; this one is for a listing that NOLIST has
        // switched off at this point. In that case the title stays as it was.
        if (!listingOn) {
          reportWarning(510);
        } else {
          if (st.parts().str.size() > 320) reportWarning(502);
          titleText = st.parts().str.substr(0, 320);
          titleChanged = true;
        }
      }
      break;
    case kStmtEject:
      if (passNumber == 1 && !(settings.listing && settings.pageLengthSet)) reportWarning(511);
      if (passNumber == 3 && !lineWarningFlag && !lineErrorFlag) {
        if (!listingOn)
          reportWarning(511);
        else
          ejectPending = true;
      }
      break;
    case kStmtList:
    case kStmtNolist:
      if (passNumber == 3) listingOn = st.code == kStmtList;
      break;
    case kStmtSave:
      if (passNumber == 3) {
        // At most 8 states are kept, and a ninth SAVE is ignored with a warning. Its RESTORE then
        // takes the state of the eighth, and the last RESTORE of such a nest finds the stack empty
        // and warns as well.
        if (listSaveStack.size() >= 8)
          reportWarning(512);
        else
          listSaveStack.push_back(listingOn);
      }
      break;
    case kStmtRestore:
      if (passNumber == 3) {
        if (listSaveStack.empty()) {
          reportWarning(512);
        } else {
          listingOn = listSaveStack.back();
          listSaveStack.pop_back();
        }
      }
      break;
    default:
      break;
  }
}

void Assembler::includeDirective(Statement& st, std::string_view text) {
  // The directive is found in an upper-case copy, so it may be written in either case, and the 8
  // is the length of "$INCLUDE". The text must contain it. Only the opening character is read from
  // the text; the file name comes from the statement.
  std::size_t at = text.find_first_not_of(" \t", tc::upper_text(std::string(text)).find("$INCLUDE") + 8);
  // When nothing follows the directive, open is 0 and fails the test below like any other wrong
  // character, giving 218.
  char open = at == std::string::npos ? 0 : text[at];
  if (open != '"' && open != '<') {
    reportError(218);
    return;
  }
  includeFile(st.parts().str, open == '<');
}

}  // namespace qrtrans
