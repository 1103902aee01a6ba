// Expressions written back into the output, and the primitives every part of
// the output goes through.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "qrbind/layout.h"
#include "qrbind/relexpr.h"
#include "qrbind/run.h"
#include "qrbind/writer.h"
#include "toolchain/ieee695.h"

namespace qrbind {

namespace {

// The value form of (v, section): the number, or R, index, v, +.
void putValueForm(LinkRun& run, std::uint32_t v, const InputSection* section) {
  if (!section) {
    putNumber(run, v);
    return;
  }
  putSectionRelative(run, section->outputSection ? section->outputSection->sectionIndex : 0, v);
}

bool keepsSymbols(const LinkRun& run, const InputSection* section) {
  return section && section->module && section->module->keepDebug && !run.settings.noDebugPart;
}

// In a relocatable link allocation starts every section at 0 and marks its
// ADDR address assigned; only an absolute output section keeps its place
// when the output is linked again.
bool fixedInRelocatableLink(const OutputSection* o) {
  return o && (o->placeFlags & kPlaceAddrAssigned) && (o->typeFlags & kTypeA);
}

// The section test of the classification: 1 when the section is not placed
// yet (with -r: has no fixed place).
int sectionPending(const LinkRun& run, const InputSection* s) {
  if (!s || (s->typeFlags & kTypeA)) return 0;
  if (!run.settings.relocatable) return 1;
  return fixedInRelocatableLink(s->outputSection) ? 0 : 1;
}

}  // namespace

void OutputState::handOver() {
  if (!handOverQuietly()) run->reporter.fatal(23, run->settings.outputName.c_str());
}

bool OutputState::handOverQuietly() {
  std::FILE* f = run ? run->outputFile : nullptr;
  if (!f || !block) {
    writeFailed = true;
    return false;
  }
  const std::size_t n = static_cast<std::size_t>(next - block.get());
  // The output stream is this link's alone: no stream lock.
  if (n && (fwrite_unlocked(block.get(), 1, n, f) != n || ferror_unlocked(f))) {
    writeFailed = true;
    return false;
  }
  handed += static_cast<std::uint32_t>(n);
  next = block.get();
  return true;
}

void OutputState::bytes(const std::uint8_t* from, std::size_t n) {
  while (n > 0) {
    if (next == end) handOver();
    const std::size_t take = std::min(n, static_cast<std::size_t>(end - next));
    std::memcpy(next, from, take);
    next += take;
    from += take;
    n -= take;
  }
}

void OutputState::name(std::string_view text) {
  if (text.size() > 0xFFFF) text = text.substr(0, 0xFFFF);
  const std::size_t n = text.size();
  if (end - next < 3) handOver();
  if (n < 128) {
    *next++ = static_cast<std::uint8_t>(n);
  } else if (n < 256) {
    *next++ = 0xDE;
    *next++ = static_cast<std::uint8_t>(n);
  } else {
    *next++ = 0xDF;
    *next++ = static_cast<std::uint8_t>(n / 256);
    *next++ = static_cast<std::uint8_t>(n % 256);
  }
  bytes(reinterpret_cast<const std::uint8_t*>(text.data()), n);
}

void putByte(LinkRun& run, std::uint8_t b) { run.output.put(b); }

void putBytes(LinkRun& run, const std::uint8_t* bytes, std::size_t n) { run.output.bytes(bytes, n); }

void putNumber(LinkRun& run, std::uint32_t v) { run.output.number(v); }

void putNameLength(LinkRun& run, std::size_t n) {
  if (n < 128) {
    putByte(run, static_cast<std::uint8_t>(n));
  } else if (n < 256) {
    putByte(run, 0xDE);
    putByte(run, static_cast<std::uint8_t>(n));
  } else {
    putByte(run, 0xDF);
    putByte(run, static_cast<std::uint8_t>(n / 256));
    putByte(run, static_cast<std::uint8_t>(n % 256));
  }
}

void putName(LinkRun& run, std::string_view name) { run.output.name(name); }

void putSectionRelative(LinkRun& run, std::uint32_t sectionIndex, std::uint32_t offset) {
  putByte(run, 0xD2);
  putNumber(run, sectionIndex);
  putNumber(run, offset);
  putByte(run, 0xA5);
}

void putBlockSize(LinkRun& run) {
  if (run.processor.index == kProcessorVorn) {
    putByte(run, 0x84);
    for (int i = 0; i < 4; ++i) putByte(run, 0);
  } else {
    putByte(run, 0);
  }
}

bool valueFitsAddress(int processorIndex, unsigned bitsPerMau, unsigned mausPerAddress, std::uint32_t value) {
  constexpr int kProcessorDSkarn = 3;
  const unsigned w = bitsPerMau * mausPerAddress;
  if (w >= 32) return true;
  if (processorIndex == kProcessorDSkarn) {
    const std::uint32_t top = value >> 24;
    if (top == 0) return true;
    if (top != 0xFF) return false;
    return w > 0 && ((value >> (w - 1)) & 1u) != 0;
  }
  return value <= ((std::uint64_t{1} << w) - 1);
}

bool isSectionRelocatable(const LinkRun& run, const InputSection* s) {
  if (!s || (s->typeFlags & kTypeA)) return false;
  if (!run.settings.relocatable) return true;
  return !fixedInRelocatableLink(s->outputSection);
}

void emitPublicReference(LinkRun& run, const PublicSymbol* s) {
  const PublicSymbol* t = s;
  if (s->previousDefinition && (s->previousDefinition->module || !run.settings.relocatable)) t = s->previousDefinition;
  const InputSection* base = t->base.section();
  if (keepsSymbols(run, base)) {
    putByte(run, 0xC9);
    putNumber(run, t->outputIndex);
    return;
  }
  putValueForm(run, t->value, base);
}

void emitExternalReference(LinkRun& run, const ExternalSymbol* e) {
  const PublicSymbol* d = e->definition;
  if (!d || (run.settings.relocatable && !d->module)) {
    const ExternalSymbol* first = run.symbols.findReference(e->name);
    putByte(run, 0xD8);
    putNumber(run, first ? first->outputIndex : e->outputIndex);
    return;
  }
  if (!run.processor.isQuor()) externalReferenceValue(run, e, d);
  if (run.settings.noDebugPart) {
    putValueForm(run, d->value, d->base.section());
  } else {
    putByte(run, 0xC9);
    putNumber(run, d->outputIndex);
  }
}

void emitExpression(LinkRun& run, const ExprToken* tokens, std::size_t count) {
  std::uint32_t addend = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const ExprToken& t = tokens[i];
    switch (t.code) {
      case kTokenNumber:
        putNumber(run, t.value + addend);
        addend = 0;
        break;
      case kTokenSplice:
      case kTokenInBlock:
        putByte(run, static_cast<std::uint8_t>(t.code));
        putByte(run, 0xB9);
        break;
      case kTokenFieldSize:
        putNumber(run, t.value);
        break;
      case kTokenI:
        emitPublicReference(run, static_cast<const PublicSymbol*>(t.record));
        break;
      case kTokenX:
        emitExternalReference(run, static_cast<const ExternalSymbol*>(t.record));
        break;
      case kTokenN: {
        const LocalName* n = static_cast<const LocalName*>(t.record);
        const InputSection* sec = n->base.section();
        if (sec && keepsSymbols(run, sec)) {
          putByte(run, 0xCE);
          putNumber(run, n->outputIndex);
        } else {
          putValueForm(run, n->value, sec);
        }
        break;
      }
      case kTokenL:
      case kTokenP:
      case kTokenS: {
        const InputSection* s = static_cast<const InputSection*>(t.record);
        putByte(run, static_cast<std::uint8_t>(t.code));
        putNumber(run, s && s->outputSection ? s->outputSection->sectionIndex : 0);
        break;
      }
      case kTokenR: {
        const InputSection* s = static_cast<const InputSection*>(t.record);
        putByte(run, 0xD2);
        if (!s || !s->outputSection) {
          putNumber(run, 0);
        } else {
          putNumber(run, s->outputSection->sectionIndex);
          addend = s->address;
        }
        break;
      }
      default:
        if ((t.code >= 0xA2 && t.code <= 0xA8) || t.code == 0xAB || (t.code >= 0xB0 && t.code <= 0xB4))
          putByte(run, static_cast<std::uint8_t>(t.code));
        break;
    }
  }
}

