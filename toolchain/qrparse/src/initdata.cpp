// Initializers: the items are gathered as the parser reads them and laid
// out over the object's type at the end of the init-declarator, so the
// count of an array without one is known before its symbol line.
#include "initdata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "irtext.h"
#include "outstream.h"
#include "sections.h"

namespace qrparse {

namespace {

// Text kept in memory: the type lines that must follow an object's data.
class InBuffer : public OutStream {
 public:
  // Appending to memory keeps no error state, so the answer is a constant.
  bool failed() const override { return false; }
  std::string text;

 protected:
  void put(std::string_view bytes) override { text.append(bytes); }
};

// The memory flag is masked off, so a string leaf counts with or without it. Null, and a node that
// is still an operation, give false.
bool InString(const Node* n) {
  return n && n->code == kNodeReOp && n->reop && (n->reop->kind & ~kFlagMem) == kLeafString;
}

bool InStruct(const Type* t) { return t && (t->kind == kKindStruct || t->kind == kKindUnion); }
// Sizes other than 1 and 2 fall to 'l', so a caller must not pass the size of an aggregate.
char InLetter(std::uint32_t size) { return size == 1 ? 'c' : size == 2 ? 's' : 'l'; }

// Whether an address expression is a string literal's address, with an
// offset or not.
bool InStringAddress(const ExprCode& code, const Node* n) {
  // Follows left operands down through the producers of temporaries until a leaf or an address-of
  // is reached. The limit of 64 steps bounds the walk on a deep tree; the node reached then goes
  // to stringAddress.
  for (int depth = 0; n && n->code != kNodeReOp && OpOf(n) != kOpAddr && depth < 64; ++depth)
    n = TempLeaf(n->left) ? n->left->producer : nullptr;
  return n && code.stringAddress(n);
}

}  // namespace

Initializer::Initializer(Front& f, ExprCode& code, Trees& trees) : f_(f), code_(code), trees_(trees) {}
Initializer::~Initializer() = default;

// Resets the state left by the previous initializer and binds this one to the symbol declared
// last, so it must run after the declarator is entered and before its first value. A simple
// initializer is a bare expression; otherwise the root item stands for the outer braces.
void Initializer::begin(bool simple) {
  active_ = true;
  simple_ = simple;
  root_ = Item{};
  root_.braced = !simple;
  // The root stays at the bottom of the stack, which is why value() and openBrace() can use back()
  // without a test.
  stack_.assign(1, &root_);
  letter_ = 0;
  items_ = 0;
  pendingPad_ = 0;
  reported245_ = false;
  stop_ = false;
  accumulator_ = 0;
  unit_ = nullptr;
  strings_.clear();
  sym_ = decls ? decls->lastDeclared : nullptr;
  bool isStatic = sym_ && (sym_->cls == kClassGlobal || sym_->cls == kClassStatic);
  const Type* t = sym_ ? Stripped(sym_->type) : nullptr;
  bool scalar = t && !(t->kind == kKindArray || InStruct(t));
  // Three choices share one word: 4 simple or 8 braced, 0x10 static or 0x20 automatic, 1 scalar or
  // 2 aggregate. A braced static array gives 8 + 0x10 + 2 = 0x1A. end() reads the 0x10 and 1 bits
  // back.
  f_.initializerMode = (simple ? 4u : 8u) | (isStatic ? 0x10u : 0x20u) | (scalar ? 1u : 2u);
  if (isStatic && !diverted_) {
    // Type lines made while the items are read follow the data.
    diverted_ = std::make_unique<InBuffer>();
    // The real stream is remembered before it is replaced; the test of diverted_ above keeps a
    // second begin() from saving the buffer as if it were the real stream.
    saved_ = f_.ir.stream();
    f_.ir.setStream(diverted_.get());
  }
}

// In simple mode the expression is the root's own value. Otherwise it joins the innermost open
// brace; nothing is checked against the type until end().
void Initializer::value(Node* n) {
  if (!active_) return;
  Item* top = stack_.back();
  if (simple_ && top == &root_) {
    root_.value = n;
    return;
  }
  Item it;
  it.value = n;
  top->list.push_back(it);
}

void Initializer::openBrace() {
  if (!active_) return;
  Item* top = stack_.back();
  Item it;
  it.braced = true;
  top->list.push_back(it);
  // The stack points into the parent's vector. That stays valid because a parent's list does not
  // grow while one of its children is open: new items go to the innermost list.
  stack_.push_back(&top->list.back());
}

void Initializer::closeBrace() {
  // The root is not popped, so a surplus closing brace leaves the stack usable.
  if (active_ && stack_.size() > 1) stack_.pop_back();
}

// Data lines.

void Initializer::endLine() {
  // letter_ is nonzero exactly while a data line lacks its newline, so calling this twice writes
  // one newline.
  if (letter_) f_.ir.write("\n");
  letter_ = 0;
  items_ = 0;
}

// Writes the gathered gap as one record on a line of its own. It has to run before any data is
// written, or the data would land at too low an offset.
void Initializer::flushPad() {
  if (!pendingPad_) return;
  endLine();
  f_.ir.writeRecord("\t,r%lu\n", static_cast<unsigned long>(pendingPad_));
  pendingPad_ = 0;
}

// Gaps are summed, not written, so neighbouring ones merge: 3 bytes after a member and 5 for
// missing items become a single r8.
void Initializer::pad(std::uint32_t bytes) { pendingPad_ += bytes; }

// Puts a value on the open line if the letter matches and fewer than 8 items are there, else
// starts a new line. Three 'l' items 1, 2 and 3 come out as one line, l1,2,3.
void Initializer::item(char letter, const std::string& text, const char* prefix) {
  flushPad();
  if (letter_ == letter && items_ < 8 && !prefix) {
    f_.ir.writeRecord(",%s", text.c_str());
    ++items_;
    return;
  }
  endLine();
  if (prefix)
    f_.ir.writeRecord("\t,%s%s", prefix, text.c_str());
  else
    f_.ir.writeRecord("\t,%c%s", letter, text.c_str());
  // The '?' matches no size letter, so the next item starts a new line, yet it is nonzero and so
  // endLine() still closes this one.
  letter_ = prefix ? '?' : letter;
  items_ = 1;
}

// Writes the pieces of a literal into room bytes, cutting what does not fit. The piece counts
// leave out the terminator: "abc" in 6 bytes is written as Z and followed by a pad of 6 - 3 - 1 =
// 2; in 3 bytes it is written as S with no pad.
void Initializer::writeString(const Leaf* pieces, std::uint32_t room) {
  flushPad();
  endLine();
  std::uint32_t length = 0;
  for (const Leaf* p = pieces; p; p = p->next) length += p->count;
  std::uint32_t left = room;
  for (const Leaf* p = pieces; p && left; p = p->next) {
    if (p->count <= left) {
      left -= p->count;
      // Z stands for a piece with its terminator, so it is used for the last piece and only if a
      // byte is left over for it.
      bool last = !p->next;
      f_.ir.writeRecord("\t,%c%s\n", last && left != 0 ? 'Z' : 'S', p->text);
      continue;
    }
    // Cut the piece after as many characters as are left.
    std::string cut;
    // The text mixes quoted runs with bare numbers set off by commas. Quotes and commas are copied
    // without being counted as characters.
    bool quoted = false;
    std::uint32_t taken = 0;
    const char* s = p->text;
    for (std::size_t i = 0; s[i] && taken < left; ++i) {
      char c = s[i];
      cut.push_back(c);
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (quoted) {
        // A backslash and the character behind it are copied together and count once, so a cut
        // cannot fall between them.
        if (c == '\\' && s[i + 1]) cut.push_back(s[++i]);
        ++taken;
      } else if (c != ',' && (s[i + 1] == ',' || s[i + 1] == '\0' || s[i + 1] == '"')) {
        // A bare number counts at its last digit. With 3 characters left, the text "ab",10,"c" is
        // cut behind the 10.
        ++taken;
      }
    }
    // A cut inside a quoted run leaves it open; closing it here keeps the record well formed.
    if (quoted) cut.push_back('"');
    f_.ir.writeRecord("\t,S%s\n", cut.c_str());
    left = 0;
  }
  if (room > length + 1) pad(room - length - 1);
}

// Layout.

void Initializer::tooMany() {
  // Reports the surplus once per initializer, then sets stop_, after which the layout takes no
  // more items and pads out what remains of the object.
  if (!reported245_) f_.reporter.report(245);
  reported245_ = true;
  stop_ = true;
}

// Hands out the next item of a list, or null at its end. The cursor is shared by nested aggregates
// without braces, so they consume the items in order.
const Initializer::Item* Initializer::take(Cursor& c) {
  if (c.done()) return nullptr;
  return &(*c.list)[c.next++];
}

// Lays out one object of type t, and the bytes written and padded together should come to its
// size, even after an error. own tells that c already runs over the list inside the object's own
// braces; if false, the object may open a brace or draw on the list of the object around it.
void Initializer::fill(const Type* t, Cursor& c, bool own) {
  const Type* s = Stripped(t);
  if (!s) return;
  if (s->kind == kKindArray) {
    fillArray(s, c, own);
    return;
  }
  if (InStruct(s)) {
    fillStruct(s, c, own);
    return;
  }
  if (stop_) {
    pad(s->size);
    return;
  }
  scalar(s, take(c));
}

void Initializer::fillArray(const Type* t, Cursor& c, bool own) {
  const Type* elem = Stripped(t->target);
  if (!elem) return;
  const Item* peek = c.done() ? nullptr : &(*c.list)[c.next];
  // One-byte integer elements: the code bits 0x18 without the modifier bits 0xFFC0. Such an array
  // can take a whole string literal as a single item.
  bool chars = elem->size == 1 && !(elem->code & 0xFFC0) && (elem->code & 0x18);
  if (!stop_ && chars && peek && !peek->braced && InString(peek->value)) {
    ++c.next;
    const Leaf* pieces = peek->value->reop;
    std::uint32_t length = 0;
    for (const Leaf* p = pieces; p; p = p->next) length += p->count;
    // The terminator is not counted, so "abc" fits a char[3] without a report; "abcd" does not.
    if (length > t->size) f_.reporter.report(513, sym_ && sym_->name ? sym_->name : "");
    writeString(pieces, t->size);
    return;
  }
  if (!own && peek && peek->braced && !stop_) {
    // A brace at this place belongs to the array: its list is laid out by a second call with own
    // set, which also lets a string literal stand inside braces. The outer cursor moves by one
    // item whatever the inner list holds.
    ++c.next;
    Cursor inner{&peek->list};
    fillArray(t, inner, true);
    if (!inner.done() && !stop_) {
      if (!reported245_) f_.reporter.report(513, sym_ && sym_->name ? sym_->name : "");
      reported245_ = true;
      stop_ = true;
    }
    return;
  }
  // Elements of no size take no initializer: walking a huge count of them
  // would only spin.
  std::int32_t count = t->count > 0 && elem->size > 0 ? t->count : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (c.done() || stop_) {
      // The missing elements are padded in one step: 2 items for an array of 5 four-byte elements
      // leave 4 * 3 = 12 bytes.
      pad(elem->size * static_cast<std::uint32_t>(count - i));
      return;
    }
    // The cursor is passed on, so an element that is itself an aggregate takes as many items as it
    // needs and the next one goes on from there.
    fill(elem, c, false);
  }
}

