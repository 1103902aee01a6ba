// The absolute module writer: header, sections, symbols, debug part, load
// data, trailer, then the part pointers and the execution status in place.
#include "qrbind/writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "inplace.h"
#include "qrbind/layout.h"
#include "qrbind/modread.h"
#include "qrbind/relexpr.h"
#include "qrbind/run.h"
#include "qrbind/symtab.h"
#include "toolchain/bytereader.h"
#include "toolchain/ieee695.h"
#include "toolchain/interrupt.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace qrbind {

namespace {

constexpr std::uint16_t kWriterDataPart = 6;

const char* inputFileName(const LinkModule* m) { return m && m->inputFile ? m->inputFile->name.c_str() : ""; }

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string folderOf(const std::string& nativePath) {
  std::size_t cut = nativePath.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : nativePath.substr(0, cut);
}

// Writes the module from front to back through the block in OutputState, then seeks back to fill
// in what was unknown on the way: the part pointers and, if it got worse, the status byte. It
// holds nothing but references into the run, which must outlive it.
class ModuleWriter {
 public:
  explicit ModuleWriter(LinkRun& run) : run_(run), out_(run.output), set_(run.settings), r_(run.reader) {}

  void write(int argc, const std::vector<std::string>& words) {
    (void)argc;
    // The order is fixed. openCarry turns the reader from the input to the carry file, so it comes
    // before the debug and data parts that read from there; the patches need the final offsets,
    // and finish closes the stream they seek in.
    open();
    header();
    adExtension();
    environment(words);
    sectionPart();
    externalPart();
    openCarry();
    if (!set_.noDebugPart) {
      // Notes the offset without setting pointerSet[4]; a pointer whose flag stays unset keeps the
      // zeros that header wrote.
      out_.pointer[4] = out_.sizes.topEnd = out_.offset();
      out_.sizes.on = run_.processor.index == kProcessorVorn && !run_.generalWays;
      for (LinkModule* m = run_.modules.first; m; m = m->next) copyModuleDebug(run_, m);
      settleBlockSizes(run_);
    }
    dataPart();
    trailer();
    patchPointers();
    patchStatus();
    finish();
  }

 private:
  void setPointer(int n) {
    out_.pointer[n] = out_.offset();
    out_.pointerSet[n] = true;
  }

  [[noreturn]] void seekFailed() { run_.reporter.fatal(24, set_.outputName.c_str()); }

  // 1. The output goes to a new temporary file in the output's folder.
  void open() {
    out_ = OutputState{};
    std::string full = zw::FullWindowsPath(set_.outputName);
    out_.targetNative = zw::ToNative(full.empty() ? set_.outputName : full);
    if (out_.targetNative.empty()) run_.reporter.fatal(20, set_.outputName.c_str());
    // An output that could not be opened for writing is not replaced either.
    const DWORD attributes = GetFileAttributesA(set_.outputName.c_str());
    // Checked by hand because the later rename would not object: replacing a file needs write
    // permission on its folder, not on the file itself.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
      run_.reporter.fatal(20, set_.outputName.c_str());
    tc::InterruptHold hold;  // made and registered without a gap between
    std::string made;
    // The work file lies in the target's own folder so that the rename in settleOutput stays
    // within one file system.
    if (!zw::CreateWorkFile(folderOf(out_.targetNative), "TO", "", &made, &out_.inUse))
      run_.reporter.fatal(20, set_.outputName.c_str());
    std::string native = zw::ToNative(made);
    // Recorded before the stream is opened, so that settleOutput also removes the work file when
    // fopen fails.
    run_.outputNative = native;
    out_.started = true;
    tc::SetInterruptFile(kSlotOutput, native.c_str());
    tc::SetInterruptKeepsFile(kSlotOutput, false);
    run_.outputFile = std::fopen(native.c_str(), "r+b");  // made empty: no truncation (TempFiles::create)
    if (!run_.outputFile) run_.reporter.fatal(20, set_.outputName.c_str());
    useStreamBuffer(run_.outputFile, run_.outputBuffer);
    out_.run = &run_;
    out_.block = std::make_unique_for_overwrite<std::uint8_t[]>(kOutputBlock);  // written before it is read
    out_.next = out_.block.get();
    out_.end = out_.next + kOutputBlock;
    // Every external is numbered anew by this writer.
    for (LinkModule* m = run_.modules.first; m; m = m->next)
      for (ExternalSymbol* e = m->externals; e; e = e->next) e->outputIndex = 0xFFFFFFFFu;
    // The chains are walked as well because a reference need not belong to a module, and
    // externalPart numbers the entry it finds in a chain.
    for (ExternalSymbol* chain : run_.symbols.references)
      for (ExternalSymbol* e = chain; e; e = e->nameChain) e->outputIndex = 0xFFFFFFFFu;
  }

