// Function definitions: the opening records with the type, parameter and
// symbol lines, return points, the closing records and the missing-return
// check; undeclared names used in a body.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "arena.h"
#include "charclass.h"
#include "declare.h"
#include "decspec.h"
#include "front.h"
#include "inline.h"
#include "irtext.h"
#include "sections.h"
#include "source.h"

namespace qrparse {

namespace {

// Compared with a count that already includes an ellipsis and the hidden result pointer, so a
// function with that pointer can list 30 parameters of its own.
constexpr int kMaxParameters = 31;

// Functions of kind R do not come through here: beginFunction writes their bank number in the
// place of the letter.
char ConventionLetter(const Type* fn) {
  switch (fn->kind) {
    case kKindFunctionA:
      return 'a';
    case kKindFunctionI:
      return 'i';
    default:
      return 'c';
  }
}

bool SameParamName(const Symbol* s, std::uint16_t hash, const char* name) {
  return s->hash == hash && s->name && std::strcmp(s->name, name) == 0;
}

// Matches "(void)" alone. A named void, or a void among other parameters, fails the test and is
// reported by parameterList.
bool OnlyVoidParameter(const std::vector<qrparse::Declarations::ParamItem>& items) {
  return items.size() == 1 && !items[0].named && !items[0].ellipsis && items[0].type &&
         TypeTable::strip(items[0].type)->kind == kKindBasic && TypeTable::strip(items[0].type)->index == kVoid;
}

// An old-style parameter that callers pass promoted to double.
bool PromotedToDouble(const Declarations::ParamItem& p) {
  if (!p.oldStyle || !p.named || !p.named->type) return false;
  const Type* t = TypeTable::strip(const_cast<Type*>(p.named->type));
  return t && t->kind == kKindBasic && (t->index == kFloat || t->index == kLongDouble);
}

// A missing result type counts as no value, which keeps the missing-return message quiet after a
// failed type.
bool ValueResult(const Type* result) {
  const Type* r = result ? TypeTable::strip(const_cast<Type*>(result)) : nullptr;
  return r && !(r->kind == kKindBasic && r->index == kVoid);
}

}  // namespace

// Depths 0 and 1 share params_, which beginFunction later takes over; a deeper list has its own
// slot, so depth 3 grows nestedParams_ to four entries and uses the last. Do not hold the returned
// reference while a deeper list opens, because the resize may move the lists.
std::vector<Declarations::ParamItem>& Declarations::paramList() {
  int depth = dec_.paramDepth;
  if (depth <= 1) return params_;
  if (nestedParams_.size() <= static_cast<std::size_t>(depth))
    nestedParams_.resize(static_cast<std::size_t>(depth) + 1);
  return nestedParams_[static_cast<std::size_t>(depth)];
}

void Declarations::unnamedParameter(const Dec* ops) {
  if (dec_.paramDepth < 1) return;
  Type* t = applyDeclarator(baseType(), ops, 0, nullptr);
  if (t) paramList().push_back({nullptr, t, false});
}

// The name is noted before the early return, so reportIdentifierList can still complain about a
// list that turns out not to belong to a definition. The parameter starts as int and keeps that
// type unless declareOldStyle finds a declaration for it.
void Declarations::identifierParameter(const char* name, std::uint16_t hash) {
  listIdentifiers_.emplace_back(name);
  if (dec_.blockDepth() > 0 || dec_.paramDepth != 1) return;
  if (std::strlen(name) >= 1024) f_.reporter.reportLongIdentifier(name);
  Symbol* s = newParameter(name, hash, types.basic(kInt));
  if (!s) return;
  ParamItem item{s, nullptr, false};
  item.oldStyle = true;
  params_.push_back(item);
}

// Handles the declarations between an old-style parameter list and the body: the declared type
// replaces the default int of the listed name, and a name that is not in the list gets message
// 586.
void Declarations::declareOldStyle(const char* name, std::uint16_t hash, const Dec* ops) {
  if (!name) return;
  Type* t = applyDeclarator(baseType(), ops, 1, name);
  for (ParamItem& p : params_)
    if (p.oldStyle && p.named && SameParamName(p.named, hash, name)) {
      if (t) p.named->type = t;
      // On a parameter this flag stands for register storage; beginFunction then ends the
      // parameter's line with 2 instead of 1.
      if (dec_.storage() & kStoreRegister) p.named->flags |= kSymDefined;
      return;
    }
  f_.reporter.report(586, name);
}

// Swapping the names out first empties the member, so they are reported once and cannot leak into
// the next declaration.
void Declarations::reportIdentifierList(const char* function) {
  std::vector<std::string> names;
  names.swap(listIdentifiers_);
  if (names.empty()) return;
  if (f_.settings.warnLevel >= 3 && function) f_.reporter.report(585, function);
  for (const std::string& n : names) f_.reporter.report(244, n.c_str());
}

void Declarations::checkResultType(int kind, const Type* result) {
  const Type* r = result ? TypeTable::strip(const_cast<Type*>(result)) : nullptr;
  if (!r) return;
  bool voidResult = r->kind == kKindBasic && r->index == kVoid;
  if ((kind == kKindFunctionA && ((r->code & 0x20) || r->size > 4)) ||
      ((kind == kKindFunctionI || kind == kKindFunctionR) && !voidResult))
    f_.reporter.report(373);
  if (r->kind == kKindArray) f_.reporter.report(231);
  if (IsFunction(r)) f_.reporter.report(232);
  // Walks the unstripped type, since the wrappers are what is being looked for. It stops at the
  // first type that is no typedef, qualifier or attribute, so an io type behind a pointer is not
  // reported.
  for (const Type* w = result; w && (w->kind == kKindTypedef || IsQualifier(w) || IsAttribute(w)); w = w->target)
    if (w->kind == kKindIo) {
      f_.reporter.report(247, "__io type");
      break;
    }
}

// The item has neither symbol nor type. It becomes a parameter node with a null type and, in a
// definition, a line with an empty name and type 0.
void Declarations::ellipsis() {
  if (dec_.paramDepth < 1) return;
  paramList().push_back({nullptr, nullptr, true});
}

// Gives the type a caller passes: "char s[10]" becomes a pointer to char, a function becomes a
// pointer to it, and "const int n" becomes int. In "const char *p" the const lies below the
// pointer and stays.
Type* Declarations::adjustParameter(Type* t) {
  Type* s = TypeTable::skipTypedefs(t);
  int kind = PointerKindForSize(0, f_.settings.memoryModel);
  if (s && s->kind == kKindArray) return types.makePtrType(s->target, kind);
  if (s && IsFunction(s)) return types.makePtrType(s, kind);
  while (s && IsQualifier(s)) s = TypeTable::skipTypedefs(s->target);
  return s;
}

// Builds the linked parameter nodes of a function type. "(void)" gives a null list and count 0,
// and "(int, ...)" gives count 2, because the ellipsis has a node too. The definition flag turns
// on the promotion to double and selects which message a stray void gets.
TypeParam* Declarations::parameterList(const std::vector<ParamItem>& items, int& count, bool definition) {
  count = 0;
  TypeParam* first = nullptr;
  // Points at the link to fill next, so the first node needs no special case and the order of the
  // source is kept.
  TypeParam** at = &first;
  if (OnlyVoidParameter(items)) return nullptr;
  for (const ParamItem& p : items) {
    Type* t = p.ellipsis ? nullptr : adjustParameter(p.named ? const_cast<Type*>(p.named->type) : p.type);
    // Calls to an old-style definition promote a float argument.
    if (definition && p.promoted) t = types.basic(kDouble);
    Type* st = t ? TypeTable::strip(t) : nullptr;
    if (!p.ellipsis && st && st->kind == kKindBasic && st->index == kVoid) f_.reporter.report(definition ? 227 : 573);
    if (p.oldStyle && !definition && p.named) f_.reporter.report(244, p.named->name);
    TypeParam* tp = f_.arenas.make<TypeParam>(2);
    tp->type = t;
    *at = tp;
    at = &tp->next;
    ++count;
  }
  return first;
}

void Declarations::prototypeOf(Dec* function) { setPrototype(function, params_); }

// An empty or old-style list leaves the declarator as it was. "(void)" does get through and stores
// count 0 with no nodes, which keeps it distinct from "()".
void Declarations::setPrototype(Dec* function, const std::vector<ParamItem>& items) {
  if (items.empty()) return;  // "()": no prototype
  for (const ParamItem& p : items)
    if (p.oldStyle) return;
  int count = 0;
  function->params = parameterList(items, count, false);
  function->value = count;
}

// Takes the list out of its slot, so the next list at the same depth starts empty. Depth 1 is left
// to prototypeOf, which does not clear params_ because beginFunction still needs the symbols in
// it.
void Declarations::nestedPrototypeOf(Dec* function, int depth) {
  if (depth < 2 || nestedParams_.size() <= static_cast<std::size_t>(depth)) return;
  std::vector<ParamItem> items;
  items.swap(nestedParams_[static_cast<std::size_t>(depth)]);
  setPrototype(function, items);
}

// Compares two declarations of a function parameter by parameter. A definition passes mode 2 when
// it is old-style and mode 1 otherwise, and has all its mismatches reported; mode 0 stops at the
// first and uses other messages.
void Declarations::compareFunctionTypes(const Type* old, const Type* now, int mode) {
  old = TypeTable::skipTypedefs(const_cast<Type*>(old));
  now = TypeTable::skipTypedefs(const_cast<Type*>(now));
  while (old && IsAttribute(old)) old = TypeTable::skipTypedefs(old->target);
  while (now && IsAttribute(now)) now = TypeTable::skipTypedefs(now->target);
  if (!old || !now || !IsFunction(old) || !IsFunction(now) || old == now) return;
  // A negative count means no prototype. Callers then pass promoted arguments, so the earlier
  // prototype may hold no narrow type and no ellipsis: "int f(int, char)" followed by "int f()"
  // reports position 2.
  if (now->count < 0) {
    int position = 1;
    for (const TypeParam* p = old->params; p; p = p->next, ++position) {
      const Type* t = p->type ? TypeTable::strip(p->type) : nullptr;
      if (!t || (t->kind == kKindBasic && (t->index == kChar || t->index == kUChar || t->index == kShort ||
                                           t->index == kUShort || t->index == kFloat)))
        f_.reporter.report(580, position);
    }
    return;
  }
  if (old->count < 0) return;
  const int oldCount = SourceParameterCount(old), nowCount = SourceParameterCount(now);
  if (oldCount != nowCount) {
    if (mode == 0)
      f_.reporter.report(584);
    else
      f_.reporter.report(nowCount == 0 ? 573 : oldCount == 0 ? 571 : 581);
    return;
  }
  int position = 1;
  // Under -Xa an old-style definition's char or float parameter arrives
  // promoted, so a declared int or double matches it.
  auto promotedMatch = [&](const Type* declared, const Type* defined) {
    if (mode != 2 || !f_.settings.strictAnsi || !declared || !defined) return false;
    const Type* d = TypeTable::strip(const_cast<Type*>(declared));
    const Type* e = TypeTable::strip(const_cast<Type*>(defined));
    if (d->kind != kKindBasic || e->kind != kKindBasic) return false;
    return (d->index == kInt && (e->index == kChar || e->index == kUChar)) ||
           (d->index == kDouble && e->index == kFloat);
  };
  for (const TypeParam *a = old->params, *b = now->params; a && b; a = a->next, b = b->next, ++position) {
    // An ellipsis has a null type, so two of them match by the first test, while an ellipsis
    // against a real type is a mismatch.
    if (a->type == b->type || (a->type && b->type && compatible(a->type, b->type))) continue;
    if (promotedMatch(a->type, b->type)) continue;
    f_.reporter.report(mode == 0 ? 580 : 581, position);
    if (mode != 0) return;
  }
}

// Opens a definition in a fixed order: build the result type, settle which parameters are
// promoted, make the function type, check it against an earlier declaration, enter the symbol,
// then write the records. The early returns all come before the symbol is entered and the function
// is opened.
void Declarations::beginFunction(const char* name, std::uint16_t hash, const Dec* ops) {
  sawDefinition = true;
  std::vector<ParamItem> items;
  // Taken over before the first return, so a definition that fails cannot pass its parameters on
  // to the next one.
  items.swap(params_);
  if (!name) return;
  std::string shortName;
  ShortenFileScopeName(name, hash, shortName);
  if (dec_.storage() & kStoreTypedef) f_.reporter.report(230, "typedef");
  if (dec_.hasIo()) f_.reporter.report(560, name);
  // Trailing attributes and memory sizes of the declarator belong to the
  // function itself.
  std::vector<const Dec*> chain;
  for (const Dec* d = ops; d; d = d->next) chain.push_back(d);
  int attribute = 0, pending = 0;
  // Works from the end of the chain and stops at the first other operation. Of two attributes the
  // one nearer the front wins, after the second has been reported.
  while (!chain.empty() && (chain.back()->code == kDecAttr || chain.back()->code == kDecMemSize)) {
    const Dec* d = chain.back();
    if (d->code == kDecAttr) {
      if (attribute) f_.reporter.report(371);
      attribute = d->value;
    } else {
      if (pending) f_.reporter.report(404);
      pending = d->value;
    }
    chain.pop_back();
  }
  Dec* rebuilt = nullptr;
  // Going backwards and putting each copy in front restores the original order: from a, b the loop
  // links b, then a before b. The copies leave the caller's chain untouched.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Dec* c = f_.arenas.make<Dec>(7);
    c->code = (*it)->code;
    c->value = (*it)->value;
    c->next = rebuilt;
    rebuilt = c;
  }
  Type* result = applyDeclarator(baseType(), rebuilt, 1, name);
  if (!result) return;
  const FuncKind fk = FunctionKindOf(f_.settings.funcAttr, attribute);
  const int kind = fk.kind, bank = fk.bank;
  Type* r = TypeTable::strip(result);
  bool voidResult = r->kind == kKindBasic && r->index == kVoid;
  // A size of 0 means the result type is incomplete. A placeholder is followed to its target
  // first, so that message 252 can name the struct or union tag.
  if (r->size == 0 && !voidResult) {
    Type* w = r->kind == kKindPlaceholder ? r->target : r;
    if (IsStructOrUnion(w) && w->incomplete)
      f_.reporter.report(252, w->name ? w->name : "(no tag)", name);
    else
      f_.reporter.report(254, name);
  }
  checkResultType(kind, result);