// Walks the named members in order and pads the gaps between them. Bit-fields that share a storage
// unit are gathered in accumulator_ and written as one item after the last of them.
void Initializer::fillStruct(const Type* t, Cursor& c, bool own) {
  const Item* peek = c.done() ? nullptr : &(*c.list)[c.next];
  if (!own && peek && peek->braced && !stop_) {
    ++c.next;
    Cursor inner{&peek->list};
    fillStruct(t, inner, true);
    if (!inner.done()) tooMany();
    return;
  }
  if (!t->members) {
    f_.reporter.report(252, sym_ && sym_->name ? sym_->name : "", t->name ? t->name : "(no tag)");
    pad(t->size);
    return;
  }
  // Offset from the start of the struct up to which data or padding has been produced; gaps are
  // measured from here.
  std::uint32_t pos = 0;
  // Unnamed members (bit-fields) take no initializer.
  auto named = [](const Member* m) {
    while (m && (!m->name || !*m->name)) m = m->next;
    return m;
  };
  for (const Member* m = named(t->members); m; m = named(m->next)) {
    const Type* mt = Stripped(m->type);
    if (!mt) continue;
    if (m->type->kind == kKindBitField) {
      const Type* bf = m->type;
      std::uint32_t unitStart = m->byteOffset;
      // The first field of a unit pads up to the unit's offset. Later fields find unit_ set and
      // only add their bits.
      if (!unit_) {
        if (unitStart > pos) pad(unitStart - pos);
        unit_ = bf;
        accumulator_ = 0;
      }
      // A field without an item adds nothing, so its bits stay zero, but the unit is still
      // written.
      const Item* it = stop_ ? nullptr : take(c);
      if (it) {
        if (it->value) it->value = code_.optLOG(it->value);
        Node* n = it->value;
        const Leaf* l = n ? n->reop : nullptr;
        if (!l || !(l->kind & kFlagInteger) || n->code != kNodeReOp) {
          f_.reporter.report(233);
        } else if (bf->width) {
          std::uint32_t v = static_cast<std::uint32_t>(l->value);
          // position counts from the top bit. Shifting left first drops the bits beyond the width:
          // value 5 with width 3 and position 4 becomes 0xA0000000, then 0x0A000000.
          accumulator_ |= (v << (32 - bf->width)) >> bf->position;
        }
      }
      // A union's first named member takes the only initializer.
      const Member* next = t->kind == kKindUnion ? nullptr : named(m->next);
      // The unit goes on while the next named member is a bit-field at the same byte offset.
      // Looking past unnamed fields keeps a unit with a hole in the middle in one piece.
      bool sameUnit = next && next->type->kind == kKindBitField && next->byteOffset == unitStart;
      if (!sameUnit) {
        std::uint32_t size = bf->size;
        // The bits were gathered from the top of a 32-bit word, so a smaller unit takes its upper
        // bytes. They are then sign-extended: a one-byte unit of 0xA0 prints as -96.
        std::uint32_t word = size == 1 ? accumulator_ >> 24 : size == 2 ? accumulator_ >> 16 : accumulator_;
        if (size == 1) word = static_cast<std::uint32_t>(static_cast<std::int8_t>(word));
        if (size == 2) word = static_cast<std::uint32_t>(static_cast<std::int16_t>(word));
        item(InLetter(size), std::to_string(static_cast<std::int32_t>(word)));
        unit_ = nullptr;
        accumulator_ = 0;
        pos = unitStart + size;
      }
      if (t->kind == kKindUnion) break;
      continue;
    }
    if (m->byteOffset > pos) pad(m->byteOffset - pos);
    fill(m->type, c, false);
    pos = m->byteOffset + mt->size;
    if (t->kind == kKindUnion) break;
  }
  // Covers tail padding, and in a union the bytes beyond its first named member.
  if (t->size > pos) pad(t->size - pos);
}

