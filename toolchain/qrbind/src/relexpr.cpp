/*
 * Reads the expressions of an object module, either into a token list or merely past them, and
 * stops at the byte that closes them. Both readers track how deep the value stack would be: a
 * number or symbol pushes, a function checks its operands first and then leaves one result, so a
 * malformed expression is refused before it is evaluated. The closing byte goes back to the reader
 * for the caller. readExpression starts the run's shared token list over, so tokens needed for
 * longer are kept apart, as keepStartExpression does.
 */
#include "qrbind/relexpr.h"

#include "qrbind/layout.h"
#include "qrbind/modread.h"
#include "qrbind/run.h"

namespace qrbind {

namespace {

// Bytes from here up end an expression; a lower byte that no case takes is a format error.
constexpr std::uint8_t kLowestEnding = 0xBA;
constexpr std::uint16_t kDataPart = 6;

bool isFunction1(std::uint8_t b) { return b >= 0xA2 && b <= 0xA4; }
bool isFunction2(std::uint8_t b) { return (b >= 0xA5 && b <= 0xA8) || b == 0xAB || (b >= 0xB0 && b <= 0xB2); }

// A number whose first byte was read, with the bytes it was written in.
struct RawNumber {
  std::uint32_t value = 0;
  std::uint8_t bytes[5] = {};
  unsigned size = 0;
};

// A first byte below 0x80 is the value itself; 0x80 + n announces n value bytes, most significant
// first. So 82 01 02 gives 0x0102 = 258 and 80 alone gives 0. readExpression passes first bytes
// below 0x85, so at most four more follow and both the array and the 32-bit value hold them.
RawNumber readNumberAfter(LinkReader& r, std::uint8_t first) {
  RawNumber n;
  n.bytes[n.size++] = first;
  if (first < 0x80) {
    n.value = first;
    return n;
  }
  for (unsigned i = first - 0x80u; i > 0; --i) {
    std::uint8_t b = r.readByte();
    n.bytes[n.size++] = b;
    n.value = (n.value << 8) | b;
  }
  return n;
}

// The last byte of a number whose first byte was read; the others are read
// and passed over.
std::uint8_t lastByteOfNumber(LinkReader& r, std::uint8_t first) {
  std::uint8_t last = first;
  if (first >= 0x80)
    for (unsigned i = first - 0x80u; i > 0; --i) last = r.readByte();
  return last;
}

// The walk both readers share: operand counts, the value-stack bound and
// the token bound.
class Depth {
 public:
  explicit Depth(LinkRun& run) : run_(run) {}
  // Must come before take with at least the same count: the depth is unsigned and would wrap below
  // zero.
  void need(unsigned n) {
    if (depth_ < n) badObjectFormat(run_);
  }
  void take(unsigned n) { depth_ -= n; }
  void push() {
    if (++depth_ > kExprStackSize) badObjectFormat(run_);
  }
  void token() {
    if (++tokens_ > kMaxExprTokens) badObjectFormat(run_);
  }
  unsigned depth() const { return depth_; }

