// The actions of the C grammar and the parser object built on them.
#include <cstdarg>

#include "arena.h"
#include "front.h"
#include "grammar.h"
#include "preproc.h"
#include "source.h"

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

bool FunctionOrBitField(const Type* t) { return t && (IsFunction(t) || t->kind == kKindBitField); }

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

Node* GrammarActions::constantNode(const Expr* e) {
  Leaf* l = f_.arenas.make<Leaf>(7);
  int index;
  if (e->isUnsigned) {
    bool fits = static_cast<std::uint32_t>(e->value) <= 0xFFFF;
    l->kind = fits ? kLeafUIntConst : kLeafULongConst;
    index = fits ? kUInt : kULong;
  } else {
    bool fits = e->value >= -32768 && e->value <= 32767;
    l->kind = fits ? kLeafIntConst : kLeafLongConst;
    index = fits ? kInt : kLong;
  }
  l->type = BasicType(index);
  l->typeCode = l->type->code;
  l->value = e->value;
  return trees_.makeLeafNode(l);
}

void GrammarActions::buildNode(Expr* e, int op, std::uint32_t assignOp) {
  if (!decls) return;  // #if expressions need no operator records
  if (e->isConstant) {
    e->node = constantNode(e);
    return;
  }
  Node* l = e->left ? e->left->node : nullptr;
  Node* r = e->right ? e->right->node : nullptr;
  auto binaryCode = [](int o) -> std::uint16_t {
    switch (o) {
      case PLUS: return 0xE50F;
      case MINUS: return 0xE410;
      case STAR: return 0xE511;
      case SLASH: return 0xE412;
      case PERCENT: return 0xE413;
      case SHL: return 0xE414;
      case SHR: return 0xE415;
      case AMP: return 0xE516;
      case BAR: return 0xE517;
      case CARET: return 0xE518;
      case LE: return 0xF428;
      case LT: return 0xF429;
      case GE: return 0xF42A;
      case GT: return 0xF42B;
      case EQ: return 0xF52C;
      case NE: return 0xF52D;
      case ANDAND: return 0xF42E;
      case OROR: return 0xF42F;
      case ASSIGN: return 0xE201;
      case COMMA: return 0xE434;
      default: return 0;
    }
  };
  switch (op) {
    case QUEST: {
      Node* pair = trees_.makeBinaryNode(r, e->third ? e->third->node : nullptr, 0xE033);
      e->node = l && r && pair ? trees_.makeBinaryNode(l, pair, 0xE032) : nullptr;
      return;
    }
    case ASSIGNOP:
      e->node = l && r && assignOp >= 5 && assignOp <= 14
                    ? trees_.makeBinaryNode(l, r, static_cast<std::uint16_t>(0xE200 | assignOp))
                    : nullptr;
      return;
    case LBRACK: {
      // a[i]: the object at a + i.
      Node* sum = l && r ? trees_.makeBinaryNode(l, r, 0xE519) : nullptr;
      e->node = trees_.makeUnaryNode(sum, 0x601F);
      return;
    }
    case LPAREN:
      e->node = trees_.makeUnaryNode(l, 0x6835);
      return;
    case DOT:
    case ARROW:
      // Member offsets come with the member types.
      e->node = nullptr;
      return;
    default:
      break;
  }
  if (e->right) {
    std::uint16_t code = binaryCode(op);
    e->node = code && l && r ? trees_.makeBinaryNode(l, r, code) : nullptr;
    return;
  }
  std::uint16_t code = 0;
  switch (op) {
    case PLUS: code = 0x6421; break;
    case MINUS: code = 0x6422; break;
    case TILDE: code = 0x6423; break;
    case NOT: code = 0x6424; break;
    case AMP: code = 0x6025; break;
    case STAR: code = 0x601F; break;
    case INC: code = e->postfix ? 0xE226 : 0xE205; break;
    case DEC: code = e->postfix ? 0xE227 : 0xE206; break;
    default: break;
  }
  if (!code || !l) {
    e->node = nullptr;
  } else if (op == INC || op == DEC) {
    // Both forms carry the step as their second operand.
    Expr one{};
    one.isConstant = true;
    one.value = 1;
    e->node = trees_.makeBinaryNode(l, constantNode(&one), code);
  } else {
    e->node = trees_.makeUnaryNode(l, code);
  }
}

Type* GrammarActions::typeNameOf(const Dec* ops) {
  if (!decls) return nullptr;
  return decls->applyDeclarator(decls->baseType(), ops, -1, nullptr);
}