  // 2. MB, AD and the eight part pointers.
  void header() {
    out_.put(tc::ieee::kMB);
    const LinkModule* first = run_.modules.first;
    if (!first) run_.reporter.report(kWarning, 514);
    out_.name(run_.processor.tag.empty() ? std::string(kToolTag) : run_.processor.tag);
    out_.name(first && first->name ? first->name : "");
    out_.put(tc::ieee::kAD);
    out_.put(static_cast<std::uint8_t>(run_.header.bitsPerMau));
    out_.put(static_cast<std::uint8_t>(run_.header.mausPerAddress));
    out_.put(run_.header.byteOrder);
    // Each pointer record takes eight bytes: AS, ASW, the pointer's number, 84 for a four-byte
    // value, and four zeros. The full width is needed because patchPointers overwrites the zeros
    // in place, where a shorter form would leave no room.
    out_.firstPointerOffset = out_.offset();
    for (int n = 0; n < 8; ++n) {
      out_.put(tc::ieee::kAS);
      out_.put(tc::ieee::kASW);
      out_.put(static_cast<std::uint8_t>(n));
      out_.put(0x84);
      for (int i = 0; i < 4; ++i) out_.put(0);
    }
  }

  void attributeHead(std::uint8_t nameIndex, std::uint8_t attribute) {
    out_.put(tc::ieee::kAT);
    out_.put(tc::ieee::kATN);
    out_.put(nameIndex);
    out_.put(0);
    out_.put(attribute);
  }

  // 3.
  void adExtension() {
    setPointer(0);
    out_.put(tc::ieee::kNN);
    out_.put(0x20);
    out_.put(0);
    attributeHead(0x20, 37);
    out_.number(run_.header.formatVersion);
    out_.number(run_.header.formatRevision);
    attributeHead(0x20, 38);
    out_.number(set_.relocatable ? 2 : 1);
    attributeHead(0x20, 39);
    out_.number(2);
  }

  // 4.
  void environment(const std::vector<std::string>& words) {
    setPointer(1);
    out_.put(tc::ieee::kNN);
    out_.put(0x21);
    out_.put(0);
    const StartTime& t = run_.startTime;
    attributeHead(0x21, 50);
    for (int v : {t.year, t.month, t.day, t.hour, t.minute, t.second}) out_.number(static_cast<std::uint32_t>(v));
    attributeHead(0x21, 51);
    std::string line;
    for (const std::string& w : words) {
      // The address test puts a blank before each word but the first, even when the words so far
      // were empty: "" and "a" give " a".
      if (!line.empty() || &w != &words.front()) line += ' ';
      line += w;
    }
    out_.name(line);
    attributeHead(0x21, 52);
    // The byte shows what was reported up to now. Later parts can still report more, so its place
    // is kept for patchStatus.
    out_.statusOffset = out_.offset();
    if (run_.reporter.errors) {
      out_.statusWritten = kStatusErrors;
    } else if (run_.reporter.warnings) {
      out_.statusWritten = kStatusWarnings;
    }
    out_.put(out_.statusWritten);
    attributeHead(0x21, 53);
    out_.number(2);
    attributeHead(0x21, 54);
    out_.number(run_.header.toolNumber);
    out_.number(run_.header.toolVersion);
    out_.number(run_.header.toolRevision);
    out_.put(run_.header.toolLetter);
  }

  // 5.
  void sectionPart() {
    out_.pointer[2] = out_.offset();
    for (SectionStatement* s = run_.layout.sortedSections.first; s; s = s->next) {
      out_.pointerSet[2] = true;
      if (s->section) sectionRecords(*s->section);
    }
  }

  void kindLetters(const OutputSection& o) {
    if (o.typeFlags & kTypeP) out_.put(tc::ieee::letter('P'));
    if (o.typeFlags & kTypeR) out_.put(tc::ieee::letter('R'));
    if (o.typeFlags & kTypeD) out_.put(tc::ieee::letter('D'));
  }