  // Parameters: "(void)" alone counts none.
  if (f_.settings.warnLevel >= 3 && !items.empty() && items[0].oldStyle) f_.reporter.report(585, name);
  for (const ParamItem& p : items) {
    const Type* pt = p.type ? TypeTable::strip(p.type) : nullptr;
    // An unnamed void is passed over here because parameterList accepts it alone and otherwise
    // reports 227 itself; testing it here as well would report it twice.
    if (!p.named && !p.ellipsis && !(pt && pt->kind == kKindBasic && pt->index == kVoid)) f_.reporter.report(227);
    if (p.ellipsis && (kind == kKindFunctionA)) f_.reporter.report(374);
  }
  // Old-style float parameters arrive as doubles, unless an earlier
  // prototype of the function made its callers pass them as declared.
  {
    // This lookup has to come before parameterList, which reads the promoted marks to choose the
    // parameter types. After "int f(float);" an old-style float parameter stays float; without
    // that prototype it becomes double.
    Symbol* prior = findObject(scopes_[hash & 31], hash, name);
    const Type* pt =
        prior && prior->cls == kClassFunction ? TypeTable::skipTypedefs(const_cast<Type*>(prior->type)) : nullptr;
    while (pt && IsAttribute(pt)) pt = TypeTable::skipTypedefs(pt->target);
    const TypeParam* declared = pt && IsFunction(pt) && pt->count >= 0 ? pt->params : nullptr;
    for (ParamItem& p : items) {
      const Type* d = declared && declared->type ? TypeTable::strip(declared->type) : nullptr;
      p.promoted =
          PromotedToDouble(p) && !(d && d->kind == kKindBasic && (d->index == kFloat || d->index == kLongDouble));
      if (declared) declared = declared->next;
    }
  }
  int count = 0;
  TypeParam* params = parameterList(items, count, true);
  if (OnlyVoidParameter(items)) items.clear();
  if ((kind == kKindFunctionI || kind == kKindFunctionR) && count > 0) f_.reporter.report(374);
  // A kind C result over 4 bytes is delivered through a hidden pointer ahead of the written
  // parameters. It is counted but has no node in the list, so two written parameters give a count
  // of 3.
  bool structReturn = kind == kKindFunctionC && r->size > 4 && !voidResult;
  if (structReturn) ++count;
  if (count > kMaxParameters) f_.reporter.report(364);
  Type* fn = types.makeFuncType(result, kind, bank, count, params, true);
  if (!fn) return;