Expr* GrammarActions::sizeofType(const Type* t) {
  if (!t) return leafExpr();
  const Type* s = TypeTable::strip(const_cast<Type*>(t));
  if (FunctionOrBitField(s)) {
    f_.reporter.report(273);
    return nullptr;
  }
  if (t->size == 0) f_.reporter.report(622);
  Expr* e = make();
  e->isConstant = true;
  e->isUnsigned = true;
  e->value = static_cast<std::int32_t>(t->size);
  buildNode(e, 0, 0);
  return e;
}

Expr* GrammarActions::sizeofExpr(Expr* operand) {
  if (!operand) return nullptr;
  // A named object or a string: the size of its type.
  const Leaf* l = operand->node && operand->node->code == kNodeReOp ? operand->node->reop : nullptr;
  if (l && (l->kind & kFlagSymbol) && l->type) return sizeofType(l->type);
  if (l && l->kind == kLeafString) {
    unsigned n = 1;
    for (const Leaf* p = l; p; p = p->next) n += p->count;
    Expr* e = make();
    e->isConstant = true;
    e->isUnsigned = true;
    e->value = static_cast<std::int32_t>(n);
    buildNode(e, 0, 0);
    return e;
  }
  return leafExpr();
}

Expr* GrammarActions::stringExpr(Leaf* chain) {
  Expr* e = make();
  if (decls) e->node = trees_.makeLeafNode(chain);
  return e;
}

int GrammarActions::lex(SemValue& v) {
  int tok = f_.lexer.NextToken();
  v = SemValue{};
  v.tok = f_.lexer.value();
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
  // An enumerator is a constant.
  if (decls && t.name && t.name->name)
    if (const Symbol* en = decls->findEnumerator(t.name->hash, t.name->name)) {
      e->isConstant = true;
      e->value = en->value;
    }
  if (decls) e->node = e->isConstant ? constantNode(e) : trees_.makeLeafNode(decls->leafFor(t.name));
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
  if (decls) e->node = trees_.makeLeafNode(const_cast<Leaf*>(l));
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
  buildNode(e, op, 0);
  return e;
}

Expr* GrammarActions::binary(int op, Expr* left, Expr* right, std::uint32_t assignOp) {
  if (!left || (!right && op != LPAREN)) return nullptr;
  Expr* e = make();
  e->op = op;
  e->left = left;
  e->right = right;
  if (!right || !left->isConstant || !right->isConstant) {
    buildNode(e, op, assignOp);
    return e;
  }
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
    default:  // assignments, calls, members: never constant
      buildNode(e, op, assignOp);
      return e;
  }
  e->isConstant = true;
  e->isUnsigned = resultUnsigned;
  e->value = Wrap(r);
  buildNode(e, op, assignOp);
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
  buildNode(e, QUEST, 0);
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
  if (treeHook) treeHook(e ? e->node : nullptr);
}

void GrammarActions::endStatement(Expr* e) {
  statement(e);
  f_.arenas.resetArea(7);
}

void GrammarActions::endDeclaration() { f_.arenas.resetArea(7); }

void GrammarActions::declared(const SemValue& declarator, bool initialized) {
  if (decls) decls->declare(declarator.name, declarator.hash, declarator.ops, initialized);
}

void GrammarActions::parameter(const SemValue& declarator) {
  if (decls) decls->declareParameter(declarator.name, declarator.hash, declarator.ops);
}

void GrammarActions::declaredNothing() {
  if (decls) decls->declareNothing();
}

Symbol* GrammarActions::typedefName(const NameRecord& name) {
  if (!name.name || dec.typeBits() != 0 || !decls) return nullptr;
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
  return decls->findTypedef(name.hash, name.name);
}

void GrammarActions::openBlock() {
  dec.openBlock();
  if (decls) decls->openBlock(f_.source.logicalLine(), f_.source.column());
}

void GrammarActions::closeBlock() {
  if (decls) decls->closeBlock();
  dec.closeBlock();
}

void GrammarActions::endPrototype() {
  if (decls && dec.blockDepth() == 0 && dec.paramDepth == 0) decls->endPrototype();
}

void GrammarActions::recover() {
  if (decls) decls->recover();
}

void GrammarActions::functionBody(const SemValue& declarator) {
  if (decls) decls->functionDefinition(declarator.name, declarator.hash);
}

