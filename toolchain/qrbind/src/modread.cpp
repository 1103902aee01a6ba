#include "qrbind/modread.h"

#include <cstring>
#include <string>
#include <string_view>

#include "debugread.h"
#include "inplace.h"
#include "qrbind/files.h"
#include "qrbind/layout.h"
#include "qrbind/library.h"
#include "qrbind/relexpr.h"
#include "qrbind/run.h"
#include "toolchain/ieee695.h"

namespace qrbind {

namespace {

constexpr std::uint16_t kCodeAS = 0xE2;
constexpr std::uint16_t kCodeAT = 0xF1;
constexpr std::uint16_t kCodeST = 0xE6;
constexpr std::uint16_t kCodeSA = 0xE7;
constexpr std::uint16_t kPartDebug = 5;

const char* fileName(LinkRun& run) { return run.reading.input ? run.reading.input->name.c_str() : ""; }
const char* nameOf(const InputSection* s) { return s && s->name ? s->name : ""; }

bool isQuor(LinkRun& run) { return run.processor.isQuor(); }

// The text after the last folder separator or drive colon.
const char* fileNamePart(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  return path.c_str() + (cut == std::string::npos ? 0 : cut + 1);
}

class ModuleReader {
 public:
  explicit ModuleReader(LinkRun& run) : run_(run), r_(run.reader), st_(run.reading), m_(run.reading.m) {}

  void read() {
    m_ = ModuleState{};
    r_.startModule();
    r_.setInputName(fileName(run_));
    const bool inPlace = !run_.generalWays;
    for (;;) {
      if (inPlace && m_.part == kPartDebug)
        while (inPlaceRecord()) {
        }
      m_.recordStart = r_.offset();
      const std::uint8_t code = r_.readByte();
      std::uint16_t previous = code;
      switch (code) {
        case tc::ieee::kMB:
          moduleBegin();
          break;
        case tc::ieee::kME:
          moduleEnd();
          r_.flushCopy();
          return;
        case tc::ieee::kAS:
          assignment();
          break;
        case tc::ieee::kLR:
          loadWithRelocation();
          break;
        case tc::ieee::kSB:
          if (!r_.copying() && m_.recordStart == m_.partOffset[5]) {
            requireNothingHeld();
            r_.beginCopy(code);
          }
          sectionBegin();
          break;
        case tc::ieee::kST:
          sectionType();
          break;
        case tc::ieee::kSA:
          sectionAlignment();
          break;
        case tc::ieee::kNI:
          publicName();
          break;
        case tc::ieee::kNX:
          externalName();
          break;
        case tc::ieee::kAD:
          addressDescriptor();
          break;
        case tc::ieee::kLD:
          loadData();
          break;
        case tc::ieee::kNN:
          nameRecord();
          break;
        case tc::ieee::kAT:
          attribute();
          break;
        case tc::ieee::kTY:
          readTypeRecord(run_);
          break;
        case 0xF3:  // a record without content
          break;
        case tc::ieee::kWX:
          externalSize();
          break;
        case tc::ieee::kRE:
          repeat();
          break;
        case tc::ieee::kBB:
          if (!r_.copying() && m_.recordStart == m_.partOffset[4]) {
            requireNothingHeld();
            r_.setCopying(true);
          }
          readBlockBegin(run_);
          break;
        case tc::ieee::kBE:
          readBlockEnd(run_);
          break;
        default:  // IR, CO, CS and unknown codes
          bad();
      }
      m_.previous = previous;
    }
  }

 private:
  [[noreturn]] void bad() { badObjectFormat(run_); }

  // The in-place way: one debug record read from the reader's window and
  // handed over, where it is a debug name, an attribute of the common
  // numbers or an assignment whose value is passed over, whole in the
  // window in the forms InPlaceBytes takes, and one the general way takes
  // as well (its checks are made before anything is kept); false, nothing
  // taken, for any other.
  bool inPlaceRecord() {
    const std::uint8_t* end = nullptr;
    const std::uint8_t* const start = r_.inPlace(end);
    if (!start || start == end) return false;
    InPlaceBytes in{start, end};
    std::uint8_t code = 0;
    in.byte(code);
    switch (code) {
      case tc::ieee::kNN: {
        std::uint32_t index;
        std::string_view name;
        if (!in.number(index) || !in.name(name) || !m_.block || !m_.module) return false;
        take(start, in, code);
        st_.lastNameIndex = index;
        enterDebugName(run_, name);
        return true;
      }
      case tc::ieee::kAT:
        return inPlaceAttribute(start, in);
      case tc::ieee::kAS: {
        std::uint8_t letter;
        if (!in.byte(letter) || letter != tc::ieee::kASN || !in.number()) return false;
        const DebugBlock* b = m_.block;
        // The values kept for names (the general way reads them).
        if (b && (b->type >= 10 || (run_.settings.map.blocks && (b->type == 3 || b->type == 4)))) return false;
        if (!in.plainValue()) return false;
        take(start, in, code);
        return true;
      }
      default:
        return false;
    }
  }

