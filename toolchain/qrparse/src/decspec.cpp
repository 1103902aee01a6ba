// The declaration-specifier stack, keyword combinations and block depth.
#include "decspec.h"

#include "front.h"
#include "tree.h"

namespace qrparse {

// Slot 0 belongs to the outermost declaration, so kStack pushes fill the array of kStack + 1
// entries. A push beyond that is reported and leaves the current entry as it is.
void DecSpecs::pushDec() {
  if (depth_ >= kStack) {
    f_.reporter.report(701, " pushDec: over");
    return;
  }
  ++depth_;
  stack_[depth_] = Entry{};
}

// Empties the entry being left, then makes the enclosing declaration's specifiers current again.
// At depth 0 there is nothing to return to, so the slot is just emptied.
void DecSpecs::popDec() {
  if (depth_ == 0) {
    f_.reporter.report(701, " popDec: errout");
    clearDec();
    return;
  }
  stack_[depth_] = Entry{};
  --depth_;
}

void DecSpecs::clearDec() { stack_[depth_] = Entry{}; }

// An entry holds one storage class; a second one is reported with 226 and the first stays. The one
// combination stored is static followed by __inline, 4 | 32 = 36.
void DecSpecs::setDecClass(unsigned bit) {
  Entry& e = stack_[depth_];
  if (f_.settings.warnLevel >= 3 && e.type != 0) f_.reporter.report(563);
  switch (bit) {
    case kStoreTypedef:
    case kStoreAuto:
    case kStoreRegister:
      if (e.cls != 0) {
        f_.reporter.report(226, bit == kStoreTypedef ? "typedef" : bit == kStoreAuto ? "auto" : "register");
        return;
      }
      e.cls = static_cast<std::uint8_t>(bit);
      break;
    case kStoreExtern:
    case kStoreStatic:
      if (e.cls != 0) {
        f_.reporter.report(226, bit == kStoreExtern ? "extern" : "static");
        return;
      }
      e.cls = static_cast<std::uint8_t>(bit);
      break;
    case kStoreInline:
      if (e.cls != 0 && e.cls != kStoreStatic) {
        f_.reporter.report(226, "__inline");
        return;
      }
      e.cls |= kStoreInline;
      break;
    default:
      f_.reporter.report(701, "setDecClass");
      return;
  }
  e.present = true;
}

// Gets the bits gathered before the new keyword or type, so the message names an earlier one. The
// table order picks which: for unsigned long int, long is found before int. A sign is named only
// when no other keyword is there.
void DecSpecs::errTypeComb(unsigned t) {
  if (t & kTypeNamed) {
    f_.reporter.report(215, "tag name");
    return;
  }
  static const struct {
    unsigned bit;
    const char* name;
  } order[] = {{kBitVoid, "void"},   {kBitFloat, "float"}, {kBitDouble, "double"}, {kBitChar, "char"},
               {kBitShort, "short"}, {kBitLong, "long"},   {kBitInt, "int"}};
  for (const auto& o : order)
    if (t & o.bit) {
      f_.reporter.report(235, o.name);
      return;
    }
  if (t & kBitSigned)
    f_.reporter.report(534, "signed");
  else if (t & kBitUnsigned)
    f_.reporter.report(534, "unsigned");
}

void DecSpecs::setDecType(unsigned bit) {
  Entry& e = stack_[depth_];
  unsigned t = e.type;
  // Reports once, however many bits clash, and drops them from t so that the new keyword takes
  // their place: short after char reports char, clears 2 and stores 4.
  auto clash = [&](unsigned bad) {
    if (t & bad) {
      errTypeComb(t);
      t &= ~bad;
    }
  };
  if (t & kTypeNamed) {
    errTypeComb(t);
    return;
  }
  switch (bit) {
    case kBitVoid:
    case kBitFloat:
      if (t & 0x1FF) errTypeComb(t);
      t = 0;
      break;
    case kBitChar:
      clash(kBitVoid | kBitChar | kBitShort | kBitInt | kBitLong | kBitFloat | kBitDouble);
      break;
    case kBitShort:
      clash(0x1FF & ~(kBitInt | kBitSigned | kBitUnsigned));
      break;
    case kBitInt:
      clash(kBitVoid | kBitChar | kBitInt | kBitFloat | kBitDouble);
      break;
    case kBitLong:
      clash(kBitVoid | kBitChar | kBitShort | kBitLong | kBitFloat);
      break;
    case kBitDouble:
      if (t & ~kBitLong & 0x1FF) errTypeComb(t);
      t &= ~kBitLong;
      break;
    case kBitSigned:
    case kBitUnsigned:
      // A second sign keyword leaves the entry untouched, so the first sign holds.
      if (t & (kBitSigned | kBitUnsigned)) {
        f_.reporter.report(225);
        return;
      }
      clash(kBitVoid | kBitFloat | kBitDouble);
      break;
    default:
      f_.reporter.report(701, "setDecType");
      return;
  }
  e.type = static_cast<std::uint16_t>(t | bit);
  e.present = true;
}

void DecSpecs::setDecTypedef(Type* type) {
  Entry& e = stack_[depth_];
  // A typedef or tag type after type keywords: the keywords are reported
  // and the new type is taken.
  if (e.type & 0x1FF) errTypeComb(e.type);
  e.type = kTypeNamed;
  e.named = type;
  e.present = true;
}

void DecSpecs::setQualifier(unsigned q) {
  Entry& e = stack_[depth_];
  if (e.quals & q) f_.reporter.report(530);
  e.quals = static_cast<std::uint8_t>(e.quals | q);
  e.present = true;
}

void DecSpecs::setIoClass(std::uint32_t address) {
  Entry& e = stack_[depth_];
  if (e.hasIo) {
    f_.reporter.report(226, "__io");
    return;
  }
  e.hasIo = true;
  e.io = address;
  e.present = true;
}

// No type bits, or just a sign, count as int. The unsigned index must directly follow the signed
// one: unsigned long (256 | 16) gives kLong + 1. A named type also ends up as int here, so a
// caller has to tell it apart by typeBits().
int DecSpecs::getBaseType(bool bitField) const {
  unsigned b = stack_[depth_].type;
  if (b == kBitVoid) return kVoid;
  if (b == kBitFloat) return kFloat;
  if (b & kBitDouble) return (b & kBitLong) ? kLongDouble : kDouble;
  int base = (b & kBitChar) ? kChar : (b & kBitShort) ? kShort : (b & kBitLong) ? kLong : kInt;
  if (b & kBitUnsigned) return base + 1;
  if (!(b & kBitSigned)) {
    if (bitField && f_.settings.declFlagXub) return base + 1;
    if (base == kChar && f_.settings.plainCharUnsigned) return kUChar;
  }
  return base;
}

void DecSpecs::openBlock() {
  if (blockDepth_ >= kMaxBlockDepth) f_.reporter.report(131);
  // The depth counts on past the limit so that each closeBlock still matches its openBlock; the
  // 17th nested block is the first one reported.
  ++blockDepth_;
}

void DecSpecs::closeBlock() {
  if (blockDepth_ > 0) --blockDepth_;
}

}  // namespace qrparse
