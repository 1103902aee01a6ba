// The debug part of the output: per module nothing, a summary (a tool block
// and one section block per placed input section), or the module's own
// debug records read back from the carry file, renumbered and relocated.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "attrlayout.h"
#include "qrbind/layout.h"
#include "qrbind/modread.h"
#include "qrbind/relexpr.h"
#include "qrbind/run.h"
#include "qrbind/symtab.h"
#include "qrbind/writer.h"
#include "toolchain/ieee695.h"

namespace qrbind {

namespace {

constexpr std::uint16_t kCopyDebugPart = 5;
constexpr std::uint32_t kNoToolNumber = 103;

std::uint8_t sectionKind(const OutputSection& o) {
  if (o.typeFlags & kTypeP) return 1;
  if (o.typeFlags & kTypeD) return 2;
  if (o.typeFlags & kTypeR) return 3;
  return 0;
}

// BB 11 up to its start: size, empty name, section kind and index.
void sectionBlockHead(LinkRun& run, const OutputSection& o) {
  putByte(run, tc::ieee::kBB);
  putByte(run, 11);
  putBlockSize(run);
  putByte(run, 0);
  putByte(run, sectionKind(o));
  putNumber(run, o.sectionIndex);
}

const char* moduleFileName(const LinkModule* m) { return m && m->inputFile ? m->inputFile->name.c_str() : ""; }

void putVersionText(LinkRun& run) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u%c", static_cast<unsigned>(run.header.toolVersion),
                static_cast<unsigned>(run.header.toolRevision), tc::ieee::letterOf(run.header.toolLetter));
  putName(run, text);
}

void summary(LinkRun& run, LinkModule* m) {
  const Settings& set = run.settings;
  putByte(run, tc::ieee::kBB);
  putByte(run, 10);
  putBlockSize(run);
  putName(run, m->sourceName ? m->sourceName : (m->name ? m->name : ""));
  putName(run, moduleFileName(m));
  putNumber(run, run.header.toolNumber);
  putVersionText(run);
  const StartTime& t = run.startTime;
  for (int v : {t.year, t.month, t.day, t.hour, t.minute, t.second}) putNumber(run, static_cast<std::uint32_t>(v));
  for (InputSection* s = m->sections; s; s = s->next) {
    const OutputSection* o = s->outputSection;
    if (!o || o->type == kSectionDsect || o->type == kSectionNoload || s->size == 0 || !o->pieces) continue;
    sectionBlockHead(run, *o);
    if ((!(o->typeFlags & kTypeA) && !(o->placeFlags & kPlaceOrgByLast)) || set.fixedAddress)
      putSectionRelative(run, o->sectionIndex, s->address - o->orgAddress);
    else
      putNumber(run, s->address);
    putByte(run, tc::ieee::kBE);
    putNumber(run, s->size);
  }
  putByte(run, tc::ieee::kBE);
}

class DebugCopy {
 public:
  DebugCopy(LinkRun& run, LinkModule* m) : run_(run), r_(run.reader), m_(m), set_(run.settings) {}