  // An earlier declaration of the name.
  Scope& scope = scopes_[hash & 31];
  Symbol* old = findObject(scope, hash, name);
  bool declaredBefore = false;
  std::uint8_t storage = dec_.storage();
  bool isStatic = storage & kStoreStatic;
  // A name a pragma entered (inline, disinterrupt) has no type yet.
  bool marked = old && old->cls == kClassFunction && !old->type;
  if (old && !marked) {
    const Type* ot = TypeTable::skipTypedefs(const_cast<Type*>(old->type));
    while (ot && IsAttribute(ot)) ot = ot->target;
    // Defining a function clears kSymExternOnly further down, so a second definition of the same
    // name fails this test too and gets message 262.
    if (old->cls != kClassFunction || !(old->flags & kSymExternOnly) || !ot || ot->kind != kind ||
        (kind == kKindFunctionR && ot->bank != bank) || !compatible(ot->target, result)) {
      f_.reporter.report(262, name);
    } else {
      declaredBefore = true;
      bool oldStyle = !items.empty() && items[0].oldStyle;
      compareFunctionTypes(ot, fn, oldStyle ? 2 : 1);
      if (isStatic && !(old->flags & kSymStatic)) {
        if (f_.settings.strictAnsi)
          f_.reporter.report(262, name);
        else if (f_.settings.warnLevel >= 3)
          f_.reporter.report(565, name);
      }
    }
  }
  // Memory values 13 and 14 are not taken for a function: they are passed on as 0 and reported
  // afterwards.
  std::uint8_t memory = memoryByte(fn, pending == 13 || pending == 14 ? 0 : pending, false, false, false, name);
  if (pending == 13 || pending == 14) f_.reporter.report(651);
  // The high four bits are kept, so 0x31 becomes 0x32. The comparison with the earlier declaration
  // must see the adjusted value.
  if ((memory & 15) == 1) memory = static_cast<std::uint8_t>((memory & 0xF0) | 2);
  if (declaredBefore && (old->memory & 15) != (memory & 15)) f_.reporter.report(262, name);

