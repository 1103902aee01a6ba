// The type table: entries, shared derivations, placeholders and type lines.
#include "typetable.h"

#include <vector>

#include "arena.h"
#include "front.h"
#include "inline.h"
#include "irtext.h"

namespace qrparse {

namespace {

constexpr char kPointerLetter[14] = {'p', 'p', 'o', 'o', 'm', 'l', 'l', 'l', 'k', 'j', 'j', 'j', 'q', 'r'};
constexpr std::uint8_t kPointerSize[14] = {4, 4, 2, 1, 4, 4, 4, 4, 2, 2, 2, 2, 2, 4};

std::uint16_t UnsignedCode(std::uint8_t size) { return size == 1 ? 0x11 : size == 2 ? 0x12 : 0x14; }

bool Derivable(const Type* t) {
  switch (t->kind) {
    case kKindBasic:
    case kKindTypedef:
    case kKindPlaceholder:
    case kKindConst:
    case kKindVolatile:
    case kKindIo:
    case kKindArray:
    case kKindEnum:
    case kKindStruct:
    case kKindUnion:
    case kKindBitField:  // the address of a bit-field member
      return true;
    default:
      return IsPointer(t) || IsAttribute(t) || IsFunction(t);
  }
}

}  // namespace

int PointerKindForSize(int size, int memoryModel) {
  if (memoryModel == 4) {
    if (size == 2) size = 4;
    if (size == 13 || size == 14) size = 3;
  }
  switch (size) {
    case 1:
    case 2:
      return 0x42;
    case 4:
      return 0x41;
    case 13:
      return 0x4C;
    case 14:
      return 0x4D;
    default:
      return 0x40;
  }
}

// The parameters written in the source: a definition returning through the
// hidden pointer counts that pointer too.
int SourceParameterCount(const Type* fn) {
  if (fn->params) {
    int n = 0;
    for (const TypeParam* p = fn->params; p; p = p->next) ++n;
    return n;
  }
  const Type* r = fn->target ? TypeTable::strip(const_cast<Type*>(fn->target)) : nullptr;
  bool hidden = fn->kind == kKindFunctionC && r && r->size > 4 && !(r->kind == kKindBasic && r->index == kVoid);
  return hidden && fn->count > 0 ? fn->count - 1 : fn->count;
}

int IoSizeOf(std::uint32_t address) { return address < 0x100 ? 1 : address < 0x10000 ? 2 : 3; }

int AttributeKindForSize(int size) {
  switch (size) {
    case 1:
      return 0x100;
    case 3:
      return 0x102;
    case 4:
      return 0x103;
    case 13:
      return 0x10C;
    case 14:
      return 0x10D;
    default:
      return 0x101;
  }
}

TypeTable::TypeTable(Front& f) : f_(f) {
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16}) {
    const Type* b = BasicType(i);
    basic_[i].index = b->index;
    basic_[i].kind = b->kind;
    basic_[i].code = b->code;
    basic_[i].size = b->size;
  }
  // The predefined pointers of class 0 (17-28) and class 2 (33-44).
  for (int cls : {0, 2})
    for (int i = 1; i <= 12; ++i) {
      Type& p = basic_[(cls == 0 ? 16 : 32) + i];
      p.index = static_cast<std::uint16_t>((cls == 0 ? 16 : 32) + i);
      p.kind = static_cast<std::uint16_t>(kKindPointer + cls);
      p.size = kPointerSize[cls];
      p.code = static_cast<std::uint16_t>((basic_[i].code & 0xFF) << 8 | UnsignedCode(kPointerSize[cls]));
      p.target = p.ultimate = &basic_[i];
      p.level = 1;
      link(&basic_[i], &p);
    }
}

Type* TypeTable::basic(int index) {
  return index >= 1 && index <= 44 && basic_[index].index ? &basic_[index] : nullptr;
}

Type* TypeTable::own(const Type* t) {
  if (t && t->kind == kKindBasic && t != &incompleteVoid_ && basic(t->index) && BasicType(t->index) == t)
    return basic(t->index);
  return const_cast<Type*>(t);
}