  bool inPlaceAttribute(const std::uint8_t* start, InPlaceBytes& in) {
    std::uint8_t letter;
    std::uint32_t n1 = 0, n2 = 0, n3 = 0;
    if (!in.byte(letter) || letter != tc::ieee::kATN || !in.number(n1) || !in.number(n2) || !in.number(n3))
      return false;
    const std::uint16_t prev = m_.previous;
    if (!(n1 < 255 && n3 == 9) && prev != tc::ieee::kNN && prev != kCodeAT && prev != kCodeAS && prev != tc::ieee::kBE)
      return false;
    int got = 0;
    bool forget = false;
    switch (n3) {
      case 1:
      case 2:
      case 9:
        if (!in.number()) return false;
        break;
      case 3:
      case 4:
      case 5:
      case 8:
        break;
      case 7:
        if (!in.number() || !in.number() || !in.optionalNumbers(2, got)) return false;
        break;
      case 10:
        if (!in.number() || !in.optionalNumbers(1, got)) return false;
        break;
      case 12:
        if (!in.number() || !in.number() || !in.optionalNumbers(3, got)) return false;
        break;
      case 16: {
        std::string_view text;
        if (!in.number() || !in.optionalNumbers(2, got) || (got == 2 && !in.name(text))) return false;
        break;
      }
      case 19: {
        if (!localNameAttributeTaken(run_, n1, n2)) return false;
        std::uint8_t next;
        if (!in.peek(next)) return false;
        if (next < 0xE0) {
          std::uint32_t o = 0;
          if (!in.number()) return false;
          if (in.p == in.end) return false;
          if (*in.p <= 0x8F) {
            if (!in.number(o) || !in.optionalNumbers(1, got)) return false;
            forget = o == 1;
          }
        }
        break;
      }
      case 62: {
        std::uint32_t a, b;
        if (n1 != st_.lastNameIndex || n2 != 0 || !in.number(a) || !in.number(b) || a != 51 || b != 2) return false;
        break;
      }
      default:
        return false;
    }
    take(start, in, kCodeAT);
    if (n3 == 3) markLocalAttribute(run_, n1);
    if (forget) forgetLocalName(run_);
    return true;
  }

  // The record from start to the bytes read is handed to the reader.
  void take(const std::uint8_t* start, const InPlaceBytes& in, std::uint8_t code) {
    m_.recordStart = r_.offset();
    r_.tookInPlace(static_cast<std::size_t>(in.p - start));
    m_.previous = code;
  }

  // Bytes held back when copying starts would be missing from the carry
  // file.
  void requireNothingHeld() {
    if (r_.givenBackCount() != 0) bad();
  }

  void skipBytes(std::uint32_t n) { r_.readBytes(nullptr, n); }

  // Header records.

  void moduleBegin() {
    if (m_.part != kPartNone) bad();
    std::string processor(r_.readName());
    if (processor.empty()) bad();
    if (checkProcessor(run_, processor, fileName(run_)) != 1) bad();
    if (run_.processor.index != kProcessorVorn) {
      if (run_.settings.map.blocks) run_.reporter.fatal(106);
      if (run_.settings.picCheck) run_.reporter.fatal(110, "-picVorn");
    }
    std::string_view name = r_.readName();
    if (name.empty()) bad();

    LinkModule* mod = run_.pools.arenaRecord<LinkModule>();
    mod->name = run_.pools.copyName(name);
    mod->debugCarryOffset = kNoOffset;
    mod->inputFile = st_.input;
    run_.modules.append(mod);
    if (st_.mode == ReaderMode::ObjectPass && st_.input) st_.input->module = mod;
    if (st_.mode == ReaderMode::LibraryMember && st_.member) st_.member->module = mod;

    const Settings& set = run_.settings;
    if (set.debugModules) {
      const char* own = st_.input ? fileNamePart(st_.input->name) : "";
      for (const std::string& n : set.debugModuleNames)
        if (std::strncmp(fileNamePart(n), own, kNameCompareLimit) == 0) mod->keepDebug = 1;
    } else if (set.debugAll) {
      mod->keepDebug = 1;
    }
    m_.module = mod;
    m_.flags = kSeenMB;
    m_.part = 0;
  }