int classifyExpression(LinkRun& run, const ExprToken* tokens, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const ExprToken& t = tokens[i];
    switch (t.code) {
      case kTokenI: {
        const PublicSymbol* s = static_cast<const PublicSymbol*>(t.record);
        if (sectionPending(run, s->base.section())) return 1;
        if (s->valuePending) {
          if (run.settings.relocatable) return 1;
          char index[24];
          std::snprintf(index, sizeof index, "%ld", static_cast<long>(static_cast<std::int32_t>(s->outputIndex)));
          run.reporter.report(kError, 229, index, s->name);
        }
        break;
      }
      case kTokenN:
        if (sectionPending(run, static_cast<const LocalName*>(t.record)->base.section())) return 1;
        break;
      case kTokenX: {
        const ExternalSymbol* e = static_cast<const ExternalSymbol*>(t.record);
        if (!e->definition) return 1;
        if (run.settings.relocatable && !e->definition->module) return 1;
        if (sectionPending(run, e->definition->base.section())) return 1;
        break;
      }
      case kTokenL:
      case kTokenP:
      case kTokenR:
      case kTokenS: {
        const InputSection* s = static_cast<const InputSection*>(t.record);
        const OutputSection* o = s ? s->outputSection : nullptr;
        if (!o) return 2;
        if (!(o->placeFlags & kPlaceAddrByLast) && !(o->typeFlags & kTypeA)) return 1;
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

}  // namespace qrbind
