// Writes expression trees as operation records: evaluation order by
// weight, postfix steps, fetch-operate-store through addresses.
#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "irtext.h"
#include "source.h"

namespace qrparse {

namespace {

bool EmitTemporary(const Leaf* l) { return l && (l->kind & kFlagTemporary); }
bool EmitMem(const Leaf* l) { return l && (l->kind & kFlagMem); }
bool EmitProducedBy(const Leaf* l, int op) {
  return EmitTemporary(l) && l->producer && OpOf(l->producer) == op && l->producer->code != kNodeReOp;
}

}  // namespace

void ExprCode::giveTemporary(Leaf* l) {
  // A struct result and a label pass on the temporary of their operand.
  if (EmitTemporary(l) && l->producer && l->producer->code != kNodeReOp &&
      (OpOf(l->producer) == kOpHidden || OpOf(l->producer) == kOpLab))
    return;
  if (EmitTemporary(l) && !l->symbol) f_.ir.newTemporary(l);
}

void ExprCode::emitOperand(const Leaf* l) {
  if (EmitMem(l)) f_.ir.write("*");
  f_.ir.spellOperand(l);
}

unsigned ExprCode::computeWeight(Node* n) {
  if (!n) return 0;
  if (n->reop && (n->reop->weight & 0x8000)) return n->reop->weight & 0x7FFF;
  unsigned w;
  int op = OpOf(n);
  auto sub = [this](Leaf* l) { return EmitTemporary(l) && l->producer ? computeWeight(l->producer) : 0u; };
  if (n->code & kNodeCall) {
    w = 8;
  } else if (!(n->code & kNodeRight)) {
    if (EmitTemporary(n->left))
      w = sub(n->left);
    else if (op == 65 || (op == 37 && n->left &&
                          ((n->left->kind & ~kFlagMem) == kLeafGlobal || (n->left->kind & ~kFlagMem) == kLeafStatic)))
      w = 0;
    else
      w = 1;
  } else {
    unsigned l;
    if (EmitTemporary(n->left))
      l = sub(n->left);
    else if (n->code & kNodeCondition) {
      const Node* c = n->reop ? n->reop->consumer : nullptr;
      int cop = c ? OpOf(c) : 0;
      l = (!c || cop == 63 || cop == 64) ? 0 : EmitTemporary(n->right) ? 0 : 1;
    } else if (n->code & kNodeCommutative)
      l = EmitTemporary(n->right) ? 0 : 1;
    else if (op == 52 || op == 67)
      l = 0;
    else
      l = 1;
    unsigned r = sub(n->right);
    if (l != r)
      w = l > r ? l : r;
    else
      w = (op == 50 || op == 52 || op == 51 || op == 63 || op == 64 || ((n->code & kNodeCondition) && op >= 46))
              ? l
              : l + 1;
  }
  if (w > 0x7FFF) w = 0x7FFF;
  if (n->reop) n->reop->weight = static_cast<std::uint16_t>(0x8000 | w);
  return w;
}

void ExprCode::emitStatement(Node* root, const char* kind) {
  if (!root) return;
  if (f_.settings.treeDump) {
    f_.ir.writeRecord("%s :\n", kind);
    trees_.dumpNode(root, 0);
  }
  if (root->code == kNodeReOp) {
    Leaf* l = root->reop;
    if (l && (l->kind & ~kFlagMem) == kLeafUndefined) root->reop = resolveUndefIdent(l, true);
  } else {
    root = optLOG(root);
    if (!root) return;
  }
  if (f_.settings.treeDump == 2) {
    f_.ir.write("opt :\n");
    trees_.dumpNode(root, 0);
  }
  effect_ = false;
  if (f_.settings.debugBits) f_.source.WriteLineRecord();
  emitExpression(root);
  if (f_.settings.warnLevel >= 3 && !effect_) f_.reporter.report(552);
  f_.ir.checkOutput();
}

void ExprCode::fieldResult(Node* n) {
  const Type* st = Stripped(n->left->type);
  if (!st || st->kind != kKindBitField || !n->reop) return;
  const Type* vt = arithType(Stripped(st->target), nullptr);
  n->reop->type = vt;
  n->reop->typeCode = vt ? vt->code : 0;
}

void ExprCode::emitPointerCompound(Node* n) {
  Leaf* P = n->left->producer->left;
  Leaf* y = n->right;
  if (EmitTemporary(P) && EmitTemporary(y)) {
    if (computeWeight(y->producer) < computeWeight(n->left->producer)) {
      emitTemporary(P);
      emitTemporary(y);
    } else {
      emitTemporary(y);
      emitTemporary(P);
    }
  } else {
    emitTemporary(P);
    emitTemporary(y);
  }
  giveTemporary(P);
  int op = OpOf(n);
  const Type* object = n->left->type;
  const Type* st = object ? TypeTable::strip(const_cast<Type*>(object)) : nullptr;
  bool bitField = st && st->kind == kKindBitField;
  if ((op == 12 || op == 13 || op == 14) && st && st->size == 1 && !bitField && y && (y->kind & kFlagInteger) &&
      static_cast<std::uint32_t>(y->value) < 256) {
    f_.ir.writeRecord("%s,*", Operator(op).spelling);
    f_.ir.spellOperand(P);
    f_.ir.writeRecord(",#%ld,", static_cast<long>(y->value));
    f_.ir.spellOperand(n->reop);
    f_.ir.write("\n");
    return;
  }
  // A bit field is fetched as its promoted value (the fetch extracts it)
  // and stored from one (the store inserts it into its unit).
  const Type* vt = arithType(bitField ? Stripped(st->target) : st, nullptr);
  Leaf* X = f_.arenas.make<Leaf>(7);
  X->kind = kLeafTemporary;
  X->type = vt;
  Leaf* Y = f_.arenas.make<Leaf>(7);
  *Y = *X;
  f_.ir.newTemporary(X);
  f_.ir.newTemporary(Y);
  bool step = op == 38 || op == 39;
  Leaf* a = step ? n->reop : X;
  Leaf* b = step ? X : Y;
  Leaf* c = step ? Y : n->reop;
  int plain = step ? (op == 38 ? 15 : 16) : op + 10;
  auto spell = [this](const Leaf* l) { return f_.ir.operandText(l); };
  f_.ir.writeRecord("=,%s,*%s,%s\n", spell(a).c_str(), spell(P).c_str(), spell(a).c_str());
  f_.ir.writeRecord("%s,%s,", Operator(plain).spelling, spell(a).c_str());
  emitOperand(y);
  f_.ir.writeRecord(",%s\n", spell(b).c_str());
  f_.ir.writeRecord("=,*%s,%s,%s\n", spell(P).c_str(), spell(b).c_str(), spell(c).c_str());
}

void ExprCode::emitExpression(Node* n) {
  while (n) {
    std::uint16_t code = n->code;
    int op = OpOf(n);
    if (code == kNodeReOp) return;
    if ((code & kNodeReOp) && !n->reop) {
      f_.reporter.report(701, "Re NULL");
      return;
    }
    if ((code & kNodeLeft) && !n->left) {
      f_.reporter.report(701, "A1 NULL");
      return;
    }
    if ((code & kNodeRight) && !n->right) {
      f_.reporter.report(701, "A2 NULL");
      return;
    }
    if (op == kOpCArg || op == kOpAArg) {
      emitArgument(n);
      return;
    }
    if (code & kNodeCall) {
      emitCall(n);
      return;
    }
    if (op == 72 || op == 73) {
      emitBitAssign(n);
      return;
    }
    if ((code & kNodeAssign) && op != 1 && op != 2 && op != 3 && op != 4 && n->right && EmitProducedBy(n->left, 32)) {
      fieldResult(n);
      giveTemporary(n->reop);
      giveTemporary(n->right);
      effect_ = true;
      emitPointerCompound(n);
      return;
    }
    if (op == 38 || op == 39) {
      effect_ = true;
      if (EmitProducedBy(n->left, 32)) fieldResult(n);
      giveTemporary(n->reop);
      giveTemporary(n->left);
      giveTemporary(n->right);
      if (EmitProducedBy(n->left, 32)) {
        emitPointerCompound(n);
        return;
      }
      emitTemporary(n->left);
      auto spell = [this](const Leaf* l) { return f_.ir.operandText(l); };
      f_.ir.writeRecord("=,%s,%s%s,%s\n", spell(n->reop).c_str(), EmitMem(n->left) ? "*" : "", spell(n->left).c_str(),
                        spell(n->reop).c_str());
      Leaf* X = f_.arenas.make<Leaf>(7);
      X->kind = kLeafTemporary;
      X->type = n->reop->type;
      f_.ir.newTemporary(X);
      f_.ir.writeRecord("%s,%s%s,", op == 38 ? "+=" : "-=", EmitMem(n->left) ? "*" : "", spell(n->left).c_str());
      emitOperand(n->right);
      f_.ir.writeRecord(",%s\n", spell(X).c_str());
      return;
    }
    if (op == kOpAndAnd || op == kOpOrOr) {
      emitTemporary(n->left);
      emitTemporary(n->right);
      if (!n->reop->consumer) {
        if (n->trueLabel) f_.ir.writeRecord("LAB,L%u\n", unsigned{n->trueLabel});
        if (n->falseLabel) f_.ir.writeRecord("LAB,L%u\n", unsigned{n->falseLabel});
      }
      return;
    }
    if (op == kOpLab) {
      f_.ir.writeRecord("LAB,L%u\n", unsigned{n->right->label});
      if (EmitTemporary(n->left)) {
        emitTemporary(n->left);
        n->reop->symbol = n->left->symbol;
      }
      return;
    }
    if (op == 63 || op == 64) {
      emitTemporary(n->left);
      f_.ir.write(op == 63 ? "FALSE," : "TRUE,");
      emitOperand(n->left);
      f_.ir.writeRecord(",,L%u\n", unsigned{n->right->label});
      return;
    }
    if (op == 65) {
      if (n->left && n->left->label) f_.ir.writeRecord("JMP,L%u\n", unsigned{n->left->label});
      return;
    }
    if (op == 66) {
      Leaf* c = n->reop;
      n = EmitTemporary(c) ? c->producer : nullptr;
      continue;
    }
    if (op == 52 || op == kOpCmLog) {
      emitTemporary(n->left);
      const Node* l = EmitTemporary(n->left) ? n->left->producer : nullptr;
      // A logical operator or comparison whose value nothing reads has
      // written its labels itself.
      const bool ownLabels =
          l && !l->reop->consumer && (OpOf(l) == kOpAndAnd || OpOf(l) == kOpOrOr || OpOf(l) == kOpCmLog);
      if (l && IsLogical(l) && !ownLabels) {
        if (l->trueLabel) f_.ir.writeRecord("LAB,L%u\n", unsigned{l->trueLabel});
        if (l->falseLabel) f_.ir.writeRecord("LAB,L%u\n", unsigned{l->falseLabel});
      }
      emitTemporary(n->right);
      if (op == kOpCmLog) {
        if (!n->reop->consumer) {
          if (n->trueLabel) f_.ir.writeRecord("LAB,L%u\n", unsigned{n->trueLabel});
          if (n->falseLabel) f_.ir.writeRecord("LAB,L%u\n", unsigned{n->falseLabel});
        }
        return;
      }
      if (!n->reop->consumer) return;
      if (EmitTemporary(n->right)) {
        n->reop->symbol = n->right->symbol;
        n->reop->kind |= n->right->kind & kFlagMem;
        return;
      }
      giveTemporary(n->reop);
      f_.ir.write("=,");
      f_.ir.spellOperand(n->reop);
      f_.ir.write(",");
      emitOperand(n->right);
      f_.ir.write(",");
      f_.ir.spellOperand(n->reop);
      f_.ir.write("\n");
      return;
    }
    if (op == kOpQuest || op == kOpQuLog) {
      emitQuest(n);
      return;
    }
    if (op == kOpHidden) {
      giveTemporary(n->left);
      if (EmitTemporary(n->right) && !n->right->symbol) f_.ir.newTemporary(n->right);
      n->reop->symbol = n->right->symbol;
      n = EmitTemporary(n->left) ? n->left->producer : nullptr;
      continue;
    }
    if (op == 74) {
      f_.reporter.report(701, "outBitOP");
      return;
    }
    if (op == 4 && !(code & kNodeRight) && EmitTemporary(n->left) && n->left->producer) {
      effect_ = true;
      giveTemporary(n->reop);
      Node* N = n->left->producer;
      Leaf* X = N->left;
      // The result goes back to the object the operation's first operand
      // was converted from.
      if ((EmitProducedBy(X, 2) || EmitProducedBy(X, 3)) && X->producer->left &&
          (EmitMem(X->producer->left) || !(X->producer->left->kind & (kFlagTemporary | kFlagInteger | kFlagFloating))))
        X = X->producer->left;
      if (N->left && N->reop && N->left->typeCode != N->reop->typeCode && N->reop->type)
        insConvNode(N, N->reop->type, 1);
      giveTemporary(N->reop);
      emitExpression(N);
      auto spell = [this](const Leaf* l) { return f_.ir.operandText(l); };
      f_.ir.writeRecord("=,%s%s,%s,%s\n", EmitMem(X) ? "*" : "", spell(X).c_str(), spell(N->reop).c_str(),
                        spell(n->reop).c_str());
      return;
    }
    if (op == 32 && !(code & kNodeRight)) {
      emitTemporary(n->left);
      giveTemporary(n->reop);
      auto spell = [this](const Leaf* l) { return f_.ir.operandText(l); };
      if (n->left->kind & kFlagInteger) {
        Leaf* X = f_.arenas.make<Leaf>(7);
        X->kind = kLeafTemporary;
        X->type = n->left->type;
        f_.ir.newTemporary(X);
        f_.ir.writeRecord("=,%s,%s,%s\n", spell(X).c_str(), spell(n->left).c_str(), spell(X).c_str());
        f_.ir.writeRecord("=,%s,*%s,%s\n", spell(n->reop).c_str(), spell(X).c_str(), spell(n->reop).c_str());
      } else {
        f_.ir.writeRecord("=,%s,*%s,%s\n", spell(n->reop).c_str(), spell(n->left).c_str(), spell(n->reop).c_str());
      }
      return;
    }
    emitGeneral(n);
    return;
  }
}

void ExprCode::emitQuest(Node* n) {
  bool qulog = OpOf(n) == kOpQuLog;
  Leaf* C = n->left;
  Node* colon = EmitTemporary(n->right) ? n->right->producer : nullptr;
  if (!colon) {
    f_.reporter.report(701, "outLOG");
    return;
  }
  Leaf* T = colon->left;
  Leaf* F = colon->right;
  std::uint16_t end = qulog ? 0 : f_.ir.newLabel();
  const Type* rt = n->reop->type ? TypeTable::strip(const_cast<Type*>(n->reop->type)) : nullptr;
  bool used = !qulog && !(rt && rt->kind == kKindBasic && rt->code == 3);
  if (used) giveTemporary(n->reop);
  auto constant = [](const Leaf* l) { return l && (l->kind & (kFlagInteger | kFlagFloating)); };
  int mode = 0;  // 1 false constant first, 2 true constant first
  Node* cn = EmitTemporary(C) ? C->producer : nullptr;
  unsigned w = cn ? computeWeight(cn) : 0;
  if (used && w < 8) mode = constant(F) ? 1 : constant(T) ? 2 : 0;
  std::uint16_t trueL = 0, falseL = 0;
  bool logical = cn && IsLogical(cn);
  if (logical) {
    spreadLabels(cn, mode == 2 ? 1 : 0);
    trueL = cn->trueLabel;
    falseL = cn->falseLabel;
  } else if (mode == 0) {
    falseL = f_.ir.newLabel();
  }
  auto assign = [&](const Leaf* v) {
    f_.ir.write("=,");
    f_.ir.spellOperand(n->reop);
    f_.ir.write(",");
    emitOperand(v);
    f_.ir.write(",");
    f_.ir.spellOperand(n->reop);
    f_.ir.write("\n");
  };
  if (mode) assign(mode == 1 ? F : T);
  emitTemporary(C);
  if (!logical) {
    f_.ir.write(mode == 2 ? "TRUE," : "FALSE,");
    emitOperand(C);
    f_.ir.writeRecord(",,L%u\n", unsigned{mode == 0 ? falseL : end});
  }
  if (mode != 2) {
    if (trueL) f_.ir.writeRecord("LAB,L%u\n", unsigned{trueL});
    emitTemporary(T);
    if (used) assign(T);
    if (mode == 0) {
      std::uint16_t to = end;
      if (qulog) {
        const Node* tn = EmitTemporary(T) ? T->producer : nullptr;
        int top = tn ? OpOf(tn) : 0;
        if (tn && top == 64)
          to = n->falseLabel;
        else if (tn && top == 63)
          to = n->trueLabel;
        else
          to = tn && tn->falseLabel ? n->falseLabel : n->trueLabel;
      }
      if (to) f_.ir.writeRecord("JMP,L%u\n", unsigned{to});
    }
  }
  if (mode != 1) {
    if (falseL) f_.ir.writeRecord("LAB,L%u\n", unsigned{falseL});
    emitTemporary(F);
    if (used) assign(F);
  }
  if (mode == 1 && falseL) f_.ir.writeRecord("LAB,L%u\n", unsigned{falseL});
  if (mode == 2 && trueL) f_.ir.writeRecord("LAB,L%u\n", unsigned{trueL});
  if (end) f_.ir.writeRecord("LAB,L%u\n", unsigned{end});
  if (qulog && !n->reop->consumer) {
    if (n->trueLabel) f_.ir.writeRecord("LAB,L%u\n", unsigned{n->trueLabel});
    if (n->falseLabel) f_.ir.writeRecord("LAB,L%u\n", unsigned{n->falseLabel});
  }
}

void ExprCode::emitTree(Node* root) {
  if (!root) return;
  emitExpression(root);
  f_.ir.checkOutput();
}

void ExprCode::emitCondition(Node* cond, std::uint16_t falseTarget) {
  if (!cond || !cond->reop) return;
  Node* wrap = f_.arenas.make<Node>(7);
  wrap->code = 0x2042;
  wrap->reop = cond->reop;
  cond->reop->consumer = wrap;
  emitExpression(wrap);
  if (falseTarget && !IsLogical(cond)) emitJump(cond, falseTarget);
  f_.ir.checkOutput();
}

void ExprCode::emitJump(Node* cond, std::uint16_t target) {
  f_.ir.write("FALSE,");
  emitOperand(cond->reop);
  f_.ir.writeRecord(",,L%u\n", unsigned{target});
}

void ExprCode::emitGeneral(Node* n) {
  giveTemporary(n->reop);
  giveTemporary(n->left);
  giveTemporary(n->right);
  computeWeight(n);
  int op = OpOf(n);
  if ((n->code & kNodeAssign) && op != 2 && op != 3) effect_ = true;
  bool leftFirst = true;
  bool onlyRight = false;
  Leaf* A1 = n->left;
  Leaf* A2 = (n->code & kNodeRight) ? n->right : nullptr;
  if (A1 && A2 && EmitTemporary(A1) && EmitTemporary(A2)) {
    unsigned w1 = computeWeight(A1->producer), w2 = computeWeight(A2->producer);
    leftFirst = !(w1 < w2 || (w1 == w2 && !EmitMem(A1)));
    if (leftFirst) {
      emitTemporary(A1);
      emitTemporary(A2);
    } else {
      emitTemporary(A2);
      emitTemporary(A1);
    }
  } else if (EmitTemporary(A1)) {
    emitTemporary(A1);
  } else if (EmitTemporary(A2)) {
    emitTemporary(A2);
    onlyRight = true;
  }
  const Leaf* R = n->reop;
  if (op == 2 || op == 3) {
    const Leaf* source = A1;
    if (!EmitMem(A1) && R && R->type && (R->type->code & 0x18) && !(R->type->code & 0xFF00) && EmitProducedBy(A1, 1)) {
      const Node* as = A1->producer;
      const Leaf* v = as->right;
      const Type* tt = as->left && as->left->type ? TypeTable::strip(const_cast<Type*>(as->left->type)) : nullptr;
      if (v && (v->kind & kFlagInteger) && !(tt && tt->kind == kKindBitField)) source = v;
    }
    f_.ir.write("=,");
    f_.ir.spellOperand(R);
    f_.ir.write(",");
    emitOperand(source);
    f_.ir.write(",");
    f_.ir.spellOperand(R);
    f_.ir.write("\n");
    return;
  }
  const char* spelling = op == 26 ? "+" : (op == 28 || op == 30) ? "-" : Operator(op).spelling;
  f_.ir.write(spelling);
  if (A2) {
    bool swap = (n->code & kNodeCommutative) &&
                ((EmitTemporary(A1) && EmitTemporary(A2) && leftFirst) || (onlyRight && !EmitMem(A2)));
    f_.ir.write(",");
    emitOperand(swap ? A2 : A1);
    f_.ir.write(",");
    emitOperand(swap ? A1 : A2);
    f_.ir.write(",");
  } else if (A1) {
    f_.ir.write(",");
    emitOperand(A1);
    f_.ir.write(",,");
  } else {
    f_.ir.write(",");
  }
  f_.ir.spellOperand(R);
  f_.ir.write("\n");
}

}  // namespace qrparse
