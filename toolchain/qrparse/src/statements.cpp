// Statements lowered into label and jump records as the parser reduces
// their parts.
#include "statements.h"

#include <cstring>

#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "irtext.h"
#include "source.h"

namespace qrparse {

namespace {}  // namespace

bool& Statements::unreachable() { return decls->unreachable; }

std::uint16_t Statements::label() { return f_.ir.newLabel(); }

void Statements::labelLimit() {
  if (f_.ir.peekLabel() > 50000) f_.reporter.report(137);
}

void Statements::jump(std::uint16_t l) {
  if (l) f_.ir.writeRecord("JMP,L%u\n", unsigned{l});
}

void Statements::place(std::uint16_t l) {
  if (l) f_.ir.writeRecord("LAB,L%u\n", unsigned{l});
}

void Statements::lineRecord() {
  if (f_.settings.debugBits) f_.source.WriteLineRecord();
}

void Statements::savedLine(std::uint32_t line, std::uint16_t column) {
  if (f_.settings.debugBits) f_.source.WriteBlockLineRecord(line, column);
}

void Statements::trace(const char* title, Node* n) {
  if (!f_.settings.treeDump || !n) return;
  f_.ir.write(title);
  trees_.dumpNode(n, 0);
}

bool Statements::valueLeaf(const Node* n) const {
  return n && n->code == kNodeReOp && n->reop && (n->reop->kind & (kFlagInteger | kFlagFloating));
}

bool Statements::truthOf(const Node* n) const {
  const Leaf* l = n->reop;
  return (l->kind & kFlagFloating) ? l->fvalue != 0 : l->value != 0;
}

Node* Statements::checkCondition(Node* cond, const char* title, bool isIf) {
  if (!cond || !cond->reop) return nullptr;
  if (cond->code == kNodeReOp && (cond->reop->kind & ~kFlagMem) == kLeafUndefined)
    cond->reop = code_.resolveUndefIdent(cond->reop, true);
  if (f_.settings.warnLevel >= 3 && cond->code == 0xE201) f_.reporter.report(540);
  Leaf* r = cond->reop;
  std::uint16_t code = r->typeCode;
  if ((code & 0xFF) == 3 && !(code & 0xFF00)) {
    f_.reporter.report(300);
    r->type = code_.standard(kInt);
    r->typeCode = 0x0A;
    return cond;
  }
  if ((code & 0xFFC0) && !(code & 0xFF00)) {
    int op = OpOf(cond);
    if (isIf && (code & 0x80) && cond->code != kNodeReOp && (op == 31 || op == 32)) {
      if (TempLeaf(cond->left)) {
        Node* p = cond->left->producer;
        p->reop->consumer = nullptr;
        return p;
      }
      cond->code = kNodeReOp;
      cond->reop = cond->left;
      cond->left = nullptr;
      return cond;
    }
    if ((code & 0xFF) == 0x42)
      f_.reporter.report(284);
    else if (code & 0x80)
      f_.reporter.report(288, "conditional expression");
    else
      f_.reporter.report(701, (std::string(title) + " : other type").c_str());
    return nullptr;
  }
  return cond;
}

void Statements::ifHead(Node* cond) {
  if (unreachable()) {
    f_.reporter.report(538);
    unreachable() = false;
  }
  if (f_.ir.peekLabel() >= 50000) f_.reporter.report(137);
  Node* c = checkCondition(cond, "outIfSelect", true);
  if (!c) {
    labels_.push_back(label());
    return;
  }
  trace("outIfSelect :\n", c);
  Node* p = code_.optCondition(c, 0, false, true, 0, 0);
  if (f_.settings.treeDump == 2 && p) trace("opt :\n", p);
  if (!p) {
    labels_.push_back(label());
    return;
  }
  lineRecord();
  if (valueLeaf(p)) {
    if (!truthOf(p)) {
      std::uint16_t n = label();
      jump(n);
      labels_.push_back(n);
    } else {
      labels_.push_back(0);
    }
    return;
  }
  code_.emitCondition(p, 0);
  if (IsLogical(p)) {
    place(p->trueLabel);
    labels_.push_back(p->falseLabel);
    return;
  }
  std::uint16_t n = label();
  code_.emitJump(p, n);
  labels_.push_back(n);
}

void Statements::elseMark() {
  bool wasUnreachable = unreachable();
  std::uint16_t m = f_.ir.peekLabel();
  if (!wasUnreachable) jump(m);
  endIf(true);
  labels_.push_back(wasUnreachable ? 0 : label());
  unreachable() = false;
}

void Statements::endIf(bool withElse) {
  if (labels_.empty()) {
    f_.reporter.report(701, "popLabel : cannot pop, no stack");
    return;
  }
  std::uint16_t l = labels_.back();
  labels_.pop_back();
  if (l) {
    place(l);
    unreachable() = false;
  }
  (void)withElse;
}

void Statements::switchHead(Node* e) {
  if (!unreachable())
    unreachable() = true;
  else
    f_.reporter.report(538);
  Context ctx;
  ctx.kind = 1;
  ctx.line = f_.source.logicalLine();
  ctx.column = f_.source.column();
  if (e && e->reop) {
    if (e->code == kNodeReOp && (e->reop->kind & ~kFlagMem) == kLeafUndefined)
      e->reop = code_.resolveUndefIdent(e->reop, true);
    Leaf* r = e->reop;
    if ((r->typeCode & 0xFF) == 3 && !(r->typeCode & 0xFF00)) {
      f_.reporter.report(300);
      r->type = code_.standard(kInt);
      r->typeCode = 0x0A;
    } else if ((r->typeCode & 0xFFC0) || !(r->typeCode & 0x18)) {
      f_.reporter.report(298);
    }
    const Type* before = Stripped(r->type);
    if ((r->kind & kFlagMem) && IsPointer(before)) before = Stripped(before->target);
    if (IsLogical(e)) e = code_.makeLogValue(e);
    trace("outSwitchSelect :\n", e);
    Node* p = code_.optLOG(e);
    if (f_.settings.treeDump == 2 && p) trace("opt :\n", p);
    if (p) {
      Leaf* temp = f_.arenas.make<Leaf>(6);
      temp->kind = kLeafTemporary;
      auto keep = [this](Leaf* t) {
        f_.ir.newTemporary(t);
        Symbol* s = f_.arenas.make<Symbol>(6);
        *s = *t->symbol;
        t->symbol = s;
      };
      auto spell = [this](const Leaf* l) { return f_.ir.operandText(l); };
      if (OpOf(p) == kOpCmLog && p->code != kNodeReOp) {
        temp->type = code_.standard(kBool);
        temp->typeCode = 0x0A;
        keep(temp);
        f_.ir.writeRecord("=,%s,false,%s\n", spell(temp).c_str(), spell(temp).c_str());
        code_.emitTree(TempLeaf(p->left) ? p->left->producer : nullptr);
        code_.emitTree(TempLeaf(p->right) ? p->right->producer : nullptr);
        place(p->trueLabel);
        f_.ir.writeRecord("=,%s,true,%s\n", spell(temp).c_str(), spell(temp).c_str());
        place(p->falseLabel);
      } else {
        if (OpOf(p) == 52 && p->code != kNodeReOp)
          code_.emitCondition(p, 0);
        else
          code_.emitTree(p);
        temp->type = code_.arithType(before, nullptr);
        temp->typeCode = temp->type ? temp->type->code : 0;
        keep(temp);
        const Leaf* v = p->reop;
        f_.ir.writeRecord("=,%s,%s%s,%s\n", spell(temp).c_str(), (v->kind & kFlagMem) ? "*" : "", spell(v).c_str(),
                          spell(temp).c_str());
      }
      ctx.switchTemp = temp;
    }
  }
  ctx.dispatchLabel = label();
  contexts_.push_back(std::move(ctx));
  lineRecord();
  jump(contexts_.back().dispatchLabel);
}

void Statements::caseLabel(bool isCase, const Leaf* value) {
  if (isCase && !value) return;
  unreachable() = false;
  Context* ctx = nullptr;
  for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it)
    if (it->kind == 1) {
      ctx = &*it;
      break;
    }
  if (!ctx) {
    f_.reporter.report(215, isCase ? "case" : "default");
    return;
  }
  if (!isCase) {
    if (ctx->defaultLabel) {
      f_.reporter.report(261);
      return;
    }
    ctx->defaultLabel = label();
    place(ctx->defaultLabel);
    return;
  }
  if (!ctx->switchTemp) return;
  double v = (value->typeCode & 0x08) ? double(value->value) : double(static_cast<std::uint32_t>(value->value));
  const Type* t = ctx->switchTemp->type;
  struct {
    int code;
    double lo, hi;
  } const kRanges[] = {
      {0x0A, -32768, 32767}, {0x0C, -2147483648.0, 2147483647.0}, {0x12, 0, 65535}, {0x14, 0, 4294967295.0}};
  for (const auto& r : kRanges)
    if (t && (t->code & 0x3F) == r.code && (v < r.lo || v > r.hi)) f_.reporter.report(541, v);
  Leaf* k = f_.arenas.make<Leaf>(7);
  *k = *value;
  k = code_.convConstLeaf(k, t, false);
  std::uint32_t word = static_cast<std::uint32_t>(k->value);
  for (const Case& c : ctx->cases)
    if (c.word == word) {
      f_.reporter.report(260, v);
      return;
    }
  std::uint16_t l = label();
  ctx->cases.insert(ctx->cases.begin(), Case{l, word});
  place(l);
}