  void sameAsBefore(std::uint32_t value, bool& set, std::uint16_t& kept) {
    if (set && kept != static_cast<std::uint16_t>(value)) bad();
    set = true;
    kept = static_cast<std::uint16_t>(value);
  }

  void addressDescriptor() {
    if (m_.part != 0) bad();
    sameAsBefore(r_.readNumber(), st_.bitsPerMauSet, st_.bitsPerMau);
    sameAsBefore(r_.readNumber(), st_.mausPerAddressSet, st_.mausPerAddress);
    run_.header.bitsPerMau = st_.bitsPerMau;
    run_.header.mausPerAddress = st_.mausPerAddress;
    const std::uint8_t order = r_.readByte();
    if (order == tc::ieee::letter('L') || order == tc::ieee::letter('M')) {
      sameAsBefore(order, st_.byteOrderSet, st_.byteOrder);
      run_.header.byteOrder = order;
    } else {
      r_.giveBack(order);
    }
    m_.flags |= kSeenAD;
  }

  void assignment() {
    const std::uint8_t letter = r_.readByte();
    switch (letter) {
      case tc::ieee::kASW:
        partPointer();
        break;
      case tc::ieee::kASS:
        sectionSize();
        break;
      case tc::ieee::kASL:
        sectionAddress();
        break;
      case tc::ieee::kASI:
        publicValue();
        break;
      case tc::ieee::kASN:
        readNameValue(run_);
        break;
      case tc::ieee::kASP:
        loadAddress();
        break;
      case tc::ieee::kASG:
        startAddress();
        break;
      default:
        bad();
    }
  }

  void partPointer() {
    if (m_.part != 0) bad();
    const std::uint32_t n = r_.readNumber();
    const std::uint32_t offset = r_.readNumber();
    if (n > 7) bad();
    for (std::uint32_t k = 0; k < n; ++k)
      if (m_.partOffset[k] == kNoOffset) bad();
    if (m_.partOffset[n] != kNoOffset) bad();
    m_.partOffset[n] = offset;
    m_.flags |= kSeenASW;
  }

  void sectionSize() {
    if ((m_.previous != kCodeST && m_.previous != kCodeSA) || !m_.section) bad();
    const std::uint32_t index = r_.readNumber();
    const std::uint32_t size = r_.readNumber();
    if (index != m_.section->index) bad();
    m_.section->size = size;
  }

  void sectionAddress() {
    if (m_.previous != kCodeAS || !m_.section) bad();
    const std::uint32_t index = r_.readNumber();
    const std::uint32_t address = r_.readNumber();
    if (index != m_.section->index) run_.reporter.fatal(133, nameOf(m_.section), fileName(run_));
    m_.section->address = address;
  }

  void publicValue() {
    const std::uint32_t index = r_.readNumber();
    readExpression(run_);
    PublicSymbol* p = m_.publicSymbol;
    if (!p) bad();
    if (p->index != index) run_.reporter.fatal(122, nameOf(m_.section), fileName(run_));
    if (p->base.kind != BaseKind::None) run_.reporter.fatal(124, p->name, fileName(run_));
    takeExpressionValue(run_, p->base, p->value, &p->valuePending);
  }

  void loadAddress() {
    const std::uint32_t index = r_.readNumber();
    skipExpression(run_);
    if (!m_.dataSection) bad();
    if (index != m_.dataSection->index) run_.reporter.fatal(133, nameOf(m_.dataSection), fileName(run_));
  }

  void startAddress() {
    if (m_.part != 7) {
      if (m_.part < 3 || m_.part > 6) run_.reporter.fatal(132, nameOf(m_.section), fileName(run_));
      if (m_.recordStart != m_.partOffset[6]) bad();
      m_.part = 7;
    }
    r_.readByte();
    readExpression(run_);
    if (st_.tokens.count == 0) bad();  // a start address needs a value
    r_.readByte();
    if (st_.startTokens.count == 0) {
      keepStartExpression(run_);
      m_.flags |= kSeenASG;
    } else {
      run_.reporter.report(kWarning, 512);
    }
  }

  // Environment records.

  void nameRecord() {
    st_.lastNameIndex = r_.readNumber();
    switch (m_.part) {
      case 0:
      case 1:
        if (m_.recordStart != m_.partOffset[m_.part]) bad();
        r_.readByte();  // the empty name
        ++m_.part;
        break;
      case 5:
        readDebugName(run_);
        break;
      default:
        bad();
    }
  }