  // An existing function symbol is reused, so references made through the earlier declaration see
  // the definition. If the name belonged to something else, a new symbol goes to the front of the
  // list.
  Symbol* s = old && old->cls == kClassFunction ? old : nullptr;
  std::string cutName(name, std::min<std::size_t>(std::strlen(name), 1023));
  if (!s) {
    s = f_.arenas.make<Symbol>(2);
    s->name = f_.arenas.saveString(2, cutName);
    s->hash = hash;
    s->cls = kClassFunction;
    s->next = scope.objects;
    scope.objects = s;
  }
  // An assembler name from an earlier declaration is kept, except for kind A, which needs the dot:
  // "run" becomes ".run" there and "_run" otherwise.
  if (!s->asmName || kind == kKindFunctionA)
    s->asmName = f_.arenas.saveString(2, (kind == kKindFunctionA ? "." : "_") + cutName);
  s->flags = static_cast<std::uint8_t>((s->flags & ~kSymExternOnly) | kSymDefined | (isStatic ? kSymStatic : 0));
  s->memory = memory;
  s->type = fn;

  // Starts from a fresh state, because writeReturn, endFunction and finishFunction rely on these
  // fields and must not see those of the previous function.
  function = CurrentFunction{};
  function.open = true;
  function.name = s->name;
  function.type = fn;
  function.result = result;
  function.declaredBefore = declaredBefore;
  unreachable = false;
  returnedValue = false;