  void sectionRecords(const OutputSection& o) {
    // Writes nothing for a section without pieces, and sectionData skips the same ones, so the
    // data part does not name a section that has no record here.
    if (!o.pieces) return;
    const bool absolute = (o.typeFlags & kTypeA) != 0;
    out_.put(tc::ieee::kST);
    out_.number(o.sectionIndex);
    if (absolute) {
      out_.put(tc::ieee::letter('A'));
      out_.put(tc::ieee::letter('S'));
      kindLetters(o);
      if (o.typeFlags & kTypeE) out_.put(tc::ieee::letter('D'));
      if (o.typeFlags & kTypeM) out_.put(tc::ieee::letter('D'));
    } else {
      if (o.typeFlags & kTypeE) {
        out_.put(tc::ieee::letter('E'));
        if (o.typeFlags & kTypeM) out_.put(tc::ieee::letter('M'));
      } else if (o.typeFlags & kTypeM) {
        out_.put(tc::ieee::letter('M'));
      } else {
        if (!run_.processor.isQuor()) {
          if (o.sizeClass == kSizeM) out_.put(tc::ieee::letter('Y'));
          if (o.sizeClass == kSizeS) out_.put(tc::ieee::letter('Z'));
        }
        out_.put(tc::ieee::letter('C'));
      }
      kindLetters(o);
    }
    if (o.typeFlags & kTypeS2) out_.put(tc::ieee::letter('S'));
    out_.name(o.name ? o.name : "");
    if (!absolute) {
      out_.put(tc::ieee::kSA);
      out_.number(o.sectionIndex);
      // An alignment of zero is written as 1.
      out_.number(o.alignment ? o.alignment : 1);
    }
    out_.put(tc::ieee::kAS);
    out_.put(tc::ieee::kASS);
    out_.number(o.sectionIndex);
    out_.number(o.size);
    // The address is written where it is already fixed: for absolute sections and for those whose
    // ORG placement holds.
    if (absolute || (o.placeFlags & kPlaceOrgByLast)) {
      out_.put(tc::ieee::kAS);
      out_.put(tc::ieee::kASL);
      out_.number(o.sectionIndex);
      out_.number(o.orgAddress);
    }
  }

  // 6.
  void externalPart() {
    out_.pointer[3] = out_.offset();
    // Without a debug part, just the symbols with valuePending 1 are written, among them those
    // that allocateCommons made.
    for (LinkModule* m = run_.modules.first; m; m = m->next)
      for (PublicSymbol* p = m->publics; p; p = p->next)
        if (!set_.noDebugPart || p->valuePending == 1) publicRecord(p);
    // Symbols of the command file hang in no module's list, so they are picked up from the chains,
    // and then only if a reference was resolved to them and no module symbol has already carried
    // their value.
    if (!set_.noDebugPart && !set_.relocatable) {
      for (PublicSymbol* chain : run_.symbols.definitions)
        for (PublicSymbol* p = chain; p; p = p->nameChain)
          if (!p->module && !p->written && p->lastReference) publicRecord(p);
    }
    out_.externalCounter = 12;
    for (LinkModule* m = run_.modules.first; m; m = m->next) {
      for (ExternalSymbol* e = m->externals; e; e = e->next) {
        if (e->definition) continue;
        out_.pointerSet[3] = true;
        // One record serves all references of a name. The first one in the chain stands for them
        // and keeps the number, so when two modules use the same undefined name, the second finds
        // it numbered and writes nothing.
        ExternalSymbol* entry = run_.symbols.findReference(e->name);
        if (!entry) entry = e;
        if (entry->outputIndex != 0xFFFFFFFFu) continue;
        entry->outputIndex = out_.externalCounter++;
        e->outputIndex = entry->outputIndex;
        out_.put(tc::ieee::kNX);
        out_.number(entry->outputIndex);
        out_.name(entry->name ? entry->name : "");
        if (!run_.processor.isQuor()) {
          out_.put(tc::ieee::kAT);
          out_.put(tc::ieee::kATX);
          out_.number(entry->outputIndex);
          out_.put(static_cast<std::uint8_t>(entry->attributeClass));
          out_.put(0x80);
          if (entry->sizeClass == kSizeL) out_.put(0);
          if (entry->sizeClass == kSizeM) out_.put(1);
          if (entry->sizeClass == kSizeS) out_.put(2);
        }
      }
    }
  }