  void attribute() {
    const std::uint8_t letter = r_.readByte();
    if (letter == tc::ieee::kATI)
      publicAttribute();
    else if (letter == tc::ieee::kATN)
      readAttributeRecord(run_, 2);
    else if (letter == tc::ieee::kATX)
      externalAttribute();
    else
      bad();
  }

  void publicAttribute() {
    r_.readNumber();
    const std::uint8_t c = r_.readByte();
    PublicSymbol* p = m_.publicSymbol;
    if (!p) bad();
    p->attributeClass = c;
    if (!isQuor(run_)) {
      if (c != 3 && c != 5 && c != 7 && c != 15) bad();
      const PublicSymbol* earlier = p->previousDefinition;
      if (earlier && earlier->module && earlier->attributeClass != c)
        run_.reporter.report(kWarning, 504, p->name, fileName(run_));
    }
    r_.readByte();
    const std::uint8_t next = r_.readByte();
    r_.giveBack(next);
    if (next < 0xE0) p->attributeValue = r_.readNumber();
  }

  void externalAttribute() {
    const std::uint32_t index = r_.readNumber();
    ExternalSymbol* e = m_.external;
    if (!e || e->index != index) bad();
    const std::uint32_t c = r_.readNumber();
    std::optional<std::uint32_t> first = r_.readOptionalNumber();
    std::optional<std::uint32_t> second;
    if (first) second = r_.readOptionalNumber();
    if (isQuor(run_)) return;
    if (c != 15) bad();
    e->attributeClass = static_cast<std::uint16_t>(c);
    if (!second) return;
    switch (*second) {
      case 0:
        e->sizeClass = run_.processor.row ? run_.processor.row->data.defaultClass : 0;
        break;
      case 1:
        e->sizeClass = kSizeM;
        break;
      case 2:
        e->sizeClass = kSizeS;
        break;
      default:
        bad();
    }
  }

  void externalSize() {
    r_.readNumber();
    std::optional<std::uint32_t> size = r_.readOptionalNumber();
    ExternalSymbol* e = m_.external;
    if (!e) bad();
    if (!size) return;
    e->commonSize = *size;
    if (!isQuor(run_)) e->kind = kRefCommon;
  }

  // Section records.

  static std::uint8_t width(const KindWidths& w, std::uint16_t sizeClass) {
    return sizeClass == kSizeS ? w.s : sizeClass == kSizeM ? w.m : sizeClass == kSizeL ? w.l : 0;
  }

  void sectionType() {
    if (m_.part == 2) {
      if (m_.recordStart != m_.partOffset[2]) bad();
      m_.part = 3;
    } else if (m_.part != 3) {
      bad();
    }
    const std::uint32_t index = r_.readNumber();
    if (findSectionByIndex(m_.module, index)) run_.reporter.fatal(140, fileName(run_));
    InputSection* s = run_.pools.newSection();
    s->index = index;
    s->module = m_.module;
    s->name = "";
    if (m_.lastSection)
      m_.lastSection->next = s;
    else
      m_.module->sections = s;
    m_.lastSection = s;
    m_.section = s;

    const bool quor = isQuor(run_);
    std::uint16_t f = 0, size = 0;
    for (;;) {
      const std::uint8_t b = r_.readByte();
      if (!tc::ieee::isLetter(b)) {
        r_.giveBack(b);
        break;
      }
      switch (tc::ieee::letterOf(b)) {
        case 'A':
          if (f & kTypeC) bad();
          f |= kTypeA;
          break;
        case 'C':
          if (f & kTypeA) bad();
          f |= kTypeC;
          break;
        case 'D':
          if (f & (kTypeR | kTypeP)) bad();
          f |= kTypeD;
          break;
        case 'E':
          if (f & (kTypeR | kTypeP)) bad();
          f |= kTypeE;
          break;
        case 'M':
          if (f & (kTypeR | kTypeP)) bad();
          f |= kTypeM;
          break;
        case 'P':
          if (f & (kTypeD | kTypeR)) bad();
          f |= kTypeP;
          break;
        case 'R':
          if (f & (kTypeD | kTypeP)) bad();
          f |= kTypeR;
          break;
        case 'S':
          f |= (f & (kTypeC | kTypeS)) ? kTypeS2 : kTypeS;
          break;
        case 'Y':
          if (quor || size == kSizeS || size == kSizeL) bad();
          size = kSizeM;
          break;
        case 'Z':
          if (quor || size == kSizeM || size == kSizeL) bad();
          size = kSizeS;
          break;
        default:
          bad();
      }
    }
    if (!(f & (kTypeA | kTypeC | kTypeM | kTypeE))) bad();
    if ((f & kTypeS) && !(f & kTypeA)) bad();
    if (!(f & (kTypeD | kTypeR | kTypeP)) && !(f & (kTypeS2 | kTypeE | kTypeM))) {
      if (!(f & kTypeA)) bad();
      f |= kTypeD;
    }
    if (!quor) {
      const ProcessorRow* row = run_.processor.row;
      if (!row) bad();
      if (size == 0) size = row->data.defaultClass;
      if ((f & kTypeD) && width(row->data, size) == 0) bad();
      if ((f & kTypeP) && width(row->code, size) == 0) bad();
      if ((f & kTypeR) && width(row->romdata, size) == 0) bad();
    }
    s->typeFlags = f;
    s->sizeClass = size;

    std::string name;
    if (r_.readLongName(name)) s->name = run_.pools.copyName(name);
    if (f & kTypeA) {
      for (InputSection* o = run_.symbols.sections[sectionNameHash(s->name)]; o; o = o->nameChain)
        if ((o->typeFlags & kTypeA) && sameName(o->name, s->name)) run_.reporter.report(kError, 219, s->name);
    }
    run_.symbols.enterSection(s);
    if (quor && (f & kTypeP)) s->alignment = 2;
    if (f & kTypeA) s->alignment = 1;
  }