  f_.source.WriteLineRecord();
  // The mark is stored one higher than the value written, so that 0 can mean no mark: a stored 1
  // gives "DISINT,0".
  if (s->disinterrupt) {
    if (f_.ir.collectingInline)
      f_.reporter.report(616);
    else
      f_.ir.writeRecord("DISINT,%d\n", s->disinterrupt - 1);
  }
  // Every type line the parameter lines name precedes the function line,
  // which the parameter lines follow directly.
  int pointerKind = PointerKindForSize(0, f_.settings.memoryModel);
  Type* hiddenType = structReturn ? types.makePtrType(result, pointerKind) : nullptr;
  types.announce(result);
  for (const ParamItem& p : items) {
    if (p.ellipsis || !p.named) continue;
    Symbol* ps = p.named;
    Type* t = const_cast<Type*>(ps->type);
    Type* st = TypeTable::skipTypedefs(t);
    // The function type already holds the adjusted parameter; this changes the symbol that the
    // body will use. An array of unknown size is reported if it came through a typedef, while a
    // plain "int a[]" passes.
    if (st && st->kind == kKindArray) {
      if (t != st && st->count < 0) f_.reporter.report(276);
      ps->type = types.makePtrType(st->target, pointerKind);
    }
    types.announce(ps->type);
  }
  f_.ir.writeRecord("{,1\nBEGIN,%.*s\n", 1023, s->name);
  if (kind == kKindFunctionR)
    f_.ir.writeRecord("\t%u,x,\"%.*s\",%d,%u,%d\n", unsigned{fn->index}, 1023, s->name, bank, unsigned{result->index},
                      count);
  else
    f_.ir.writeRecord("\t%u,x,\"%.*s\",%c,%u,%d\n", unsigned{fn->index}, 1023, s->name, ConventionLetter(fn),
                      unsigned{result->index}, count);
  if (structReturn) {
    Type* p = hiddenType;
    // The hidden pointer draws its parameter number before the written parameters do, in the same
    // order as the lines.
    Symbol* h = f_.arenas.make<Symbol>(2);
    h->cls = kClassParam;
    h->number = f_.ir.newParam();
    h->type = p;
    h->name = "";
    function.hidden = h;
    f_.ir.writeRecord("\t,\"\",%u,1\n", p ? unsigned{p->index} : 0u);
  }
  for (const ParamItem& p : items) {
    // An ellipsis gets a line but no parameter number, since nothing in the body can name it.
    if (p.ellipsis) {
      f_.ir.write("\t,\"\",0,0\n");
      continue;
    }
    if (!p.named) continue;
    Symbol* ps = p.named;
    // The line gives the type in which the value arrives, double for a promoted parameter, though
    // the symbol still has its declared type.
    const Type* t = p.promoted ? types.basic(kDouble) : ps->type;
    ps->number = f_.ir.newParam();
    if (!t) continue;
    f_.ir.writeRecord("\t,\"%.*s\",%u,%u\n", 1023, ps->name, unsigned{t->index}, (ps->flags & kSymDefined) ? 2u : 1u);
  }
  // The assembler name may run to 1024 characters because its prefix is added to a name cut at
  // 1023. The 5 marks a static function, the 4 any other.
  f_.ir.writeRecord("\t@%.*s,\"%.*s\",%u,%u,1,%u,0\n", 1024, s->asmName, 1023, s->name, unsigned{fn->index},
                    isStatic ? 5u : 4u, unsigned{memory & 15u});
  // An old-style float (or long double) parameter arrives as a double: the
  // body's name is a local of the declared type that takes its value.
  for (const ParamItem& p : items) {
    if (!p.promoted) continue;
    Symbol* ps = p.named;
    // The number has to be saved before the symbol turns into a local and gets a new one. With
    // parameter 1 and new local 4 the copy reads "=,I4,P1," followed by the temporary.
    const unsigned arrived = ps->number;
    ps->cls = kClassAuto;
    ps->number = f_.ir.newAuto();
    f_.ir.writeRecord("\tI%u,\"%.*s\",%u,%u,1\n", unsigned{ps->number}, 1023, ps->name, unsigned{ps->type->index},
                      (ps->flags & kSymDefined) ? 2u : 1u);
    Leaf* value = f_.arenas.make<Leaf>(7);
    value->kind = kLeafTemporary;
    value->type = ps->type;
    value->typeCode = ps->type->code;
    f_.ir.newTemporary(value);
    f_.ir.writeRecord("=,I%u,P%u,T%u\n", unsigned{ps->number}, arrived, unsigned{value->symbol->number});
  }
}