  void copy() {
    if (std::fseek(run_.temps.carry.file, static_cast<long>(m_->debugCarryOffset), SEEK_SET) != 0)
      run_.reporter.fatal(24, "Temporary");
    r_.sourceMoved();
    r_.setOffset(m_->debugCarryOffset);
    r_.setInputName(moduleFileName(m_));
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

  // The line-number level and its table live through the whole debug part.
  static void resetRun() {
    level_ = 0;
    lastIndexByLevel_.assign(1, 0);
  }

 private:
  struct Open {
    std::uint8_t type;
    bool dropped;
  };

  [[noreturn]] void refuse() { run_.reporter.fatal(134, set_.outputName.c_str()); }

  bool inUnitBlock() const { return currentType_ >= 10; }

  std::uint32_t& lastIndex() {
    if (lastIndexByLevel_.size() <= level_) lastIndexByLevel_.resize(level_ + 1u, 0);
    return lastIndexByLevel_[level_];
  }

  std::uint32_t localIndex() { return local_ ? local_->outputIndex : lastIndex(); }

  void copyNumber() { putNumber(run_, r_.readNumber()); }

  const OutputSection* outputOfSection(const InputSection* s) const { return s ? s->outputSection : nullptr; }

  static bool placedByAddr(const OutputSection& o) {
    return (o.typeFlags & kTypeA) || (o.placeFlags & kPlaceAddrByLast);
  }

  // Starts of blocks 4 and 6 and line-number values.
  void addressForm(const TokenList& t) {
    if (t.count == 0) badObjectFormat(run_, moduleFileName(m_));
    const ExprToken& first = t.tokens[0];
    const bool sectionFirst =
        first.code == kTokenR || first.code == kTokenL || first.code == kTokenP || first.code == kTokenS;
    if (t.count == 1 && !sectionFirst) {
      putNumber(run_, first.value);
      return;
    }
    const OutputSection* o = sectionFirst ? outputOfSection(static_cast<const InputSection*>(first.record)) : nullptr;
    if (sectionFirst && !o) {
      putByte(run_, 0);
      return;
    }
    const std::uint32_t v = evaluateExpression(run_, 1, 0, t.tokens, t.count, m_);
    if (!o || (placedByAddr(*o) && !set_.fixedAddress)) {
      putNumber(run_, v);
    } else if (!placedByAddr(*o)) {
      putSectionRelative(run_, o->sectionIndex, v);
    } else {
      putSectionRelative(run_, o->sectionIndex, v - o->orgAddress);
    }
  }

  // The value of a symbol: section-relative where still relocatable or with
  // -GF, else the number.
  void symbolValueForm(std::uint32_t v, const InputSection* base, const OutputSection* o) {
    if (isSectionRelocatable(run_, base)) {
      putSectionRelative(run_, o->sectionIndex, v);
    } else if (set_.fixedAddress) {
      putSectionRelative(run_, o->sectionIndex, v - o->addrAddress);
    } else {
      putNumber(run_, v);
    }
  }

  // The module's own definition of the last name, as the value source.
  const PublicSymbol* publicOfLastName() const {
    for (const PublicSymbol* d = run_.symbols.definitionsFrom(lastName_.c_str()); d; d = d->nameChain) {
      if (d->module != m_ || !sameName(d->name, lastName_.c_str())) continue;
      const PublicSymbol* p = d->previousDefinition;
      if (!p) return d;
      if (!p->module && set_.relocatable) return d;
      return p;
    }
    return nullptr;
  }

  void blockBegin() {
    const std::uint8_t t = r_.readByte();
    r_.readNumber();  // the input's size
    if (t == 0 || (t >= 7 && t <= 9) || t > 11) refuse();
    if (t == 11) {
      blockSection();
      return;
    }
    open_.push_back(Open{t, false});
    currentType_ = t;
    putByte(run_, tc::ieee::kBB);
    putByte(run_, t);
    putBlockSize(run_);
    putName(run_, r_.readName());
    switch (t) {
      case 4:
      case 6: {
        copyNumber();
        copyNumber();
        readExpression(run_);
        const TokenList start = run_.reading.tokens;
        addressForm(start);
        if (t == 6) r_.readOptionalCountedString();
        break;
      }
      case 5:
        for (int i = 0; i < 6; ++i) {
          const std::uint8_t next = r_.readByte();
          r_.giveBack(next);
          if (next > 0xE0) break;
          copyNumber();
        }
        ++level_;
        lastIndex();
        break;
      case 10:
        unitFields();
        break;
      default:
        break;
    }
  }

  void unitFields() {
    std::optional<std::string_view> object = r_.readOptionalCountedString();
    if (!object) {
      putByte(run_, 0);
      putNumber(run_, kNoToolNumber);
      return;
    }
    if (!set_.relocatable)
      putByte(run_, 0);
    else if (object->empty())
      putName(run_, moduleFileName(m_));
    else
      putName(run_, *object);
    std::optional<std::uint32_t> tool = r_.readOptionalNumber();
    if (!tool) {
      putNumber(run_, kNoToolNumber);
      return;
    }
    putNumber(run_, *tool);
    std::optional<std::string_view> version = r_.readOptionalCountedString();
    if (!version) return;
    putName(run_, *version);
    for (int i = 0; i < 7; ++i) {
      std::optional<std::uint32_t> v = r_.readOptionalNumber();
      if (!v) break;
      putNumber(run_, *v);
    }
  }

  void blockSection() {
    r_.readByte();    // the empty name
    r_.readNumber();  // the section type
    const std::uint32_t k = r_.readNumber();
    readExpression(run_);
    const TokenList start = run_.reading.tokens;
    r_.readOptionalNumber();
    const InputSection* in = findSectionByIndex(m_, k);
    const OutputSection* o = outputOfSection(in);
    currentType_ = 11;
    if (!o || o->size == 0) {
      open_.push_back(Open{11, true});
      return;
    }
    open_.push_back(Open{11, false});
    sectionBlockHead(run_, *o);
    if (!placedByAddr(*o)) {
      std::uint32_t offset = in->address;
      if (start.count > 1) offset += start.tokens[1].value;
      putSectionRelative(run_, o->sectionIndex, offset);
    } else {
      const std::uint32_t v = evaluateExpression(run_, 0, 0, start.tokens, start.count, m_);
      if (set_.fixedAddress)
        putSectionRelative(run_, o->sectionIndex, v - o->orgAddress);
      else
        putNumber(run_, v);
    }
  }

  void blockEnd() {
    if (open_.empty()) badObjectFormat(run_, moduleFileName(m_));
    const Open b = open_.back();
    open_.pop_back();
    currentType_ = b.type;
    const bool endAddress = b.type == 4 || b.type == 6 || b.type == 11;
    if (b.dropped) {
      if (endAddress) skipExpression(run_);
      return;
    }
    putByte(run_, tc::ieee::kBE);
    if (endAddress) {
      readExpression(run_);
      const TokenList end = run_.reading.tokens;
      switch (classifyExpression(run_, end.tokens, end.count)) {
        case 1:
          emitExpression(run_, end.tokens, end.count);
          break;
        case 0:
          putNumber(run_, evaluateExpression(run_, 1, 0, end.tokens, end.count, m_));
          break;
        default:
          putByte(run_, 0);
      }
    } else if (b.type == 5 && level_ > 0) {
      --level_;
    }
  }

  void name() {
    OutputState& out = run_.output;
    if (out.nameCounter < 0xFF) out.nameCounter = 0xFF;
    const std::uint32_t i = r_.readNumber();
    lastName_ = std::string(r_.readName());
    local_ = nullptr;
    if (inUnitBlock()) {
      local_ = findLocalByIndex(run_, m_, i);
      if (local_) local_->outputIndex = out.nameCounter + 1;
    }
    putByte(run_, tc::ieee::kNN);
    putNumber(run_, ++out.nameCounter);
    putName(run_, lastName_);
    lastInputIndex_ = i;
    lastIndex() = out.nameCounter;
  }

  // Numbers and single bytes up to the next record.
  void copyItems() {
    for (;;) {
      std::uint8_t b;
      if (!r_.recordByte(0xE0, b)) return;
      if (r_.opensNumber(b)) {
        copyNumber();
      } else {
        putByte(run_, b);
      }
    }
  }

  void attribute() {
    r_.readByte();
    const std::uint32_t i = r_.readNumber();
    const std::uint32_t typeIndex = r_.readNumber();
    const std::uint32_t n = r_.readNumber();
    lastAttribute_ = static_cast<std::uint16_t>(n);
    putByte(run_, tc::ieee::kAT);
    putByte(run_, tc::ieee::kATN);
    if (n == 9 && i != lastInputIndex_)
      putNumber(run_, i);
    else if (inUnitBlock())
      putNumber(run_, localIndex());
    else
      putNumber(run_, lastIndex());
    putNumber(run_, typeIndex);
    putNumber(run_, n);
    const AttributeLayout layout = attributeLayout(n);
    if (!layout.known) refuse();
    for (int i = 0; i < layout.numbers; ++i) copyNumber();
    int present = 0;
    for (; present < layout.optional; ++present) {
      std::optional<std::uint32_t> v = r_.readOptionalNumber();
      if (!v) break;
      if (!layout.dropOptional) putNumber(run_, *v);
    }
    if (layout.nameAfterOptional && present == layout.optional) putName(run_, r_.readName());
    if (layout.toRecord) copyItems();
  }

  void assignment() {
    const std::uint8_t letter = r_.readByte();
    if (lastAttribute_ == 12 || lastAttribute_ == 16) {
      r_.readNumber();
      skipExpression(run_);
      return;
    }
    putByte(run_, tc::ieee::kAS);
    putByte(run_, letter);
    r_.readNumber();  // the input's index
    if (inUnitBlock()) {
      putNumber(run_, localIndex());
      skipExpression(run_);
      if (const PublicSymbol* q = publicOfLastName()) {
        publicValue(*q, true);
      } else if (local_) {
        const InputSection* base = local_->base.section();
        if (local_->base.kind == BaseKind::None)
          putNumber(run_, local_->value);
        else if (!base || !base->outputSection)
          putByte(run_, 0);
        else
          symbolValueForm(local_->value, base, base->outputSection);
      } else {
        putByte(run_, 0);
      }
      return;
    }
    switch (lastAttribute_) {
      case 3:
      case 7:
        putNumber(run_, lastIndex());
        sectionOffsetValue();
        break;
      case 62:
        putNumber(run_, lastIndex());
        copyNumber();
        break;
      case 64:
        putNumber(run_, lastIndex());
        copyItems();
        break;
      default:  // 8, an assembler module's public label (19), and every attribute without a value of its own
        putNumber(run_, lastIndex());
        if (const PublicSymbol* q = publicOfLastName()) {
          skipExpression(run_);
          publicValue(*q, false);
        } else {
          readExpression(run_);
          const TokenList value = run_.reading.tokens;
          addressForm(value);
        }
    }
  }

  void publicValue(const PublicSymbol& q, bool unplacedAsNumber) {
    if (!q.module) {
      putNumber(run_, q.value);
      return;
    }
    const InputSection* base = q.base.section();
    if (!q.outputSection) {
      if (unplacedAsNumber && q.base.kind == BaseKind::None)
        putNumber(run_, q.value);
      else
        putByte(run_, 0);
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
    if (next < 0xE0) {
      offset = r_.readNumber();
      r_.readByte();  // +
    }
    const InputSection* in = findSectionByIndex(m_, k);
    const OutputSection* o = outputOfSection(in);
    if (!o) {
      putByte(run_, 0);
    } else if (!placedByAddr(*o) || set_.fixedAddress) {
      putSectionRelative(run_, o->sectionIndex, in->address - o->orgAddress + offset);
    } else {
      putNumber(run_, in->address - o->orgAddress + o->addrAddress + offset);
    }
  }

  void type() {
    putByte(run_, tc::ieee::kTY);
    copyNumber();
    putByte(run_, r_.readByte());
    r_.readNumber();
    putNumber(run_, lastIndex());
    const std::uint8_t code = r_.readByte();
    putByte(run_, code < 0x80 ? code : static_cast<std::uint8_t>(code - 0x60));
    copyItems();
  }

  LinkRun& run_;
  LinkReader& r_;
  LinkModule* m_;
  const Settings& set_;
  std::vector<Open> open_;
  std::uint8_t currentType_ = 0;
  std::uint32_t lastInputIndex_ = 0xFFFFFFFFu;
  std::string lastName_;
  LocalName* local_ = nullptr;
  std::uint16_t lastAttribute_ = 0;
  static inline std::uint16_t level_ = 0;
  static inline std::vector<std::uint32_t> lastIndexByLevel_{0};
};

}  // namespace

void copyModuleDebug(LinkRun& run, LinkModule* module) {
  if (module == run.modules.first) DebugCopy::resetRun();
  if (run.settings.noDebug || run.settings.noDebugPart) return;
  if (module->debugCarryOffset == kNoOffset) return;
  if (!module->keepDebug) {
    run.output.pointerSet[4] = true;
    summary(run, module);
    return;
  }
  DebugCopy(run, module).copy();
}

}  // namespace qrbind