  void sectionAlignment() {
    InputSection* s = m_.section;
    if (m_.previous != kCodeST || !s) bad();
    if (s->typeFlags & kTypeA) run_.reporter.fatal(123, nameOf(s), fileName(run_));
    if (r_.readNumber() != s->index) bad();
    const std::uint32_t a = r_.readNumber();
    if (a == 0 || (a > 2 && a % 4 != 0)) badObjectFormat(run_, nameOf(s));
    s->alignment = a;
  }

  // External-part records.

  void enterExternalPart(bool fromSections) {
    if (fromSections ? m_.part < 4 : m_.part == 3) {
      if (m_.recordStart != m_.partOffset[3]) bad();
      m_.part = 4;
    } else if (m_.part != 4) {
      bad();
    }
  }

  void publicName() {
    enterExternalPart(true);
    const std::uint32_t index = r_.readNumber();
    std::string name;
    if (!r_.readLongName(name)) bad();  // a public needs a name
    if (findPublicByIndex(run_, m_.module, index)) bad();

    const Settings& set = run_.settings;
    PublicSymbol* found = run_.symbols.findDefinition(name.c_str());
    if (found && !set.multipleDefinitions) {
      if (found->module) {
        reportMultiple(found, name);
      } else if (set.relocatable) {
        PublicSymbol* next = found->nameChain;
        if (next && next->module && sameName(next->name, name.c_str())) {
          reportMultiple(next, name);
          found = next;
        }
      } else {
        run_.reporter.report(kWarning, 501, name.c_str(), fileName(run_));
        run_.reporter.report(kWarning, 516, name.c_str());
      }
    }

    PublicSymbol* p = run_.pools.newPublic();
    p->name = run_.pools.copyName(name);
    p->index = index;
    p->module = m_.module;
    p->valuePending = 1;
    if (m_.lastPublic)
      m_.lastPublic->next = p;
    else
      m_.module->publics = p;
    m_.lastPublic = p;
    m_.publicSymbol = p;
    run_.symbols.enterDefinitionAfter(p, found);
    if (st_.mode == ReaderMode::LibraryMember) noteMemberDefinition(run_, p);
    enterPublicByIndex(st_, p);
  }

  void reportMultiple(const PublicSymbol* earlier, const std::string& name) {
    run_.reporter.report(kError, 207, name.c_str(), fileName(run_));
    const InputFile* f = earlier->module->inputFile;
    run_.reporter.report(kWarning, 515, f ? f->name.c_str() : "", name.c_str());
  }

  void externalName() {
    enterExternalPart(false);
    const std::uint32_t index = r_.readNumber();
    std::string name(r_.readName());
    if (name.empty()) bad();
    if (findExternalByIndex(run_, m_.module, index)) bad();
    ExternalSymbol* same = run_.symbols.findReference(name.c_str());
    ExternalSymbol* e = run_.pools.newExternal();
    e->name = same ? same->name : run_.pools.copyName(name);
    e->index = index;
    e->module = m_.module;
    if (m_.lastExternal)
      m_.lastExternal->next = e;
    else
      m_.module->externals = e;
    m_.lastExternal = e;
    m_.external = e;
    ++run_.symbols.referencesMade;
    run_.symbols.enterReference(e);
    enterExternalByIndex(st_, e);
  }