Type* TypeTable::newEntry(std::uint16_t kind) {
  bool local = inFunction() || f_.settings.builtinLibrary;
  int arena = inFunction() && !f_.settings.builtinLibrary ? 3 : 2;
  Type* t = f_.arenas.make<Type>(arena);
  t->kind = kind;
  t->local = local;
  if (local) {
    t->index = local_++;
  } else {
    if (global_ == 39999) f_.reporter.report(136, "TYPE-INDEX");
    t->index = global_++;
  }
  return t;
}

void TypeTable::endFunction() {
  localArrays_ = localFunctions_ = localDerived_ = localPlaceholders_ = nullptr;
  if (!f_.settings.builtinLibrary) f_.arenas.resetArea(3);
}

Type* TypeTable::skipTypedefs(Type* t) {
  while (t && t->kind == kKindTypedef && t->target) t = t->target;
  return t;
}

Type* TypeTable::strip(Type* t) {
  while (t && (t->kind == kKindTypedef || IsQualifier(t)) && t->target) t = t->target;
  return t;
}

bool TypeTable::isTypeWritten(const Type* t) const {
  if (!t) return true;
  if (IsStructOrUnion(t)) return !t->incomplete;
  return !t->withheld;
}

void TypeTable::link(Type* target, Type* e) {
  if (!target->local && e->local && !(target->kind == kKindPlaceholder)) {
    e->sibling = localDerived_;
    localDerived_ = e;
    return;
  }
  // Appended, so that the derived chain keeps the order of making.
  e->sibling = nullptr;
  Type** at = &target->derived;
  while (*at) at = &(*at)->sibling;
  *at = e;
}

void TypeTable::writeLine(Type* t, const Type* target) {
  unsigned ti = target ? target->index : 0;
  IrWriter& ir = f_.ir;
  if (IsPointer(t)) {
    ir.writeRecord("\t%u,%c,%u,1\n", unsigned{t->index}, kPointerLetter[t->kind & 15], ti);
  } else if (IsAttribute(t)) {
    ir.writeRecord("\t%u,t,\"\",%u\n", unsigned{t->index}, ti);
  } else {
    switch (t->kind) {
      case kKindConst:
      case kKindVolatile:
        ir.writeRecord("\t%u,%c,%u\n", unsigned{t->index}, t->kind == kKindConst ? 'c' : 'v', ti);
        break;
      case kKindIo:
        ir.writeRecord("\t%u,i,%u,%ld\n", unsigned{t->index}, ti, static_cast<long>(t->address));
        break;
      case kKindTypedef:
        ir.writeRecord("\t%u,t,\"%.*s\",%u\n", unsigned{t->index}, 1023, t->name ? t->name : "", ti);
        break;
      case kKindArray:
        ir.writeRecord("\t%u,a,%u,1,%ld\n", unsigned{t->index}, ti, static_cast<long>(t->count));
        break;
      case kKindBitField:
        ir.writeRecord("\t%u,b,%u,%u,%u\n", unsigned{t->index}, ti, unsigned{t->position}, unsigned{t->width});
        break;
      case kKindStruct:
      case kKindUnion: {
        unsigned n = 0;
        for (const Member* m = t->members; m; m = m->next) ++n;
        ir.writeRecord("\t%u,%c,\"%.*s\",%lu,%u\n", unsigned{t->index}, t->kind == kKindStruct ? 's' : 'u', 1023,
                       t->name ? t->name : "", static_cast<unsigned long>(t->size), n);
        break;
      }
      case kKindFunctionA:
      case kKindFunctionC:
      case kKindFunctionI:
        ir.writeRecord("\t%u,x,\"\",%c,%u,-1\n", unsigned{t->index},
                       t->kind == kKindFunctionA   ? 'a'
                       : t->kind == kKindFunctionC ? 'c'
                                                   : 'i',
                       ti);
        break;
      case kKindFunctionR:
        ir.writeRecord("\t%u,x,\"\",%d,%u,-1\n", unsigned{t->index}, int{t->bank}, ti);
        break;
      default:
        break;
    }
  }
}

