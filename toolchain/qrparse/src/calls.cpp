// Calls: the call Node with its checked and converted arguments, the
// optimisation of its arguments, and its argument and call records.
#include <string>
#include <vector>

#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "inline.h"
#include "irtext.h"

namespace qrparse {

namespace {

bool ClArith(const Type* t) { return t && !(t->code & 0xFFC0) && (t->code & 0x38); }
bool ClStruct(const Type* t) { return t && (t->kind == kKindStruct || t->kind == kKindUnion); }

}  // namespace

Node* ExprCode::call(Node* fn) { return callWith(fn, nullptr, 0); }

Node* ExprCode::callWith(Node* fn, Node** args, int count) {
  if (!fn) return nullptr;
  Leaf* l = valueOf(fn);
  if (l && fn->code == kNodeReOp && (l->kind & ~kFlagMem) == kLeafUndefined) {
    fn->reop = resolveUndefIdent(l, false);
    l = fn->reop;
  }
  // A comma designator: the call takes the right-most operand's place.
  if (fn->code != kNodeReOp && OpOf(fn) == kOpComma && TempLeaf(fn->right)) {
    Node* inner = callWith(fn->right->producer, args, count);
    if (!inner) return nullptr;
    fn->right = inner->reop;
    inner->reop->consumer = fn;
    fn->reop->type = inner->reop->type;
    fn->reop->typeCode = inner->reop->typeCode;
    return fn;
  }
  Leaf* operand = nullptr;
  const Type* ft = nullptr;
  bool direct = false;
  const Type* t = fn->reop ? Stripped(fn->reop->type) : nullptr;
  if (fn->code != kNodeReOp && OpOf(fn) == kOpAddr && fn->left && (fn->left->kind & ~kFlagMem) == kLeafFunction) {
    operand = fn->left;
    direct = true;
    ft = Stripped(operand->type);
  } else if (fn->code == kNodeReOp && l && (l->kind & ~kFlagMem) == kLeafFunction) {
    operand = l;
    direct = true;
    ft = Stripped(l->type);
  } else if (fn->code != kNodeReOp && OpOf(fn) == kOpMem && IsFunction(t)) {
    operand = fn->left;
    ft = t;
  } else if (IsPointer(t) && IsFunction(Stripped(t->target))) {
    operand = fn->reop;
    ft = Stripped(t->target);
  } else if (IsFunction(t)) {
    operand = fn->reop;
    ft = t;
  }
  if (!operand) {
    f_.reporter.report(285);
    return fn;
  }
  if (direct && !ft && operand->symbol) {
    // A function symbol without a declared type takes the implicit one.
    ft = Stripped(implicitFuncType());
    operand->type = ft;
    operand->typeCode = ft ? ft->code : 0;
  }
  if (!ft) {
    f_.reporter.report(285);
    return fn;
  }
  Symbol* sym = operand->symbol && (operand->kind & kFlagSymbol) ? operand->symbol : nullptr;
  const char* name = sym && sym->name ? sym->name : "";
  if (ft->count == -1 && f_.settings.warnLevel >= 2 && !(sym && sym->warnedNoPrototype)) {
    f_.reporter.report(582, name);
    if (sym) sym->warnedNoPrototype = true;
  }
  if (ft->kind == kKindFunctionI || ft->kind == kKindFunctionR) {
    f_.reporter.report(372);
    return nullptr;
  }
  const Type* result = ft->target;
  bool adecl = ft->kind == kKindFunctionA;
  Node* n = newNode(Operator(adecl ? (direct ? kOpACall : kOpACalp) : (direct ? kOpCCall : kOpCCalp)).code, operand,
                    nullptr, result);
  Leaf* r = n->reop;

  // Arguments against the parameters.
  Node* first = nullptr;
  Node* last = nullptr;
  int nparams = 0;
  bool ellipsis = false;
  for (const TypeParam* q = ft->params; q; q = q->next) {
    if (q->type && Stripped(q->type)->index != kEllipsis)
      ++nparams;
    else
      ellipsis = true;
  }
  // A definition returning through the hidden pointer counts it too.
  bool typesKnown = ft->params != nullptr || ft->count == 0;
  if (!typesKnown && ft->count > 0) {
    const Type* rt0 = Stripped(ft->target);
    nparams = ft->count - (ft->kind == kKindFunctionC && rt0 && rt0->size > 4 ? 1 : 0);
  }
  bool proto = ft->count >= 0;
  if (proto && nparams == 0 && !ellipsis && count > 0) {
    f_.reporter.report(574, name);
  } else if (proto && !ellipsis && count > nparams) {
    f_.reporter.report(578, name);
  } else if (proto && count < nparams) {
    f_.reporter.report(577, name);
  }
  const TypeParam* p = proto ? ft->params : nullptr;
  std::uint32_t size = 0;
  for (int i = 0; i < count; ++i) {
    Node* a = args[i];
    if (!a || !a->reop) return nullptr;
    resolveOperand(a);
    Node* arg = f_.arenas.make<Node>(7);
    arg->code = Operator(adecl ? kOpAArg : kOpCArg).code;
    arg->argIndex = static_cast<std::uint16_t>(i + 1);
    arg->left = a->reop;
    if (TempLeaf(a->reop)) a->reop->consumer = arg;
    const Type* at = Stripped(a->reop->type);
    if (a->reop->kind & kFlagMem) at = at && IsPointer(at) ? Stripped(at->target) : at;
    const Type* pt = p && p->type && Stripped(p->type)->index != kEllipsis ? Stripped(p->type) : nullptr;
    if (p && !pt) p = nullptr;  // "...": the rest are promoted
    if (at && at->kind == kKindBasic && at->code == 3) {
      f_.reporter.report(281, i + 1, name);
    } else if (pt) {
      if (at == pt || (at && at->kind == kKindBasic && pt->kind == kKindBasic && at->index == pt->index)) {
        if (at && at->size == 1 && (at->code & 0x18)) insConvNode(arg, standard(kInt), 1);
      } else if (ClArith(pt)) {
        if (at && !ConstLeaf(a->reop) && at->size > pt->size) f_.reporter.report(579, name);
        if (IsPointer(at)) {
          f_.reporter.report(549, "argument");
          f_.reporter.report(583, i + 1, name);
        } else if (ClStruct(at)) {
          f_.reporter.report(291, "argument");
          f_.reporter.report(583, i + 1, name);
        }
        insConvNode(arg, p->type, 1);
      } else if (IsPointer(pt)) {
        if (!IsPointer(at)) {
          bool zero = (a->reop->kind & kFlagInteger) && a->reop->value == 0;
          if (at && ((at->code & 0x20) || ClStruct(at))) f_.reporter.report(291, "argument");
          if (!zero) f_.reporter.report(583, i + 1, name);
        } else {
          if (chkSamePtr(p->type, a->reop->type, true, "argument")) f_.reporter.report(583, i + 1, name);
        }
        insConvNode(arg, p->type, 1);
      } else if (ClStruct(pt) || pt->kind == kKindArray) {
        if (at != pt) {
          if (ClStruct(at) || ClStruct(pt)) f_.reporter.report(291, "argument");
          f_.reporter.report(583, i + 1, name);
        }
      }
    } else if (at && !(at->code & 0xFFC0)) {
      if (at->size == 1 && (at->code & 0x18))
        insConvNode(arg, standard(kInt), 1);
      else if ((at->code & 0x27) == 0x25)
        insConvNode(arg, standard(kDouble), 1);
    } else if (at && ClStruct(at) && !at->name && f_.settings.warnLevel >= 3) {
      f_.reporter.report(522);
    }
    if (p) p = p->next;
    arg->reop = arg->left;
    arg->left = nullptr;
    if (TempLeaf(arg->reop)) arg->reop->consumer = arg;
    const Type* st = Stripped(arg->reop->type);
    if (arg->reop->kind & kFlagMem) st = st && IsPointer(st) ? Stripped(st->target) : st;
    std::uint32_t s = st ? st->size : 0;
    size += s + (s & 1);
    if (last)
      last->args = arg;
    else
      first = arg;
    last = arg;
  }

  if (sym && f_.inlines && f_.inlines->entryOf(sym)) {
    // Expanded in place: the arguments stay in source order.
    n->code = Operator(kOpInline).code;
    n->args = first;
    return n;
  }
  if (adecl) {
    n->callNumber = f_.ir.newAdeclCall();
    for (Node* a = first; a; a = a->args) a->callNumber = n->callNumber;
    n->args = first;
    return n;
  }
  // C convention: last argument first.
  Node* reversed = nullptr;
  while (first) {
    Node* next = first->args;
    first->args = reversed;
    reversed = first;
    first = next;
  }
  n->args = reversed;
  const Type* rt = Stripped(result);
  if (rt && rt->size >= 5 && decls) {
    Leaf* hidden = f_.arenas.make<Leaf>(7);
    hidden->kind = kLeafTemporary;
    hidden->type = result;
    hidden->typeCode = result->code;
    Type* pt = decls->types.makePtrType(table(result), PointerKindForSize(0, f_.settings.memoryModel));
    Node* addr = newNode(Operator(kOpAddr).code, hidden, nullptr, pt);
    Node* arg = f_.arenas.make<Node>(7);
    arg->code = Operator(kOpCArg).code;
    arg->argIndex = static_cast<std::uint16_t>(count + 1);
    arg->reop = addr->reop;
    addr->reop->consumer = arg;
    Node** tail = &n->args;
    while (*tail) tail = &(*tail)->args;
    *tail = arg;
    size += pt->size + (pt->size & 1);
    n->argSize = size;
    Node* h = newNode(Operator(kOpHidden).code, r, hidden, result);
    r->consumer = h;
    return h;
  }
  n->argSize = size;
  return n;
}

Node* ExprCode::optCallArgs(Node* n) {
  for (Node* a = n->args; a; a = a->args) {
    Leaf* l = a->reop;
    if (const char* flag = FlagRegisterName(l)) {
      const Type* t = Stripped(l->type);
      if (t && !(t->code & 0x18)) f_.reporter.report(403, flag);
    }
    if (TempLeaf(l)) {
      const Type* before = l->type;
      Node* r = optLOG(l->producer);
      if (!r) return nullptr;
      a->reop = r->reop;
      if (TempLeaf(a->reop)) a->reop->consumer = a;
      if (ConstLeaf(a->reop) && before && a->reop->typeCode != before->code)
        a->reop = convConstLeaf(a->reop, before, true);
    }
  }
  if (!optOperand(n, 1)) return nullptr;
  return n;
}

void ExprCode::emitArgument(Node* arg) {
  Leaf* l = arg->reop;
  if (TempLeaf(l)) {
    giveTemporary(l);
    emitTemporary(l);
  }
  bool aarg = OpOf(arg) == kOpAArg;
  f_.ir.write(aarg ? "AARG," : "CARG,");
  emitOperand(l);
  if (aarg)
    f_.ir.writeRecord(f_.ir.collectingInline ? ",C%u,%u\n" : ",%u,%u\n", unsigned{arg->callNumber},
                      unsigned{arg->argIndex});
  else
    f_.ir.write("\n");
}

void ExprCode::emitCall(Node* n) {
  giveTemporary(n->reop);
  giveTemporary(n->left);
  effect_ = true;
  int op = OpOf(n);
  if (op == kOpInline) {
    std::vector<std::string> args;
    for (Node* a = n->args; a; a = a->args) {
      if (TempLeaf(a->reop)) {
        giveTemporary(a->reop);
        emitTemporary(a->reop);
      }
      args.push_back(((a->reop->kind & kFlagMem) ? "*" : "") + f_.ir.operandText(a->reop));
    }
    const Symbol* fn = n->left && (n->left->kind & kFlagSymbol) ? n->left->symbol : nullptr;
    if (f_.inlines) f_.inlines->expand(fn, args, n->reop);
    return;
  }
  if (op == kOpACall || op == kOpACalp) {
    auto big = [](const Leaf* l) {
      const Type* t = Stripped(l->type);
      if ((l->kind & kFlagMem) && t && IsPointer(t)) t = Stripped(t->target);
      return t && t->size > 4;
    };
    auto symbolAddress = [](const Leaf* l) {
      return TempLeaf(l) && OpOf(l->producer) == kOpAddr && l->producer->left &&
             (l->producer->left->kind & kFlagSymbol);
    };
    int i = 0;
    for (Node* a = n->args; a; a = a->args, ++i) {
      if (i >= 3 || big(a->reop)) {
        emitArgument(a);
      } else if (!symbolAddress(a->reop) && TempLeaf(a->reop)) {
        giveTemporary(a->reop);
        emitTemporary(a->reop);
      }
    }
    i = 0;
    for (Node* a = n->args; a && i < 3; a = a->args, ++i) {
      if (big(a->reop)) continue;
      if (symbolAddress(a->reop)) {
        emitArgument(a);
        continue;
      }
      f_.ir.write("AARG,");
      emitOperand(a->reop);
      f_.ir.writeRecord(f_.ir.collectingInline ? ",C%u,%u\n" : ",%u,%u\n", unsigned{a->callNumber},
                        unsigned{a->argIndex});
    }
  } else {
    for (Node* a = n->args; a; a = a->args) emitArgument(a);
  }
  emitTemporary(n->left);
  f_.ir.writeRecord("%s,", Operator(op).spelling);
  emitOperand(n->left);
  if (op == kOpACall || op == kOpACalp)
    f_.ir.writeRecord(f_.ir.collectingInline ? ",C%u," : ",%u,", unsigned{n->callNumber});
  else
    f_.ir.writeRecord(",#%lu,", static_cast<unsigned long>(n->argSize));
  f_.ir.spellOperand(n->reop);
  f_.ir.write("\n");
}

}  // namespace qrparse