void Statements::switchEnd() {
  if (contexts_.empty()) return;
  Context& ctx = contexts_.back();
  if (ctx.kind != 1) {
    contexts_.pop_back();
    return;
  }
  if (!ctx.switchTemp) {
    place(ctx.dispatchLabel);
    unreachable() = false;
    contexts_.pop_back();
    return;
  }
  if (!unreachable()) {
    if (!ctx.breakLabel) ctx.breakLabel = label();
    jump(ctx.breakLabel);
  }
  savedLine(ctx.line, ctx.column);
  place(ctx.dispatchLabel);
  const Type* t = ctx.switchTemp->type;
  for (const Case& c : ctx.cases) {
    Leaf* result = f_.arenas.make<Leaf>(7);
    result->kind = kLeafTemporary;
    result->type = code_.standard(kBool);
    result->typeCode = 0x0A;
    Leaf* value = code_.intLeaf(static_cast<std::int32_t>(c.word), kULong);
    value = code_.convConstLeaf(value, t, false);
    f_.ir.newTemporary(result);
    f_.ir.writeRecord("==,%s,%s,%s\n", f_.ir.operandText(ctx.switchTemp).c_str(), f_.ir.operandText(value).c_str(),
                      f_.ir.operandText(result).c_str());
    f_.ir.writeRecord("TRUE,%s,,L%u\n", f_.ir.operandText(result).c_str(), unsigned{c.label});
  }
  unreachable() = false;
  if (ctx.defaultLabel) {
    jump(ctx.defaultLabel);
    unreachable() = true;
  }
  if (ctx.breakLabel) {
    place(ctx.breakLabel);
    unreachable() = false;
  }
  contexts_.pop_back();
}