  // Data-part records: only where each one ends matters here.

  void sectionBegin() {
    if (m_.part != 6) {
      if (m_.part < 3 || m_.part > 5 || m_.recordStart != m_.partOffset[5]) bad();
      m_.part = 6;
    }
    InputSection* s = findSectionByIndex(m_.module, r_.readNumber());
    if (!s) bad();
    m_.dataSection = s;
    // Every byte of the record so far is in the carry file.
    LoadChunk* chunk = run_.pools.arenaRecord<LoadChunk>();
    chunk->carryOffset = r_.carry().length() - (r_.offset() - m_.recordStart);
    LoadChunk** tail = &s->loadChunks;
    while (*tail) tail = &(*tail)->next;
    *tail = chunk;
  }

  void loadData() {
    if (m_.part != 6) bad();
    skipBytes(r_.readNumber());
    m_.repeat = 1;
  }

  void repeat() {
    if (m_.part != 6) bad();
    m_.repeat = r_.readNumber();
  }

  void loadWithRelocation() {
    for (;;) {
      std::uint8_t b;
      if (!r_.recordByte(0xC0, b)) break;
      if (r_.opensNumber(b)) {  // a literal run
        skipBytes(r_.readNumber());
        continue;
      }
      if (b < 0xBA) bad();
      skipExpression(run_);
      std::uint8_t close = r_.readByte();
      if (r_.opensNumber(close)) {  // the field size
        r_.readNumber();
        close = r_.readByte();
      }
      if (close != b + 1) bad();
    }
    m_.repeat = 1;
  }

  // Trailer.

  void moduleEnd() {
    if (m_.part != 7) {
      if (m_.recordStart != m_.partOffset[6]) bad();
      m_.part = 7;
    }
    if (m_.recordStart != m_.partOffset[7]) bad();
    if (m_.module && m_.module->debugCarryOffset == kNoOffset && m_.module->keepDebug == 1)
      run_.reporter.report(kWarning, 522, fileName(run_));
    m_.flags |= kSeenME;
    if ((m_.flags & 0x0F) != 0x0F) run_.reporter.fatal(140, fileName(run_));
  }

  LinkRun& run_;
  LinkReader& r_;
  ReadingState& st_;
  ModuleState& m_;
};

// Sets a flag when the reader leaves its source, however it leaves.
struct SourceScope {
  SourceScope(LinkRun& run, std::FILE* f, std::uint64_t size) : run_(run) {
    run_.readingStream = f;
    if (run_.generalWays) {
      run_.moduleSource.reopen(f);
      run_.reader.setSource(&run_.moduleSource);
    } else {
      run_.moduleFile.reopen(f, size);
      run_.reader.setSource(&run_.moduleFile);
    }
  }
  ~SourceScope() {
    run_.reader.setSource(nullptr);
    run_.moduleSource.reopen(nullptr);
    run_.moduleFile.reopen(nullptr, 0);
    if (run_.readingStream) {
      std::fclose(run_.readingStream);
      run_.readingStream = nullptr;
    }
  }
  SourceScope(const SourceScope&) = delete;
  SourceScope& operator=(const SourceScope&) = delete;
  LinkRun& run_;
};

void adjustMemoryAreas(LinkRun& run) {
  if (!run.processor.isQuor()) {
    for (MemoryArea* a = run.layout.areas; a; a = a->next)
      if (a->kind == kAreaNamed && !(a->attributes & kAreaAccessBits)) a->attributes |= kAreaAccessBits;
    return;
  }
  for (MemoryArea* a = run.layout.areas; a; a = a->next) {
    a->kind = kAreaNamed;
    a->baseName = a->fullName;
    if (!(a->attributes & kAreaAccessBits)) a->attributes = kAreaAccessBits;
  }
  for (MemoryArea* a = run.layout.areas; a && a->next; a = a->next)
    if (a->end >= a->next->origin) run.reporter.fatal(168, a->fullName, a->next->fullName);
  for (SectionStatement* s = run.layout.sections.first; s; s = s->next)
    if (s->kind == kStatementItem && s->section->ownerText) s->section->ownerBase = s->section->ownerText;
}

}  // namespace

void badObjectFormat(LinkRun& run, const char* name) {
  run.reporter.position = run.reader.offset();
  run.reporter.fatal(120, name ? name : fileName(run));
}

unsigned indexChain(const LinkModule* module, std::uint32_t index) {
  std::uint32_t h = 0;
  const char* name = module && module->name ? module->name : "";
  for (unsigned i = 0; i < 8 && name[i]; ++i)
    h = h * 4u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(name[i])));
  return (h + index) % kIndexChains;
}