Type* TypeTable::makePtrType(Type* t, int kind) {
  t = own(t);
  if (f_.settings.memoryModel == 4 && (kind == 0x42 || kind == 0x4C || kind == 0x4D)) kind = 0x40;
  if (!t || !Derivable(t)) {
    f_.reporter.report(701, "makePtrType : no making type");
    return nullptr;
  }
  if (IsStructOrUnion(t) && t->incomplete && structDepth == 0 && !inTypedef) t = &incompleteVoid_;
  for (Type* e = t->derived; e; e = e->sibling)
    if (e->kind == kind && e->target == t) return e;
  if (inFunction())
    for (Type* e = localDerived_; e; e = e->sibling)
      if (e->kind == kind && e->target == t) return e;
  Type* p = newEntry(static_cast<std::uint16_t>(kind));
  int cls = kind & 15;
  p->size = kPointerSize[cls];
  p->code = static_cast<std::uint16_t>((t->code & 0xFF) << 8 | UnsignedCode(kPointerSize[cls]));
  p->target = t;
  Type* below = strip(t);
  if (IsPointer(below)) {
    p->ultimate = below->ultimate;
    p->level = static_cast<std::uint8_t>(below->level + 1);
  } else {
    Type* u = t;
    while (u && (u->kind == kKindTypedef || IsQualifier(u) || IsAttribute(u)) && u->target) u = u->target;
    p->ultimate = u;
    p->level = 1;
  }
  if (t->kind == kKindPlaceholder && t->target && t->target->local) p->local = 1;
  link(t, p);
  if (isTypeWritten(t) && !(IsStructOrUnion(t) && t->size == 0))
    writeLine(p, t);
  else
    p->withheld = 1;
  return p;
}

Type* TypeTable::makeQualType(Type* t, int q) {
  t = own(t);
  if (!t) return nullptr;
  for (Type* w = t; w && (w->kind == kKindTypedef || IsQualifier(w)); w = w->target)
    if (w->kind == q) {
      f_.reporter.report(530);
      return t;
    }
  if (IsFunction(t)) return t;
  for (Type* e = t->derived; e; e = e->sibling)
    if (e->kind == q && e->target == t) return e;
  if (inFunction())
    for (Type* e = localDerived_; e; e = e->sibling)
      if (e->kind == q && e->target == t) return e;
  Type* e = newEntry(static_cast<std::uint16_t>(q));
  e->code = t->code;
  e->size = t->size;
  e->target = t;
  link(t, e);
  if (!isTypeWritten(t)) {
    e->withheld = 1;
    return e;
  }
  writeLine(e, t);
  makePtrType(e, 0x40);
  if (IsStructOrUnion(t))
    for (Member* m = t->members; m; m = m->next) {
      bool already = false;
      for (Type* w = m->type; w && (w->kind == kKindTypedef || IsQualifier(w)); w = w->target)
        if (w->kind == q) already = true;
      if (!already && m->type && m->type->kind != kKindBitField) makePtrType(makeQualType(m->type, q), 0x40);
    }
  return e;
}

Type* TypeTable::makeDispType(Type* t, int kind) {
  t = own(t);
  if (!t || !Derivable(t)) {
    f_.reporter.report(701, "makeDispType : no making type");
    return nullptr;
  }
  for (Type* w = t; w && (w->kind == kKindTypedef || IsQualifier(w) || IsAttribute(w)); w = w->target)
    if (IsAttribute(w)) {
      if (w->kind == kind && w == t) return t;
      f_.reporter.report(404);
      return t;
    }
  for (Type* e = t->derived; e; e = e->sibling)
    if (e->kind == kind && e->target == t) return e;
  Type* e = newEntry(static_cast<std::uint16_t>(kind));
  e->code = t->code;
  e->size = t->size;
  e->target = t;
  link(t, e);
  if (isTypeWritten(t))
    writeLine(e, t);
  else
    e->withheld = 1;
  return e;
}

Type* TypeTable::makeIoType(Type* t, std::uint32_t address) {
  t = own(t);
  if (!t) return nullptr;
  int size = IoSizeOf(address);
  int kind = PointerKindForSize(size == 1 ? 2 : size, f_.settings.memoryModel);
  for (Type* w = t; w && (w->kind == kKindTypedef || IsQualifier(w)); w = w->target)
    if (w->kind == kKindIo) {
      f_.reporter.report(530);
      return t;
    }
  Type* s = strip(t);
  if (IsStructOrUnion(s)) {
    for (Member* m = s->members; m; m = m->next)
      if (m->type && m->type->kind != kKindBitField) makePtrType(makeQualType(m->type, kKindVolatile), kind);
  } else if (s && s->kind == kKindArray) {
    makePtrType(makeQualType(s->target, kKindVolatile), kind);
  }
  for (Type* e = t->derived; e; e = e->sibling)
    if (e->kind == kKindIo && e->target == t && e->address == address) return e;
  Type* e = newEntry(kKindIo);
  e->code = t->code;
  e->size = t->size;
  e->target = t;
  e->address = address;
  link(t, e);
  if (isTypeWritten(t)) {
    writeLine(e, t);
    makePtrType(e, kind);
  } else {
    e->withheld = 1;
  }
  return e;
}