// Being already unreachable on entry means that no path leads to this return, hence message 538.
// The flag is then set for whatever follows. A return without a value in a function that should
// give one is reported at warning level 3, or at any level if the function had no earlier
// declaration.
void Declarations::writeReturn(bool hasValue) {
  if (!function.open) return;
  if (unreachable) f_.reporter.report(538);
  unreachable = true;
  if (!hasValue) {
    f_.source.WriteLineRecord();
    f_.ir.writeRecord("END,%.*s\n", 1023, function.name);
    if (ValueResult(function.result) && (f_.settings.warnLevel >= 3 || !function.declaredBefore))
      f_.reporter.report(553, function.name);
    return;
  }
  f_.ir.writeRecord("END,%.*s\n", 1023, function.name);
  returnedValue = true;
}

// Must run before finishFunction, which clears the name and the open flag used here. While an
// inline body is collected, the local function types are settled ahead of the closing record; the
// second call then finds an empty list.
void Declarations::endFunction() {
  if (!function.open) return;
  f_.source.WriteLineRecord();
  if (f_.ir.collectingInline) settleLocalFunctions();
  f_.ir.writeRecord("END,%.*s\n},1\n", 1023, function.name);
  settleLocalFunctions();
}

void Declarations::finishFunction() {
  // Complains if the end of the body can be reached or if no return gave a value. At warning level
  // 1 or below, an earlier declaration silences it.
  if (function.open && ValueResult(function.result) && (!unreachable || !returnedValue) &&
      (f_.settings.warnLevel > 1 || !function.declaredBefore))
    f_.reporter.report(553, function.name);
  function = CurrentFunction{};
  unreachable = returnedValue = false;
  // Literals noted inside the body go with the function, while those entered at file level remain
  // available to later functions.
  std::erase_if(mergedLiterals_, [](const MergedLiteral& m) { return m.inFunction; });
}

bool Declarations::mergesLiterals() const { return f_.settings.dataFlagXP && !f_.ir.collectingInline; }

// Compares the decoded bytes and not the spelling, so a literal written as a quoted "ab" matches
// one written as 97,98. Null means either no match or that merging is off.
Symbol* Declarations::mergedLiteral(const Leaf* pieces) const {
  if (!mergesLiterals()) return nullptr;
  std::string text = LiteralText(pieces);
  for (const MergedLiteral& m : mergedLiterals_)
    if (m.text == text) return m.symbol;
  return nullptr;
}

void Declarations::addMergedLiteral(const Leaf* pieces, Symbol* s) {
  if (mergesLiterals()) mergedLiterals_.push_back(MergedLiteral{LiteralText(pieces), s, function.open});
}