// Gives the assembler text of a constant address, symbol plus offset, and sets *ok when there is
// one. A null slot skips the check of the object's size against the pointer's target, as scalar()
// wants for addresses held in integers.
std::string Initializer::addressText(Node* n, const Type* slot, bool* ok) {
  *ok = false;
  std::int32_t offset = 0;
  bool part = false;  // a conversion or an offset: a member, an element or a cast
  // Conversions, and constant byte offsets added or taken away (also by
  // integer arithmetic on a converted address), down to the address.
  auto constant = [](const Leaf* l) { return l && (l->kind & kFlagInteger) && !(l->kind & kFlagTemporary); };
  while (n && n->code != kNodeReOp) {
    int op = OpOf(n);
    if ((op == 2 || op == 3) && TempLeaf(n->left)) {
      n = n->left->producer;
      part = true;
      continue;
    }
    // Operators 26 and 15 add the constant and 28 and 16 take it away. Nested ones add up, so +8
    // followed by -4 yields an offset of 4.
    if ((op == 26 || op == 28 || op == 15 || op == 16) && constant(n->right) && TempLeaf(n->left)) {
      offset += op == 26 || op == 15 ? n->right->value : -n->right->value;
      n = n->left->producer;
      part = true;
      continue;
    }
    // A constant on the left is accepted for operator 15 alone, since a subtraction from a
    // constant is not an address plus an offset.
    if (op == 15 && constant(n->left) && TempLeaf(n->right)) {
      offset += n->left->value;
      n = n->right->producer;
      part = true;
      continue;
    }
    break;
  }
  // A string literal's object takes its offset behind it; while an inline
  // function is recorded its name is "..S%u".
  const char* literal = f_.ir.collectingInline ? "..S%u%+ld" : "S%u%+ld";
  if (InString(n)) {
    // The literal is queued rather than written, because the data of the object being initialized
    // is still going out.
    Symbol* s = stringConstant(n->reop);
    *ok = true;
    return offset ? IrFormat(literal, unsigned{s->number}, static_cast<long>(offset))
                  : IrFormat(f_.ir.collectingInline ? "..S%u" : "S%u", unsigned{s->number});
  }
  // What remains must be operator 37 applied to a symbol; anything else returns with *ok still
  // false and the caller reports it.
  if (!n || n->code == kNodeReOp || OpOf(n) != 37 || !n->left || !(n->left->kind & kFlagSymbol)) return {};
  const Symbol* s = n->left->symbol;
  if (!s) return {};
  const Type* target = slot && IsPointer(slot) ? Stripped(slot->target) : nullptr;
  const Type* object = Stripped(n->left->type);
  // The object itself, not a member, an element or a cast of its address,
  // must fit the target.
  if (!part && target && object && object->size > target->size && !IsFunction(object) && object->kind != kKindArray &&
      target->size)
    f_.reporter.report(653, "initializing");
  std::string name;
  switch (s->cls) {
    case kClassFunction:
    case kClassGlobal:
      name = s->asmName ? s->asmName : "";
      break;
    case kClassStatic:
      // A string literal's object (made while the expression was built)
      // takes its offset behind it.
      if (s->name && !*s->name) {
        *ok = true;
        return offset ? IrFormat(literal, unsigned{s->number}, static_cast<long>(offset))
                      : IrFormat(f_.ir.collectingInline ? "..S%u" : "S%u", unsigned{s->number});
      }
      name = IrFormat(f_.ir.collectingInline ? "..S%u" : "S%u", unsigned{s->number});
      break;
    default:
      // The error is reported here and text is still returned, so the caller writes an item of the
      // right size and does not report a second time.
      f_.reporter.report(224);
      name = IrFormat("I%u", unsigned{s->number});
      break;
  }
  *ok = true;
  if (!offset) return name;
  // Named objects take the offset in front, 8+name, unlike literals, which take it behind, as in
  // S12+8.
  return IrFormat("%ld+", static_cast<long>(offset)) + name;
}

