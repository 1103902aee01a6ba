#include "objwriter.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

#include "assembler.h"
#include "debuginfo.h"
#include "encoder.h"
#include "toolchain/ieee695.h"

namespace qrtrans {

namespace ieee = tc::ieee;

namespace {

constexpr std::uint8_t kPlus = 0xA5, kMinus = 0xA6, kDivide = 0xA7, kTimes = 0xA8, kNot = 0xA4, kMod = 0xAB,
                       kAnd = 0xB0, kOr = 0xB1, kXor = 0xB2, kExt = 0xB3, kIns = 0xB4;
constexpr std::uint8_t kVarI = 0xC9, kVarL = 0xCC, kVarN = 0xCE, kVarP = 0xD0, kVarR = 0xD2, kVarS = 0xD3, kVarX = 0xD8;

bool isLabel(int kind) {
  return kind == kSymLabel || kind == kSymPublicLabelColon || kind == kSymPublicLabel || kind == kSymPublicAfter;
}
bool isPublicLabel(int kind) {
  return kind == kSymPublicLabelColon || kind == kSymPublicLabel || kind == kSymPublicAfter;
}

void appendNumber(std::string& out, std::uint32_t v) { ieee::putNumber(out, v); }

// The scopes and procedure types by name, made once for a block written, so
// that writing stays linear in the entries.
class DebugIndex {
 public:
  explicit DebugIndex(const DebugInfo& d) {
    for (std::size_t i = 0; i < d.scopes.size(); ++i) {
      scopesByName_[d.scopes[i].name].push_back(static_cast<int>(i));
      if (d.scopes[i].cls == 1) functionNames_.insert(d.scopes[i].name);
    }
    for (std::size_t i = 0; i < d.types.size(); ++i) {
      if (d.types[i].kind != 1) continue;
      procedureTypes_.insert(d.types[i].typeNumber);
      firstProcedure_.try_emplace(d.types[i].name, static_cast<int>(i));
    }
  }
  // A scope entry that begins a function: class 1, or class 3 when its name
  // has no class-1 entry (the block scopes inside a function are class 3 too).
  bool beginsFunction(const ScopeEntry& e) const { return e.cls == 1 || (e.cls == 3 && !functionNames_.count(e.name)); }
  // The scopes of a name, in their order.
  const std::vector<int>& scopesNamed(const std::string& name) const {
    static const std::vector<int> none;
    auto found = scopesByName_.find(name);
    return found == scopesByName_.end() ? none : found->second;
  }
  bool isProcedureType(int typeNumber) const { return procedureTypes_.count(typeNumber) != 0; }
  // The first procedure type of a name; -1 without one.
  int firstProcedure(const std::string& name) const {
    auto found = firstProcedure_.find(name);
    return found == firstProcedure_.end() ? -1 : found->second;
  }

 private:
  std::unordered_map<std::string, std::vector<int>> scopesByName_;
  std::unordered_set<std::string> functionNames_;
  std::unordered_set<int> procedureTypes_;
  std::unordered_map<std::string, int> firstProcedure_;
};

}  // namespace

// RecordBuffer.

void RecordBuffer::number(std::uint32_t v) { ieee::putNumber(record_, v); }

void RecordBuffer::name(std::string_view s) {
  if (!ieee::putName(record_, s)) ieee::putName(record_, s.substr(0, ieee::kMaxNameLength));
}

void RecordBuffer::longNumber(std::uint32_t v) { ieee::putLongNumber(record_, v); }

void RecordBuffer::flushRecord() {
  if (outputUsed_ + record_.size() > kOutputSize) flushOutput();
  if (!discard_) put(record_.data(), record_.size());
  offset_ += static_cast<std::uint32_t>(record_.size());
  record_.clear();
}

void RecordBuffer::flushOutput() {
  if (outputUsed_ == 0) return;
  file_.append(output_.data(), outputUsed_);
  outputUsed_ = 0;
  ++writes_;
}

void RecordBuffer::rewriteAt(std::size_t offset, std::string_view bytes) {
  if (discard_) return;
  if (offset + bytes.size() > file_.size()) throw Fatal{154, std::string(), false};
  file_.replace(offset, bytes.size(), bytes);
}

// Shared tables.

void sectionTypeLetters(RecordBuffer& r, unsigned attributes, int sizeClass) {
  char kind = (attributes & kSecCode) ? 'P' : (attributes & kSecData) ? 'D' : (attributes & kSecRomdata) ? 'R' : 0;
  if (kind == 0) return;
  if (attributes & kSecAbs) {
    r.bytes({ieee::letter('A'), ieee::letter('S'), ieee::letter(kind)});
    return;
  }
  if (sizeClass == 8) r.byte(ieee::letter('Z'));
  if (sizeClass == 16) r.byte(ieee::letter('Y'));
  r.bytes({ieee::letter('C'), ieee::letter(kind)});
}

int publicTypeCode(unsigned flags) {
  if (flags & 0x10) return 3;
  if (flags & 0x20) return 5;
  if (flags & 0x40) return 7;
  if (flags & 0x100) return 0x0A;
  if (flags & 0x200) return 0x0B;
  if (flags & 0x400) return 0x0C;
  return 0x0F;
}

// ObjectWriter.

ObjectWriter::ObjectWriter(Assembler& a, bool discard) : a_(a), out_(discard) {}

void ObjectWriter::putDate() {
  std::time_t t = static_cast<std::time_t>(a_.startTime);
  std::tm tm{};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900 + (tm.tm_year < 92 ? 100 : 0);
  out_.bytes({0x82, static_cast<std::uint8_t>(year >> 8), static_cast<std::uint8_t>(year),
              static_cast<std::uint8_t>(tm.tm_mon + 1), static_cast<std::uint8_t>(tm.tm_mday),
              static_cast<std::uint8_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_min),
              static_cast<std::uint8_t>(tm.tm_sec)});
}

void ObjectWriter::putAddress(const SectionEntry* s, std::uint32_t v) {
  out_.bytes({kVarR});
  out_.number(static_cast<std::uint32_t>(s->number));
  out_.number(s->absolute() ? v - s->start : v);
  out_.byte(kPlus);
}