Type* TypeTable::chkIoType(Type* t, std::uint32_t* address) {
  int quals = 0;
  for (Type* w = t; w; w = w->target) {
    if (w->kind == kKindTypedef) continue;
    if (w->kind == kKindConst || w->kind == kKindVolatile) {
      quals |= w->kind == kKindConst ? 1 : 2;
      continue;
    }
    if (w->kind == kKindIo) {
      if (!w->target) return nullptr;
      *address = w->address;
      Type* r = w->target;
      if (quals & 1) r = makeQualType(r, kKindConst);
      if (quals & 2) r = makeQualType(r, kKindVolatile);
      return r;
    }
    if (w->kind == kKindArray) {
      Type* inner = chkIoType(w->target, address);
      return inner ? makeArrayType(inner, w->count, false) : nullptr;
    }
    return nullptr;
  }
  return nullptr;
}

Type* TypeTable::makeArrayType(Type* e, std::int32_t n, bool alsoPointToElement) {
  e = own(e);
  if (!e) return nullptr;
  if ((e->code & 0x80) != 0 && (e->code >> 8) == 0) {
    f_.reporter.report(221, "functions");
    return nullptr;
  }
  if (e->kind == kKindBasic && e->index == kVoid && e != &incompleteVoid_) {
    f_.reporter.report(221, "void");
    return nullptr;
  }
  if (n >= 0) {
    for (Type* a = inFunction() ? localArrays_ : arrays_; a; a = a->listLink)
      if (a->target == e && a->count == n) return a;
    if (inFunction())
      for (Type* a = arrays_; a; a = a->listLink)
        if (a->target == e && a->count == n) return a;
  }
  Type* se = skipTypedefs(e);
  if (se && se->kind == kKindArray && se->count < 0) f_.reporter.report(243);
  std::uint32_t ioAddress = 0;
  if (Type* inner = chkIoType(e, &ioAddress)) {
    // An array of io objects is an io array at that address.
    Type* a = makeArrayType(inner, n, alsoPointToElement);
    return a ? makeIoType(a, ioAddress) : nullptr;
  }
  Type* a = newEntry(kKindArray);
  a->code = static_cast<std::uint16_t>((e->code & 0xFF) << 8 | 0x41);
  a->target = e;
  a->count = n;
  a->size = n > 0 ? e->size * static_cast<std::uint32_t>(n) : 0;
  if (isTypeWritten(e)) {
    Type*& list = a->local ? localArrays_ : arrays_;
    a->listLink = list;
    list = a;
    // An array of a placeholder is re-made when the struct is completed.
    if (e->kind == kKindPlaceholder) link(e, a);
    writeLine(a, e);
  } else {
    link(e, a);
    a->withheld = 1;
  }
  makePtrType(a, 0x40);
  if (alsoPointToElement) makePtrType(e, 0x40);
  return a;
}

Type* TypeTable::bitFieldType(Type* base, int position, int width) {
  base = own(base);
  if (!inFunction())
    for (Type* b = bitFields_; b; b = b->listLink)
      if (b->target == base && b->position == position && b->width == width) return b;
  Type* b = newEntry(kKindBitField);
  b->code = base->code;
  b->size = base->size;
  b->target = base;
  b->position = static_cast<std::uint8_t>(position);
  b->width = static_cast<std::uint8_t>(width);
  if (!inFunction()) {
    b->listLink = bitFields_;
    bitFields_ = b;
  }
  writeLine(b, base);
  return b;
}