  void publicRecord(PublicSymbol* s) {
    const PublicSymbol* q = s;
    // A second definition is dropped if the earlier one came from a module or was already written.
    // If the earlier one is a command file symbol, this record keeps its own name and attributes
    // but takes the earlier value; a relocatable link keeps the module's own value.
    if (PublicSymbol* p = s->previousDefinition) {
      if (p->module || p->written) return;
      p->written = 1;
      if (!set_.relocatable) q = p;
    }
    // A symbol with a base whose section was not placed has no address to write. Numbers are
    // handed out after this point, so skipped symbols leave no gaps, and the attribute test below
    // can use outputSection wherever there is a base.
    if (s->base.kind != BaseKind::None && !s->outputSection) return;
    out_.pointerSet[3] = true;
    s->outputIndex = ++out_.nameCounter;
    out_.put(tc::ieee::kNI);
    out_.number(s->outputIndex);
    out_.name(s->name ? s->name : "");
    if (!run_.processor.isQuor()) {
      const bool hasBase = s->base.kind != BaseKind::None;
      if (!s->module || !hasBase || (s->outputSection->typeFlags & (kTypeP | kTypeR | kTypeD))) {
        out_.put(tc::ieee::kAT);
        out_.put(tc::ieee::kATI);
        out_.number(s->outputIndex);
        out_.number(s->module ? s->attributeClass : 0x0F);
        out_.put(0x13);
        out_.number(s->module ? s->attributeValue : 0);
      }
    }
    out_.put(tc::ieee::kAS);
    out_.put(tc::ieee::kASI);
    out_.number(s->outputIndex);
    const InputSection* b = q->base.section();
    const OutputSection* o = q->outputSection;
    const std::uint32_t v = q->value;
    // Reports an error but does not stop: the value is written all the same.
    auto checkFits = [&] {
      if (valueFitsAddress(run_.processor.index, run_.header.bitsPerMau, run_.header.mausPerAddress, v)) return;
      run_.reporter.report(kError, 217, s->name, q->module ? inputFileName(q->module) : "Command language file");
    };
    // A symbol in a movable section is written relative to that section. With fixed addresses the
    // value is checked and the section's address taken off: 0x1200 in a section at 0x1000 is
    // written as offset 0x200. What remains is a plain number, checked if it has an output
    // section.
    if (o && b && isSectionRelocatable(run_, b)) {
      putSectionRelative(run_, b->outputSection ? b->outputSection->sectionIndex : o->sectionIndex, v);
    } else if (set_.fixedAddress && q->base.kind != BaseKind::None) {
      checkFits();
      if (o)
        putSectionRelative(run_, o->sectionIndex, v - o->addrAddress);
      else
        out_.number(v);
    } else {
      if (o) checkFits();
      out_.number(v);
    }
  }

  // 7. The carry file is read from now on.
  void openCarry() {
    std::FILE* f = run_.temps.carry.file;
    if (!f && !run_.modules.first) return;  // nothing was read
    // Bytes the reader has copied but not yet passed on must be in the carry file before it is
    // read back.
    r_.flushCopy();
    if (!f) run_.reporter.fatal(20, run_.temps.carry.path.c_str());
    if (std::optional<std::string_view> held = r_.carry().held()) {
      run_.carryInput.openHeld(*held);
    } else {
      // The stream has written this file and is now read, so its buffer has to go out first; carry
      // data held in memory needs no such step.
      if (std::fflush(f) != 0) run_.reporter.fatal(20, run_.temps.carry.path.c_str());
      run_.carryInput.open(f, run_.generalWays);
    }
    r_.setSource(run_.carryInput.source());
    // Copying has to stop, or what is read from the carry file would be added to it again. Bytes
    // given back belong to the old source, so they go too.
    r_.setCopying(false);
    r_.clearGivenBack();
    r_.setOffset(0);
  }

  // 9.
  void dataPart() {
    out_.pointer[5] = out_.offset();
    for (SectionStatement* s = run_.layout.sortedSections.first; s; s = s->next) {
      OutputSection* o = s->section;
      if (!o) continue;
      // These sections take up addresses but get no load data.
      if ((o->typeFlags & kTypeC) && (o->type == kSectionDsect || o->type == kSectionNoload)) continue;
      out_.pointerSet[5] = true;
      sectionData(*o);
    }
  }

  // 10 and 11.
  void trailer() {
    setPointer(6);
    const EvaluationState& ev = run_.evaluation;
    // Only a start address that an input module gave is written.
    if (run_.reading.startTokens.count) {
      // Any other start kind writes no record, even though a module gave an expression.
      if (ev.startKind == kStartValue || ev.startKind == kStartExpression) {
        out_.put(tc::ieee::kAS);
        out_.put(tc::ieee::kASG);
        out_.put(0xBE);
        if (ev.startKind == kStartValue)
          out_.number(ev.startAddress);
        else
          emitExpression(run_, run_.reading.startTokens.tokens, run_.reading.startTokens.count);
        out_.put(0xBF);
      }
    }
    setPointer(7);
    out_.put(tc::ieee::kME);
  }