void ObjectWriter::writeModuleHeader() {
  out_.byte(ieee::kMB);
  out_.name("DVorn");
  out_.name(a_.moduleNameSet ? a_.moduleName : a_.defaultModuleName);
  out_.bytes({ieee::kAD, 0x08, 0x03, 0xCC});
  out_.flushRecord();
  pointerArea_ = out_.offset();
  out_.record().append(64, '\0');
  out_.flushRecord();

  parts_[0] = out_.offset();
  out_.bytes({ieee::kNN, 0x20, 0x00});
  out_.bytes({ieee::kAT, ieee::kATN, 0x20, 0x00, 0x25, 0x04, 0x00});
  out_.bytes({ieee::kAT, ieee::kATN, 0x20, 0x00, 0x26, 0x02});
  out_.bytes({ieee::kAT, ieee::kATN, 0x20, 0x00, 0x27, 0x02});
  out_.flushRecord();

  parts_[1] = out_.offset();
  out_.bytes({ieee::kNN, 0x21, 0x00});
  out_.bytes({ieee::kAT, ieee::kATN, 0x21, 0x00, 0x32});
  putDate();
  out_.bytes({ieee::kAT, ieee::kATN, 0x21, 0x00, 0x33});
  out_.name(a_.commandLineText);
  out_.flushRecord();
  statusPos_ = out_.offset() + 5;
  out_.bytes({ieee::kAT, ieee::kATN, 0x21, 0x00, 0x34, 0x00});
  out_.bytes({ieee::kAT, ieee::kATN, 0x21, 0x00, 0x35, 0x02});
  out_.bytes({ieee::kAT, ieee::kATN, 0x21, 0x00, 0x36});
  putToolIdentification();
  out_.flushRecord();

  std::uint32_t at = out_.offset();
  parts_[2] = writeSectionPart() ? at : 0;
  at = out_.offset();
  bool publics = writePublics();
  bool externals = writeExternals();
  parts_[3] = publics || externals ? at : 0;
  parts_[4] = out_.offset();
  writeDebugPart();
}

// The code generator's tool record names the tool (its first value) and
// its version: up to three of the version text's letters and digits, a
// digit as its value, a letter as its upper-case code plus 0x80.  Without
// the record, the assembler's own.
void ObjectWriter::putToolIdentification() {
  const DebugInfo* d = a_.debug.get();
  if (!d || !d->codeGenerator) {
    out_.bytes({0x82, 0x01, 0x9C, 0x02, 0x02, 0xC8});
    return;
  }
  out_.number(static_cast<std::uint32_t>(d->codeGeneratorValues[0]));
  int taken = 0;
  for (char c : d->codeGeneratorName) {
    if (taken == 3) break;
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isdigit(u))
      out_.number(static_cast<std::uint32_t>(u - '0'));
    else if (std::isalpha(u))
      out_.byte(static_cast<std::uint8_t>(std::toupper(u) + 0x80));
    else
      continue;
    ++taken;
  }
}

bool ObjectWriter::writeSectionPart() {
  bool any = false;
  for (const SectionEntry& s : a_.symbols.sections()) {
    if (s.attributes == 0) continue;
    any = true;
    out_.byte(ieee::kST);
    out_.number(static_cast<std::uint32_t>(s.number));
    sectionTypeLetters(out_, s.attributes, s.sizeClass);
    out_.name(s.name);
    out_.flushRecord();
    if (!s.absolute()) {
      out_.byte(ieee::kSA);
      out_.number(static_cast<std::uint32_t>(s.number));
      out_.number(s.alignment);
      out_.flushRecord();
    }
    out_.bytes({ieee::kAS, ieee::kASS});
    out_.number(static_cast<std::uint32_t>(s.number));
    out_.number(s.size);
    out_.flushRecord();
    if (s.absolute()) {
      out_.bytes({ieee::kAS, ieee::kASL});
      out_.number(static_cast<std::uint32_t>(s.number));
      out_.number(s.start);
      out_.flushRecord();
    }
  }
  return any;
}

bool ObjectWriter::writePublics() {
  bool any = false;
  for (SymbolEntry* s : a_.symbols.chainOrder()) {
    bool label = isPublicLabel(s->kind);
    if (!label && s->kind != kSymPublicEqu) continue;
    any = true;
    putSymbolHead(s, ieee::kNI, ieee::kATI);
    if (label) {
      out_.number(static_cast<std::uint32_t>(publicTypeCode(s->dataFlags)));
      out_.byte(0x13);
      out_.number(static_cast<std::uint32_t>(s->itemCount));
    } else {
      out_.bytes({0x0F, 0x13, 0x00});
    }
    out_.flushRecord();
    out_.bytes({ieee::kAS, ieee::kASI});
    out_.number(static_cast<std::uint32_t>(s->index));
    if (label && s->section)
      putAddress(s->section, static_cast<std::uint32_t>(s->value));
    else
      out_.number(static_cast<std::uint32_t>(s->value));
    out_.flushRecord();
  }
  return any;
}

void ObjectWriter::putSymbolHead(const SymbolEntry* s, std::uint8_t nameCode, std::uint8_t attributeCode) {
  const std::uint32_t index = static_cast<std::uint32_t>(s->index);
  out_.byte(nameCode);
  out_.number(index);
  out_.name(s->name);
  out_.flushRecord();
  out_.bytes({ieee::kAT, attributeCode});
  out_.number(index);
}

bool ObjectWriter::writeExternals() {
  bool any = false;
  for (SymbolEntry* s : a_.symbols.chainOrder()) {
    if (s->kind != kSymExtern || !s->referenced) continue;
    any = true;
    putSymbolHead(s, ieee::kNX, ieee::kATX);
    out_.bytes({0x0F, 0x80});
    out_.number(s->sizeClass == 16 ? 1 : s->sizeClass == 8 ? 2 : 0);
    out_.flushRecord();
  }
  return any;
}

void ObjectWriter::beginBlock(std::uint8_t type) {
  openBlocks_.push_back(out_.offset() + static_cast<std::uint32_t>(out_.record().size()));
  out_.bytes({ieee::kBB, type});
  out_.longNumber(0);
}

