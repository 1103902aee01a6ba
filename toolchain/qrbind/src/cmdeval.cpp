#include "qrbind/cmdeval.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "qrbind/run.h"

namespace qrbind {

namespace {

CommandValue absolute(std::uint32_t v) { return CommandValue{0, 0, BaseRef{BaseKind::None, nullptr}, v}; }
bool relocatable(const CommandValue& v) { return v.relocKind == 1; }

// ((x + n - 1) / n) * n in 32 bits; false when it wrapped below x.
bool roundUp(std::uint32_t x, std::uint32_t n, std::uint32_t& out) {
  out = (x + n - 1) / n * n;
  return out >= x;
}

class Evaluator {
 public:
  explicit Evaluator(LinkRun& run) : run_(run) {}

  CommandValue evaluate(const ExprNode* n) {
    // Left-associative operators chain to the left: the left spine is
    // walked in a loop, so a long chain needs no deep recursion.
    std::vector<const ExprNode*> spine;
    while (n && n->b) {
      spine.push_back(n);
      n = n->a;
    }
    CommandValue v = leaf(n);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) v = binary(**it, v, evaluate((*it)->b));
    return v;
  }

 private:
  [[noreturn]] void fatal(std::uint32_t number) { run_.reporter.fatal(number); }

  CommandValue leaf(const ExprNode* n) {
    if (!n) fatal(169);
    switch (n->code) {
      case kExprNumber:
        return absolute(n->value);
      case kExprSymbol:
        return symbol(n->name);
      case kExprOrg:
      case kExprAddr:
      case kExprSizeof:
        return sectionFunction(n);
      case kExprNext:
        return next(n->a ? n->a->value : 0);
      case kExprAlign:
        return align(n->a);
      case kExprNot:
      case kExprMinus:
      case kExprComplement: {
        CommandValue v = evaluate(n->a);
        v.value = n->code == kExprNot ? (v.value == 0 ? 1u : 0u) : n->code == kExprMinus ? 0u - v.value : ~v.value;
        return v;
      }
      default:
        fatal(169);
    }
  }

  CommandValue symbol(const char* name) {
    if (!name) return run_.layout.dot;
    const PublicSymbol* d = run_.symbols.findDefinition(name);
    if (!d) fatal(155);
    if (d->valuePending == 0) return absolute(d->value);
    if (!run_.settings.relocatable) fatal(155);
    return CommandValue{d->valuePending, 1, d->base, d->value};
  }

  CommandValue sectionFunction(const ExprNode* n) {
    const OutputSection* s = n->a && n->a->name ? findOutputSection(run_, n->a->name) : nullptr;
    if (!s) fatal(167);
    const bool org = (s->placeFlags & kPlaceOrgAssigned) != 0;
    const bool addr = (s->placeFlags & kPlaceAddrAssigned) != 0;
    switch (n->code) {
      case kExprOrg:
        if (!org) fatal(167);
        return absolute(s->orgAddress);
      case kExprAddr:
        if (!addr) fatal(167);
        return absolute(s->addrAddress);
      default:
        if (!org && !addr) fatal(167);
        return absolute(s->size);
    }
  }

  CommandValue next(std::uint32_t n) {
    const bool rel = run_.settings.relocatable;
    CommandValue result{static_cast<std::uint16_t>(rel ? 1 : 0), 0, BaseRef{BaseKind::None, nullptr}, 0};
    if (n == 0) {
      result.value = run_.layout.dot.value;
      return result;
    }
    if (rel || !run_.layout.areas) {
      result.value = n;
      return result;
    }
    std::uint32_t candidate = n;
    for (const MemoryArea* a = run_.layout.areas; a; a = a->next) {
      if (a->origin > candidate) {
        std::uint32_t r;
        if (!roundUp(a->origin, n, r)) continue;
        candidate = r;
      }
      if (candidate > a->end) continue;
      bool room = true;
      for (const AllocationPiece* p = a->pieces; p && room; p = p->nextInArea) {
        if (p->start > candidate) break;
        if (p->end < candidate) continue;
        // The first multiple past the used range; its inclusive end
        // itself is still used.
        std::uint32_t r;
        if (p->end == 0xFFFFFFFFu || !roundUp(p->end + 1, n, r)) return absolute(0);
        candidate = r;
        room = candidate <= a->end;
      }
      if (room && candidate <= a->end) return absolute(candidate);
    }
    return absolute(0);
  }