  // 12.
  void patchPointers() {
    // The writer's block must reach the stream first: after the seek its bytes would land in the
    // header.
    out_.handOver();
    std::FILE* f = run_.outputFile;
    for (int n = 0; n < 8; ++n) {
      if (!out_.pointerSet[n]) continue;
      // The 4 steps over AS, ASW, the number and 84. With the first record at offset 40, pointer 2
      // has its value at 40 + 16 + 4 = 60. The value is written most significant byte first, so
      // 0x1234 becomes 00 00 12 34.
      const long at = static_cast<long>(out_.firstPointerOffset) + 8 * n + 4;
      if (std::fseek(f, at, SEEK_SET) != 0) seekFailed();
      for (int i = 3; i >= 0; --i)
        if (std::putc(static_cast<int>((out_.pointer[n] >> (8 * i)) & 0xFF), f) == EOF) {
          // With this set, settleOutput leaves a file that already exists under the output's name
          // alone.
          out_.writeFailed = true;
          run_.reporter.fatal(23, set_.outputName.c_str());
        }
    }
  }

  // 13.
  void patchStatus() {
    std::uint8_t status = out_.statusWritten;
    // The status can only get worse, from none to warnings to errors, so errors need no second
    // look.
    if (status == kStatusErrors) return;
    if (run_.reporter.errors)
      status = kStatusErrors;
    else if (status != kStatusWarnings && run_.reporter.warnings)
      status = kStatusWarnings;
    if (status == out_.statusWritten) return;
    out_.handOver();
    std::FILE* f = run_.outputFile;
    if (std::fseek(f, static_cast<long>(out_.statusOffset), SEEK_SET) != 0) seekFailed();
    if (std::putc(status, f) == EOF) {
      out_.writeFailed = true;
      run_.reporter.fatal(23, set_.outputName.c_str());
    }
  }

  // 14.
  void finish() {
    out_.handOver();
    r_.setSource(nullptr);
    std::FILE* f = run_.outputFile;
    // Cleared before the close: if the close fails, the clean-up after the fatal report must not
    // close the stream again.
    run_.outputFile = nullptr;
    // Asked before fclose, after which the stream may no longer be used; it also catches a write
    // that failed earlier.
    const bool bad = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || bad) run_.reporter.fatal(21, set_.outputName.c_str());
  }

  // Load data.

  void flush() {
    // With nothing buffered no record is written, so callers may flush freely at any boundary.
    if (!out_.buffered) return;
    out_.put(set_.relocatable ? tc::ieee::kLR : tc::ieee::kLD);
    out_.number(out_.buffered);
    out_.bytes(out_.buffer, out_.buffered);
    out_.buffered = 0;
  }

  void addByte(std::uint8_t b) {
    // The buffer is emptied when the next byte arrives, not when it becomes full. addBytes does
    // the same, so both ways cut the records at the same points.
    if (out_.buffered == kLoadBufferSize) flush();
    out_.buffer[out_.buffered++] = b;
  }

  // The in-place way of the carry file mapped into memory (the general way
  // reads it byte by byte; where nothing can fail both add the same bytes
  // and flush at the same points).
  void addBytes(const std::uint8_t* from, std::uint32_t n) {
    while (n > 0) {
      if (out_.buffered == kLoadBufferSize) flush();
      // With 10 bytes free and 25 to add, the first turn takes 10, and the next flushes and goes
      // on with the remaining 15.
      const std::uint32_t take = std::min<std::uint32_t>(n, kLoadBufferSize - out_.buffered);
      std::memcpy(out_.buffer + out_.buffered, from, take);
      out_.buffered = static_cast<std::uint16_t>(out_.buffered + take);
      from += take;
      n -= take;
    }
  }
  // The n bytes of an LD record, where the window holds them.
  bool inPlaceBytes(std::uint32_t n) {
    if (run_.generalWays) return false;
    const std::uint8_t* end = nullptr;
    const std::uint8_t* p = r_.inPlace(end);
    // A false result has taken nothing from the reader, so the caller can read the same bytes one
    // by one.
    if (!p || static_cast<std::size_t>(end - p) < n) return false;
    addBytes(p, n);
    r_.tookInPlace(n);
    return true;
  }
  // An LR record of literal runs alone (no relocated field), whole in the
  // window: as relocatedLoad takes it.
  bool literalLoad(OutputSection& o) {
    if (run_.generalWays) return false;
    const std::uint8_t* end = nullptr;
    const std::uint8_t* const start = r_.inPlace(end);
    if (!start) return false;
    // This first pass only measures. Up to the end of the loop neither the output nor the reader
    // has changed, so a false result lets relocatedLoad start the record afresh. A byte from 0xC0
    // up ends the record, and reaching the window's end before one means it is not whole here.
    InPlaceBytes in{start, end};
    std::uint32_t total = 0;
    for (;;) {
      if (in.p == in.end) return false;
      if (*in.p >= 0xC0) break;
      std::uint32_t n;
      if (!in.number(n) || static_cast<std::size_t>(in.end - in.p) < n) return false;
      in.p += n;
      total += n;
    }
    if (out_.aspPending) writeAsp(o);
    if (set_.relocatable) flush();
    // The second pass goes over the same bytes and ends where the first stopped, so the numbers
    // need no check now.
    for (InPlaceBytes runs{start, in.p}; runs.p != runs.end;) {
      std::uint32_t n = 0;
      runs.number(n);
      addBytes(runs.p, n);
      runs.p += n;
    }
    r_.tookInPlace(static_cast<std::size_t>(in.p - start));
    advance(total);
    if (out_.repeatCountdown == 1) {
      flush();
      out_.repeatCountdown = 0;
    }
    return true;
  }