void ObjectWriter::endBlock() {
  if (openBlocks_.empty()) return;
  sizes_.push_back({openBlocks_.back(), out_.offset() + static_cast<std::uint32_t>(out_.record().size())});
  openBlocks_.pop_back();
}

void ObjectWriter::writeLabel(SymbolEntry* s, int flag) {
  s->nameIndex = a_.nameIndexCounter++;
  std::uint32_t nn = static_cast<std::uint32_t>(s->nameIndex);
  bool equ = s->kind == kSymEqu || s->kind == kSymPublicEqu;
  out_.byte(ieee::kNN);
  out_.number(nn);
  out_.name(s->name);
  out_.bytes({ieee::kAT, ieee::kATN});
  out_.number(nn);
  out_.number(static_cast<std::uint32_t>(equ ? 0x0F : publicTypeCode(s->dataFlags)));
  out_.bytes({0x13, 0x01, static_cast<std::uint8_t>(flag)});
  out_.bytes({ieee::kAS, ieee::kASN});
  out_.number(nn);
  if (!equ && s->section)
    putAddress(s->section, static_cast<std::uint32_t>(s->value));
  else
    out_.number(static_cast<std::uint32_t>(s->value));
  out_.flushRecord();
}

void ObjectWriter::writeTypeList() {
  DebugInfo& d = *a_.debug;
  const DebugIndex index(d);
  for (std::size_t i = 0; i < d.types.size(); ++i) {
    const TypeListEntry e = d.types[i];
    out_.record() += e.bytes;
    out_.flushRecord();
    if (e.kind == 1) {
      out_.number(e.flags);
      out_.byte(0x00);
      if (e.callAttribute >= 0)
        out_.number(static_cast<std::uint32_t>(e.callAttribute));
      else
        out_.byte(0x00);
      out_.number(static_cast<std::uint32_t>(d.typeIndexOf(e.size)));
      out_.number(static_cast<std::uint32_t>(e.members.size()));
      out_.flushRecord();
      for (const TypeMember& m : e.members) {
        out_.number(static_cast<std::uint32_t>(d.typeIndexOf(m.value)));
        out_.flushRecord();
      }
      out_.bytes({0x00, 0x00});
      out_.flushRecord();
      for (int k : index.scopesNamed(e.name)) {
        ScopeEntry& scope = d.scopes[static_cast<std::size_t>(k)];
        if (index.beginsFunction(scope)) scope.procedureType = e.typeNumber;
      }
    } else if (e.kind == 2) {
      out_.number(static_cast<std::uint32_t>(e.size));
      out_.flushRecord();
      for (const TypeMember& m : e.members) {
        if (m.name.empty()) a_.reportError(200);
        out_.name(m.name);
        out_.number(static_cast<std::uint32_t>(m.value));
        out_.number(static_cast<std::uint32_t>(m.offset));
        out_.flushRecord();
      }
    } else if (e.kind == 3) {
      for (const TypeMember& m : e.members) {
        out_.name(m.name);
        out_.number(static_cast<std::uint32_t>(m.value));
        out_.flushRecord();
      }
    }
    out_.flushRecord();
  }
}

void ObjectWriter::writeLineBlocks() {
  DebugInfo& d = *a_.debug;
  if (d.lines.empty()) return;
  int fileNameIndex = -1;
  for (const LineEntry& e : d.lines) {
    switch (e.state) {
      case 0:
        beginBlock(0x05);
        out_.name(e.name);
        out_.flushRecord();
        fileNameIndex = -1;
        lineFiles_.push_back(-1);
        break;
      case 1:
        out_.byte(ieee::kBE);
        endBlock();
        out_.flushRecord();
        if (!lineFiles_.empty()) lineFiles_.pop_back();
        fileNameIndex = lineFiles_.empty() ? -1 : lineFiles_.back();
        break;
      case 2:
      case 3:
        if (fileNameIndex < 0) {
          fileNameIndex = a_.nameIndexCounter++;
          if (!lineFiles_.empty()) lineFiles_.back() = fileNameIndex;
          out_.byte(ieee::kNN);
          out_.number(static_cast<std::uint32_t>(fileNameIndex));
          out_.byte(0x00);
        }
        out_.bytes({ieee::kAT, ieee::kATN});
        out_.number(static_cast<std::uint32_t>(fileNameIndex));
        out_.bytes({0x00, 0x07});
        out_.number(static_cast<std::uint32_t>(e.line));
        out_.number(static_cast<std::uint32_t>(e.column));
        out_.flushRecord();
        out_.bytes({ieee::kAS, ieee::kASN});
        out_.number(static_cast<std::uint32_t>(fileNameIndex));
        out_.byte(kVarR);
        out_.number(static_cast<std::uint32_t>(e.section));
        out_.number(e.location);
        out_.byte(kPlus);
        out_.flushRecord();
        break;
      default:
        break;
    }
  }
  // Whatever is still open closes here.
  while (!openBlocks_.empty()) {
    out_.byte(ieee::kBE);
    endBlock();
    out_.flushRecord();
  }
}

SymbolEntry* ObjectWriter::assemblerSymbol(const std::string& name) {
  for (const char* prefix : {"_", "."}) {
    SymbolEntry* s = a_.symbols.lookupSymbol(prefix + name);
    if (s && (isLabel(s->kind) || s->kind == kSymExtern)) return s;
  }
  return nullptr;
}

std::uint32_t ObjectWriter::itemName(DebugItem& it, const std::string& name) {
  it.nameIndex = a_.nameIndexCounter++;
  out_.byte(ieee::kNN);
  out_.number(static_cast<std::uint32_t>(it.nameIndex));
  out_.name(name);
  return static_cast<std::uint32_t>(it.nameIndex);
}