// The width of the address an expression stands for: the size of the
// pointer the address-of operator gave; 0 when a conversion or sum on the
// way down narrows it.
std::uint32_t Initializer::addressWidth(const Node* n) const {
  // Tracks the smallest type met on the way down. An 8-byte address converted to 4 bytes leaves 4
  // here, less than the pointer's 8, so the result is 0.
  std::uint32_t narrowest = 0xFFFFFFFF;
  while (n && n->code != kNodeReOp && OpOf(n) != 37) {
    if (n->reop && n->reop->type) narrowest = std::min(narrowest, n->reop->type->size);
    const Leaf* next = TempLeaf(n->left) ? n->left : TempLeaf(n->right) ? n->right : nullptr;
    n = next ? next->producer : nullptr;
  }
  if (!n || n->code == kNodeReOp || !n->reop || !n->reop->type) return 0;
  std::uint32_t width = n->reop->type->size;
  return width <= narrowest ? width : 0;
}

// Writes one arithmetic or pointer slot. A missing item, an empty brace or an error pads the
// slot's size, so that what follows keeps its offset.
void Initializer::scalar(const Type* s, const Item* it) {
  if (!it) {
    pad(s->size);
    return;
  }
  if (it->braced) {
    // Braces around a scalar are peeled by recursion, and a second item inside them is one too
    // many.
    Cursor inner{&it->list};
    scalar(s, take(inner));
    if (!inner.done()) tooMany();
    return;
  }
  Node* n = it->value;
  if (!n) {
    pad(s->size);
    return;
  }
  // The folded tree is stored back in the item, since countOf() may lay out the same items before
  // the final pass does.
  if (n->code != kNodeReOp) n = it->value = code_.optLOG(n);
  if (!n) {
    pad(s->size);
    return;
  }
  const Leaf* l = n->reop;
  bool constant = n->code == kNodeReOp && l && (l->kind & (kFlagInteger | kFlagFloating));
  char letter = InLetter(s->size);
  if (IsPointer(s)) {
    if (constant && (l->kind & kFlagInteger)) {
      // A nonzero integer is reported but still written; zero is the null pointer.
      if (l->value != 0) f_.reporter.report(240);
      item(letter, std::to_string(l->value));
      return;
    }
    if (InString(n)) {
      const Type* to = Stripped(s->target);
      if (to && (IsPointer(to) || (to->code & 0x20) || InStruct(to))) f_.reporter.report(550, "initializing");
    } else if (l && l->type && IsPointer(Stripped(l->type)) && !InStringAddress(code_, n)) {
      // A string literal in static data stands for a pointer to char.
      code_.chkSamePtr(s, l->type, true, "initializing");
    }
    bool ok = false;
    std::string text = addressText(n, s, &ok);
    if (!ok) {
      f_.reporter.report(240);
      pad(s->size);
      return;
    }
    int kind = s->kind;
    if (kind == 0x4C || kind == 0x4D) {
      const Type* to = Stripped(s->target);
      // These two pointer kinds name the class of their target in the prefix: a four-byte pointer
      // to a function gives "blc", one to data "bld".
      std::string prefix = std::string("b") + letter + (IsFunction(to) ? "c" : "d");
      item(letter, text, prefix.c_str());
      return;
    }
    item(letter, text);
    return;
  }
  if (!(s->code & 0xFFC0) && (s->code & 0x38)) {
    if (l && (l->typeCode & 0xFF) == 3 && !(l->typeCode & 0xFF00)) {
      f_.reporter.report(300);
      pad(s->size);
      return;
    }
    if (!constant && !(s->code & 0x20)) {
      // An address in an integer at least as wide, or the difference of
      // two addresses.
      bool ok = false;
      std::string text;
      // Both sides of the difference must resolve to addresses, and the result is their two texts
      // joined by a minus sign.
      if (OpOf(n) == 30 && n->code != kNodeReOp && TempLeaf(n->left) && TempLeaf(n->right)) {
        bool right = false;
        text = addressText(n->left->producer, nullptr, &ok);
        std::string other = ok ? addressText(n->right->producer, nullptr, &right) : std::string();
        ok = ok && right;
        text += "-" + other;
      } else if (addressWidth(n) && addressWidth(n) <= s->size) {
        // Reached if the address was not narrowed on its way and fits the slot; otherwise ok stays
        // false and 241 is reported below.
        text = addressText(n, nullptr, &ok);
      }
      if (ok) {
        item(letter, text);
        return;
      }
    }
    if (!constant) {
      f_.reporter.report(241);
      pad(s->size);
      return;
    }
    if (s->code & 0x20) {
      double v = (l->kind & kFlagFloating) ? l->fvalue
                 : (l->typeCode & 0x08)    ? double(l->value)
                                           : double(static_cast<std::uint32_t>(l->value));
      int cls = s->code & 7;
      if (cls == 5 && std::isinf(static_cast<float>(v))) {
        // Beyond the largest float once rounded to float.
        if (f_.settings.warnLevel >= 2) f_.reporter.report(510);
        // The value is clamped whether or not the warning level let the report through, as the
        // format below would otherwise print an infinity.
        v = v < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
      }
      flushPad();
      // Floating values are complete lines of their own, so the open line is ended and letter_
      // stays 0 for the next item.
      endLine();
      const char* format = cls == 5 ? "\t,F%.8Le\n" : cls == 6 ? "\t,D%.16Le\n" : "\t,X%.20Le\n";
      f_.ir.writeRecord(format, static_cast<long double>(v));
      return;
    }
    // The conversion works on a copy, so the leaf in the expression tree keeps its value for
    // another pass.
    Leaf* k = f_.arenas.make<Leaf>(7);
    *k = *l;
    k = code_.convConstLeaf(k, s, true);
    item(letter, std::to_string(static_cast<long>(k->value)));
    return;
  }
  f_.reporter.report(233);
  pad(s->size);
}