int Statements::countCondNodes(const Node* n) const {
  if (!n || n->code == kNodeReOp) return 0;
  int count = 1;
  if (TempLeaf(n->left)) count += countCondNodes(n->left->producer);
  if (count > 3) return count;
  if ((n->code & kNodeRight) && TempLeaf(n->right)) count += countCondNodes(n->right->producer);
  return count;
}

void Statements::loopHead(Node* cond, int kind) {
  unreachable() = false;
  Context ctx;
  ctx.kind = kind;
  ctx.breakLabel = label();
  ctx.bodyLabel = label();
  ctx.line = f_.source.logicalLine();
  ctx.column = f_.source.column();
  contexts_.push_back(std::move(ctx));
  Context& c = contexts_.back();
  if (!cond) {
    c.breakLabel = 0;
    place(c.bodyLabel);
    labelLimit();
    return;
  }
  Node* checked = checkCondition(cond, "outForSelect2", false);
  if (!checked) {
    place(c.bodyLabel);
    return;
  }
  c.condition = trees_.dupNode(checked);
  trace("outForSelect2 : 2nd expression\n", checked);
  Node* p = code_.optCondition(checked, 1, false, true, c.bodyLabel, c.breakLabel);
  if (f_.settings.treeDump == 2 && p) trace("opt :\n", p);
  if (!p) {
    c.condition = nullptr;
    place(c.bodyLabel);
    return;
  }
  if (valueLeaf(p)) {
    c.condition = nullptr;
    if (truthOf(p)) {
      c.breakLabel = 0;
    } else {
      place(c.bodyLabel);
      jump(c.breakLabel);
      return;
    }
    place(c.bodyLabel);
    labelLimit();
    return;
  }
  bool leftTemp = TempLeaf(p->left);
  bool rightTemp = (p->code & kNodeRight) && TempLeaf(p->right);
  bool top = (!leftTemp && !rightTemp) || (!f_.settings.statementFlagXS && countCondNodes(p) <= 2);
  if (top) {
    c.testLabel = 0;
    code_.emitCondition(p, 0);
    if (!IsLogical(p)) code_.emitJump(p, c.breakLabel);
  } else {
    c.testLabel = label();
    jump(c.testLabel);
  }
  place(c.bodyLabel);
  labelLimit();
}

void Statements::forStep(Node* step) {
  if (!step) return;
  if (contexts_.empty() || contexts_.back().kind != 4) {
    f_.reporter.report(701, "outForSelect3 : other type");
    return;
  }
  if (step->code == kNodeReOp && step->reop && (step->reop->kind & ~kFlagMem) == kLeafUndefined)
    step->reop = code_.resolveUndefIdent(step->reop, true);
  Context& c = contexts_.back();
  c.step = trees_.dupNode(step);
  c.stepLine = f_.source.logicalLine();
  c.stepColumn = f_.source.column();
}