void ObjectWriter::writeChild(DebugItem& it, std::uint32_t functionStart, bool hasStart) {
  DebugInfo& d = *a_.debug;
  auto type = [&]() { return static_cast<std::uint32_t>(d.typeIndexOf(it.typeNumber)); };
  auto atn = [&](std::uint32_t nn, std::uint32_t t, std::uint8_t attr) {
    out_.bytes({ieee::kAT, ieee::kATN});
    out_.number(nn);
    out_.number(t);
    out_.byte(attr);
  };
  auto asn = [&](std::uint32_t nn) {
    out_.bytes({ieee::kAS, ieee::kASN});
    out_.number(nn);
  };
  std::uint32_t relative = hasStart ? it.address - functionStart : it.address;
  if (it.cls == 51) {
    std::uint32_t nn = itemName(it, std::string());
    atn(nn, 0, 0x3E);
    out_.bytes({0x33, 0x02});
    asn(nn);
    out_.number(relative);
    asn(nn);
    out_.number(static_cast<std::uint32_t>(it.values[0]));
    out_.flushRecord();
    it.written = true;
    return;
  }
  switch (it.values[0]) {
    case 1: {
      std::uint32_t nn = itemName(it, it.name);
      atn(nn, type(), 0x01);
      out_.number(static_cast<std::uint32_t>(it.values[1]));
      if (it.hasSecondForm) {
        atn(nn, type(), 0x0A);
        out_.number(static_cast<std::uint32_t>(it.secondValues[0]));
        out_.number(static_cast<std::uint32_t>(it.values[1]));
      }
      break;
    }
    case 2: {
      std::uint32_t nn = itemName(it, it.name);
      atn(nn, type(), 0x02);
      out_.number(static_cast<std::uint32_t>(it.values[1]));
      break;
    }
    case 3: {
      std::uint32_t nn = itemName(it, it.name);
      atn(nn, type(), 0x03);
      asn(nn);
      if (it.section)
        putAddress(it.section, it.address);
      else
        out_.byte(0x00);
      break;
    }
    case 4:
      atn(itemName(it, it.name), type(), 0x04);
      break;
    case 9: {
      if (it.values[1] < 0) return;
      std::uint32_t nn;
      if (it.values[1] > 0) {
        if (it.companion >= 0 && !d.items[static_cast<std::size_t>(it.companion)].written)
          writeChild(d.items[static_cast<std::size_t>(it.companion)], functionStart, hasStart);
        nn = itemName(it, it.name);
      } else {
        nn = static_cast<std::uint32_t>(it.values[2]);
      }
      atn(nn, 0, 0x09);
      out_.number(relative);
      break;
    }
    case 10: {
      std::uint32_t nn = itemName(it, it.name);
      atn(nn, type(), it.values[1] != 0 ? 0x08 : 0x03);
      asn(nn);
      out_.number(static_cast<std::uint32_t>(it.values[2]));
      break;
    }
    default:
      return;
  }
  out_.flushRecord();
  it.written = true;
}