// Finds the element count of an array declared without one. A string gives its length plus the
// terminator, so "abc" yields 4; other lists are laid out for trial. For int a[][2] = {1, 2, 3}
// the first element takes two items and the second the last one, giving 2.
std::int32_t Initializer::countOf(const Type* array, const std::vector<Item>& items, bool own) {
  const Type* elem = Stripped(array->target);
  if (!elem) return 0;
  bool chars = elem->size == 1 && !(elem->code & 0xFFC0) && (elem->code & 0x18);
  const std::vector<Item>* list = &items;
  if (!own && items.size() == 1 && items[0].braced) list = &items[0].list;
  if (chars && !list->empty() && !(*list)[0].braced && InString((*list)[0].value)) {
    std::uint32_t length = 0;
    for (const Leaf* p = (*list)[0].value->reop; p; p = p->next) length += p->count;
    return static_cast<std::int32_t>(length + 1);
  }
  // Count by laying out elements on a quiet stream.
  InBuffer quiet;
  OutStream* before = f_.ir.stream();
  f_.ir.setStream(&quiet);
  bool quietReports = f_.reporter.quiet;
  // Reports are silenced because the final pass goes over the same items and makes them again.
  f_.reporter.quiet = true;
  Cursor c{list};
  std::int32_t n = 0;
  while (!c.done() && n < 0x7FFFFFF) {
    // An element that takes nothing (no size, or a stop after an error)
    // would take nothing again.
    std::size_t at = c.next;
    fill(elem, c, false);
    ++n;
    if (c.next == at) break;
  }
  // The trial must leave no trace: an open line, a pending pad or a set stop_ would spoil the
  // final layout, and strings left in the queue would be written although the final pass queues
  // its own.
  letter_ = 0;
  items_ = 0;
  pendingPad_ = 0;
  unit_ = nullptr;
  accumulator_ = 0;
  stop_ = false;
  reported245_ = false;
  strings_.clear();
  f_.reporter.quiet = quietReports;
  f_.ir.setStream(before);
  return n;
}