 private:
  LinkRun& run_;
  unsigned depth_ = 0;
  unsigned tokens_ = 0;
};

InputSection* currentDataSectionFor(LinkRun& run, std::uint32_t index) {
  InputSection* s = run.reading.m.dataSection;
  if (run.reading.m.part != kDataPart || !s || s->index != index) badObjectFormat(run);
  return s;
}

}  // namespace

void readExpression(LinkRun& run, OutputSection* selection) {
  LinkReader& r = run.reader;
  ModuleState& m = run.reading.m;
  TokenList& list = run.reading.tokens;
  list.count = 0;
  Depth depth(run);
  RawNumber lastNumber;
  auto add = [&](std::uint16_t code, std::uint32_t value, void* record) {
    // The bound is checked before the token is stored, so the list cannot grow past
    // kMaxExprTokens.
    depth.token();
    list.tokens[list.count++] = ExprToken{code, value, record};
  };

  for (;;) {
    const std::uint8_t b = r.readByte();
    if (b < 0x85) {
      // The bytes are kept beside the value because the number may have to be given back as it was
      // written, and the value does not tell a short form from a long one.
      lastNumber = readNumberAfter(r, b);
      add(kTokenNumber, lastNumber.value, nullptr);
      depth.push();
      continue;
    }
    if (isFunction1(b)) {
      depth.need(1);
      add(b, 0, nullptr);
      continue;
    }
    if (isFunction2(b)) {
      depth.need(2);
      depth.take(1);
      add(b, 0, nullptr);
      continue;
    }
    switch (b) {
      case 0xB3:  // @EXT
        depth.need(3);
        depth.take(2);
        add(b, 0, nullptr);
        continue;
      case 0xB4:  // @INS
        depth.need(4);
        depth.take(3);
        add(b, 0, nullptr);
        continue;
      case 0xB9: {  // escape: the number before it selects the function
        ExprToken* last = list.count ? &list.tokens[list.count - 1] : nullptr;
        if (!last || last->code != kTokenNumber || (last->value != 3 && last->value != 4)) badObjectFormat(run);
        // The selecting number was pushed like any other, so it is counted here: a splice needs
        // its four operands and the selector, and 5 - 4 leaves the one result. The selector's
        // token is overwritten in place, so no new token is counted.
        const bool splice = last->value == 3;
        depth.need(splice ? 5 : 4);
        depth.take(splice ? 4 : 3);
        *last = ExprToken{splice ? kTokenSplice : kTokenInBlock, 0, nullptr};
        continue;
      }
      case 0x90:
        // With one value on the stack in the data part, the byte is followed by a field size,
        // which is no operand and leaves the depth at 1. Elsewhere it takes two values and leaves
        // one.
        if (m.part == kDataPart && depth.depth() == 1) {
          add(kTokenFieldSize, r.readNumber(), nullptr);
        } else {
          depth.need(2);
          depth.take(1);
          add(kTokenFieldSize, 0, nullptr);
        }
        continue;
      case kTokenI:
      case kTokenN:
      case kTokenX: {
        const std::uint32_t index = r.readNumber();
        if (m.part != kDataPart) badObjectFormat(run);
        void* record = b == kTokenI   ? static_cast<void*>(findPublicByIndex(run, m.module, index))
                       : b == kTokenN ? static_cast<void*>(findLocalByIndex(run, m.module, index))
                                      : static_cast<void*>(findExternalByIndex(run, m.module, index));
        if (!record) badObjectFormat(run);
        add(b, 0, record);
        depth.push();
        continue;
      }
      case kTokenL:
      case kTokenR: {
        // With a selection, the copies chain is followed to the section placed in that output
        // section; running off its end is a format error, like an unknown index.
        InputSection* s = findSectionByIndex(m.module, r.readNumber());
        if (selection)
          while (s && s->outputSection != selection) s = s->copies;
        if (!s) badObjectFormat(run);
        add(b, 0, s);
        depth.push();
        continue;
      }
      case kTokenP: {
        if (m.part != kDataPart) badObjectFormat(run);
        InputSection* s = currentDataSectionFor(run, r.readNumber());
        add(b, 0, s);
        depth.push();
        continue;
      }
      case kTokenS: {
        if (m.part != kDataPart) badObjectFormat(run);
        InputSection* s = findSectionByIndex(m.module, r.readNumber());
        if (!s) badObjectFormat(run);
        add(b, 0, s);
        depth.push();
        continue;
      }
      default:
        break;
    }
    if (b < kLowestEnding) badObjectFormat(run);

    // The byte that ends the expression.
    ExprToken* last = list.count ? &list.tokens[list.count - 1] : nullptr;
    // Two values at the end mean the expression and, after it, the size of its field: the number
    // stays in the list but is marked as a size.
    if (depth.depth() == 2 && last && last->code == kTokenNumber) {
      last->code = kTokenFieldSize;
    } else if (depth.depth() > 2) {
      // The last number belongs to what follows: it is read again.
      if (!last || last->code != kTokenNumber) badObjectFormat(run);
      --list.count;
      // Given back in reverse, the closing byte first, so that the next reads deliver the number
      // and then the closing byte. For 82 01 02 before a BE the order is BE, 02, 01, 82.
      r.giveBack(b);
      for (unsigned i = lastNumber.size; i-- > 0;) r.giveBack(lastNumber.bytes[i]);
      return;
    }
    r.giveBack(b);
    return;
  }
}

void skipExpression(LinkRun& run) {
  LinkReader& r = run.reader;
  ModuleState& m = run.reading.m;
  Depth depth(run);
  std::uint8_t before = 0;  // the byte read before the current one
  for (;;) {
    const std::uint8_t b = r.readByte();
    if (b < 0x85) {
      // The continue below passes over the assignment at the loop's end, so the number's last byte
      // stays in before for an escape that may follow.
      before = lastByteOfNumber(r, b);
      depth.token();
      depth.push();
      continue;
    }
    if (isFunction1(b)) {
      depth.need(1);
      depth.token();
    } else if (isFunction2(b)) {
      depth.need(2);
      depth.take(1);
      depth.token();
    } else if (b == 0xB3) {
      depth.need(3);
      depth.take(2);
      depth.token();
    } else if (b == 0xB4) {
      depth.need(4);
      depth.take(3);
      depth.token();
    } else if (b == 0xB9) {
      // No token list exists here, so the selector is known by its last byte: 03 and the longer 81
      // 03 both leave 3.
      if (before == 3) {
        depth.need(5);
        depth.take(4);
      } else if (before == 4) {
        depth.need(4);
        depth.take(3);
      } else {
        badObjectFormat(run);
      }
    } else if (b == 0x90) {
      if (m.part == kDataPart && depth.depth() == 1) {
        r.readNumber();
        depth.token();
      }
    } else if (b == kTokenI || b == kTokenL || b == kTokenN || b == kTokenR || b == kTokenS || b == kTokenX) {
      r.readNumber();
      depth.token();
      depth.push();
    } else if (b == kTokenP) {
      if (m.part != kDataPart) badObjectFormat(run);
      currentDataSectionFor(run, r.readNumber());
      depth.token();
      depth.push();
    } else if (b < kLowestEnding) {
      badObjectFormat(run);
    } else {
      r.giveBack(b);
      return;
    }
    before = b;
  }
}

// A count of zero in startTokens means that no start address was read; the writer's trailer relies
// on it.
void keepStartExpression(LinkRun& run) { run.reading.startTokens = run.reading.tokens; }

}  // namespace qrbind