void ObjectWriter::writeModuleBlock(const std::string& moduleName) {
  DebugInfo& d = *a_.debug;
  beginBlock(0x03);
  out_.name(moduleName);
  out_.flushRecord();
  if (d.codeGenerator) {
    DebugItem record;
    std::uint32_t nn = itemName(record, std::string());
    out_.bytes({ieee::kAT, ieee::kATN});
    out_.number(nn);
    out_.bytes({0x00, 0x40, 0x32, 0x03});
    out_.bytes({ieee::kAS, ieee::kASN});
    out_.number(nn);
    out_.number(static_cast<std::uint32_t>(d.codeGeneratorValues[0]));
    out_.bytes({ieee::kAS, ieee::kASN});
    out_.number(nn);
    out_.byte(0x05);
    out_.bytes({ieee::kAS, ieee::kASN});
    out_.number(nn);
    out_.number(static_cast<std::uint32_t>(d.codeGeneratorValues[1]));
    out_.flushRecord();
  }
  const DebugIndex byName(d);
  for (int index : d.moduleItems) {
    DebugItem& it = d.items[static_cast<std::size_t>(index)];
    if (it.cls == 16) {
      std::uint32_t nn = itemName(it, it.name);
      out_.bytes({ieee::kAT, ieee::kATN});
      out_.number(nn);
      out_.bytes({0x00, 0x10, 0x04, 0x00, 0x80});
      out_.name(it.text);
      out_.flushRecord();
      continue;
    }
    if (it.cls < 4 || it.cls > 6 || it.typeNumber < 0 || it.values[0] < 0) continue;
    SymbolEntry* sym = assemblerSymbol(it.name);
    if (!sym) continue;
    bool linked = false;
    for (int k : byName.scopesNamed(it.name)) {
      ScopeEntry& scope = d.scopes[static_cast<std::size_t>(k)];
      if (byName.beginsFunction(scope) && byName.isProcedureType(it.typeNumber)) {
        scope.linkedItem = index;
        linked = true;
      }
    }
    if (linked) continue;
    std::uint32_t nn = itemName(it, it.name);
    int f = it.values[0] == 10 ? (it.values[1] == 1 ? 8 : 3) : it.values[0];
    out_.bytes({ieee::kAT, ieee::kATN});
    out_.number(nn);
    out_.number(static_cast<std::uint32_t>(d.typeIndexOf(it.typeNumber)));
    out_.number(static_cast<std::uint32_t>(f));
    if (it.values[0] == 3 || it.values[0] == 8 || it.values[0] == 10) {
      out_.bytes({ieee::kAS, ieee::kASN});
      out_.number(nn);
      std::uint32_t v =
          it.values[0] == 10 ? static_cast<std::uint32_t>(it.values[2]) : static_cast<std::uint32_t>(sym->value);
      if (sym->section && sym->kind != kSymExtern)
        putAddress(sym->section, v);
      else
        out_.number(v);
    }
    if (it.cls == 5) sym->describedStatic = true;
    out_.flushRecord();
  }
  std::vector<bool> opened;
  for (std::size_t i = 0; i < d.scopes.size(); ++i) {
    ScopeEntry& e = d.scopes[i];
    if (e.cls == 5) {
      // The function's body and its nested blocks (class 3 of the same
      // name) take the declarations made before them, each those of its
      // own scope level.
      for (int k : byName.scopesNamed(e.name)) {
        ScopeEntry& other = d.scopes[static_cast<std::size_t>(k)];
        if (other.cls != 1 && other.cls != 3) continue;
        other.linkedScope = static_cast<int>(i);
        if (other.frameSize == 0 && e.frameSize > 0) other.frameSize = e.frameSize;
      }
      continue;
    }
    if (e.cls == 2 || e.cls == 4 || e.cls == 8) {
      bool was = !opened.empty() && opened.back();
      if (!opened.empty()) opened.pop_back();
      if (!was) continue;
      out_.byte(ieee::kBE);
      SymbolEntry* sym = assemblerSymbol(e.name);
      const SectionEntry* sec = e.section ? e.section : sym ? sym->section : nullptr;
      std::uint32_t end = e.section ? e.address : sym ? static_cast<std::uint32_t>(sym->value) : 0;
      if (sec && end > 0)
        putAddress(sec, end - 1);
      else
        out_.byte(0x00);
      endBlock();
      out_.flushRecord();
      continue;
    }
    if (e.cls != 1 && e.cls != 3 && e.cls != 7) continue;
    const DebugItem* linked = e.linkedItem >= 0 ? &d.items[static_cast<std::size_t>(e.linkedItem)] : nullptr;
    SymbolEntry* sym = assemblerSymbol(e.name);
    std::uint8_t type = 0;
    bool procedure = e.procedureType >= 0;
    if (linked && (linked->cls == 4 || linked->values[0] == 8)) {
      if (procedure) type = 0x04;
    } else if (linked && (linked->cls == 5 || linked->values[0] == 3)) {
      if (procedure && ((sym && sym->kind == kSymLabel) || (e.name.empty() && !sym))) {
        type = 0x06;
        if (sym) sym->describedStatic = true;
      }
    } else if ((e.cls == 3 || e.cls == 7) && !(e.cls == 3 && !e.name.empty() && !sym)) {
      type = 0x06;
    }
    opened.push_back(type != 0);
    if (type == 0) continue;
    beginBlock(type);
    out_.name(e.name);
    out_.number(static_cast<std::uint32_t>(e.frameSize));
    out_.number(e.value2 < 2 && procedure ? static_cast<std::uint32_t>(d.typeIndexOf(e.procedureType)) : 0u);
    const SectionEntry* sec = e.section ? e.section : sym ? sym->section : nullptr;
    std::uint32_t start = e.section ? e.address : sym ? static_cast<std::uint32_t>(sym->value) : 0;
    bool hasStart = sec != nullptr;
    if (sec)
      putAddress(sec, start);
    else
      out_.byte(0x00);
    out_.flushRecord();
    std::vector<int> children;
    if (e.linkedScope >= 0) {
      const auto& more = d.scopes[static_cast<std::size_t>(e.linkedScope)].children;
      children.insert(children.end(), more.begin(), more.end());
    }
    children.insert(children.end(), e.children.begin(), e.children.end());
    for (int c : children) {
      DebugItem& it = d.items[static_cast<std::size_t>(c)];
      if (it.cls == 51) {
        writeChild(it, start, hasStart);
        continue;
      }
      // A parameter (frame or register, scope 0) belongs to the function's
      // body, the entry of scope 1: no block entry has scope 0.
      bool parameter = (it.values[0] == 1 || it.values[0] == 2) && it.values[2] == 0;
      bool qualifies = (it.cls >= 1 && it.cls <= 3) || parameter;
      bool matches = it.position == e.value2 || (it.position == -100 && e.value2 == 1) ||
                     (parameter && it.position == 0 && e.value2 == 1) || (it.values[0] > 8 && it.position != -100);
      if (!qualifies || !matches || it.written) continue;
      // The code generator declares a parameter only in its function's
      // procedure type: an undeclared one takes its type from there.
      if (parameter && it.typeNumber == 0) {
        if (const int t = byName.firstProcedure(e.name); t >= 0)
          for (const TypeMember& m : d.types[static_cast<std::size_t>(t)].members)
            if (m.name == it.name) it.typeNumber = m.value;
      }
      writeChild(it, start, hasStart);
    }
  }
  out_.byte(ieee::kBE);
  endBlock();
  out_.flushRecord();
}

void ObjectWriter::writeDebugPart() {
  std::string moduleName = a_.moduleNameSet ? a_.moduleName : a_.defaultModuleName;
  bool full = a_.settings.debug == 1;
  if (full && a_.debug) {
    bool labels = a_.moduleHasLabels;
    if (a_.debug->typeListPresent || labels) {
      beginBlock(0x01);
      out_.name(moduleName);
      out_.flushRecord();
      if (a_.debug->typeListPresent) writeTypeList();
      out_.byte(ieee::kBE);
      endBlock();
      out_.flushRecord();
    }
    if (a_.debug->scopeInfoPresent) {
      writeModuleBlock(moduleName);
    } else if (labels) {
      beginBlock(0x03);
      out_.name(moduleName);
      out_.flushRecord();
      for (SymbolEntry* s : a_.symbols.chainOrder()) {
        if (!isPublicLabel(s->kind) || !s->section) continue;
        writeLabel(s, 1);
      }
      out_.byte(ieee::kBE);
      endBlock();
      out_.flushRecord();
    }
    writeLineBlocks();
  }
  // The assembler-module block, with the local labels and EQU names when
  // debug information is asked for, and one block per section.
  beginBlock(0x0A);
  std::string source = a_.files.empty() ? std::string() : a_.files[0].name;
  if (a_.debugDirectivesSeen && a_.debug && !a_.debug->firstFileName.empty()) source = a_.debug->firstFileName;
  out_.name(source);
  out_.byte(0x00);
  out_.bytes({0x82, 0x01, 0x9C});
  out_.name(kVersion + 1);
  putDate();
  out_.flushRecord();
  if (a_.settings.debug > 0) {
    for (SymbolEntry* s : a_.symbols.chainOrder()) {
      bool local = s->kind == kSymLabel && !s->describedStatic && s->section;
      if (!local && s->kind != kSymEqu) continue;
      writeLabel(s, 0);
    }
  }
  for (const SectionEntry& s : a_.symbols.sections()) {
    if (s.attributes == 0) continue;
    beginBlock(0x0B);
    out_.byte(0x00);
    if (s.attributes & kSecCode)
      out_.byte(0x01);
    else if (s.attributes & kSecData)
      out_.byte(0x02);
    else if (s.attributes & kSecRomdata)
      out_.byte(0x03);
    out_.number(static_cast<std::uint32_t>(s.number));
    if (s.absolute()) {
      out_.number(s.start);
    } else {
      out_.byte(kVarR);
      out_.number(static_cast<std::uint32_t>(s.number));
    }
    out_.byte(ieee::kBE);
    out_.number(s.size);
    endBlock();
    out_.flushRecord();
  }
  out_.byte(ieee::kBE);
  endBlock();
  out_.flushRecord();
}