  void writeAsp(const OutputSection& o) {
    // The loader already stands at this address, so a second record for it would add nothing; the
    // request is just dropped.
    if (out_.aspWritten && out_.currentAddress == out_.lastAspAddress) {
      out_.aspPending = false;
      return;
    }
    out_.put(tc::ieee::kAS);
    out_.put(tc::ieee::kASP);
    out_.number(o.sectionIndex);
    // A section that can still move gets its address in relative form, one that is fixed gets the
    // plain number.
    if (!(o.typeFlags & kTypeA) && !(o.placeFlags & kPlaceAddrByLast))
      putSectionRelative(run_, o.sectionIndex, out_.currentAddress);
    else
      out_.number(out_.currentAddress);
    out_.aspPending = false;
    out_.aspWritten = true;
    out_.lastAspAddress = out_.currentAddress;
  }

  void sectionData(OutputSection& o) {
    if (!o.pieces) return;
    // The previous section's address state must not carry over, or writeAsp could drop the first
    // address of this one as already written.
    out_.aspWritten = out_.aspPending = false;
    out_.repeatCountdown = 0;
    out_.repeatCount = 1;
    run_.evaluation.sectionName = o.name ? o.name : "";
    out_.put(tc::ieee::kSB);
    out_.number(o.sectionIndex);
    bool placed = false;
    for (AllocationPiece* p = o.pieces; p; p = p->nextInSection) {
      // An address left pending by the last piece goes out before currentAddress moves on, because
      // writeAsp writes currentAddress.
      if (out_.aspPending) {
        writeAsp(o);
        placed = true;
      }
      out_.currentAddress = out_.pieceStart = p->start;
      if (InputSection* in = p->inputSection) {
        for (LoadChunk* c = in->loadChunks; c; c = c->next) {
          seekCarry(run_, c->carryOffset);
          copyLoadRecords(o, *in, placed);
        }
      } else if (p->fill) {
        if (!placed) {
          writeAsp(o);
          placed = true;
        }
        // The end is inclusive: 0x100 to 0x104 is 5 bytes. They become a repeat of 2 over the
        // two-byte fill pattern and a repeat of 1 over its first byte.
        const std::uint32_t n = p->end - p->start + 1;
        const bool msbFirst = run_.header.byteOrder == tc::ieee::letter('M');
        const std::uint8_t hi = static_cast<std::uint8_t>(o.fill >> 8), lo = static_cast<std::uint8_t>(o.fill);
        if (n / 2 != 0) {
          flush();
          out_.put(tc::ieee::kRE);
          out_.number(n / 2);
          addByte(msbFirst ? hi : lo);
          addByte(msbFirst ? lo : hi);
          // The pattern has to stand alone in the record after its repeat, so the buffer is
          // emptied both before and after it.
          flush();
        }
        if (n % 2) {
          flush();
          out_.put(tc::ieee::kRE);
          out_.number(1);
          addByte(msbFirst ? hi : lo);
          flush();
        }
      } else {
        // A piece with neither input nor fill is a gap: the address moves on to the byte after it.
        out_.currentAddress = out_.pieceStart = p->end + 1;
        writeAsp(o);
        placed = true;
      }
    }
    // A section that has pieces gets at least one address record; where none was written or is
    // pending, the start of the last piece serves.
    if (out_.aspWritten) return;
    if (out_.aspPending) {
      writeAsp(o);
      return;
    }
    out_.put(tc::ieee::kAS);
    out_.put(tc::ieee::kASP);
    out_.number(o.sectionIndex);
    out_.number(out_.pieceStart);
  }