Type* TypeTable::makeFuncType(Type* result, int kind, int bank, int count, TypeParam* params, bool definition) {
  result = own(result);
  if (!result) return nullptr;
  auto sameParams = [](const TypeParam* a, const TypeParam* b) {
    for (; a && b; a = a->next, b = b->next)
      if (a->type != b->type && !(a->type && b->type && a->type->index == b->type->index)) return false;
    return !a && !b;
  };
  if (kind != kKindFunctionR || !definition)
    for (Type* fn = inFunction() ? localFunctions_ : functions_; fn; fn = fn->listLink)
      if (fn->kind == kind && fn->target == result && fn->count == count && fn->bank == bank &&
          sameParams(fn->params, params) && (definition || !fn->withheld))
        return fn;
  Type* fn = newEntry(static_cast<std::uint16_t>(kind));
  static constexpr std::uint16_t kCodes[] = {0x81, 0x82, 0x83, 0x86};
  fn->code = kCodes[kind & 3];
  fn->target = result;
  fn->count = count;
  fn->params = params;
  fn->bank = static_cast<std::uint8_t>(bank);
  if (definition) {
    Type*& list = fn->local ? localFunctions_ : functions_;
    fn->listLink = list;
    list = fn;
    // A recorded inline body keeps the definition's own line: the output
    // proper gets the declared form, since what is made from the type there
    // (a pointer to it, a declaration sharing it) names its index.
    if (OutStream* out = f_.inlines ? f_.inlines->output() : nullptr) {
      OutStream* recorded = f_.ir.stream();
      f_.ir.setStream(out);
      writeLine(fn, result);
      f_.ir.setStream(recorded);
    }
    return fn;
  }
  if (isTypeWritten(result)) {
    Type*& list = fn->local ? localFunctions_ : functions_;
    fn->listLink = list;
    list = fn;
    if (result->kind == kKindPlaceholder) link(result, fn);
    writeLine(fn, result);
  } else {
    link(result, fn);
    fn->withheld = 1;
  }
  return fn;
}

Type* TypeTable::placeholderFor(Type* t) {
  if (!t) return t;
  if (isTypeWritten(t)) return t;
  switch (t->kind) {
    case kKindTypedef:
      return placeholderFor(t->target);
    case kKindConst:
    case kKindVolatile:
      return makeQualType(placeholderFor(t->target), t->kind);
    case kKindArray:
      return makeArrayType(placeholderFor(t->target), t->count, false);
    case kKindStruct:
    case kKindUnion: {
      Type*& list = inFunction() ? localPlaceholders_ : placeholders_;
      for (Type* p = list; p; p = p->scopeLink)
        if (p->target == t) return p;
      int arena = inFunction() && !f_.settings.builtinLibrary ? 3 : 2;
      Type* p = f_.arenas.make<Type>(arena);
      p->index = kVoid;
      p->kind = kKindPlaceholder;
      p->code = 0x03;
      p->target = t;
      p->local = inFunction();
      p->scopeLink = list;
      list = p;
      return p;
    }
    default:
      if (IsPointer(t)) return makePtrType(placeholderFor(t->target), t->kind);
      if (IsAttribute(t)) return makeDispType(placeholderFor(t->target), t->kind);
      if (IsFunction(t)) return makeFuncType(placeholderFor(t->target), t->kind, t->bank);
      return t;
  }
}

void TypeTable::resolve(Type* e, Type* from, Type* to) {
  if (e->target == from) e->target = to;
  if (IsPointer(e)) {
    e->code = static_cast<std::uint16_t>((to->code & 0xFF) << 8 | (e->code & 0xFF));
    Type* below = strip(to);
    e->ultimate = IsPointer(below) ? below->ultimate : below;
  } else if (e->kind == kKindArray) {
    e->code = static_cast<std::uint16_t>((to->code & 0xFF) << 8 | 0x41);
    if (e->count > 0) e->size = to->size * static_cast<std::uint32_t>(e->count);
  } else if (IsQualifier(e) || IsAttribute(e)) {
    e->code = to->code;
    e->size = to->size;
  }
  if (e->index < 40000) {
    if (global_ == 39999) f_.reporter.report(136, "TYPE-INDEX");
    e->index = global_++;
  } else {
    e->index = local_++;
  }
  writeLine(e, to);
  if (retyped) retyped(e);
  std::vector<Type*> below;
  for (Type* d = e->derived; d; d = d->sibling) below.push_back(d);
  for (Type* d : below) resolve(d, e, e);
}

