// The actions of the C grammar and the parser object built on them.
#include <cstdarg>

#include "front.h"
#include "grammar.h"

namespace qrparse {

namespace {

const char* OperatorText(int op) {
  switch (op) {
    case LBRACK: return "[]";
    case LPAREN: return "()";
    case COMMA: return ",";
    case QUEST: return "?";
    case DOT: return ".";
    case ASSIGN: return "=";
    case STAR: return "*";
    case PERCENT: return "%";
    case SLASH: return "/";
    case BAR: return "|";
    case CARET: return "^";
    case AMP: return "&";
    case LT: return "<";
    case GT: return ">";
    case PLUS: return "+";
    case MINUS: return "-";
    case NOT: return "!";
    case TILDE: return "~";
    case OROR: return "||";
    case ANDAND: return "&&";
    case EQ: return "==";
    case NE: return "!=";
    case LE: return "<=";
    case GE: return ">=";
    case SHL: return "<<";
    case SHR: return ">>";
    case INC: return "++";
    case DEC: return "--";
    case ARROW: return "->";
    case ASSIGNOP: return "op=";
    default: return "?op";
  }
}

std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

}  // namespace

std::string DumpExpr(const Expr* e) {
  if (!e) return "<error>";
  if (e->op == 0) {
    if (e->name && e->name->name) return e->name->name;
    if (e->isConstant) return e->isUnsigned ? std::to_string(static_cast<std::uint32_t>(e->value)) + "u"
                                            : std::to_string(e->value);
    return "<leaf>";
  }
  std::string op = OperatorText(e->op);
  if (e->op == QUEST)
    return "(" + DumpExpr(e->left) + " ? " + DumpExpr(e->right) + " : " + DumpExpr(e->third) + ")";
  if (!e->right) {
    if (e->op == LPAREN) return "(" + DumpExpr(e->left) + "())";
    return e->postfix ? "(" + DumpExpr(e->left) + op + ")" : "(" + op + DumpExpr(e->left) + ")";
  }
  return "(" + DumpExpr(e->left) + " " + op + " " + DumpExpr(e->right) + ")";
}

Expr* GrammarActions::make() { return f_.arenas.make<Expr>(7); }

int GrammarActions::lex(SemValue& v) {
  int tok = f_.lexer.NextToken();
  v.tok = f_.lexer.value();
  v.e = nullptr;
  return tok < 0 ? 0 : tok;
}

void GrammarActions::syntaxError(const char* message) {
  if (std::string_view(message).find("exhausted") != std::string_view::npos) {
    f_.reporter.report(138);
    return;
  }
  unsigned column = f_.source.charCount();
  f_.reporter.report(216, column == 0 ? 1u : column);
}

Expr* GrammarActions::ident(const TokenValue& t) {
  Expr* e = make();
  e->name = t.name;
  return e;
}

Expr* GrammarActions::constant(const TokenValue& t) {
  Expr* e = make();
  const Leaf* l = t.leaf;
  if (!l) return e;
  e->isConstant = true;
  e->isUnsigned = l->kind == kLeafUIntConst || l->kind == kLeafULongConst || l->kind == kLeafUCharConst ||
                  l->kind == kLeafUShortConst;
  e->value = (l->kind & kFlagFloating) ? static_cast<std::int32_t>(l->fvalue) : l->value;
  return e;
}

Expr* GrammarActions::leafExpr() { return make(); }

Expr* GrammarActions::unary(int op, Expr* operand, bool postfix) {
  if (!operand) return nullptr;
  Expr* e = make();
  e->op = op;
  e->left = operand;
  e->postfix = postfix;
  if (operand->isConstant && (op == PLUS || op == MINUS || op == TILDE || op == NOT)) {
    e->isConstant = true;
    e->isUnsigned = op != NOT && operand->isUnsigned;
    std::int64_t v = operand->isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint32_t>(operand->value))
                                         : operand->value;
    e->value = op == PLUS ? operand->value : op == MINUS ? Wrap(-v) : op == TILDE ? Wrap(~v) : (v == 0);
  }
  return e;
}