void ObjectWriter::patchBlockSizes() {
  // Each block's size runs from its head to the end of its closing record.
  for (const auto& [head, end] : sizes_) {
    std::string n;
    ieee::putLongNumber(n, end - head);
    out_.rewriteAt(head + 2, n);
  }
}

void ObjectWriter::writeModuleEnd() {
  if (locationPending_) writePendingLocation();
  if (out_.holdsRecord()) out_.flushRecord();
  parts_[6] = parts_[7] = out_.offset();
  out_.byte(ieee::kME);
  out_.flushRecord();
  out_.flushOutput();
  std::string pointers;
  for (int k = 0; k < 8; ++k) {
    pointers += static_cast<char>(ieee::kAS);
    pointers += static_cast<char>(ieee::kASW);
    pointers += static_cast<char>(k);
    ieee::putLongNumber(pointers, parts_[k]);
  }
  out_.rewriteAt(pointerArea_, pointers);
  char status = a_.errorCount > 0 ? 2 : a_.warningCount > 0 ? 1 : 0;
  out_.rewriteAt(statusPos_, std::string(1, status));
  patchBlockSizes();
}

// The data part.

void ObjectWriter::writePendingLocation() {
  if (out_.holdsRecord()) out_.flushRecord();
  const SectionEntry* s = a_.currentSection;
  if (s) {
    out_.bytes({ieee::kAS, ieee::kASP});
    out_.number(static_cast<std::uint32_t>(s->number));
    if (s->absolute()) {
      out_.number(s->location);
    } else {
      out_.byte(kVarR);
      out_.number(static_cast<std::uint32_t>(s->number));
      if (s->location != 0) {
        out_.number(s->location);
        out_.byte(kPlus);
      }
    }
    out_.flushRecord();
  }
  locationPending_ = false;
}

void ObjectWriter::beginSection(SectionEntry* s) {
  if (out_.holdsRecord()) out_.flushRecord();
  if (!dataStarted_) {
    dataStarted_ = true;
    parts_[5] = out_.offset();
  }
  out_.byte(ieee::kSB);
  out_.number(static_cast<std::uint32_t>(s->number));
  out_.flushRecord();
  locationPending_ = true;
}

void ObjectWriter::setLocation(std::uint32_t value) {
  (void)value;  // the current section's counter holds it
  writePendingLocation();
}

void ObjectWriter::skipLocation(std::uint32_t count) {
  if (locationPending_) writePendingLocation();
  if (out_.holdsRecord()) out_.flushRecord();
  const SectionEntry* s = a_.currentSection;
  if (!s) return;
  std::uint32_t to = s->location + count;
  out_.bytes({ieee::kAS, ieee::kASP});
  out_.number(static_cast<std::uint32_t>(s->number));
  if (s->absolute()) {
    out_.number(to);
  } else {
    out_.byte(kVarR);
    out_.number(static_cast<std::uint32_t>(s->number));
    out_.number(to);
    out_.byte(kPlus);
  }
  out_.flushRecord();
}

bool ObjectWriter::gapFillOn() const {
  const SectionEntry* s = a_.currentSection;
  if (!s) return false;
  unsigned mask = a_.settings.fill.mask;
  return ((s->attributes & kSecCode) && (mask & kFillCode)) || ((s->attributes & kSecData) && (mask & kFillData)) ||
         ((s->attributes & kSecRomdata) && (mask & kFillRomdata));
}

std::uint8_t ObjectWriter::fillByte() const {
  const FillSettings& f = a_.settings.fill;
  if (f.overrideByte >= 0) return static_cast<std::uint8_t>(f.overrideByte);
  const SectionEntry* s = a_.currentSection;
  if (s && (s->attributes & kSecData)) return f.data;
  if (s && (s->attributes & kSecCode)) return f.code;
  return f.romdata;
}

void ObjectWriter::writeFillBytes(std::uint32_t count) {
  if (count == 0) return;
  if (locationPending_) writePendingLocation();
  if (out_.holdsRecord()) out_.flushRecord();
  bool abs = a_.currentSection && a_.currentSection->absolute();
  std::uint8_t b = fillByte();
  a_.pendingFill = {true, a_.currentSection ? a_.currentSection->location : 0, count, b};
  if (count > 10) {
    out_.byte(ieee::kRE);
    out_.number(count);
    out_.bytes({abs ? ieee::kLD : ieee::kLR, 0x01, b});
    return;
  }
  out_.bytes({abs ? ieee::kLD : ieee::kLR, static_cast<std::uint8_t>(count)});
  out_.record().append(count, static_cast<char>(b));
}

void ObjectWriter::advanceLocation(std::uint32_t count, bool fill) {
  if (fill && gapFillOn()) writeFillBytes(count);
  skipLocation(count);
}

void ObjectWriter::alignLocation() {
  SectionEntry* s = a_.currentSection;
  if (!s || s->boundary <= 1 || s->location % s->boundary == 0) return;
  if (s->location >= 0xFFFFFF) {
    a_.reportError(229);
    s->location = 0;
    return;
  }
  std::uint32_t gap = s->boundary - s->location % s->boundary;
  advanceLocation(gap, true);
  s->location += gap;
}

void ObjectWriter::writeConstantBytes(const std::uint8_t* bytes, std::size_t n) {
  if (locationPending_) writePendingLocation();
  if (out_.holdsRecord()) out_.flushRecord();
  bool abs = a_.currentSection && a_.currentSection->absolute();
  std::uint8_t type = abs ? ieee::kLD : ieee::kLR;
  while (n > 0) {
    const std::size_t part = std::min<std::size_t>(n, 127);
    out_.putLoad(type, bytes, part);
    bytes += part;
    n -= part;
  }
}