// Returns the static symbol for a literal. With merging on, a literal already written is tried
// first, then those queued by this initializer, which the shared table does not know until
// writeStrings() adds them.
Symbol* Initializer::stringConstant(const Leaf* pieces) {
  if (decls && decls->mergesLiterals()) {
    if (Symbol* s = decls->mergedLiteral(pieces)) return s;
    std::string text = Declarations::LiteralText(pieces);
    for (const QueuedString& q : strings_)
      if (Declarations::LiteralText(q.pieces) == text) return q.symbol;
  }
  // The symbol gets its number now, so the data can refer to it, but its type only in
  // writeStrings().
  Symbol* s = f_.arenas.make<Symbol>(decls && decls->function.open ? 3 : 2);
  s->cls = kClassStatic;
  s->number = f_.ir.newStatic();
  // Starts at 1 for the terminator.
  std::uint32_t count = 1;
  for (const Leaf* p = pieces; p; p = p->next) count += p->count;
  strings_.push_back(QueuedString{s, pieces, count});
  return s;
}

// Writes the queued literals as const char arrays, symbol line first and then data. It must run
// after the object's own data is complete, and it empties the queue.
void Initializer::writeStrings() {
  if (!decls) return;
  for (const QueuedString& q : strings_) {
    Type* c = decls->types.basic(f_.settings.plainCharUnsigned ? kUChar : kChar);
    Type* cc = decls->types.makeQualType(c, kKindConst);
    Type* a = decls->types.makeArrayType(cc, static_cast<std::int32_t>(q.count), false);
    if (!a) continue;
    q.symbol->type = a;
    bool inFunction = decls->function.open;
    f_.ir.writeRecord(f_.ir.collectingInline ? "\t@..S%u,\"\",%u,%u,%u,%u,3\n" : "\tS%u,\"\",%u,%u,%u,%u,3\n",
                      unsigned{q.symbol->number}, unsigned{a->index},
                      f_.ir.collectingInline ? 5u
                      : inFunction           ? 3u
                                             : 5u,
                      unsigned{decls->blockNumber()}, unsigned(f_.sections.inUse[kConst] + 1));
    // The last piece is written as Z to carry the terminator that the count includes.
    for (const Leaf* p = q.pieces; p; p = p->next) f_.ir.writeRecord("\t,%c%s\n", p->next ? 'S' : 'Z', p->text);
    decls->addMergedLiteral(q.pieces, q.symbol);
  }
  strings_.clear();
}