void GrammarActions::openStruct(std::uint32_t kind, const TokenValue* tag) {
  if (!decls) return;
  const NameRecord* n = tag ? tag->name : nullptr;
  decls->openTag(kind == 2 ? 2 : 1, n ? n->name : nullptr, n ? n->hash : 0);
}

void GrammarActions::member(const SemValue* declarator, Expr* width, bool bitField) {
  if (!decls) return;
  int w = -1;
  if (bitField) {
    if (!width) return;
    w = width->value < 0 ? 0 : width->value;
  }
  decls->member(declarator ? declarator->name : nullptr, declarator ? declarator->hash : 0,
                declarator ? declarator->ops : nullptr, w);
}

void GrammarActions::closeStruct() {
  dec.setDecTypedef(decls ? decls->closeStruct() : nullptr);
}

void GrammarActions::tagReference(std::uint32_t kind, const TokenValue& tag) {
  Type* t = nullptr;
  if (decls && tag.name && tag.name->name) t = decls->tagReference(static_cast<int>(kind), tag.name->name, tag.name->hash);
  dec.setDecTypedef(t);
}

void GrammarActions::openEnum(const TokenValue* tag) {
  if (!decls) return;
  const NameRecord* n = tag ? tag->name : nullptr;
  decls->openTag(3, n ? n->name : nullptr, n ? n->hash : 0);
}

void GrammarActions::enumerator(const TokenValue& name, Expr* value) {
  if (!decls || !name.name) return;
  decls->enumerator(name.name->name, name.name->hash, value != nullptr, value ? value->value : 0);
}

void GrammarActions::closeEnum() {
  dec.setDecTypedef(decls ? decls->closeEnum() : nullptr);
}

void GrammarActions::typeName(const TokenValue& t) {
  dec.setDecTypedef(t.symbol ? const_cast<Type*>(t.symbol->type) : nullptr);
}

Dec* GrammarActions::decNode(std::uint16_t code, std::int32_t value) {
  Dec* d = f_.arenas.make<Dec>(7);
  d->code = code;
  d->value = value;
  return d;
}

Dec* GrammarActions::arrayBound(Expr* count) {
  // A bound in error was reported: the count is left unknown.
  if (!count) return decNode(kDecArray, -1);
  std::int32_t n = count->value;
  if (n < 0) {
    f_.reporter.report(239);
    n = 0;
  }
  return decNode(kDecArray, n);
}

Dec* GrammarActions::pointerAttribute(int token, const TokenValue& t) {
  if (token == MEMSIZE) return t.number == Lexer::kNotSupported ? nullptr : decNode(kDecMemSize, static_cast<std::int32_t>(t.number));
  if (token == FUNCATTR) return t.number == Lexer::kNotSupported ? nullptr : decNode(kDecAttr, static_cast<std::int32_t>(t.number));
  return nullptr;
}

Dec* GrammarActions::regbankAttribute(Expr* bank) {
  if (!bank) return nullptr;
  if (bank->value < -1 || bank->value > 254) {
    f_.reporter.report(620, "regbank");
    return nullptr;
  }
  return decNode(kDecAttr, 4 | ((bank->value & 0xFF) << 8));
}

Dec* GrammarActions::pointerAfter(Dec* attribute) {
  if (attribute && attribute->code == kDecMemSize) {
    attribute->code = kDecPointer;
    return attribute;
  }
  return JoinDecs(attribute, decNode(kDecPointer, 0));
}

void GrammarActions::event(const char* what) {
  if (trace) trace(what);
}

namespace {

class GrammarParser : public Parser {
 public:
  GrammarParser(Front& f, std::function<void(const std::string&)> trace, std::function<void(const Node*)> treeHook)
      : f_(f), trace_(std::move(trace)), treeHook_(std::move(treeHook)) {}

  void parseUnit() override {
    GrammarActions g(f_);
    g.trace = trace_;
    g.treeHook = treeHook_;
    Declarations decls(f_, g.dec);
    g.decls = &decls;
    f_.lexer.typedefLookup = [&g](const NameRecord& name) { return g.typedefName(name); };
    RunGrammar(g);
    f_.lexer.typedefLookup = nullptr;
    decls.closeFileScope();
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
  std::function<void(const Node*)> treeHook_;
};

}  // namespace

std::unique_ptr<Parser> MakeGrammarParser(Front& f, std::function<void(const std::string&)> trace,
                                          std::function<void(const Node*)> treeHook) {
  return std::make_unique<GrammarParser>(f, std::move(trace), std::move(treeHook));
}

}  // namespace qrparse