  void advance(std::uint32_t n) {
    // Repeated data fills its size times the count: 2 bytes repeated 8 times move the address by
    // 16. This must run before the countdown is cleared.
    if (out_.repeatCountdown == 1)
      out_.currentAddress += n * out_.repeatCount;
    else
      out_.currentAddress += n;
  }

  void copyLoadRecords(OutputSection& o, InputSection& in, bool& placed) {
    ModuleState& m = run_.reading.m;
    // readExpression checks tokens against this state: symbols are allowed in the data part, and a
    // P token must name the section set here.
    m.part = kWriterDataPart;
    m.module = in.module;
    m.dataSection = &in;
    r_.setInputName(inputFileName(in.module));
    if (r_.readByte() != tc::ieee::kSB) badObjectFormat(run_, inputFileName(in.module));
    r_.readNumber();
    for (;;) {
      const std::uint8_t code = r_.readByte();
      // The chunk ends where the next section's data or the module's end begins. The byte just
      // read is not needed again, as the next chunk starts with a seek of its own.
      if (code == tc::ieee::kSB || code == tc::ieee::kME) break;
      switch (code) {
        case tc::ieee::kAS: {
          const std::uint8_t letter = r_.readByte();
          // The start address ends the chunk, and trailer writes it from the tokens kept earlier.
          if (letter == tc::ieee::kASG) {
            flush();
            return;
          }
          if (!placed && out_.aspPending) {
            writeAsp(o);
            placed = true;
          }
          r_.readNumber();
          readExpression(run_, in.outputSection);
          const TokenList& t = run_.reading.tokens;
          if (t.count == 1 && t.tokens[0].code == kTokenNumber) {
            // A lone number is an address in an absolute section and an offset in the others: with
            // the piece at 0x2000, 0x10 gives 0x2010.
            out_.currentAddress = (in.typeFlags & kTypeA) ? t.tokens[0].value : out_.pieceStart + t.tokens[0].value;
          } else {
            const std::uint32_t v = evaluateExpression(run_, 0, out_.currentAddress, t.tokens, t.count, in.module);
            // Sections of type M or E keep the address they had.
            if (!(in.typeFlags & (kTypeM | kTypeE))) out_.currentAddress = v;
          }
          // Buffered bytes belong to the old address and go out before it changes. The new one is
          // only marked as pending, so of two address records in a row just the last is written.
          flush();
          out_.aspPending = true;
          break;
        }
        case tc::ieee::kLD: {
          if (out_.aspPending) writeAsp(o);
          const std::uint32_t n = r_.readNumber();
          advance(n);
          if (!inPlaceBytes(n))
            for (std::uint32_t i = 0; i < n; ++i) addByte(r_.readByte());
          // Repeated data must end its record here, or bytes that follow would be repeated with
          // it.
          if (out_.repeatCountdown == 1) {
            flush();
            out_.repeatCountdown = 0;
          }
          break;
        }
        case tc::ieee::kRE:
          if (out_.aspPending) writeAsp(o);
          // Earlier bytes are written first, so that the repeat applies to the next record alone.
          flush();
          out_.put(tc::ieee::kRE);
          out_.repeatCount = r_.readNumber();
          out_.number(out_.repeatCount);
          out_.repeatCountdown = 1;
          break;
        case tc::ieee::kLR:
          // The quick way is tried first; it refuses without side effects.
          if (!literalLoad(o)) relocatedLoad(o, in);
          break;
        default:
          badObjectFormat(run_, inputFileName(in.module));
      }
    }
    flush();
  }

  [[noreturn]] void badItem(const char* file) {
    run_.reporter.position = r_.offset();
    run_.reporter.fatal(120, file);
  }