Leaf* Initializer::symbolLeaf(Symbol* s) {
  // Indexed by the symbol's class, so the order must match the class values 1 to 5. Other classes
  // are treated as global below.
  static constexpr std::uint16_t kKinds[] = {0, kLeafFunction, kLeafGlobal, kLeafParam, kLeafStatic, kLeafAuto};
  Leaf* l = f_.arenas.make<Leaf>(7);
  l->kind = s->cls >= 1 && s->cls <= 5 ? kKinds[s->cls] : std::uint16_t{kLeafGlobal};
  l->symbol = s;
  l->type = s->type;
  l->typeCode = s->type ? s->type->code : 0;
  return l;
}

// Emits the initialization as an ordinary assignment statement, with its conversions and checks
// left to assign(). A null value, as from empty braces, emits nothing.
void Initializer::runTimeAssign(Node* value) {
  if (!value || !sym_) return;
  Node* target = trees_.makeLeafNode(symbolLeaf(sym_));
  Node* n = code_.assign(target, value, 71);
  if (n) code_.emitStatement(n, "initializer");
}

// Writes the whole-object copy directly as an assignment record. The temporary that stands for its
// result is registered before its text is asked for.
void Initializer::copyAssign(Symbol* copy) {
  Leaf* object = symbolLeaf(sym_);
  Leaf* from = symbolLeaf(copy);
  Leaf* r = f_.arenas.make<Leaf>(7);
  r->kind = kLeafTemporary;
  r->type = sym_->type;
  r->typeCode = r->type ? r->type->code : 0;
  f_.ir.newTemporary(r);
  f_.ir.writeRecord("=,%s,%s,%s\n", f_.ir.operandText(object).c_str(), f_.ir.operandText(from).c_str(),
                    f_.ir.operandText(r).c_str());
}