Expr* GrammarActions::binary(int op, Expr* left, Expr* right) {
  if (!left || (!right && op != LPAREN)) return nullptr;
  Expr* e = make();
  e->op = op;
  e->left = left;
  e->right = right;
  if (!right || !left->isConstant || !right->isConstant) return e;
  bool u = left->isUnsigned || right->isUnsigned;
  auto widen = [u](const Expr* x) {
    return u ? static_cast<std::int64_t>(static_cast<std::uint32_t>(x->value)) : std::int64_t{x->value};
  };
  std::int64_t x = widen(left), y = widen(right);
  std::int64_t r = 0;
  bool resultUnsigned = u;
  switch (op) {
    case STAR: r = x * y; break;
    case SLASH:
    case PERCENT:
      if (y == 0) {
        f_.reporter.report(390);
        return nullptr;
      }
      r = op == SLASH ? x / y : x % y;
      break;
    case PLUS: r = x + y; break;
    case MINUS: r = x - y; break;
    case SHL:
      resultUnsigned = left->isUnsigned;
      r = static_cast<std::int64_t>(static_cast<std::uint64_t>(widen(left)) << (y & 31));
      break;
    case SHR:
      resultUnsigned = left->isUnsigned;
      r = (left->isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint32_t>(left->value))
                            : std::int64_t{left->value}) >> (y & 31);
      break;
    case LT: r = x < y; resultUnsigned = false; break;
    case GT: r = x > y; resultUnsigned = false; break;
    case LE: r = x <= y; resultUnsigned = false; break;
    case GE: r = x >= y; resultUnsigned = false; break;
    case EQ: r = x == y; resultUnsigned = false; break;
    case NE: r = x != y; resultUnsigned = false; break;
    case AMP: r = x & y; break;
    case CARET: r = x ^ y; break;
    case BAR: r = x | y; break;
    case ANDAND: r = x != 0 && y != 0; resultUnsigned = false; break;
    case OROR: r = x != 0 || y != 0; resultUnsigned = false; break;
    case COMMA: r = y; resultUnsigned = right->isUnsigned; break;
    default: return e;  // assignments, calls, members: never constant
  }
  e->isConstant = true;
  e->isUnsigned = resultUnsigned;
  e->value = Wrap(r);
  return e;
}

Expr* GrammarActions::conditional(Expr* c, Expr* a, Expr* b) {
  if (!c || !a || !b) return nullptr;
  Expr* e = make();
  e->op = QUEST;
  e->left = c;
  e->right = a;
  e->third = b;
  if (c->isConstant && a->isConstant && b->isConstant) {
    const Expr* chosen = c->value != 0 ? a : b;
    e->isConstant = true;
    e->isUnsigned = chosen->isUnsigned;
    e->value = chosen->value;
  }
  return e;
}

Expr* GrammarActions::constantExpr(Expr* e) {
  if (!e) return nullptr;
  if (!e->isConstant) {
    f_.reporter.report(210);
    return nullptr;
  }
  return e;
}

void GrammarActions::directiveEnd(std::uint32_t which, Expr* e) {
  directiveDone = true;
  Leaf* leaf = nullptr;
  if (e && e->isConstant) {
    leaf = f_.arenas.make<Leaf>(7);
    leaf->kind = e->isUnsigned ? kLeafULongConst : kLeafLongConst;
    leaf->type = BasicType(e->isUnsigned ? kULong : kLong);
    leaf->value = e->value;
  }
  if (which == 2)
    f_.pp.ElifResult(leaf);
  else
    f_.pp.IfResult(leaf);
}

void GrammarActions::statement(Expr* e) {
  if (trace) trace("expr " + DumpExpr(e));
}