  CommandValue align(const ExprNode* operand) {
    const CommandValue v = evaluate(operand);
    if (v.relocKind != 0) fatal(155);
    const std::uint32_t dot = run_.layout.dot.value;
    const std::uint32_t a = v.value;
    if (a != 0 && (a & (a - 1)) == 0) return absolute((dot + a - 1) & ~(a - 1));
    char text[32];
    std::snprintf(text, sizeof text, run_.settings.suffixNumbers ? "%lxh" : "0x%lx", static_cast<unsigned long>(a));
    run_.reporter.report(kWarning, 505, text);
    return absolute(dot);
  }

  CommandValue binary(const ExprNode& n, const CommandValue& l, const CommandValue& r) {
    const std::uint32_t a = l.value, b = r.value;
    std::uint32_t v = 0;
    switch (n.code) {
      case kExprPlus:
        v = a + b;
        break;
      case kExprMinus:
        v = a - b;
        break;
      case kExprMul:
        v = a * b;
        break;
      case kExprDiv:
      case kExprMod:
        if (b == 0) fatal(111);
        v = n.code == kExprDiv ? a / b : a % b;
        break;
      case kExprShr:
        v = a >> (b % 32);
        break;
      case kExprShl:
        v = a << (b % 32);
        break;
      case kExprEq:
        v = a == b;
        break;
      case kExprNe:
        v = a != b;
        break;
      case kExprGe:
        v = a >= b;
        break;
      case kExprLe:
        v = a <= b;
        break;
      case kExprGt:
        v = a > b;
        break;
      case kExprLt:
        v = a < b;
        break;
      case kExprAndAnd:
        v = a != 0 && b != 0;
        break;
      case kExprOrOr:
        v = a != 0 || b != 0;
        break;
      case kExprAnd:
        v = a & b;
        break;
      case kExprOr:
        v = a | b;
        break;
      default:
        fatal(169);
    }
    const bool rl = relocatable(l), rr = relocatable(r);
    if (!rl && !rr) return absolute(v);
    if (rl != rr) {
      const CommandValue& rel = rl ? l : r;
      return CommandValue{1, rel.mark, rel.base, v};
    }
    if (l.mark != r.mark || l.base.record != r.base.record) fatal(155);
    if (n.code != kExprMinus) fatal(169);
    return absolute(v);
  }

  LinkRun& run_;
};

}  // namespace

OutputSection* findOutputSection(LinkRun& run, const char* name) {
  for (const StatementList* list : {&run.layout.sections, &run.layout.absoluteSections})
    for (SectionStatement* s = list->first; s; s = s->next)
      if (s->kind == kStatementItem && s->section && std::strcmp(s->section->name, name) == 0) return s->section;
  return nullptr;
}

CommandValue evaluateNode(LinkRun& run, const ExprNode* node) { return Evaluator(run).evaluate(node); }

void performAssignment(LinkRun& run, const ExprNode* assignment) {
  const CommandValue v = evaluateNode(run, assignment ? assignment->b : nullptr);
  const ExprNode* target = assignment ? assignment->a : nullptr;
  if (!target || !target->name) run.reporter.fatal(755);
  PublicSymbol* d = run.symbols.findDefinition(target->name);
  if (!d) {
    d = run.pools.newPublic();
    d->name = run.pools.copyName(target->name);
    run.symbols.enterCommandDefinition(d);
  }
  d->valuePending = v.relocKind;
  d->value = v.value;
  d->base = v.relocKind != 0 ? v.base : BaseRef{BaseKind::None, nullptr};
}

}  // namespace qrbind