void ObjectWriter::writeDataItem(const ExprNode* expr, const ExprValue& v, int size) {
  if (v.kind & (KIND_RELOC | KIND_LOC | KIND_LOCAL)) {
    std::string e = relocationExpression(expr, 0);
    if (locationPending_) writePendingLocation();
    if (out_.holdsRecord()) out_.flushRecord();
    out_.bytes({ieee::kLR, 0xBC});
    out_.record() += e;
    out_.number(static_cast<std::uint32_t>(size));
    out_.byte(0xBD);
    return;
  }
  std::uint32_t value = v.kind == KIND_ERROR ? 0 : static_cast<std::uint32_t>(v.value);
  std::uint8_t bytes[4] = {};
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  writeConstantBytes(bytes, static_cast<std::size_t>(size));
  if (size == 1) out_.flushRecord();
}

void ObjectWriter::writeFieldItem(const ExprNode* expr, std::uint8_t base, int range) {
  std::string e = relocationExpression(expr, 0);
  if (locationPending_) writePendingLocation();
  if (out_.holdsRecord()) out_.flushRecord();
  out_.bytes({ieee::kLR, 0xBC});
  out_.number(base);
  out_.record() += e;
  out_.number(0);
  out_.number(static_cast<std::uint32_t>(range));
  out_.bytes({0x04, 0xB9, 0xA5});
  out_.number(1);
  out_.byte(0xBD);
}

void ObjectWriter::writeRelativeItem(const ExprNode* target, int fieldOffset, int k, int size) {
  std::string e = relocationExpression(target, 0);
  if (locationPending_) writePendingLocation();
  if (out_.holdsRecord()) out_.flushRecord();
  out_.bytes({ieee::kLR, 0xBA});
  out_.record() += e;
  out_.byte(0xD0);
  out_.number(a_.currentSection ? static_cast<std::uint32_t>(a_.currentSection->number) : 0);
  if (fieldOffset != 0) {
    out_.number(static_cast<std::uint32_t>(fieldOffset));
    out_.byte(0xA6);
  }
  out_.byte(0xA6);
  out_.number(static_cast<std::uint32_t>(k));
  out_.byte(0xA6);
  out_.number(static_cast<std::uint32_t>(size));
  out_.byte(0xBB);
}

void ObjectWriter::writeFillUnit(const std::vector<std::uint8_t>& unit, const ExprNode* expr, const ExprValue* v,
                                 std::uint32_t total) {
  if (unit.empty()) return;
  if (locationPending_) writePendingLocation();
  if (out_.holdsRecord()) out_.flushRecord();
  std::uint32_t count = total / static_cast<std::uint32_t>(unit.size());
  if (count > 1) {
    out_.byte(ieee::kRE);
    out_.number(count);
    out_.flushRecord();
  }
  if (expr && v && (v->kind & (KIND_RELOC | KIND_LOC))) {
    out_.bytes({ieee::kLR, 0xBC});
    out_.record() += relocationExpression(expr, 0);
    out_.number(static_cast<std::uint32_t>(unit.size()));
    out_.byte(0xBD);
    return;
  }
  bool abs = a_.currentSection && a_.currentSection->absolute();
  out_.bytes({abs ? ieee::kLD : ieee::kLR, static_cast<std::uint8_t>(unit.size())});
  out_.record().append(reinterpret_cast<const char*>(unit.data()), unit.size());
}

// Relocation expressions.

std::string ObjectWriter::relocationExpression(const ExprNode* tree, int fieldOffset, RelocClass* cls) {
  std::string out;
  std::int32_t value = 0;
  RelocClass c = buildNode(tree, out, value, fieldOffset);
  if (c == RelocClass::kAbsolute) appendNumber(out, static_cast<std::uint32_t>(value));
  if (cls) *cls = c;
  return out;
}

RelocClass ObjectWriter::leafText(const ExprNode* n, std::string& out, std::int32_t& value, int fieldOffset) {
  value = 0;
  if (n->tag == ExprNode::kConstant) {
    value = n->floating ? floatToInteger(a_, n->pair) : n->value;
    return RelocClass::kAbsolute;
  }
  if (n->attribute == kAttrStartof || n->attribute == kAttrSizeof) {
    if (!n->section || !n->section->defined()) {
      if (!a_.lineErrorFlag) a_.reportError(232, n->section ? n->section->name : std::string());
      return RelocClass::kAbsolute;
    }
    out += static_cast<char>(n->attribute == kAttrStartof ? kVarL : kVarS);
    appendNumber(out, static_cast<std::uint32_t>(n->section->number));
    return RelocClass::kRelocatable;
  }
  const SymbolEntry* s = n->symbol;
  if (!s) return RelocClass::kAbsolute;
  if (n->attribute == kAttrBaseoff) {
    if (!s->section || s->section->attributes == 0) {
      if (!a_.lineErrorFlag) a_.reportError(226, s->name);
      return RelocClass::kAbsolute;
    }
    out += static_cast<char>(kVarR);
    appendNumber(out, static_cast<std::uint32_t>(s->section->number));
    return RelocClass::kRelocatable;
  }
  if (isLabel(s->kind) && s->section) {
    const SectionEntry* sec = s->section;
    if (sec->absolute()) {
      value = s->value;
      return sec == a_.currentSection ? RelocClass::kAbsolute : RelocClass::kLocation;
    }
    if (!s->describedStatic && isPublicLabel(s->kind)) {
      out += static_cast<char>(kVarI);
      appendNumber(out, static_cast<std::uint32_t>(s->index));
    } else if (!s->describedStatic && a_.settings.debug > 0 && s->nameIndex != 0) {
      out += static_cast<char>(kVarN);
      appendNumber(out, static_cast<std::uint32_t>(s->nameIndex));
    } else {
      out += static_cast<char>(kVarR);
      appendNumber(out, static_cast<std::uint32_t>(sec->number));
      appendNumber(out, static_cast<std::uint32_t>(s->value));
      out += static_cast<char>(kPlus);
    }
    return RelocClass::kRelocatable;
  }
  if (s->kind == kSymEqu || s->kind == kSymPublicEqu) {
    value = s->value;
    return RelocClass::kAbsolute;
  }
  if (s->kind == kSymExtern) {
    out += static_cast<char>(kVarX);
    appendNumber(out, static_cast<std::uint32_t>(s->index));
    return RelocClass::kRelocatable;
  }
  if (s->kind == kSymLocation) {
    const SectionEntry* sec = a_.currentSection;
    if (!sec || sec->absolute()) {
      value = sec ? static_cast<std::int32_t>(sec->location) : 0;
      return RelocClass::kAbsolute;
    }
    out += static_cast<char>(kVarP);
    appendNumber(out, static_cast<std::uint32_t>(sec->number));
    if (fieldOffset != 0) {
      appendNumber(out, static_cast<std::uint32_t>(fieldOffset));
      out += static_cast<char>(kMinus);
    }
    return RelocClass::kLocation;
  }
  return RelocClass::kAbsolute;
}

