#include "irtext.h"

#include <cstdarg>
#include <cstdio>

#include "arena.h"
#include "front.h"
#include "tree.h"

namespace qrparse {

std::string IrFormat(const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

namespace {

char SizeLetter(const Type* type) {
  std::uint32_t size = type ? type->size : 0;
  return size == 1 ? 'B' : size == 2 ? 'W' : 'L';
}

// The writer's own name length limit for assembler names in operands.
constexpr int kAsmNameMax = 1024;

}  // namespace

void IrWriter::writeRecord(const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    write(text);
  }
  va_end(args);
}

void IrWriter::write(std::string_view text) {
  if (stream_) stream_->write(text);
}

void IrWriter::PutIrChar(int c) {
  char ch = static_cast<char>(c);
  write(std::string_view(&ch, 1));
}

bool IrWriter::atLineStart() const { return !stream_ || stream_->atLineStart(); }

std::string IrWriter::operandText(const Leaf* leaf) const {
  if (!leaf) return "other type";
  std::uint16_t kind = leaf->kind & ~kFlagMem;
  if (kind == kLeafTemporary) {
    const Symbol* s = leaf->symbol;
    return s ? IrFormat("T%u", unsigned{s->number}) : std::string("other type");
  }
  if ((kind & 0xFF00) == 0x0300) {
    const Symbol* s = leaf->symbol;
    if (!s) return kind == kLeafResult ? "A" : "other type";
    switch (s->cls) {
      case kClassFunction:
      case kClassGlobal:
        return IrFormat("@%.*s", kAsmNameMax, s->asmName ? s->asmName : "");
      case kClassParam:
        return IrFormat("P%u", unsigned{s->number});
      case kClassStatic:
        return IrFormat(collectingInline ? "@..S%u" : "S%u", unsigned{s->number});
      case kClassAuto:
        return IrFormat("I%u", unsigned{s->number});
      case kClassTemporary:
        return IrFormat("T%u", unsigned{s->number});
      case kClassResult:
        return "A";
      default:
        return "other type";
    }
  }
  if (kind & (kFlagInteger | kFlagFloating)) {
    if (leaf->type && leaf->type->index == kBool) {
      bool set = (kind & kFlagFloating) ? leaf->fvalue != 0 : leaf->value != 0;
      return set ? "true" : "false";
    }
    std::int32_t v = leaf->value;
    std::uint32_t u = static_cast<std::uint32_t>(v);
    switch (kind) {
      case kLeafSChar:
      case kLeafShortConst:
      case kLeafIntConst:
        return IrFormat("#%d", v);
      case kLeafUCharConst:
        return IrFormat("#%u", u);
      case kLeafUShortConst:
      case kLeafUIntConst:
        return IrFormat("#U%u", u);
      case kLeafLongConst:
        return IrFormat("#L%d", v);
      case kLeafULongConst:
        return IrFormat("#LU%u", u);
      // The formats are "%.NLe": a long double argument, so the 64-bit value
      // is widened explicitly (64-bit Linux has an 80-bit long double).
      case kLeafFloatConst:
        return IrFormat("#F%.8Le", static_cast<long double>(leaf->fvalue));
      case kLeafDoubleConst:
        return IrFormat("#D%.16Le", static_cast<long double>(leaf->fvalue));
      case kLeafLongDoubleConst:
        return IrFormat("#X%.20Le", static_cast<long double>(leaf->fvalue));
      default:
        return "other type";
    }
  }
  switch (kind) {
    case kLeafBool:
      return leaf->value ? "true" : "false";
    case kLeafLabel:
      return IrFormat("L%u", unsigned{leaf->label});
    case kLeafRegister:
      return IrFormat("G%c%u", SizeLetter(leaf->type), unsigned(leaf->reg % 8));
    case kLeafFlag: {
      static const char kFlags[] = "SZVC";
      return IrFormat("GF%c", kFlags[leaf->reg & 3]);
    }
    case kLeafControl: {
      char letter = SizeLetter(leaf->type);
      int r = leaf->reg;
      int n;
      if (letter == 'B') {
        n = r - 14;
        if (n >= 17) n -= 12;
      } else if (letter == 'W') {
        n = r - 9;
        if (n >= 18) n -= 13;
      } else {
        n = r > 18 ? r - 10 : r;
      }
      return IrFormat("GC%c%d", letter, n);
    }
    default:
      return "other type";
  }
}

void IrWriter::spellOperand(const Leaf* leaf) { write(operandText(leaf)); }

void IrWriter::newTemporary(Leaf* leaf) {
  Symbol* s = f_.arenas.make<Symbol>(7);
  s->cls = kClassTemporary;
  s->type = leaf->type;
  s->number = temporaries_++;
  if (temporaries_ == 0) f_.reporter.report(136, "TEMP-INDEX");
  leaf->symbol = s;
  if (leaf->type && types) types->announce(leaf->type);
  if (leaf->type)
    writeRecord("\tT%u,%u\n", unsigned{s->number}, unsigned{leaf->type->index});
  else
    writeRecord("\tT%u,<<Type Undefined>>\n", unsigned{s->number});
}

std::uint16_t IrWriter::newLabel() {
  std::uint16_t label = labels_++;
  if (label > 50000) f_.reporter.report(137);
  return label;
}

void IrWriter::endFunction() {
  temporaries_ = 1;
  params_ = 1;
  autos_ = 1;
  blocks_ = 1;
}

void IrWriter::checkOutput() {
  if (stream_ && stream_->failed()) f_.reporter.report(125);
}

}  // namespace qrparse