// A piece spelled "AB",10,0 gives four bytes: A, B, 10 and 0. The zero is kept, because the string
// carries its own length.
std::string Declarations::LiteralText(const Leaf* pieces) {
  // A piece spells quoted runs of printable characters (never holding a
  // quote) and decimal byte values, separated by commas.
  std::string bytes;
  for (const Leaf* p = pieces; p; p = p->next) {
    for (const char* c = p->text; c && *c;) {
      if (*c == '"') {
        const char* end = std::strchr(c + 1, '"');
        // Without a closing quote the run extends to the end of the piece, and the scan stops
        // there.
        if (!end) end = c + std::strlen(c);
        bytes.append(c + 1, end);
        c = *end ? end + 1 : end;
      } else if (*c >= '0' && *c <= '9') {
        unsigned v = 0;
        while (*c >= '0' && *c <= '9') v = v * 10 + static_cast<unsigned>(*c++ - '0');
        bytes.push_back(static_cast<char>(v));
      } else {
        ++c;
      }
    }
  }
  return bytes;
}

// File scope is spread over entries 0 to 31 by hash, and block d has the single entry 31 + d, so
// the outermost block is 32. A local variable of the same name does not end the search.
bool Declarations::declaredOutside(const char* name) {
  std::uint16_t hash = HashName(name);
  for (int d = dec_.blockDepth(); d >= 1; --d)
    if (Symbol* s = findObject(scopes_[31 + d], hash, name); s && (s->cls == kClassFunction || s->cls == kClassGlobal))
      return true;
  Symbol* s = findObject(scopes_[hash & 31], hash, name);
  return s && (s->cls == kClassFunction || s->cls == kClassGlobal);
}

Symbol* Declarations::findPlaceholder(std::uint16_t hash, const char* name) {
  int d = dec_.blockDepth();
  if (d < 1) return nullptr;
  Symbol* s = findObject(scopes_[31 + d], hash, name);
  return s && s->cls == kClassAuto && (s->flags & kSymIo) == 0 && s->memory == 0xFF ? s : nullptr;
}

// Gives an undeclared name an int symbol so that parsing can go on. Inside a block it is entered
// in the scope, where findPlaceholder meets it at the next use; at file level it is linked
// nowhere, so another call makes another symbol.
Symbol* Declarations::placeholderSymbol(const char* name, std::uint16_t hash) {
  int d = dec_.blockDepth();
  int arena = d > 0 ? 3 : 2;
  Symbol* s = f_.arenas.make<Symbol>(arena);
  s->name = f_.arenas.saveString(arena, name ? name : "");
  s->hash = hash;
  s->type = types.basic(kInt);
  if (d > 0) {
    s->cls = kClassAuto;
    s->number = f_.ir.newAuto();
    s->memory = 0xFF;  // marks the stand-in of an undeclared name
    Scope& scope = scopes_[31 + d];
    s->next = scope.objects;
    scope.objects = s;
  } else {
    s->cls = kClassStatic;
    s->number = f_.ir.newStatic();
  }
  return s;
}

Symbol* Declarations::implicitFunction(const char* name, std::uint16_t hash, const Type* t, bool implicit) {
  int d = dec_.blockDepth();
  // The arena has to match the scope chosen below: a symbol linked into file scope must outlive
  // the block, even when it is made inside one.
  int arena = d > 0 && implicit ? 3 : 2;
  Symbol* s = f_.arenas.make<Symbol>(arena);
  bool adecl = f_.settings.funcAttr == FuncAttr::Adecl;
  std::string shortName(name, std::min<std::size_t>(std::strlen(name), 1023));
  s->name = f_.arenas.saveString(arena, shortName);
  s->asmName = f_.arenas.saveString(arena, (adecl ? "." : "_") + shortName);
  s->hash = hash;
  s->cls = kClassFunction;
  s->flags = kSymExternOnly;
  int size = f_.sections.functionDisplacement;
  s->memory = static_cast<std::uint8_t>(size + (implicit ? 0x30 : 0));
  s->type = t;
  Scope& scope = d > 0 && implicit ? scopes_[31 + d] : scopes_[hash & 31];
  s->next = scope.objects;
  scope.objects = s;
  if (implicit && t)
    f_.ir.writeRecord("\t@%s,\"%s\",%u,6,%d,%d,0\n", s->asmName, s->name, unsigned{t->index},
                      d > 0 ? int{blockNumber()} : 0, size);
  // The block's symbol goes out of reach with its block; the file-level copy lets later code find
  // the function.
  if (implicit && d > 0) declareFunctionGlobally(s);
  return s;
}