// Chooses how the gathered items become output: an assignment at run time for automatic scalars
// and plain expressions, data lines for static objects, or a static image plus a copy for the
// remaining automatic ones.
void Initializer::end() {
  if (!active_) return;
  active_ = false;
  // The real stream comes back before anything is written, so symbol and data lines go out ahead
  // of the diverted type lines.
  if (diverted_) f_.ir.setStream(saved_);
  std::unique_ptr<OutStream> diverted = std::move(diverted_);
  unsigned mode = f_.initializerMode;
  f_.initializerMode = 0;
  if (!sym_ || !decls) {
    if (diverted) f_.ir.write(static_cast<InBuffer*>(diverted.get())->text);
    return;
  }
  Type* t = const_cast<Type*>(sym_->type);
  const Type* s = Stripped(t);
  if (!s) return;
  bool isStatic = mode & 0x10;
  bool scalar = mode & 1;
  if (!isStatic && (scalar || (simple_ && !(s->kind == kKindArray)))) {
    // Automatic scalars and struct copies are assigned as the block starts.
    Node* v = root_.value;
    // Braces around an automatic scalar are unwrapped to the first value inside, so {{5}} assigns
    // 5.
    if (!simple_) {
      const Item* it = root_.list.empty() ? nullptr : &root_.list[0];
      while (it && it->braced) it = it->list.empty() ? nullptr : &it->list[0];
      v = it ? it->value : nullptr;
      if (root_.list.size() > 1) f_.reporter.report(245);
    }
    runTimeAssign(v);
    return;
  }
  if (simple_ && InStruct(s) && isStatic) {
    f_.reporter.report(213, sym_->name ? sym_->name : "");
    if (diverted) f_.ir.write(static_cast<InBuffer*>(diverted.get())->text);
    return;
  }
  // A simple initializer is wrapped in a list of one, so that a string for an array goes through
  // the same layout code as a braced list.
  std::vector<Item> single;
  const std::vector<Item>* items = &root_.list;
  if (simple_) {
    Item it;
    it.value = root_.value;
    single.push_back(it);
    items = &single;
    if (s->kind == kKindArray && !InString(root_.value)) {
      f_.reporter.report(213, sym_->name ? sym_->name : "");
      return;
    }
  }
  if (s->kind == kKindArray && s->count < 0) {
    std::int32_t n = countOf(s, *items, !simple_);
    // An empty or failed list still gives the array one element, so its type is complete.
    if (n <= 0) n = 1;
    Type* fixed = decls->types.makeArrayType(s->target, n, false);
    if (fixed) {
      sym_->type = fixed;
      s = fixed;
      // t follows the new type too, because the static image below is declared from it.
      t = fixed;
    }
    // The symbol line carries the type, so it can be written now that the count is known, and it
    // must precede the data.
    decls->outSymDef(sym_);
  } else if (s->size == 0) {
    f_.reporter.report(254, sym_->name ? sym_->name : "");
    return;
  }
  Symbol* copy = nullptr;
  if (!isStatic) {
    // A braced automatic aggregate is copied from a static object.
    copy = f_.arenas.make<Symbol>(3);
    copy->cls = kClassStatic;
    copy->number = f_.ir.newStatic();
    copy->type = decls->types.makeQualType(t, kKindConst);
    copy->memory = static_cast<std::uint8_t>(0x30 + f_.sections.inUse[kConst] + 1);
    f_.ir.writeRecord(f_.ir.collectingInline ? "\t@..S%u,\"\",%u,5,%u,%u,3\n" : "\tS%u,\"\",%u,3,%u,%u,3\n",
                      unsigned{copy->number}, unsigned{copy->type->index}, unsigned{decls->blockNumber()},
                      unsigned(f_.sections.inUse[kConst] + 1));
  }
  Cursor c{items};
  fill(s, c, !simple_);
  // If stop_ is set, the surplus or an earlier error was already dealt with.
  if (!c.done() && !stop_) tooMany();
  // Padding at the end of the object is still pending at this point and would be lost without the
  // flush.
  flushPad();
  endLine();
  if (diverted) f_.ir.write(static_cast<InBuffer*>(diverted.get())->text);
  writeStrings();
  // The copy goes last, once the image and the strings it refers to are written.
  if (copy) copyAssign(copy);
}

}  // namespace qrparse
