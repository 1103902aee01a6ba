#include "layouttext.h"

#include <cstdio>

#include "qrbind/inputs.h"

namespace qrbind_test {
using namespace qrbind;

namespace {
const char* opText(std::uint16_t code) {
  switch (code) {
    case kExprOrg:
      return "ORG";
    case kExprAddr:
      return "ADDR";
    case kExprAlign:
      return "ALIGN";
    case kExprNext:
      return "NEXT";
    case kExprSizeof:
      return "SIZEOF";
    case kExprNot:
      return "!";
    case kExprAssign:
      return "=";
    case kExprEq:
      return "==";
    case kExprNe:
      return "!=";
    case kExprPlus:
      return "+";
    case kExprMinus:
      return "-";
    case kExprMul:
      return "*";
    case kExprDiv:
      return "/";
    case kExprMod:
      return "%";
    case kExprShr:
      return ">>";
    case kExprShl:
      return "<<";
    case kExprGe:
      return ">=";
    case kExprLe:
      return "<=";
    case kExprGt:
      return ">";
    case kExprLt:
      return "<";
    case kExprAndAnd:
      return "&&";
    case kExprOrOr:
      return "||";
    case kExprComplement:
      return "~";
    case kExprAnd:
      return "&";
    case kExprOr:
      return "|";
    default:
      return "?";
  }
}
}  // namespace

std::string showExpr(const ExprNode* n) {
  if (!n) return "none";
  switch (n->code) {
    case kExprNumber:
      return std::to_string(n->value);
    case kExprSymbol:
      return n->name ? n->name : ".";
    case kExprName:
      return n->name ? n->name : "none";
    default: {
      std::string s = std::string("(") + opText(n->code) + " " + showExpr(n->a);
      if (n->b) s += " " + showExpr(n->b);
      return s + ")";
    }
  }
}

std::string showAreas(const Layout& l) {
  std::string s;
  for (const MemoryArea* a = l.areas; a; a = a->next) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %x-%x k%u a%x", static_cast<unsigned>(a->origin), static_cast<unsigned>(a->end),
                  static_cast<unsigned>(a->kind), static_cast<unsigned>(a->attributes));
    if (!s.empty()) s += "; ";
    s += a->fullName + std::string(buf);
  }
  return s;
}

std::string showSelector(const InputSelector* s) {
  std::string text = s->file ? s->file->name : "*";
  if (s->sectionName) text += std::string("(") + s->sectionName + ")";
  return text;
}

namespace {
std::string showStatement(const SectionStatement* st) {
  if (st->kind == kStatementAssignment) return showExpr(st->assignment->a) + "=" + showExpr(st->assignment->b);
  if (st->selector) return showSelector(st->selector);
  std::string s = st->section->name + std::string("{");
  for (const SectionStatement* i = st->section->items.first; i; i = i->next) {
    if (i != st->section->items.first) s += " ";
    s += showStatement(i);
  }
  return s + "}";
}
}  // namespace

std::string showSections(const Layout& l) {
  std::string s;
  for (const SectionStatement* st = l.sections.first; st; st = st->next) {
    if (!s.empty()) s += "; ";
    s += showStatement(st);
  }
  return s;
}

}  // namespace qrbind_test
