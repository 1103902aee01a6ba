// Evaluation of relocation expressions, field range checks and the start
// address.
#include <cstdio>

#include "qrbind/layout.h"
#include "qrbind/modread.h"
#include "qrbind/relexpr.h"
#include "qrbind/run.h"

namespace qrbind {

namespace {

constexpr int kProcessorDSkarn = 3;

[[noreturn]] void badTokenList(LinkRun& run, const LinkModule* module) {
  if (module && module->inputFile) badObjectFormat(run, module->inputFile->name.c_str());
  badObjectFormat(run);
}

class ValueStack {
 public:
  ValueStack(LinkRun& run, const LinkModule* module) : run_(run), module_(module) {}
  void push(std::uint32_t v) {
    if (size_ == kExprStackSize) badTokenList(run_, module_);
    values_[size_++] = v;
  }
  std::uint32_t pop() {
    if (size_ == 0) badTokenList(run_, module_);
    return values_[--size_];
  }
  std::uint32_t bottom() const {
    if (size_ == 0) badTokenList(run_, module_);
    return values_[0];
  }

 private:
  LinkRun& run_;
  const LinkModule* module_;
  std::uint32_t values_[kExprStackSize] = {};
  std::size_t size_ = 0;
};

const PublicSymbol* symbolInUse(const PublicSymbol* p) { return p->previousDefinition ? p->previousDefinition : p; }

std::uint32_t bitMask(unsigned lo, unsigned hi) {
  const std::uint32_t upTo = hi >= 31 ? 0xFFFFFFFFu : (1u << (hi + 1)) - 1u;
  return upTo & ~((1u << lo) - 1u);
}

std::uint32_t externalOperand(LinkRun& run, EvaluationState& ev, const ExternalSymbol* e) {
  const PublicSymbol* d = e->definition;
  if (d && run.settings.relocatable && !d->module) {
    ev.notFinal = 1;
    return 0;
  }
  if (d) d = symbolInUse(d);
  if (!d || d->valuePending == 1) {
    run.reporter.report(kError, 209, e->name);
    ev.notFinal = 1;
    return 0;
  }
  if (run.processor.isQuor()) return d->value;
  return externalReferenceValue(run, e, d);
}

// @INBLOCK (x, base, size).
std::uint32_t inBlock(LinkRun& run, const EvaluationState& ev, std::uint32_t x, std::uint32_t base,
                      std::uint32_t size) {
  if (run.processor.index == kProcessorDSkarn) {
    std::uint32_t l = ev.addLeft;
    const unsigned w = unsigned(run.header.bitsPerMau) * run.header.mausPerAddress;
    bool fits = w >= 32;
    if (!fits && w > 0) {
      const std::uint32_t top = l >> 24;
      fits = top == 0 || (top == 0xFF && (l >> (w - 1) & 1u));
    }
    if (fits) {
      if (w > 0 && w < 32 && (l >> (w - 1) & 1u)) l |= 0xFF000000u;
      x = l + ev.addRight;
    }
  }
  if (size == 0) run.reporter.fatal(134, run.settings.outputName.c_str());
  if (x / size == base / size) return x;
  run.reporter.report(kError, 231, ev.sectionName, messageAddress(run, ev.currentAddress).c_str());
  return (base - base % size) + x % size;
}

// Width in bits of a section kind for a size class.
unsigned kindWidth(const KindWidths& k, std::uint16_t sizeClass) {
  return sizeClass == kSizeL ? k.l : sizeClass == kSizeM ? k.m : k.s;
}

}  // namespace

std::string messageAddress(const LinkRun& run, std::uint32_t address) {
  char buf[16];
  std::snprintf(buf, sizeof buf, run.settings.suffixNumbers ? "%lxh" : "0x%lx", static_cast<unsigned long>(address));
  return buf;
}

std::uint32_t evaluateExpression(LinkRun& run, int mode, std::uint32_t locationAddress, const ExprToken* tokens,
                                 std::size_t count, const LinkModule* module) {
  EvaluationState& ev = run.evaluation;
  ev.notFinal = 0;
  ev.addLeft = ev.addRight = 0;
  if (count == 0) badTokenList(run, module);
  ValueStack st(run, module);
  for (std::size_t i = 0; i < count; ++i) {
    const ExprToken& t = tokens[i];
    switch (t.code) {
      case kTokenNumber:
        st.push(t.value);
        break;
      case kTokenI: {
        const PublicSymbol* p = symbolInUse(static_cast<const PublicSymbol*>(t.record));
        st.push(p->valuePending == 0 ? p->value : 0);
        break;
      }
      case kTokenN:
        st.push(static_cast<const LocalName*>(t.record)->value);
        break;
      case kTokenP:
        st.push(locationAddress);
        break;
      case kTokenR:
      case kTokenL:
      case kTokenS: {
        const InputSection* s = static_cast<const InputSection*>(t.record);
        const OutputSection* o = s->outputSection;
        if (!o) {
          ev.notFinal = 1;
          st.push(t.code == kTokenS ? s->size : s->address);
        } else if (t.code == kTokenR) {
          st.push(mode == 0 ? s->address : s->address + (o->addrAddress - o->orgAddress));
        } else if (t.code == kTokenS) {
          st.push(o->size);
        } else {
          if (!run.settings.relocatable && s->address < o->orgAddress) {
            const char* file = s->module && s->module->inputFile ? s->module->inputFile->name.c_str() : "";
            run.reporter.fatal(139, s->name, file);
          }
          st.push(o->orgAddress);
        }
        break;
      }
      case kTokenX:
        st.push(externalOperand(run, ev, static_cast<const ExternalSymbol*>(t.record)));
        break;
      case 0xA2: {  // @ABS: bit 15 decides
        const std::uint32_t b = st.pop();
        st.push(b & 0x8000u ? 0u - b : b);
        break;
      }
      case 0xA3:
        st.push(0u - st.pop());
        break;
      case 0xA4:
        st.push(~st.pop());
        break;
      case 0xA5:
      case 0xA6:
      case 0xA7:
      case 0xA8:
      case 0xAB:
      case 0xB0:
      case 0xB1:
      case 0xB2: {
        const std::uint32_t b = st.pop();
        const std::uint32_t a = st.pop();
        std::uint32_t r = 0;
        switch (t.code) {
          case 0xA5:
            r = a + b;
            ev.addLeft = a;
            ev.addRight = b;
            break;
          case 0xA6:
            r = a - b;
            break;
          case 0xA8:
            r = a * b;
            break;
          case 0xB0:
            r = a & b;
            break;
          case 0xB1:
            r = a | b;
            break;
          case 0xB2:
            r = a ^ b;
            break;
          default:  // / and @MOD
            if (b == 0) {
              run.reporter.report(kError, 233, ev.sectionName, messageAddress(run, locationAddress).c_str());
              r = 0;
            } else {
              r = t.code == 0xA7 ? a / b : a % b;
            }
        }
        st.push(r);
        break;
      }
      case 0xB3: {  // @EXT (x, lo, hi)
        const std::uint32_t hi = st.pop(), lo = st.pop(), x = st.pop();
        st.push(hi > 31 || lo > 31 || hi < lo ? 0u : (x & bitMask(lo, hi)) >> lo);
        break;
      }
      case 0xB4: {  // @INS (a, v, lo, hi)
        const std::uint32_t hi = st.pop(), lo = st.pop(), v = st.pop(), a = st.pop();
        if (hi > 31 || lo > 31 || hi < lo) run.reporter.fatal(111);
        const std::uint32_t m = bitMask(lo, hi);
        st.push((a & ~m) | ((v << lo) & m));
        break;
      }
      case kTokenSplice: {  // (a, b, c, d)
        const std::uint32_t d = st.pop() % 32, c = st.pop() % 32, b = st.pop(), a = st.pop();
        const unsigned up = (d + 1) % 32, back = (32 - c) % 32;
        st.push((((a >> c) << up)) | (b << c) | ((a << back) >> back));
        break;
      }
      case kTokenInBlock: {
        const std::uint32_t size = st.pop(), base = st.pop(), x = st.pop();
        st.push(inBlock(run, ev, x, base, size));
        break;
      }
      default:  // the field size marker and codes that do not occur
        break;
    }
  }
  return st.bottom();
}

std::uint32_t externalReferenceValue(LinkRun& run, const ExternalSymbol* e, const PublicSymbol* d) {
  const InputSection* sec = d->base.section();
  std::uint32_t v = d->value;
  unsigned w = 32;
  if (const ProcessorRow* row = run.processor.row) {
    if (!sec) {
      w = row->data.l;
    } else {
      const KindWidths& k = (sec->typeFlags & kTypeP)   ? row->code
                            : (sec->typeFlags & kTypeD) ? row->data
                            : (sec->typeFlags & kTypeR) ? row->romdata
                                                        : row->data;
      w = kindWidth(k, e->sizeClass);
    }
  }
  const std::uint32_t mask = w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1u;
  const bool fromCommandFile = run.settings.relocatable && !d->module;
  const bool common = sec && (sec->typeFlags & kTypeC);
  const bool shareClass = sec && (sec->sizeClass & e->sizeClass & 0x70) != 0;
  const bool sectionLarger = sec && sec->sizeClass > e->sizeClass;
  auto mismatch = [&](std::uint32_t result) {
    run.reporter.report(kError, 232, e->name);
    return result;
  };

  if (run.processor.index == kProcessorDSkarn && sec) {
    if (v & 0x00800000u) v |= 0xFF000000u;
    if (w >= 32) return v;
    const std::uint32_t half = w == 0 ? 0 : mask & ~(1u << (w - 1));
    const bool negative = v >= ~half;
    if (fromCommandFile) return v <= half || negative ? v : mismatch(v & half);
    if (common) return shareClass ? v : mismatch(sectionLarger ? v & mask : v);
    return v <= mask || negative ? v : mismatch(v & half);
  }
  if (fromCommandFile || (sec && !common)) return v <= mask ? v : mismatch(v & mask);
  if (sec) return shareClass ? v : mismatch(sectionLarger ? v & mask : v);
  return v;
}

std::uint32_t checkFieldRange(LinkRun& run, std::uint8_t bracket, std::uint32_t value, unsigned bytes) {
  bool fits = false;
  std::uint32_t hi = 0;
  if (bytes >= 1 && bytes <= 3) {
    hi = 0xFFFFFFFFu << (8 * bytes);
    const std::uint32_t sign = 1u << (8 * bytes - 1);
    if (bracket == 0xBA)
      fits = (value & sign) ? (value & hi) == hi : (value & hi) == 0;
    else if (bracket == 0xBC || bracket == 0xBE)
      fits = (value & hi) == 0 || (value & hi) == hi;
  }
  if (fits) return value & ~hi;
  const EvaluationState& ev = run.evaluation;
  run.reporter.report(kError, 231, ev.sectionName, messageAddress(run, ev.currentAddress).c_str());
  return value;
}

void resolveStartAddress(LinkRun& run) {
  EvaluationState& ev = run.evaluation;
  const TokenList& kept = run.reading.startTokens;
  ev.startKind = kStartNone;
  ev.startAddress = 0;
  if (!run.settings.relocatable) {
    if (kept.count) {
      ev.startAddress = evaluateExpression(run, 1, 0, kept.tokens, kept.count);
      ev.startKind = kStartValue;
      return;
    }
    // No start expression: the last output section made for an absolute
    // input section supplies its ADDR address.
    const SectionStatement* last = run.layout.absoluteSections.last;
    if (last && last->section) {
      ev.startAddress = last->section->addrAddress;
      ev.startKind = kStartValue;
    }
    return;
  }
  if (!kept.count) return;
  const ExprToken& first = kept.tokens[0];
  if (first.code == kTokenNumber) {
    ev.startAddress = first.value;
    ev.startKind = kStartValue;
    return;
  }
  if (first.code == kTokenR) {
    const OutputSection* o = static_cast<const InputSection*>(first.record)->outputSection;
    if (o && (o->placeFlags & kPlaceOrgAssigned)) {
      ev.startAddress = evaluateExpression(run, 1, 0, kept.tokens, kept.count);
      ev.startKind = kStartValue;
      return;
    }
  }
  ev.startKind = kStartExpression;
}

}  // namespace qrbind