void enterPublicByIndex(ReadingState& st, PublicSymbol* p) {
  if (st.indexMaps) {
    st.publicsMap.put(p->module, p->index, p);
    return;
  }
  PublicSymbol*& head = st.publicsByIndex[indexChain(p->module, p->index)];
  p->indexChain = head;
  head = p;
}

void enterExternalByIndex(ReadingState& st, ExternalSymbol* e) {
  if (st.indexMaps) {
    st.externalsMap.put(e->module, e->index, e);
    return;
  }
  ExternalSymbol*& head = st.externalsByIndex[indexChain(e->module, e->index)];
  e->indexChain = head;
  head = e;
}

void enterLocalByIndex(ReadingState& st, LocalName* n) {
  if (st.indexMaps) {
    st.localsMap.put(n->module, n->index, n);
    return;
  }
  LocalName*& head = st.localsByIndex[indexChain(n->module, n->index)];
  n->indexChain = head;
  head = n;
}

PublicSymbol* findPublicByIndex(LinkRun& run, const LinkModule* module, std::uint32_t index) {
  if (!module) return nullptr;
  if (run.reading.indexMaps) return run.reading.publicsMap.find(module, index);
  for (PublicSymbol* p = run.reading.publicsByIndex[indexChain(module, index)]; p; p = p->indexChain)
    if (p->module == module && p->index == index) return p;
  return nullptr;
}

ExternalSymbol* findExternalByIndex(LinkRun& run, const LinkModule* module, std::uint32_t index) {
  if (!module) return nullptr;
  if (run.reading.indexMaps) return run.reading.externalsMap.find(module, index);
  for (ExternalSymbol* e = run.reading.externalsByIndex[indexChain(module, index)]; e; e = e->indexChain)
    if (e->module == module && e->index == index) return e;
  return nullptr;
}

LocalName* findLocalByIndex(LinkRun& run, const LinkModule* module, std::uint32_t index) {
  if (!module) return nullptr;
  if (run.reading.indexMaps) return run.reading.localsMap.find(module, index);
  for (LocalName* l = run.reading.localsByIndex[indexChain(module, index)]; l; l = l->indexChain)
    if (l->module == module && l->index == index) return l;
  return nullptr;
}

InputSection* findSectionByIndex(const LinkModule* module, std::uint32_t index) {
  if (!module) return nullptr;
  for (InputSection* s = module->sections; s; s = s->next)
    if (s->index == index) return s;
  return nullptr;
}

void readModule(LinkRun& run) { ModuleReader(run).read(); }

void readAllModules(LinkRun& run) {
  run.reading.mode = ReaderMode::ObjectPass;
  if (!run.temps.create(run.temps.carry)) run.reporter.fatal(20, run.temps.carry.path.c_str());
  for (InputFile* f = run.inputs.objects.first(); f; f = f->next) {
    run.reading.input = f;
    run.reader.clearGivenBack();
    std::uint64_t size = 0;
    std::FILE* fp = openInput(f->path.empty() ? f->name : f->path, &size);
    if (!fp) run.reporter.fatal(20, f->name.c_str());
    // Read in the reader's own blocks: the stream keeps no buffer.
    std::setvbuf(fp, nullptr, _IONBF, 0);
    SourceScope scope(run, fp, size);
    readModule(run);
  }
  run.reading.input = nullptr;
  duplicateRepeatedInputSections(run);
  adjustMemoryAreas(run);
}

