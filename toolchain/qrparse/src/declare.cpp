// Declared names: scopes, declarators, tags, and symbol lines.
#include "declare.h"

#include <cstring>

#include "arena.h"
#include "decspec.h"
#include "front.h"
#include "irtext.h"
#include "sections.h"
#include "source.h"

namespace qrparse {

FuncKind FunctionKindOf(FuncAttr convention, int attribute) {
  switch (attribute & 0xFF) {
    case 1:
      return {kKindFunctionA, 0};
    case 2:
      return {kKindFunctionC, 0};
    case 3:
      return {kKindFunctionI, 0};
    case 4:
      return {kKindFunctionR, (attribute >> 8) & 0xFF};
    default:
      return {convention == FuncAttr::Adecl ? kKindFunctionA : kKindFunctionC, 0};
  }
}

namespace {

constexpr std::uint32_t kSizeLimit[] = {0, 0x100, 0x10000, 0x1000000};
const char* const kSizeName[] = {"", "tiny", "near", "far"};

bool SameName(const Symbol* s, std::uint16_t hash, const char* name) {
  return s->hash == hash && s->name && std::strcmp(s->name, name) == 0;
}

const char* AttributeName(int a) {
  a &= 0xFF;
  return a == 1 ? "adecl" : a == 2 ? "cdecl" : a == 3 ? "interrupt" : "regbank";
}

// A function type, also when named by a typedef or given a memory size.
bool FunctionType(const Type* t) {
  while (t && (t->kind == kKindTypedef || IsAttribute(t) || IsQualifier(t)) && t->target) t = t->target;
  return IsFunction(t);
}

bool Integral(const Type* t) { return t && (t->code >> 8) == 0 && (t->code & 0x18) != 0 && !(t->code & 0x40); }

}  // namespace

bool ShortenFileScopeName(const char*& name, std::uint16_t& hash, std::string& keep) {
  if (!name || std::strlen(name) < 1024) return false;
  keep.assign(name, 1023);
  name = keep.c_str();
  hash = HashName(keep);
  return true;
}

Dec* JoinDecs(Dec* a, Dec* b) {
  if (!a) return b;
  Dec* last = a;
  while (last->next) last = last->next;
  last->next = b;
  return a;
}

Declarations::Declarations(Front& f, DecSpecs& dec) : types(f), f_(f), dec_(dec) {
  types.retyped = [this](Type* t) { symbolsOfType(t); };
  // An object declared with a struct before its body takes the struct.
  types.completed = [this](Type* placeholder, Type* s) {
    for (int i = 0; i < 32; ++i)
      for (Symbol* o = scopes_[i].objects; o; o = o->next)
        if (o->type == placeholder && o->cls != kClassFunction) {
          o->type = s;
          outSymDef(o);
        }
  };
  f_.ir.types = &types;
}

Scope* Declarations::scopeOf(int depth, std::uint16_t hash) {
  return depth > 0 ? &scopes_[31 + depth] : &scopes_[hash & 31];
}

// The scope that a declaration made now goes to.
Scope& Declarations::current(std::uint16_t hash) {
  int d = dec_.blockDepth();
  if (d == 0 && dec_.paramDepth > 0) d = 1;
  return *scopeOf(d, hash);
}

Symbol* Declarations::findObject(Scope& s, std::uint16_t hash, const char* name) {
  if (s.objects != s.indexedHead) {
    std::vector<Symbol*> added;
    for (Symbol* o = s.objects; o && o != s.indexedHead; o = o->next) added.push_back(o);
    for (auto it = added.rbegin(); it != added.rend(); ++it)
      if ((*it)->name) s.objectIndex[(*it)->name] = *it;
    s.indexedHead = s.objects;
  }
  auto found = s.objectIndex.find(name);
  if (found == s.objectIndex.end()) return nullptr;
  if (found->second->hash == hash) return found->second;
  // The newest of the name has another hash: an older one may match.
  for (Symbol* o = s.objects; o; o = o->next)
    if (SameName(o, hash, name)) return o;
  return nullptr;
}

Type* Declarations::findTag(Scope& s, std::uint16_t hash, const char* name) {
  for (Type* t = s.tags; t; t = t->scopeLink)
    if (t->hash == hash && t->name && std::strcmp(t->name, name) == 0) return t;
  return nullptr;
}

Symbol* Declarations::findTypedef(std::uint16_t hash, const char* name) {
  int top = dec_.blockDepth();
  if (top == 0 && dec_.paramDepth == 1) top = 1;
  return nearestName(hash, name, top, true);
}

const Symbol* Declarations::findEnumerator(std::uint16_t hash, const char* name) {
  return nearestName(hash, name, dec_.blockDepth(), false);
}

Symbol* Declarations::nearestName(std::uint16_t hash, const char* name, int top, bool typedefWanted) {
  for (int d = top; d >= 0; --d) {
    Scope& s = *scopeOf(d, hash);
    if (findObject(s, hash, name)) return nullptr;
    for (Symbol* t = s.typedefs; t; t = t->next)
      if (SameName(t, hash, name)) return typedefWanted ? t : nullptr;
    for (Symbol* e = s.enumerators; e; e = e->next)
      if (SameName(e, hash, name)) return typedefWanted ? nullptr : e;
  }
  return nullptr;
}

Leaf* Declarations::leafFor(const NameRecord* ident) {
  if (!ident || !ident->name) return nullptr;
  std::uint16_t hash = ident->hash;
  const char* name = ident->name;
  int top = dec_.blockDepth();
  if (top == 0 && dec_.paramDepth == 1) top = 1;
  Leaf* l = f_.arenas.make<Leaf>(7);
  auto objectLeaf = [l](Symbol* o) {
    static constexpr std::uint16_t kKinds[] = {0, kLeafFunction, kLeafGlobal, kLeafParam, kLeafStatic, kLeafAuto};
    l->kind = o->cls >= 1 && o->cls <= 5 ? kKinds[o->cls] : std::uint16_t{kLeafGlobal};
    l->symbol = o;
    l->type = TypeTable::skipTypedefs(const_cast<Type*>(o->type));
    l->typeCode = l->type ? l->type->code : 0;
    return l;
  };
  for (int d = top; d >= 0; --d) {
    Scope& s = *scopeOf(d, hash);
    if (Symbol* o = findObject(s, hash, name)) return objectLeaf(o);
    for (Symbol* t = s.typedefs; t; t = t->next)
      if (SameName(t, hash, name)) return nullptr;
    for (Symbol* e = s.enumerators; e; e = e->next)
      if (SameName(e, hash, name)) {
        l->kind = kLeafIntConst;
        l->type = BasicType(kInt);
        l->typeCode = l->type->code;
        l->value = e->value;
        return l;
      }
  }
  // A long name declared at file scope stands there shortened.
  std::string shortName;
  if (ShortenFileScopeName(name, hash, shortName))
    if (Symbol* o = findObject(scopes_[hash & 31], hash, name)) return objectLeaf(o);
  l->kind = kLeafUndefined;
  l->type = BasicType(kInt);
  l->typeCode = l->type->code;
  l->ident = ident;
  return l;
}

Type* Declarations::baseType(bool bitField) {
  Type* t = dec_.named();
  if (!t) t = types.basic(dec_.getBaseType(bitField));
  if (dec_.qualifiers() & 1) t = types.makeQualType(t, kKindConst);
  if (dec_.qualifiers() & 2) t = types.makeQualType(t, kKindVolatile);
  return t;
}

Type* Declarations::applyDeclarator(Type* t, const Dec* ops, int mode, const char* name, int* pendingSize) {
  if (!t) return nullptr;
  if (mode == 1) t = types.placeholderFor(t);
  int pending = 0;
  int attribute = 0;
  int count = 0;
  for (const Dec* d = ops; d && t; d = d->next) {
    if (++count > 12) {
      f_.reporter.report(363);
      break;
    }
    switch (d->code) {
      case kDecMemSize:
        if (pending) f_.reporter.report(404);
        pending = d->value;
        break;
      case kDecPointer: {
        if (attribute) {
          f_.reporter.report(620, AttributeName(attribute));
          attribute = 0;
        }
        int size = d->value;
        if (size && pending) f_.reporter.report(404);
        if (!size) size = pending;
        if (size == 1) f_.reporter.report(400);
        t = types.makePtrType(t, PointerKindForSize(size, f_.settings.memoryModel));
        pending = 0;
        break;
      }
      case kDecArray: {
        Type* s = TypeTable::skipTypedefs(t);
        bool exempt = (mode == 1 && name) || t->index == kEllipsis || t->kind == kKindPlaceholder;
        if (!exempt && s && s->kind == kKindBasic && s->index == kVoid && s != types.incompleteVoid()) {
          f_.reporter.report(236, name ? name : "");
          return nullptr;
        }
        if (mode == -1 && s && s->size == 0 && !FunctionType(s) && s->kind != kKindArray && !IsStructOrUnion(s) &&
            !(s->kind == kKindBasic && s->index == kVoid)) {
          f_.reporter.report(254, "");
          return nullptr;
        }
        t = types.makeArrayType(t, d->value, true);
        break;
      }
      case kDecFunction: {
        const FuncKind fk = FunctionKindOf(f_.settings.funcAttr, attribute);
        attribute = 0;
        t = types.makeFuncType(t, fk.kind, fk.bank, d->value, d->params);
        break;
      }
      case kDecAttr:
        if (attribute) f_.reporter.report(371);
        attribute = d->value;
        break;
      case kDecConst:
        t = types.makeQualType(t, kKindConst);
        break;
      case kDecVolatile:
        t = types.makeQualType(t, kKindVolatile);
        break;
      default:
        break;
    }
  }
  if (attribute && !IsFunction(t)) f_.reporter.report(620, AttributeName(attribute));
  if (pendingSize)
    *pendingSize = pending;
  else if (pending)
    f_.reporter.report(536);
  return t;
}

std::uint8_t Declarations::memoryByte(Type* t, int pending, bool initialized, bool isExtern, bool automatic,
                                      const char* name) {
  if (automatic && pending && !IsFunction(t)) {
    f_.reporter.report(536);
    pending = 0;
  }
  int cls = initialized ? kData : kArea;
  int attribute = 0;
  bool warned = false;
  for (Type* w = t; w;) {
    if (w->kind == kKindTypedef) {
      w = w->target;
    } else if (IsAttribute(w)) {
      if (automatic && !IsFunction(t))
        f_.reporter.report(536);
      else if (pending)
        f_.reporter.report(404);
      else if (!attribute)
        attribute = (w->kind & 15) + 1;
      w = w->target;
    } else if (w->kind == kKindConst) {
      if (initialized) {
        cls = kConst;
      } else if (dec_.paramDepth == 0 && f_.settings.warnLevel >= 3 && !isExtern && !IsFunction(t) && !warned) {
        f_.reporter.report(544, name);
        warned = true;
      }
      w = w->target;
    } else if (w->kind == kKindIo) {
      if (pending || attribute) f_.reporter.report(404);
      if (initialized) f_.reporter.report(406);
      if (automatic) f_.reporter.report(407);
      return static_cast<std::uint8_t>(kIo << 4 | IoSizeOf(w->address));
    } else if (w->kind == kKindVolatile || w->kind == kKindPlaceholder) {
      w = w->kind == kKindVolatile ? w->target : nullptr;
    } else if (w->kind == kKindArray) {
      w = w->target;
    } else if (IsFunction(w)) {
      cls = kCode;
      break;
    } else if (IsStructOrUnion(w) && ChkConstTp(w, false, nullptr)) {
      // An object all of whose parts are const is a const object.
      if (initialized)
        cls = kConst;
      else if (dec_.paramDepth == 0 && f_.settings.warnLevel >= 3 && !isExtern && !warned)
        f_.reporter.report(544, name);
      break;
    } else {
      break;
    }
  }
  int size;
  if (pending == 13 || pending == 14) {
    f_.reporter.report(
        651, pending == 13 ? (IsFunction(t) ? "near_pid" : "near_pic") : (IsFunction(t) ? "far_pid" : "far_pic"));
    pending = 0;
  }
  if (pending)
    size = pending >= 5 && pending <= 12 ? 3 : pending;
  else if (attribute)
    size = attribute;
  else if (cls == kCode)
    size = f_.sections.functionDisplacement;
  else if (isExtern)
    size = f_.sections.dataDisplacement;
  else if (automatic)
    size = 3;
  else
    size = f_.sections.defaultSize[static_cast<std::size_t>(cls)] + 1;
  if (cls == kConst && size == 1) size = 2;
  return static_cast<std::uint8_t>(cls << 4 | (size & 15));
}

std::uint16_t Declarations::blockNumber() const {
  for (int d = dec_.blockDepth(); d >= 2; --d)
    if (scopes_[31 + d].blockNumber) return scopes_[31 + d].blockNumber;
  return dec_.blockDepth() > 0 ? 1 : 0;
}

void Declarations::numberBlock() {
  int d = dec_.blockDepth();
  if (d < 2) return;
  Scope& s = scopes_[31 + d];
  if (s.blockNumber) return;
  s.blockNumber = f_.ir.newBlock();
  f_.source.WriteBlockLineRecord(s.line, s.column);
  f_.ir.writeRecord("{,%u\n", unsigned{s.blockNumber});
}

void Declarations::outSymDef(Symbol* s) {
  Type* t = const_cast<Type*>(s->type);
  if (!t) {
    f_.reporter.report(701, "outSymDef");
    return;
  }
  types.announce(t);
  const char* name = s->name ? s->name : "";
  unsigned size = s->memory & 15;
  unsigned section = s->memory >> 4;
  if ((s->cls == kClassGlobal || s->cls == kClassStatic) && size >= 1 && size <= 3 && t->size > kSizeLimit[size])
    f_.reporter.report(362, kSizeName[size]);
  switch (s->cls) {
    case kClassFunction:
      f_.ir.writeRecord("\t@%.*s,\"%.*s\",%u,%d,%u,%u,0\n", 1024, s->asmName, 1023, name, unsigned{t->index},
                        (s->flags & kSymStatic) ? 5 : 6, unsigned{blockNumber()}, size);
      break;
    case kClassGlobal: {
      unsigned storage = (s->flags & kSymExternOnly) ? 6 : (s->flags & kSymStatic) ? 5 : 4;
      f_.ir.writeRecord("\t@%.*s,\"%.*s\",%u,%u,%u,%d,%d\n", 1024, s->asmName, 1023, name, unsigned{t->index}, storage,
                        unsigned{blockNumber()}, static_cast<int>(size), static_cast<int>(section));
      break;
    }
    case kClassStatic:
      // In a body being recorded the static is one object of every
      // expansion: a file-local global "..S%u".
      f_.ir.writeRecord(f_.ir.collectingInline ? "\t@..S%u,\"%.*s\",%u,5,%u,%d,%d\n" : "\tS%u,\"%.*s\",%u,3,%u,%d,%d\n",
                        unsigned{s->number}, 1023, name, unsigned{t->index}, unsigned{blockNumber()},
                        static_cast<int>(size), static_cast<int>(section));
      s->memory = static_cast<std::uint8_t>(size);
      break;
    case kClassAuto:
      f_.ir.writeRecord("\tI%u,\"%.*s\",%u,%u,%u\n", unsigned{s->number}, 1023, name, unsigned{t->index},
                        (s->flags & kSymDefined) ? 2u : 1u, unsigned{blockNumber()});
      break;
    default:
      break;
  }
  if (t->kind == kKindTypedef) s->type = TypeTable::skipTypedefs(t);
}

void Declarations::symbolsOfType(Type* t) {
  auto rewrite = [&](Scope& s) {
    for (Symbol* o = s.objects; o; o = o->next)
      if (o->type == t) outSymDef(o);
  };
  if (t->index >= 40000) {
    if (dec_.blockDepth() > 0) rewrite(scopes_[31 + dec_.blockDepth()]);
  } else {
    for (int i = 0; i < 32; ++i) rewrite(scopes_[i]);
  }
}

bool Declarations::compatible(Type* a, Type* b) {
  for (;;) {
    if (a && a->kind == kKindPlaceholder) a = a->target;
    if (b && b->kind == kKindPlaceholder) b = b->target;
    a = TypeTable::skipTypedefs(a);
    b = TypeTable::skipTypedefs(b);
    if (!a || !b) return false;
    if (a == b || a->index == b->index) return true;
    if (a->kind != b->kind) return false;
    if (IsPointer(a) || IsQualifier(a) || IsAttribute(a)) {
      if (a->kind == kKindIo && a->address != b->address) return false;
      a = a->target;
      b = b->target;
      continue;
    }
    if (a->kind == kKindArray) {
      if (!compatible(a->target, b->target)) return false;
      if (a->count == b->count || a->count < 0 || b->count < 0) return true;
      countMismatch_ = true;
      return false;
    }
    if (IsFunction(a)) return compatible(a->target, b->target);
    return false;
  }
}

void Declarations::defineFileScope(Symbol* s, Type* t, std::uint8_t memory, bool initialized, bool isExtern,
                                   bool isStatic, bool fresh) {
  if (s->cls == 0) s->cls = kClassGlobal;
  if (dec_.storage() & kStoreInline) f_.reporter.report(560, "__inline");
  Type* old = const_cast<Type*>(s->type);
  if (!fresh && old && old != t) {
    countMismatch_ = false;
    if (!compatible(old, t)) {
      if (countMismatch_)
        f_.reporter.report(557, s->name);
      else
        f_.reporter.report(262, s->name);
      return;
    }
    // A declaration that completes an earlier one (an array's count, a
    // placeholder) gives the symbol the new type.
    Type* so = TypeTable::skipTypedefs(old);
    Type* st = TypeTable::skipTypedefs(t);
    bool completes = (so->kind == kKindArray && so->count < 0 && st->count >= 0) || so->kind == kKindPlaceholder ||
                     (IsPointer(so) && so->target && so->target->kind == kKindPlaceholder);
    if (!completes) t = old;
  }
  if (!fresh && (s->memory & 15) != (memory & 15)) f_.reporter.report(262, s->name);
  if (!initialized && !fresh) {
    if (isExtern || !(s->flags & kSymExternOnly)) {
      if (old != t) {
        s->type = t;
        outSymDef(s);
      }
      return;
    }
  }
  s->type = t;
  s->flags = static_cast<std::uint8_t>(s->flags & ~(kSymExternOnly | kSymStatic | kSymDefined));
  if (isStatic) s->flags |= kSymStatic;
  if (isExtern && !initialized)
    s->flags |= kSymExternOnly;
  else
    s->flags |= kSymDefined;
  s->memory = memory;
  if (f_.settings.debugBits & kDebugFull) f_.source.WriteLineRecord();
  if (initialized) {
    if (isExtern && dec_.blockDepth() > 0) f_.reporter.report(223, s->name);
    if (s->flags & kSymInitialized) f_.reporter.report(262, s->name);
    s->flags |= kSymInitialized;
    Type* st = TypeTable::skipTypedefs(t);
    if (st->kind == kKindArray && st->count < 0) return;
  }
  outSymDef(s);
}

void Declarations::declare(const char* name, std::uint16_t hash, const Dec* ops, bool initialized) {
  lastDeclared = nullptr;
  std::uint8_t storage = dec_.storage();
  bool isTypedef = storage == kStoreTypedef;
  // Old-style parameter declarations belong to the function definition.
  if (dec_.paramDepth > 0 && dec_.blockDepth() == 0) {
    declareOldStyle(name, hash, ops);
    return;
  }
  types.inTypedef = isTypedef;
  Type* base = baseType();
  int pending = 0;
  Type* t = applyDeclarator(base, ops, isTypedef ? 0 : 1, name, &pending);
  types.inTypedef = false;
  if (!name || !t) return;
  if (std::strlen(name) >= 1024) f_.reporter.reportLongIdentifier(name);
  std::string shortName;
  if (dec_.blockDepth() == 0 && dec_.paramDepth == 0) ShortenFileScopeName(name, hash, shortName);
  if (isTypedef) {
    if (pending == 13 || pending == 14) {
      f_.reporter.report(651);
      pending = 3;
    }
    if (pending) {
      t = types.makeDispType(t, AttributeKindForSize(pending));
    } else if (IsFunction(t)) {
      int d = f_.sections.functionDisplacement;
      if (d == 2 || d == 3 || d == 13 || d == 14)
        t = types.makeDispType(t, AttributeKindForSize(d));
      else
        f_.reporter.report(701, "addDecType : Illegal function displacement");
    }
    if (t) declareTypedef(name, hash, t, initialized);
    return;
  }
  if (dec_.hasIo()) {
    // __io(address): each declarator takes the next address.
    std::uint32_t& address = dec_.ioAddress();
    if (IsFunction(t)) {
      f_.reporter.report(560, name);
    } else if (dec_.blockDepth() > 0 && !(storage & (kStoreExtern | kStoreStatic))) {
      f_.reporter.report(407);
    } else {
      if (address > 0xFFFFFF) f_.reporter.report(402);
      std::uint32_t size = t->size;
      t = types.makeIoType(t, address);
      address += size;
      if (!t) return;
    }
  }
  if (FunctionType(t)) {
    if (initialized) f_.reporter.report(233);
    declareFunction(name, hash, t, pending);
    return;
  }
  bool inBlock = dec_.blockDepth() > 0;
  bool isExtern = storage & kStoreExtern;
  bool isStatic = storage & kStoreStatic;
  Type* st = TypeTable::skipTypedefs(t);
  if (st->kind == kKindArray && st->count == 0) f_.reporter.report(276);
  if (!isExtern && st->size == 0 && !(st->kind == kKindArray && st->count < 0)) {
    // An object of incomplete type; a completed struct without members
    // (after errors in its body) is not reported again.
    Type* w = TypeTable::strip(t);
    if (w && w->kind == kKindPlaceholder) w = w->target;
    if (IsStructOrUnion(w)) {
      // A file-scope definition without initializer is tentative: the type
      // may be completed before the end of the file.
      if (w->incomplete && !inBlock && !initialized && !f_.settings.builtinLibrary)
        tentative_.push_back({f_.arenas.saveString(2, name), w});
      else if (w->incomplete)
        f_.reporter.report(252, name, w->name ? w->name : "(no tag)");
    } else if (w && w->kind == kKindBasic && w->index == kVoid) {
      f_.reporter.report(236, name);
    } else {
      f_.reporter.report(254, name);
    }
  }
  if (inBlock && !isExtern) {
    Scope& scope = current(hash);
    bool taken = findObject(scope, hash, name) != nullptr;
    for (Symbol* td = scope.typedefs; td && !taken; td = td->next) taken = SameName(td, hash, name);
    if (taken) {
      f_.reporter.report(262, name);
      return;
    }
    if (storage & kStoreInline) f_.reporter.report(560, name);
    Symbol* s = f_.arenas.make<Symbol>(3);
    s->name = f_.arenas.saveString(3, name);
    s->hash = hash;
    s->type = t;
    if (isStatic) {
      s->cls = kClassStatic;
      s->number = f_.ir.newStatic();
      s->memory = memoryByte(t, pending, initialized, false, false, name);
      sizePointers(t, s->memory);
    } else {
      s->cls = kClassAuto;
      s->number = f_.ir.newAuto();
      if (storage & kStoreRegister) s->flags |= kSymDefined;
      s->memory = memoryByte(t, pending, initialized, false, true, name);
    }
    s->next = scope.objects;
    scope.objects = s;
    if (st->kind == kKindArray && st->count < 0 && !initialized) f_.reporter.report(254, name);
    numberBlock();
    lastDeclared = s;
    // The line of an array whose count its initializer gives waits for it.
    if (!(initialized && st->kind == kKindArray && st->count < 0)) outSymDef(s);
    return;
  }
  if (!inBlock && (storage & (kStoreAuto | kStoreRegister))) f_.reporter.report(560, name);
  std::uint8_t memory = memoryByte(t, pending, initialized, isExtern, false, name);
  sizePointers(t, memory);
  Scope& scope = current(hash);
  for (Symbol* td = scope.typedefs; td; td = td->next)
    if (SameName(td, hash, name)) {
      f_.reporter.report(262, name);
      return;
    }
  Symbol* s = findObject(scope, hash, name);
  if (s && !inBlock && (s->flags & kSymIo) && s->type && s->type->kind == kKindIo && !s->type->target) {
    // A name of #pragma io: the object of this type at that address.
    Type* io = types.makeIoType(t, s->type->address);
    if (!io) return;
    t = io;
    memory = memoryByte(t, 0, initialized, isExtern, false, name);
    s->type = nullptr;
    s->flags = 0;
    s->cls = 0;
    defineFileScope(s, t, memory, initialized, isExtern, isStatic, true);
    lastDeclared = s;
    return;
  }
  if (!s && inBlock && isExtern && !initialized)
    if (Symbol* global = findObject(scopes_[hash & 31], hash, name); global && global->cls == kClassGlobal) {
      // The file-scope object itself: its line stands as it is.
      if (!compatible(const_cast<Type*>(global->type), t)) f_.reporter.report(262, name);
      Symbol* alias = f_.arenas.make<Symbol>(3);
      *alias = *global;
      alias->next = scope.objects;
      scope.objects = alias;
      return;
    }
  bool fresh = s == nullptr;
  if (s && s->cls != kClassGlobal) {
    f_.reporter.report(262, name);
    return;
  }
  if (fresh) {
    int arena = inBlock ? 3 : 2;
    s = f_.arenas.make<Symbol>(arena);
    std::string shortName(name, std::min<std::size_t>(std::strlen(name), 1023));
    s->name = f_.arenas.saveString(arena, shortName);
    s->asmName = f_.arenas.saveString(arena, "_" + shortName);
    s->hash = hash;
    s->next = scope.objects;
    scope.objects = s;
    if (inBlock) numberBlock();
  }
  defineFileScope(s, t, memory, initialized, isExtern, isStatic, fresh);
  lastDeclared = s;
}

void Declarations::sizePointers(Type* t, std::uint8_t memory) {
  // The default pointers come with the types themselves.
  if (memory == 0x03) return;
  int size = memory & 15;
  if (size == 1) size = 2;
  int kind = PointerKindForSize(size, f_.settings.memoryModel);
  if (f_.settings.memoryModel == 4 && (kind == 0x42 || kind == 0x4C || kind == 0x4D)) kind = 0x40;
  if (kind != 0x40) pointersTo(t, kind, 0);
}

void Declarations::pointersTo(Type* t, int kind, int depth) {
  if (!t || depth > 16 || IsFunction(t)) return;
  types.makePtrType(t, kind);
  if (t->kind == kKindTypedef || IsQualifier(t) || IsAttribute(t) || IsPointer(t) || t->kind == kKindArray) {
    pointersTo(t->target, kind, depth + 1);
  } else if (IsStructOrUnion(t)) {
    for (Member* m = t->members; m; m = m->next)
      if (m->type->kind != kKindBitField) pointersTo(m->type, kind, depth + 1);
  }
}

void Declarations::declareParameter(const char* name, std::uint16_t hash, const Dec* ops) {
  if (!name) return;
  std::uint8_t storage = dec_.storage();
  if (storage & ~kStoreRegister) f_.reporter.report(560, name);
  Type* t = applyDeclarator(baseType(), ops, 0, name);
  if (!t || dec_.paramDepth < 1) return;
  if (dec_.paramDepth > 1) {
    // A parameter of a parameter's function type: its type only.
    paramList().push_back({nullptr, t, false});
    return;
  }
  if (dec_.blockDepth() > 0) {
    // A prototype inside a body: its parameter types only.
    params_.push_back({nullptr, t, false});
    return;
  }
  Symbol* s = newParameter(name, hash, t);
  if (!s) return;
  if (storage & kStoreRegister) s->flags |= kSymDefined;
  params_.push_back({s, nullptr, false});
}

Symbol* Declarations::newParameter(const char* name, std::uint16_t hash, Type* t) {
  Scope& scope = scopes_[32];
  if (findObject(scope, hash, name)) return nullptr;
  Symbol* s = f_.arenas.make<Symbol>(2);
  s->name = f_.arenas.saveString(2, std::string(name).substr(0, 1023));
  s->hash = hash;
  s->cls = kClassParam;
  s->type = t;
  s->next = scope.objects;
  scope.objects = s;
  return s;
}

void Declarations::declareFunction(const char* name, std::uint16_t hash, Type* t, int pending) {
  std::uint8_t storage = dec_.storage();
  const Type* fn = TypeTable::skipTypedefs(t);
  while (fn && IsAttribute(fn)) fn = fn->target;
  if (fn && IsFunction(fn)) checkResultType(fn->kind, fn->target);
  if (prototypeEllipsis_ && fn && fn->kind == kKindFunctionA) f_.reporter.report(374);
  prototypeEllipsis_ = false;
  bool inBlock = dec_.blockDepth() > 0;
  if (inBlock && (storage & (kStoreAuto | kStoreRegister))) f_.reporter.report(560, name);
  std::uint8_t memory = memoryByte(t, pending, false, true, false, name);
  if ((memory & 15) == 1) memory = static_cast<std::uint8_t>((memory & 0xF0) | 2);
  Scope& scope = current(hash);
  if (Symbol* old = findObject(scope, hash, name)) {
    if (old->cls == kClassFunction && !old->type) {
      // A name a pragma entered (inline, disinterrupt) takes its type now.
      old->type = t;
      old->memory = memory;
      old->asmName = f_.arenas.saveString(2, (t->code == 0x81 ? "." : "_") + std::string(old->name));
      outSymDef(old);
      return;
    }
    if (old->cls != kClassFunction || (old->memory & 15) != (memory & 15) ||
        !compatible(const_cast<Type*>(old->type), t))
      f_.reporter.report(262, name);
    else
      compareFunctionTypes(old->type, t, 0);
    return;
  }
  int arena = inBlock ? 3 : 2;
  Symbol* s = f_.arenas.make<Symbol>(arena);
  std::string shortName(name, std::min<std::size_t>(std::strlen(name), 1023));
  s->name = f_.arenas.saveString(arena, shortName);
  s->hash = hash;
  s->cls = kClassFunction;
  s->flags = kSymExternOnly;
  if (!inBlock && (storage & kStoreStatic)) s->flags |= kSymStatic;
  if (inBlock && f_.settings.strictAnsi && (storage & kStoreStatic)) f_.reporter.report(351, name);
  s->memory = memory;
  s->type = t;
  const char* asmName = nullptr;
  if (inBlock)
    if (Symbol* global = findObject(scopes_[hash & 31], hash, name); global && global->cls == kClassFunction)
      asmName = global->asmName;
  s->asmName = asmName ? asmName : f_.arenas.saveString(arena, (t->code == 0x81 ? "." : "_") + shortName);
  s->next = scope.objects;
  scope.objects = s;
  if (inBlock) numberBlock();
  outSymDef(s);
  if (inBlock && fn && fn->local && IsFunction(fn)) localFunctions_.push_back(fn);
}

void Declarations::declareTypedef(const char* name, std::uint16_t hash, Type* t, bool initialized) {
  if (initialized) f_.reporter.report(233);
  if (dec_.paramDepth > 0) {
    f_.reporter.report(560, name);
    return;
  }
  Scope& scope = current(hash);
  Symbol* entry = nullptr;
  for (Symbol* s = scope.typedefs; s; s = s->next)
    if (SameName(s, hash, name)) entry = s;
  if (entry && dec_.blockDepth() > 0) {
    f_.reporter.report(262, name);
    return;
  }
  if (findObject(scope, hash, name)) {
    f_.reporter.report(262, name);
    return;
  }
  if (entry) {
    Type* td = const_cast<Type*>(entry->type);
    if (td->target && !compatible(td->target, t)) f_.reporter.report(262, name);
    return;
  }
  int arena = dec_.blockDepth() > 0 ? 3 : 2;
  Type* td = types.newEntry(kKindTypedef);
  td->name = f_.arenas.saveString(arena, std::string(name).substr(0, 1023));
  td->hash = hash;
  td->target = t;
  td->code = t->code;
  td->size = t->size;
  entry = f_.arenas.make<Symbol>(arena);
  entry->name = td->name;
  entry->hash = hash;
  entry->type = td;
  entry->next = scope.typedefs;
  scope.typedefs = entry;
  if (types.isTypeWritten(t)) {
    types.writeLine(td, t);
    return;
  }
  td->withheld = 1;
  if (td->local && !t->local) {
    // A block's typedef is written when its block ends, if not before;
    // file-scope types never point to a function's entries.
    return;
  }
  if (IsStructOrUnion(t)) {
    td->listLink = t->users;
    t->users = td;
  } else {
    td->sibling = nullptr;
    Type** at = &t->derived;
    while (*at) at = &(*at)->sibling;
    *at = td;
  }
}

void Declarations::declareNothing() {
  Type* named = dec_.named();
  if (named && IsStructOrUnion(named) && named->name && dec_.blockDepth() > 0) {
    // "struct S;" in a block declares the tag afresh there.
    Scope& scope = current(named->hash);
    if (findTag(scope, named->hash, named->name) != named) {
      Type* t = types.newEntry(named->kind);
      t->code = 0x42;
      t->incomplete = 1;
      t->name = f_.arenas.saveString(3, named->name);
      t->hash = named->hash;
      t->scopeLink = scope.tags;
      scope.tags = t;
    }
    return;
  }
  if (named && IsStructOrUnion(named)) {
    if (!named->name && f_.settings.warnLevel >= 2) f_.reporter.report(532);
    return;
  }
  if (named && named->kind == kKindEnum) return;
  if (f_.settings.warnLevel >= 2) f_.reporter.report(531);
}

void Declarations::openBlock(std::uint32_t line, std::uint16_t column) {
  int d = dec_.blockDepth();
  if (d < 1 || d > 16) return;
  Scope& s = scopes_[31 + d];
  if (d > 1) s = Scope{};
  s.line = line;
  s.column = column;
  if (d == 1) f_.ir.newBlock();  // the function body is block 1
  types.blockLevel = d;
}

void Declarations::closeBlock() {
  int d = dec_.blockDepth();
  if (d < 1 || d > 16) return;
  Scope& s = scopes_[31 + d];
  if (d == 1) endFunction();
  if (s.blockNumber) {
    f_.source.WriteLineRecord();
    f_.ir.writeRecord("},%u\n", unsigned{s.blockNumber});
  }
  types.keepGlobal = true;
  for (Type* t = s.tags; t; t = t->scopeLink)
    if (!types.isTypeWritten(t)) types.outDerPtr(t, nullptr, false);
  for (Symbol* td = s.typedefs; td; td = td->next) {
    Type* e = const_cast<Type*>(td->type);
    if (!types.isTypeWritten(e)) types.outDerPtr(e, e->target, false);
  }
  types.keepGlobal = false;
  s = Scope{};
  types.blockLevel = d - 1;
  if (d == 1) {
    types.endFunction();
    f_.ir.endFunction();
    finishFunction();
  }
}

void Declarations::closeFileScope() {
  for (const Tentative& d : tentative_)
    if (d.type->incomplete) f_.reporter.report(252, d.name, d.type->name ? d.type->name : "(no tag)");
  tentative_.clear();
  bool anyDefined = sawDefinition, anySymbol = sawDefinition;
  for (int i = 0; i < 32; ++i) {
    Scope& s = scopes_[i];
    for (Symbol* o = s.objects; o; o = o->next) {
      if (o->cls == kClassFunction && (o->flags & (kSymExternOnly | kSymStatic)) == (kSymExternOnly | kSymStatic))
        f_.reporter.report(632, o->name);
      anySymbol = true;
      if (!(o->flags & kSymExternOnly) || (o->flags & kSymInitialized)) anyDefined = true;
    }
    for (Type* t = s.tags; t; t = t->scopeLink)
      if (!types.isTypeWritten(t)) types.outDerPtr(t, nullptr, false);
    for (Symbol* td = s.typedefs; td; td = td->next) {
      Type* e = const_cast<Type*>(td->type);
      if (!types.isTypeWritten(e)) types.outDerPtr(e, e->target, false);
    }
  }
  if (anySymbol && !anyDefined && !f_.settings.builtinLibrary) f_.reporter.report(392);
}

void Declarations::openTag(int kind, const char* tag, std::uint16_t hash) {
  if (bodies_.size() >= 15 && kind != 3) f_.reporter.report(134);
  if (dec_.paramDepth > 0) {
    if (tag)
      f_.reporter.report(623, tag);
    else
      f_.reporter.report(624);
  }
  std::uint16_t tagKind = kind == 1 ? kKindStruct : kind == 2 ? kKindUnion : kKindEnum;
  Type* t = nullptr;
  Scope& scope = current(hash);
  if (tag) {
    if (Type* old = findTag(scope, hash, tag)) {
      if (old->kind == tagKind && (old->incomplete || (tagKind == kKindEnum && old->count == 0)))
        t = old;
      else
        f_.reporter.report(263, tag);
    }
  }
  if (!t) {
    int arena = dec_.blockDepth() > 0 ? 3 : 2;
    t = types.newEntry(tagKind);
    t->code = kind == 3 ? 0x0A : 0x42;
    t->incomplete = 1;
    if (tag) {
      t->name = f_.arenas.saveString(arena, std::string(tag).substr(0, 1023));
      t->hash = hash;
      t->scopeLink = scope.tags;
      scope.tags = t;
    }
  }
  OpenBody b;
  b.type = t;
  bodies_.push_back(std::move(b));
  if (kind != 3) ++types.structDepth;
}

Type* Declarations::tagReference(int kind, const char* tag, std::uint16_t hash) {
  std::uint16_t tagKind = kind == 1 ? kKindStruct : kind == 2 ? kKindUnion : kKindEnum;
  int top = dec_.blockDepth();
  if (top == 0 && dec_.paramDepth > 0) top = 1;
  for (int d = top; d >= 0; --d)
    if (Type* t = findTag(*scopeOf(d, hash), hash, tag)) {
      if (t->kind != tagKind) f_.reporter.report(262, tag);
      return t;
    }
  Scope& scope = current(hash);
  int arena = dec_.blockDepth() > 0 ? 3 : 2;
  Type* t = types.newEntry(tagKind);
  t->code = kind == 3 ? 0x0A : 0x42;
  t->incomplete = 1;
  t->name = f_.arenas.saveString(arena, std::string(tag).substr(0, 1023));
  t->hash = hash;
  t->scopeLink = scope.tags;
  scope.tags = t;
  if (kind == 3) {
    t->incomplete = 0;
    if (f_.settings.declFlagXec) {
      t->code = 0x11;
      t->size = 1;
      f_.ir.writeRecord("\t%u,n,\"%.*s\",0,%d\n", unsigned{t->index}, 1023, t->name, 3);
    } else {
      t->size = 2;
      f_.ir.writeRecord("\t%u,n,\"%.*s\",0\n", unsigned{t->index}, 1023, t->name);
    }
  }
  return t;
}

void Declarations::member(const char* name, std::uint16_t hash, const Dec* ops, int width) {
  if (bodies_.empty()) return;
  OpenBody& b = bodies_.back();
  Type* declared = baseType(width >= 0);
  Type* t = applyDeclarator(declared, ops, 0, name);
  if (!t) return;
  const char* shown = name ? name : "";
  if (FunctionType(t)) {
    f_.reporter.report(228, shown);
    return;
  }
  if (t->size == 0 && !types.isTypeWritten(t)) {
    f_.reporter.report(254, shown);
    return;
  }
  if (width >= 0) {
    Type* s = TypeTable::strip(t);
    if (!Integral(s)) {
      f_.reporter.report(229, shown);
      t = types.basic(kUInt);
    } else if (f_.settings.strictAnsi && s->index != kInt && s->index != kUInt) {
      f_.reporter.report(350, shown);
    }
    if (width == 0 && name) {
      f_.reporter.report(246, shown);
      return;
    } else if (static_cast<std::uint32_t>(width) > t->size * 8) {
      f_.reporter.report(340, shown);
      return;
    }
  }
  if (name)
    for (const MemberSlot& m : b.members)
      if (m.hash == hash && m.name == name) {
        f_.reporter.report(264, name);
        return;
      }
  MemberSlot m;
  m.name = name ? name : "";
  m.hash = hash;
  m.type = t;
  m.typeIndex = t->index;
  m.size = t->size;
  Type* s = TypeTable::strip(t);
  m.aggregate = s && (s->code & 0x40) && (s->code >> 8) == 0 ? true : s && (s->code & 0xFF) == 0x41;
  m.width = width;
  m.basicBase = TypeTable::skipTypedefs(t)->kind == kKindBasic;
  m.intBase = s && (s->index == kInt || s->index == kUInt) && s->kind == kKindBasic;
  b.members.push_back(std::move(m));
}

Type* Declarations::closeStruct() {
  if (bodies_.empty()) return nullptr;
  OpenBody b = std::move(bodies_.back());
  bodies_.pop_back();
  --types.structDepth;
  Type* t = b.type;
  bool isUnion = t->kind == kKindUnion;
  for (const MemberSlot& m : b.members) {
    Type* s = TypeTable::strip(m.type);
    if (!m.name.empty() && s && s->kind == kKindBasic && s->index == kVoid) f_.reporter.report(236, m.name.c_str());
  }
  std::uint32_t size = LayOut(isUnion, b.members, f_.settings.packing, f_.settings.declFlagXw);
  if (t->members && t->name) f_.reporter.report(263, t->name);
  t->code = 0x42;
  t->size = size;
  // Member records, with the bit-field types of named fields narrower
  // than their unit.
  Member** at = &t->members;
  *at = nullptr;
  for (std::size_t i = 0; i < b.members.size(); ++i) {
    MemberSlot& m = b.members[i];
    Type* mt = m.type;
    std::uint32_t offset = m.offset;
    // A named field as wide as its unit keeps its plain type, and with it
    // an offset in bytes like any member of that type.
    bool whole = !m.name.empty() && static_cast<unsigned>(m.width) == m.size * 8;
    if (m.width >= 0 && !whole) {
      if (!m.name.empty()) mt = types.bitFieldType(m.type, static_cast<int>(m.position), m.width);
      unsigned p = m.position, w = static_cast<unsigned>(m.width);
      std::uint32_t bits = m.offset * 8;
      unsigned e;
      if (f_.settings.debugBits & kDebugB) {
        bits += p % 8;
        e = p;
      } else {
        bits += static_cast<unsigned>(-static_cast<int>(p + w)) & 7u;
        e = p + w - 1;
      }
      unsigned u = m.size;
      if (u == 2 && e < 8) bits += 8;
      if (u == 4) bits += e < 8 ? 24 : e < 16 ? 16 : e < 24 ? 8 : 0;
      offset = bits;
    }
    Type* st = TypeTable::skipTypedefs(m.type);
    if (st && st->kind == kKindArray && st->count <= 0 && !m.name.empty()) {
      if (isUnion) {
        if (f_.settings.warnLevel >= 3) f_.reporter.report(564, m.name.c_str());
      } else if (i + 1 < b.members.size() || m.offset == 0) {
        f_.reporter.report(237, m.name.c_str());
      } else if (f_.settings.warnLevel >= 3) {
        f_.reporter.report(564, m.name.c_str());
      }
    }
    Member* rec = f_.arenas.make<Member>(t->local ? 3 : 2);
    rec->type = mt;
    rec->offset = offset;
    rec->byteOffset = m.offset;
    rec->hash = m.hash;
    rec->name = f_.arenas.saveString(t->local ? 3 : 2, m.name);
    *at = rec;
    at = &rec->next;
  }
  t->incomplete = 0;
  types.writeLine(t, nullptr);
  for (const Member* m = t->members; m; m = m->next)
    f_.ir.writeRecord("\t,\"%.*s\",%u,%lu\n", 1023, m->name, unsigned{m->type->index},
                      static_cast<unsigned long>(m->offset));
  if (t->derived)
    types.outDerPtr(t, nullptr, false);
  else
    types.makePtrType(t, 0x40);
  if (t->users) types.outDerPtr(t->users, t, false);
  types.rewriteEarly(t);
  types.completePlaceholders(t);
  for (const Member* m = t->members; m; m = m->next)
    if (m->type->kind != kKindBitField) types.makePtrType(m->type, 0x40);
  return t;
}

void Declarations::enumerator(const char* name, std::uint16_t hash, bool hasValue, std::int32_t value) {
  if (bodies_.empty() || !name) return;
  OpenBody& b = bodies_.back();
  std::int32_t v = hasValue ? value : b.nextValue;
  b.nextValue = v + 1;
  if (std::strlen(name) >= 1024) f_.reporter.reportLongIdentifier(name);
  Scope& scope = current(hash);
  bool taken = findObject(scope, hash, name) != nullptr;
  for (Symbol* s = scope.typedefs; s && !taken; s = s->next) taken = SameName(s, hash, name);
  for (Symbol* s = scope.enumerators; s && !taken; s = s->next) taken = SameName(s, hash, name);
  if (taken) f_.reporter.report(262, name);
  if (!f_.settings.declFlagXec) {
    if (v < -32768 || v > 32767) f_.reporter.report(343);
  } else {
    if (b.enumerators.empty()) b.min = b.max = v;
    b.min = std::min(b.min, v);
    b.max = std::max(b.max, v);
    if (v < -32768 || v > 65535 || (b.min < 0 && b.max > 32767)) {
      f_.reporter.report(343);
      if (b.max > 32767)
        b.max = 32767;
      else
        b.min = 0;
    }
    if (b.min >= 0 && b.max <= 255)
      b.sizeClass = 3;
    else if (b.min >= -128 && b.max <= 127)
      b.sizeClass = 2;
    else if (b.min >= 0 && b.max <= 65535)
      b.sizeClass = 7;
    else
      b.sizeClass = 6;
  }
  int arena = dec_.blockDepth() > 0 ? 3 : 2;
  Symbol* e = f_.arenas.make<Symbol>(arena);
  e->name = f_.arenas.saveString(arena, std::string(name).substr(0, 1023));
  e->hash = hash;
  e->value = v;
  b.enumerators.push_back(e);
  if (taken || (dec_.paramDepth > 0 && dec_.blockDepth() > 0)) return;
  e->next = scope.enumerators;
  scope.enumerators = e;
}

Type* Declarations::closeEnum() {
  if (bodies_.empty()) return nullptr;
  OpenBody b = std::move(bodies_.back());
  bodies_.pop_back();
  Type* t = b.type;
  if (t->count > 0 && t->name) f_.reporter.report(263, t->name);
  int n = static_cast<int>(b.enumerators.size());
  const char* tag = t->name ? t->name : "";
  if (f_.settings.declFlagXec) {
    f_.ir.writeRecord("\t%u,n,\"%.*s\",%d,%d\n", unsigned{t->index}, 1023, tag, n, b.sizeClass);
    static const struct {
      int cls;
      std::uint16_t code;
      std::uint32_t size;
    } map[] = {{3, 0x11, 1}, {2, 0x09, 1}, {7, 0x12, 2}, {6, 0x0A, 2}};
    for (const auto& m : map)
      if (m.cls == b.sizeClass) {
        t->code = m.code;
        t->size = m.size;
      }
  } else {
    f_.ir.writeRecord("\t%u,n,\"%.*s\",%d\n", unsigned{t->index}, 1023, tag, n);
    t->code = 0x0A;
    t->size = 2;
  }
  for (const Symbol* e : b.enumerators)
    f_.ir.writeRecord("\t,\"%.*s\",%ld\n", 1023, e->name, static_cast<long>(e->value));
  t->count = n;
  t->incomplete = 0;
  return t;
}

}  // namespace qrparse