void GrammarActions::endStatement(Expr* e) {
  statement(e);
  f_.arenas.resetArea(7);
}

void GrammarActions::endDeclaration() { f_.arenas.resetArea(7); }

void GrammarActions::declared(const SemValue& declarator) {
  if (!declarator.name) return;
  Symbol* sym = nullptr;
  if ((dec.storage() & kStoreTypedef) != 0) {
    sym = f_.arenas.make<Symbol>(2);
    sym->asmName = f_.arenas.saveString(2, declarator.name);
  }
  names_.back().push_back({declarator.name, sym});
}

Symbol* GrammarActions::typedefName(const NameRecord& name) {
  if (!name.name || dec.typeBits() != 0) return nullptr;
  switch (f_.lexer.lastToken()) {
    case DOT:
    case ARROW:
    case STRUCTUNION:
    case ENUM:
    case IDENTIFIER:
      return nullptr;
    default:
      break;
  }
  for (auto scope = names_.rbegin(); scope != names_.rend(); ++scope)
    for (auto n = scope->rbegin(); n != scope->rend(); ++n)
      if (n->text == name.name) return n->typedefSymbol;
  return nullptr;
}

void GrammarActions::openBlock() {
  dec.openBlock();
  names_.emplace_back();
}

void GrammarActions::closeBlock() {
  dec.closeBlock();
  if (names_.size() > 1) names_.pop_back();
}

void GrammarActions::openStruct(std::uint32_t kind, const TokenValue* tag) {
  Body b;
  b.s.isUnion = kind == 2;
  b.s.index = numbers_.nextGlobal();
  if (tag && tag->name && tag->name->name) b.s.tag = tag->name->name;
  structs_.push_back(std::move(b));
}

void GrammarActions::member(const SemValue& declarator) {
  if (structs_.empty()) return;
  Body& b = structs_.back();
  const Type* t = (dec.typeBits() & kTypeNamed) ? nullptr : BasicType(dec.getBaseType());
  // Only named members of the basic types are laid out so far.
  if (!declarator.plain || !declarator.name || !t) {
    b.supported = false;
    return;
  }
  b.s.members.push_back({declarator.name, t->index, t->size, false, 0});
}

void GrammarActions::bitFieldMember() {
  if (!structs_.empty()) structs_.back().supported = false;
}

void GrammarActions::closeStruct() {
  if (structs_.empty()) return;
  Body b = std::move(structs_.back());
  structs_.pop_back();
  if (b.supported) EndStruct(f_, numbers_, b.s);
}

void GrammarActions::event(const char* what) {
  if (trace) trace(what);
}

namespace {

class GrammarParser : public Parser {
 public:
  GrammarParser(Front& f, std::function<void(const std::string&)> trace) : f_(f), trace_(std::move(trace)) {}

  void parseUnit() override {
    GrammarActions g(f_);
    g.trace = trace_;
    f_.lexer.typedefLookup = [&g](const NameRecord& name) { return g.typedefName(name); };
    RunGrammar(g);
    f_.lexer.typedefLookup = nullptr;
  }

  // Runs on a parse of its own: the main parse's stacks live in the frame of
  // its own RunGrammar call and are not touched.
  void parseDirectiveExpression() override {
    GrammarActions g(f_);
    g.trace = trace_;
    int which = f_.lexer.pendingDirective;
    RunGrammar(g);
    // A parse abandoned before its end action still decides the group.
    // The main parse may be suspended with its trees in arena 7, which
    // therefore is not reset here.
    if (!g.directiveDone) which == 2 ? f_.pp.ElifResult(nullptr) : f_.pp.IfResult(nullptr);
  }

 private:
  Front& f_;
  std::function<void(const std::string&)> trace_;
};

}  // namespace

std::unique_ptr<Parser> MakeGrammarParser(Front& f, std::function<void(const std::string&)> trace) {
  return std::make_unique<GrammarParser>(f, std::move(trace));
}

}  // namespace qrparse