void TypeTable::completePlaceholders(Type* s) {
  for (Type** list : {&placeholders_, &localPlaceholders_}) {
    for (Type** at = list; *at;) {
      Type* p = *at;
      if (p->target != s) {
        at = &p->scopeLink;
        continue;
      }
      *at = p->scopeLink;
      if (completed) completed(p, s);
      std::vector<Type*> users;
      for (Type* d = p->derived; d; d = d->sibling) users.push_back(d);
      p->derived = nullptr;
      for (Type* d : users) {
        resolve(d, p, s);
        link(s, d);
      }
    }
  }
}

void TypeTable::announce(const Type* ct) {
  Type* t = const_cast<Type*>(ct);
  if (!t) return;
  if (IsStructOrUnion(t)) {
    if (t->incomplete && !t->early) {
      t->early = 1;
      f_.ir.writeRecord("\t%u,%c,\"%.*s\",0,0\n", unsigned{t->index}, t->kind == kKindStruct ? 's' : 'u', 1023,
                        t->name ? t->name : "");
    }
    return;
  }
  if (!t->withheld) return;
  Type* below = t->target;
  announce(below);
  t->withheld = 0;
  t->early = 1;
  if (below && (IsQualifier(t) || IsAttribute(t) || t->kind == kKindTypedef)) {
    t->code = below->code;
    t->size = below->size;
  }
  writeLine(t, below);
}

void TypeTable::rewriteEarly(Type* s) {
  if (!s->early) return;
  s->early = 0;
  std::vector<std::pair<Type*, Type*>> work;  // entry, its target
  for (Type* d = s->derived; d; d = d->sibling) work.push_back({d, s});
  for (Type* u = s->users; u; u = u->listLink) work.push_back({u, s});
  while (!work.empty()) {
    auto [e, t] = work.back();
    work.pop_back();
    if (e->early) {
      e->early = 0;
      if (IsQualifier(e) || IsAttribute(e) || e->kind == kKindTypedef) {
        e->code = t->code;
        e->size = t->size;
      }
      if (e->kind == kKindArray && e->count > 0) e->size = t->size * static_cast<std::uint32_t>(e->count);
      writeLine(e, t);
    }
    for (Type* d = e->derived; d; d = d->sibling) work.push_back({d, e});
  }
}

void TypeTable::outDerPtr(Type* e, Type* t, bool force) {
  while (e) {
    if (t && !isTypeWritten(t) && t != e && !(keepGlobal && !t->local)) outDerPtr(t, t->target, false);
    if (force || !isTypeWritten(e)) {
      const Type* own = e->target;
      const Type* written = own && own != t && isTypeWritten(own) ? own : t;
      if (IsStructOrUnion(e)) {
        if (f_.settings.warnLevel >= 3) f_.reporter.report(523, e->name ? e->name : "");
        f_.ir.writeRecord("\t%u,%c,\"%.*s\",0,0\n", unsigned{e->index}, e->kind == kKindStruct ? 's' : 'u', 1023,
                          e->name ? e->name : "");
        e->incomplete = 0;
      } else if (e->kind == kKindEnum) {
        // Enums need no line here.
      } else if (IsPointer(e) || IsQualifier(e) || IsAttribute(e) || e->kind == kKindTypedef || e->kind == kKindArray ||
                 IsFunction(e)) {
        e->withheld = 0;
        if (written && (IsQualifier(e) || IsAttribute(e) || e->kind == kKindTypedef)) {
          e->code = written->code;
          e->size = written->size;
        }
        if (written && e->kind == kKindArray && e->count > 0)
          e->size = written->size * static_cast<std::uint32_t>(e->count);
        if (IsPointer(e)) e->ultimate = const_cast<Type*>(t);
        writeLine(e, written);
      } else {
        f_.reporter.report(701, " outDerPtr : other type");
        return;
      }
    }
    if (e->kind == kKindTypedef && e->users) outDerPtr(e->users, t, force);
    if (e->sibling && (IsPointer(e) || IsQualifier(e) || IsAttribute(e) || e->kind == kKindArray || IsFunction(e) ||
                       e->kind == kKindTypedef))
      outDerPtr(e->sibling, t, force);
    t = e;
    e = e->derived;
  }
}

}  // namespace qrparse