Type* Declarations::permanentFunctionType(const Type* t) {
  if (!t->local) return const_cast<Type*>(t);
  // A copy of the file's own, without prototype: pointers, qualifiers and
  // arrays of the result are rebuilt over parts of the file's own; any
  // other type made inside the body becomes int.
  const int level = types.blockLevel;
  // Types made at level 0 belong to the file. The old level must be restored on the way out, or
  // the rest of the body would make its types at file level.
  types.blockLevel = 0;
  // For a function returning a pointer to a struct declared in the body, the struct becomes int
  // and the result a pointer to int. A local typedef is replaced by its target, and a null from
  // any step is passed up.
  std::function<Type*(Type*)> own = [&](Type* x) -> Type* {
    if (!x) return types.basic(kInt);
    if (!x->local) return x;
    if (x->kind == kKindTypedef) return own(x->target);
    if (IsPointer(x)) {
      Type* target = own(x->target);
      return target ? types.makePtrType(target, x->kind) : nullptr;
    }
    if (x->kind == kKindConst || x->kind == kKindVolatile) {
      Type* target = own(x->target);
      return target ? types.makeQualType(target, x->kind) : nullptr;
    }
    if (x->kind == kKindArray) {
      Type* target = own(x->target);
      return target ? types.makeArrayType(target, x->count, false) : nullptr;
    }
    return types.basic(kInt);
  };
  Type* result = own(t->target);
  // The count of -1 marks a type without prototype, so later calls are not checked against
  // parameter types that belonged to the body.
  Type* permanent = result ? types.makeFuncType(result, t->kind, t->bank, -1, nullptr) : nullptr;
  types.blockLevel = level;
  return permanent;
}

void Declarations::settleLocalFunctions() {
  // Function types that exist only inside the body get a type of the
  // file's own; while an inline body is recorded, its line goes to the
  // output proper.
  OutStream* out = f_.inlines ? f_.inlines->output() : nullptr;
  OutStream* recorded = f_.ir.stream();
  if (out) f_.ir.setStream(out);
  // The returned types are not needed: the call is made so that they exist and their lines are
  // written while the stream is switched.
  for (const Type* t : localFunctions_) permanentFunctionType(t);
  if (out) f_.ir.setStream(recorded);
  localFunctions_.clear();
}

// Copies the symbol, then replaces whatever may live in the block's arena: both names are saved
// again and the type is the permanent one. The link is set last, as the copied one belongs to the
// block's list.
void Declarations::declareFunctionGlobally(const Symbol* local) {
  const Type* t = local->type;
  if (!t) return;
  Type* permanent = permanentFunctionType(t);
  if (!permanent) return;
  Symbol* g = f_.arenas.make<Symbol>(2);
  *g = *local;
  g->name = f_.arenas.saveString(2, local->name ? local->name : "");
  g->asmName = f_.arenas.saveString(2, local->asmName ? local->asmName : "");
  g->type = permanent;
  Scope& scope = scopes_[local->hash & 31];
  g->next = scope.objects;
  scope.objects = g;
}

// A name not seen before gets a function symbol without a type, which beginFunction recognizes and
// fills in. Repeating the same mark is accepted; a different mark, or a name that is not a
// function, gets message 262.
void Declarations::markDisinterrupt(const char* name, std::uint8_t mark) {
  std::uint16_t hash = HashName(name);
  Scope& scope = scopes_[hash & 31];
  Symbol* s = findObject(scope, hash, name);
  if (!s) {
    s = implicitFunction(name, hash, nullptr, false);
    s->disinterrupt = mark;
    return;
  }
  if (s->cls != kClassFunction || (s->disinterrupt && s->disinterrupt != mark)) {
    f_.reporter.report(262, name);
    return;
  }
  s->disinterrupt = mark;
}

// Block scopes are not searched, so a local that hides the name makes no difference.
Symbol* Declarations::fileScopeObject(const char* name) {
  std::uint16_t hash = HashName(name);
  return findObject(scopes_[hash & 31], hash, name);
}

// A name already present at file level is refused and keeps its old meaning. The address is held
// in the type, not in the symbol, and no record is written here.
void Declarations::declareIoName(const char* name, std::uint32_t address) {
  std::uint16_t hash = HashName(name);
  Scope& scope = scopes_[hash & 31];
  if (findObject(scope, hash, name)) {
    f_.reporter.report(262, name);
    return;
  }
  Symbol* s = f_.arenas.make<Symbol>(2);
  std::string shortName(name, std::min<std::size_t>(std::strlen(name), 1023));
  s->name = f_.arenas.saveString(2, shortName);
  s->asmName = f_.arenas.saveString(2, "_" + shortName);
  s->hash = hash;
  s->cls = kClassGlobal;
  s->flags = kSymIo | kSymExternOnly;
  // An io entry without target: the later declaration gives the type.
  Type* io = f_.arenas.make<Type>(2);
  io->kind = kKindIo;
  io->address = address;
  s->type = io;
  s->next = scope.objects;
  scope.objects = s;
}

}  // namespace qrparse