void Statements::loopEnd(int kind) {
  if (contexts_.empty() || contexts_.back().kind != kind) return;
  Context c = contexts_.back();
  place(c.continueLabel);
  if (kind == 4 && c.step) {
    savedLine(c.stepLine, c.stepColumn);
    trace("outForSelect4 : 3rd expression\n", c.step);
    Node* p = code_.optLOG(c.step);
    if (f_.settings.treeDump == 2 && p) trace("opt :\n", p);
    code_.emitTree(p);
  }
  place(c.testLabel);
  savedLine(c.line, c.column);
  if (!c.condition) {
    jump(c.bodyLabel);
    unreachable() = true;
  } else {
    Node* p = code_.optCondition(c.condition, 2, true, false, c.breakLabel, c.bodyLabel);
    if (p && !valueLeaf(p)) {
      code_.emitCondition(p, 0);
      if (!IsLogical(p)) code_.emitJump(p, c.bodyLabel);
    } else if (p && truthOf(p) == false) {
      jump(c.bodyLabel);
    }
  }
  if (c.breakLabel) {
    place(c.breakLabel);
    unreachable() = false;
  }
  contexts_.pop_back();
}

void Statements::doStart() {
  unreachable() = false;
  Context ctx;
  ctx.kind = 8;
  ctx.bodyLabel = label();
  contexts_.push_back(std::move(ctx));
  place(contexts_.back().bodyLabel);
  labelLimit();
}

void Statements::doEnd(Node* cond) {
  if (contexts_.empty() || contexts_.back().kind != 8) return;
  Context& c = contexts_.back();
  bool taken = c.breakLabel != 0;
  if (!c.breakLabel) c.breakLabel = label();
  place(c.continueLabel);
  Node* checked = cond ? checkCondition(cond, "outDoSelect", false) : nullptr;
  bool placeBreak = true;
  if (checked) {
    trace("outDoSelect :\n", checked);
    Node* p = code_.optCondition(checked, 2, true, true, c.breakLabel, c.bodyLabel);
    if (p && valueLeaf(p)) {
      if (!truthOf(p)) {
        jump(c.bodyLabel);
        unreachable() = true;
        placeBreak = taken;
      }
    } else if (p) {
      lineRecord();
      code_.emitCondition(p, 0);
      if (!IsLogical(p)) code_.emitJump(p, c.bodyLabel);
    } else {
      placeBreak = taken;
    }
  } else {
    placeBreak = taken;
  }
  if (placeBreak) {
    place(c.breakLabel);
    unreachable() = false;
  }
  contexts_.pop_back();
}

Statements::Context* Statements::innermost(bool loopsOnly) {
  for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it)
    if (!loopsOnly || it->kind != 1) return &*it;
  return nullptr;
}

Statements::Context* Statements::jumpContext(bool loopsOnly, int error) {
  Context* c = innermost(loopsOnly);
  if (!c) {
    f_.reporter.report(error);
    return nullptr;
  }
  if (unreachable()) f_.reporter.report(538);
  unreachable() = true;
  return c;
}

void Statements::breakStatement() {
  Context* c = jumpContext(false, 211);
  if (!c) return;
  if (!c->breakLabel) c->breakLabel = label();
  lineRecord();
  jump(c->breakLabel);
}

void Statements::continueStatement() {
  Context* c = jumpContext(true, 212);
  if (!c) return;
  lineRecord();
  if ((c->kind == 4 && !c->condition && !c->step) || (c->kind == 2 && !c->condition)) {
    jump(c->bodyLabel);
    return;
  }
  if (!c->continueLabel) c->continueLabel = label();
  jump(c->continueLabel);
}

void Statements::userLabel(const NameRecord* name, bool isDefinition) {
  if (!name || !name->name) return;
  UserLabel* entry = nullptr;
  for (UserLabel& u : userLabels_)
    if (u.hash == name->hash && u.name == name->name) entry = &u;
  if (entry && isDefinition && (entry->state & 1)) {
    f_.reporter.report(262, name->name);
    return;
  }
  if (!entry) {
    userLabels_.push_back(UserLabel{label(), name->hash, 0, name->name});
    entry = &userLabels_.back();
  }
  if (isDefinition) {
    place(entry->label);
    entry->state |= 1;
    unreachable() = false;
  } else {
    lineRecord();
    jump(entry->label);
    entry->state |= 2;
    if (unreachable()) f_.reporter.report(538);
    unreachable() = true;
  }
  labelLimit();
}

void Statements::expressionStatement() {
  if (unreachable()) {
    f_.reporter.report(538);
    unreachable() = false;
  }
}

void Statements::endFunction() {
  for (auto it = userLabels_.rbegin(); it != userLabels_.rend(); ++it) {
    if (it->state == 2) f_.reporter.report(256, it->name.c_str());
    if (it->state == 1 && f_.settings.warnLevel >= 3) f_.reporter.report(537, it->name.c_str());
  }
  userLabels_.clear();
  labels_.clear();
  contexts_.clear();
}

}  // namespace qrparse