RelocClass ObjectWriter::buildNode(const ExprNode* n, std::string& out, std::int32_t& value, int fieldOffset) {
  value = 0;
  if (!n) return RelocClass::kAbsolute;
  if (n->tag != ExprNode::kOperator) return leafText(n, out, value, fieldOffset);
  auto operand = [&](const ExprNode* x, std::string& text, std::int32_t& v) {
    RelocClass c = buildNode(x, text, v, fieldOffset);
    if (c == RelocClass::kAbsolute) {
      text.clear();
      appendNumber(text, static_cast<std::uint32_t>(v));
    }
    return c;
  };
  std::string lt, rt;
  std::int32_t lv = 0, rv = 0;
  RelocClass lc = buildNode(n->left, lt, lv, fieldOffset);
  bool unary = n->op == kOpPlus || n->op == kOpNeg || n->op == kOpNot;
  if (unary) {
    if (lc == RelocClass::kAbsolute) {
      value = n->op == kOpNeg   ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(lv))
              : n->op == kOpNot ? ~lv
                                : lv;
      return lc;
    }
    if (n->op == kOpNot) {
      out += lt;
      out += static_cast<char>(kNot);
    } else {
      appendNumber(out, 0);
      out += lt;
      out += static_cast<char>(n->op == kOpNeg ? kMinus : kPlus);
    }
    return lc;
  }
  if (n->op == kOpShr || n->op == kOpShl || n->op == kOpField) {
    std::string xt;
    std::int32_t xv = 0;
    RelocClass xc = operand(n->left, xt, xv);
    std::int32_t count = 0;
    std::string ignored;
    buildNode(n->right, ignored, count, fieldOffset);
    if (xc == RelocClass::kAbsolute) {
      ExprValue folded = evalExpr(a_, n);
      value = folded.value;
      return RelocClass::kAbsolute;
    }
    if (n->op != kOpField && evalExpr(a_, n).kind == KIND_ERROR && !a_.lineErrorFlag) a_.reportError(204);
    std::int32_t k = count < 0 ? 0 : count > 32 ? 32 : count;
    if (n->op == kOpShr) {
      Statement none;
      OperandEncoder widths(a_, none, 8);
      int width = widths.valueWidth(n->left, 0);
      int w = width > 0 && width <= 8 ? 7 : width > 0 && width <= 16 ? 15 : 31;
      out += xt;
      appendNumber(out, static_cast<std::uint32_t>(k));
      appendNumber(out, static_cast<std::uint32_t>(w));
      out += static_cast<char>(kExt);
    } else if (n->op == kOpShl) {
      out += xt;
      appendNumber(out, 0);
      appendNumber(out, 0x1F);
      out += static_cast<char>(kExt);
      appendNumber(out, k == 32 ? 0 : (1u << k));
      out += static_cast<char>(kTimes);
    } else {
      std::uint32_t w = static_cast<std::uint32_t>(count);
      appendNumber(out, 0);
      out += xt;
      appendNumber(out, 0);
      appendNumber(out, w - 1);
      out += static_cast<char>(kExt);
      appendNumber(out, 0);
      appendNumber(out, w - 1);
      out += static_cast<char>(kIns);
      if (w < 32) {
        appendNumber(out, 0);
        appendNumber(out, 1u << w);
        out += static_cast<char>(0x04);
        out += static_cast<char>(0xB9);
      }
    }
    return xc;
  }
  RelocClass rc = buildNode(n->right, rt, rv, fieldOffset);
  if (lc == RelocClass::kAbsolute && rc == RelocClass::kAbsolute) {
    std::uint32_t l = static_cast<std::uint32_t>(lv), r = static_cast<std::uint32_t>(rv);
    switch (n->op) {
      case kOpAdd:
        value = static_cast<std::int32_t>(l + r);
        break;
      case kOpSub:
        value = static_cast<std::int32_t>(l - r);
        break;
      case kOpMul:
        value = static_cast<std::int32_t>(l * r);
        break;
      case kOpDiv:
        value = rv == 0 ? 0 : lv / rv;
        break;
      case kOpMod:
        value = rv == 0 ? 0 : lv % rv;
        break;
      case kOpAnd:
        value = lv & rv;
        break;
      case kOpOr:
        value = lv | rv;
        break;
      case kOpXor:
        value = lv ^ rv;
        break;
      default:
        value = 0;
    }
    return RelocClass::kAbsolute;
  }
  if (lc == RelocClass::kAbsolute) {
    lt.clear();
    appendNumber(lt, static_cast<std::uint32_t>(lv));
  }
  if (rc == RelocClass::kAbsolute) {
    rt.clear();
    appendNumber(rt, static_cast<std::uint32_t>(rv));
  }
  out += lt;
  out += rt;
  static const std::uint8_t kOps[] = {0, kPlus, kMinus, kTimes, kDivide, kMod, kAnd, kOr, kXor};
  if (n->op >= 1 && n->op <= 8) out += static_cast<char>(kOps[n->op]);
  return lc == RelocClass::kRelocatable || rc == RelocClass::kRelocatable ? RelocClass::kRelocatable
                                                                          : RelocClass::kLocation;
}

}  // namespace qrtrans