void readAttributeRecord(LinkRun& run, int context) {
  LinkReader& r = run.reader;
  ReadingState& st = run.reading;
  const std::uint32_t n1 = r.readNumber();
  const std::uint32_t n2 = r.readNumber();
  const std::uint32_t n3 = r.readNumber();
  const std::uint16_t prev = st.m.previous;
  if (!(n1 < 255 && n3 == 9) && prev != tc::ieee::kNN && prev != kCodeAT && prev != kCodeAS && prev != tc::ieee::kBE)
    badObjectFormat(run);
  if (context == 4) {
    static constexpr std::uint32_t kHeaderAttributes[] = {37, 38, 39, 50, 51, 52, 53, 54, 55, 64};
    bool known = false;
    for (std::uint32_t a : kHeaderAttributes) known = known || a == n3;
    if (!known) badObjectFormat(run);
  }
  if (n3 < 1 || n3 > 64) badObjectFormat(run);
  auto ownName = [&] {
    if (n1 != st.lastNameIndex || n2 != 0) badObjectFormat(run);
  };
  auto numbers = [&](int n) {
    for (int i = 0; i < n; ++i) r.readNumber();
  };
  auto optionalNumbers = [&](int n) {
    int got = 0;
    while (got < n && r.readOptionalNumber()) ++got;
    return got;
  };
  auto check = [&](bool ok) {
    if (!ok) badObjectFormat(run);
  };
  switch (n3) {
    case 1:
    case 2:
    case 9:
      numbers(1);
      break;
    case 3:
      markLocalAttribute(run, n1);
      break;
    case 4:
    case 5:
    case 8:
      break;
    case 7:
      numbers(2);
      optionalNumbers(2);
      break;
    case 10:
      numbers(1);
      optionalNumbers(1);
      break;
    case 12:
      numbers(2);
      optionalNumbers(3);
      break;
    case 16:
      numbers(1);
      if (optionalNumbers(2) == 2) r.readName();
      break;
    case 19:
      readLocalNameAttribute(run, n1, n2);
      break;
    case 37:
      ownName();
      numbers(2);
      break;
    case 38: {
      ownName();
      const std::uint32_t v = r.readNumber();
      if (context == 2) check(v == 2 || v == 3);
      break;
    }
    case 39: {
      ownName();
      const std::uint32_t v = r.readNumber();
      check(v == 1 || v == 2);
      break;
    }
    case 50: {
      ownName();
      static constexpr std::uint32_t kLimits[6] = {0xFFFFFFFFu, 12, 31, 24, 60, 60};
      for (std::uint32_t limit : kLimits) check(r.readNumber() <= limit);
      break;
    }
    case 51:
    case 55:
      ownName();
      r.readName();
      break;
    case 52: {
      ownName();
      const std::uint32_t v = r.readNumber();
      check(v == 0 || v == 1);
      break;
    }
    case 53:
      ownName();
      check(r.readNumber() >= 2);
      break;
    case 54: {
      ownName();
      numbers(3);
      const std::uint8_t b = r.readByte();
      check(b > 0xC0);
      if (b >= 0xE0 && b <= 0xFB) r.giveBack(b);
      break;
    }
    case 62: {
      ownName();
      const std::uint32_t a = r.readNumber();
      const std::uint32_t b = r.readNumber();
      check(a == 51 && b == 2);
      break;
    }
    case 64: {
      check(n2 == 0);
      const std::uint32_t a = r.readNumber();
      r.readNumber();
      check(a == 50);
      break;
    }
    default:
      badObjectFormat(run);
  }
}

void duplicateRepeatedInputSections(LinkRun& run) {
  const Layout& l = run.layout;
  auto same = [](const InputSelector* a, const InputSelector* b) {
    return a->file == b->file && b->sectionName && sameName(a->sectionName, b->sectionName);
  };
  for (InputSelector* s1 = l.firstSelector; s1; s1 = s1->next) {
    if (!s1->file || !s1->sectionName) continue;
    bool earlier = false;
    for (InputSelector* e = l.firstSelector; e != s1 && !earlier; e = e->next) earlier = same(s1, e);
    if (earlier) continue;
    for (InputSelector* s2 = s1->next; s2; s2 = s2->next) {
      if (!same(s1, s2)) continue;
      LinkModule* mod = s1->file->module;
      if (!mod) run.reporter.fatal(101, s1->file->name.c_str());
      InputSection* sec = mod->sections;
      while (sec && !sameName(sec->name, s1->sectionName)) sec = sec->next;
      if (!sec) continue;
      InputSection* last = sec;
      while (last->copies) last = last->copies;
      InputSection* copy = run.pools.newSection();
      *copy = *last;
      copy->next = copy->nameChain = copy->copies = nullptr;
      last->copies = copy;
      for (LocalName* list : {mod->localNames, mod->moduleScopeNames, mod->functionNames}) {
        for (LocalName* n = list; n; n = n->next) {
          if (n->base.record != last) continue;
          LocalName* c = run.pools.newLocalName();
          *c = *n;
          c->base = BaseRef{BaseKind::Section, copy};
          c->indexChain = nullptr;
          c->next = n->next;
          n->next = c;
          n = c;
        }
      }
    }
  }
}

}  // namespace qrbind