  void relocatedLoad(OutputSection& o, InputSection& in) {
    if (out_.aspPending) writeAsp(o);
    if (set_.relocatable) flush();
    const char* file = inputFileName(in.module);
    std::uint32_t t = 0;
    for (;;) {
      std::uint8_t b;
      if (!r_.recordByte(0xC0, b)) break;
      if (r_.opensNumber(b)) {
        const std::uint32_t n = r_.readNumber();
        for (std::uint32_t i = 0; i < n; ++i) addByte(r_.readByte());
        t += n;
        continue;
      }
      if (b < 0xBA) badObjectFormat(run_, file);
      const std::uint8_t open = b;
      readExpression(run_);
      TokenList tokens = run_.reading.tokens;
      std::uint8_t close = r_.readByte();
      std::uint32_t size = 0;
      // The size comes from the first of these that applies: a number that readExpression gave
      // back before the closing byte, a field size token at the end of the list, or, for this
      // processor, the size of an address. Without one the item is refused.
      if (r_.opensNumber(close)) {
        size = r_.readNumber();
        close = r_.readByte();
      } else if (tokens.count && tokens.tokens[tokens.count - 1].code == kTokenFieldSize) {
        size = tokens.tokens[tokens.count - 1].value;
      } else if (run_.processor.isQuor()) {
        size = run_.header.mausPerAddress;
      } else {
        badItem(file);
      }
      if (size < 1 || size > 4) badItem(file);
      // A field that still depends on something unsettled is passed on as an expression between
      // its own opening and closing bytes. The bytes before it are flushed first to keep the
      // order.
      if (set_.relocatable && classifyExpression(run_, tokens.tokens, tokens.count) != 0) {
        flush();
        out_.put(tc::ieee::kLR);
        out_.put(open);
        emitExpression(run_, tokens.tokens, tokens.count);
        out_.put(close);
      } else {
        const std::uint32_t at = (in.typeFlags & kTypeA) ? out_.currentAddress + t : out_.currentAddress;
        run_.evaluation.currentAddress = at;
        std::uint32_t v = evaluateExpression(run_, 1, at, tokens.tokens, tokens.count, in.module);
        // A field of 4 bytes holds any 32-bit value, so it needs no range check.
        if (size != 4 && !run_.evaluation.notFinal) checkFieldRange(run_, open, v, size);
        const bool msbFirst = run_.header.byteOrder == tc::ieee::letter('M');
        for (std::uint32_t i = 0; i < size; ++i) {
          // For 0x1234 in 2 bytes the shifts are 8 and 0 with the most significant byte first,
          // giving 12 34, and 0 and 8 otherwise, giving 34 12.
          const unsigned shift = msbFirst ? 8 * (size - 1 - i) : 8 * i;
          addByte(static_cast<std::uint8_t>(v >> shift));
        }
      }
      t += size;
    }
    // The address stays at the record's start while its fields are worked out and moves on once
    // here, by t bytes in all.
    advance(t);
    if (out_.repeatCountdown == 1) {
      flush();
      out_.repeatCountdown = 0;
    }
  }

  LinkRun& run_;
  OutputState& out_;
  const Settings& set_;
  LinkReader& r_;
};

}  // namespace

void seekCarry(LinkRun& run, std::uint32_t offset) {
  if (!run.carryInput.moveTo(offset)) run.reporter.fatal(24, "Temporary");
  // Moving the source alone is not enough: the reader has to be told of it and given the offset it
  // now reads from.
  run.reader.sourceMoved();
  run.reader.setOffset(offset);
}

void writeAbsoluteModule(LinkRun& run) {
  std::vector<std::string> words;
  words.push_back(run.programName);
  words.insert(words.end(), run.args.begin(), run.args.end());
  ModuleWriter(run).write(static_cast<int>(words.size()), words);
}

bool settleOutput(LinkRun& run, bool keep) {
  bool ok = true;
  if (run.outputFile) {
    // What the writer and the stream still held goes out now: a full disk
    // shows here, and the output is then not whole.
    if (!run.output.handOverQuietly()) ok = false;
    if (std::fclose(run.outputFile) != 0) {
      run.output.writeFailed = true;
      ok = false;
    }
    run.outputFile = nullptr;
  }
  if (!run.outputNative.empty()) {
    // An output that could not be written out in full is not kept, even when asked for: the work
    // file is removed and the target stays unreplaced.
    if (keep && ok) {
      // The private work file takes on the output's permissions with its name.
      if (run.output.inUse) zw::GiveOutputPermissions(run.output.targetNative, run.output.inUse);
      ok = std::rename(run.outputNative.c_str(), run.output.targetNative.c_str()) == 0;
      if (!ok) unlink(run.outputNative.c_str());
    } else {
      unlink(run.outputNative.c_str());
    }
    // The interrupt handler keeps the name until the file is renamed or gone, and clearing
    // outputNative makes a second call pass over this block.
    tc::SetInterruptFile(kSlotOutput, nullptr);
    run.outputNative.clear();
  }
  // Released after the rename, since GiveOutputPermissions still works through this handle.
  if (run.output.inUse) {
    CloseHandle(run.output.inUse);
    run.output.inUse = nullptr;
  }
  // When the output is not kept, a file already standing under its name goes as well, provided the
  // writer had started and no write failed, so an old result is not taken for this run's.
  if (!keep && run.output.started && !run.output.writeFailed && !run.output.targetNative.empty())
    unlink(run.output.targetNative.c_str());
  run.output.started = false;
  return ok;
}

}  // namespace qrbind
