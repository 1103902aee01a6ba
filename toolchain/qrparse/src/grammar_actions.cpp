// The actions of the C grammar and the parser object built on them.
#include <cstdarg>
#include <vector>

#include "arena.h"
#include "front.h"
#include "grammar.h"
#include "inline.h"
#include "pragmas.h"
#include "preproc.h"
#include "source.h"

namespace qrparse {

namespace {

// Spelling of an operator token for DumpExpr. Prefix and infix uses share one token code, so a
// single text serves both, as STAR does for multiplication and indirection. Compound assignments
// all print as "op=", because the operator index is not kept in the Expr.
const char* OperatorText(int op) {
  switch (op) {
    case LBRACK:
      return "[]";
    case LPAREN:
      return "()";
    case COMMA:
      return ",";
    case QUEST:
      return "?";
    case DOT:
      return ".";
    case ASSIGN:
      return "=";
    case STAR:
      return "*";
    case PERCENT:
      return "%";
    case SLASH:
      return "/";
    case BAR:
      return "|";
    case CARET:
      return "^";
    case AMP:
      return "&";
    case LT:
      return "<";
    case GT:
      return ">";
    case PLUS:
      return "+";
    case MINUS:
      return "-";
    case NOT:
      return "!";
    case TILDE:
      return "~";
    case OROR:
      return "||";
    case ANDAND:
      return "&&";
    case EQ:
      return "==";
    case NE:
      return "!=";
    case LE:
      return "<=";
    case GE:
      return ">=";
    case SHL:
      return "<<";
    case SHR:
      return ">>";
    case INC:
      return "++";
    case DEC:
      return "--";
    case ARROW:
      return "->";
    case ASSIGNOP:
      return "op=";
    default:
      return "?op";
  }
}

// Tells whether sizeof must reject the type. A null type gives false, so callers need their own
// null test.
bool FunctionOrBitField(const Type* t) { return t && (IsFunction(t) || t->kind == kKindBitField); }

// Reduces a 64-bit result to its low 32 bits, as the target's long arithmetic would: 4294967295
// becomes -1 and 2147483648 becomes -2147483648. Signedness is kept apart in Expr::isUnsigned, so
// one storage type holds both.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

}  // namespace

// Recurses over left, right and third and prints a null subtree as "<error>", so a partly failed
// expression can still be traced. A folded operator keeps its operands and prints as written: 1+2
// gives "(1 + 2)", not 3.
std::string DumpExpr(const Expr* e) {
  if (!e) return "<error>";
  if (e->op == 0) {
    if (e->name && e->name->name) return e->name->name;
    if (e->isConstant)
      return e->isUnsigned ? std::to_string(static_cast<std::uint32_t>(e->value)) + "u" : std::to_string(e->value);
    return "<leaf>";
  }
  std::string op = OperatorText(e->op);
  if (e->op == QUEST) return "(" + DumpExpr(e->left) + " ? " + DumpExpr(e->right) + " : " + DumpExpr(e->third) + ")";
  // No right operand means a unary operator or a call without arguments; the call is tested first
  // because it has its own form, "(f())".
  if (!e->right) {
    if (e->op == LPAREN) return "(" + DumpExpr(e->left) + "())";
    return e->postfix ? "(" + DumpExpr(e->left) + op + ")" : "(" + op + DumpExpr(e->left) + ")";
  }
  return "(" + DumpExpr(e->left) + " " + op + " " + DumpExpr(e->right) + ")";
}

// Every Expr comes from arena area 7 and lives only until that area is reset. The new record also
// becomes last_, which lex() takes as the left side of a following "&&", "||" or "?"; code that
// makes a helper Expr after its result must set last_ back.
Expr* GrammarActions::make() {
  Expr* e = f_.arenas.make<Expr>(7);
  last_ = e;
  return e;
}

// Chooses the narrowest of int and long that holds the value, within the constant's own
// signedness: signed 32767 is an int, signed 40000 a long, unsigned 65535 an unsigned int and
// unsigned 65536 an unsigned long.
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

// Builds the typed record for e from the nodes of its operands, which must exist already, so it
// runs after the operands are linked. The typed tree is separate from the value folded in the
// Expr; e->node stays null where no record can be built.
void GrammarActions::buildNode(Expr* e, int op, std::uint32_t assignOp) {
  if (!decls) return;  // #if expressions need no operator records
  code_.decls = decls;
  if (op == 0) {
    if (e->isConstant) e->node = constantNode(e);
    return;
  }
  // An operand can lack a node even though its Expr exists, so l and r may be null in the calls
  // below.
  Node* l = e->left ? e->left->node : nullptr;
  Node* r = e->right ? e->right->node : nullptr;
  // Maps a binary operator token to the index ExprCode::arith expects. Zero marks a token that is
  // not handled there and leaves the node null.
  auto arithIndex = [](int o) {
    switch (o) {
      case STAR:
        return 17;
      case SLASH:
        return 18;
      case PERCENT:
        return 19;
      case SHL:
        return 20;
      case SHR:
        return 21;
      case AMP:
        return 22;
      case BAR:
        return 23;
      case CARET:
        return 24;
      case LE:
        return 40;
      case LT:
        return 41;
      case GE:
        return 42;
      case GT:
        return 43;
      case EQ:
        return 44;
      case NE:
        return 45;
      default:
        return 0;
    }
  };
  switch (op) {
    case QUEST:
      e->node = code_.cond(l, r, e->third ? e->third->node : nullptr);
      return;
    case ASSIGNOP:
      e->node = assignOp >= 5 && assignOp <= 14 ? code_.assignOp(l, r, static_cast<int>(assignOp)) : nullptr;
      return;
    case ASSIGN:
      e->node = code_.assign(l, r, 1);
      return;
    case LBRACK:
      e->node = code_.index(l, r);
      return;
    case LPAREN: {
      std::vector<Node*> args;
      // Walks the argument chain: f(a, b, c) arrives as list(a, list(b, c)), and the last element
      // is a plain Expr that ends the loop. Testing argList rather than COMMA keeps a comma
      // expression in parentheses, f((a, b)), as one argument. One argument without a node drops
      // the whole call's node.
      for (Expr* a = e->right; a; a = a->argList ? a->right : nullptr) {
        Expr* one = a->argList ? a->left : a;
        if (!one || !one->node) {
          e->node = nullptr;
          return;
        }
        args.push_back(one->node);
      }
      e->node = code_.callWith(l, args.data(), static_cast<int>(args.size()));
      return;
    }
    case DOT:
    case ARROW:
      // The right operand is only a member name; it is passed as a NameRecord and its own node is
      // not used.
      e->node = code_.member(l, e->right ? e->right->name : nullptr, op == ARROW);
      return;
    default:
      break;
  }
  // PLUS, MINUS, STAR and AMP have both a binary and a unary meaning under the same token, and the
  // presence of a right operand decides between them.
  if (e->right) {
    switch (op) {
      case PLUS:
        e->node = code_.add(l, r);
        return;
      case MINUS:
        e->node = code_.sub(l, r);
        return;
      case ANDAND:
        e->node = code_.logic(l, r, kOpAndAnd);
        return;
      case OROR:
        e->node = code_.logic(l, r, kOpOrOr);
        return;
      case COMMA:
        e->node = code_.comma(l, r);
        return;
      default: {
        int ix = arithIndex(op);
        e->node = ix ? code_.arith(l, r, ix) : nullptr;
        return;
      }
    }
  }
  switch (op) {
    case PLUS:
    case MINUS:
    case TILDE:
    case NOT:
      e->node = code_.unaryOp(l, op == PLUS ? 33 : op == MINUS ? 34 : op == TILDE ? 35 : 36);
      break;
    case AMP:
      e->node = code_.addr(l);
      break;
    case STAR:
      e->node = code_.indir(l);
      break;
    case INC:
      e->node = code_.incDec(l, 5, e->postfix);
      break;
    case DEC:
      e->node = code_.incDec(l, 6, e->postfix);
      break;
    default:
      e->node = nullptr;
      break;
  }
}

// The copy keeps the operand's constant state, and the conversion itself is carried by the new
// node. In #if expressions, where decls is null, the cast has no effect.
Expr* GrammarActions::castExpr(const Type* t, Expr* operand) {
  if (!operand) return nullptr;
  if (!decls) return operand;
  code_.decls = decls;
  Expr* e = make();
  *e = *operand;
  const Type* target = TypeTable::strip(const_cast<Type*>(t));
  // Floating state follows the target type alone. (int)1.5 is no longer floating, so its truncated
  // value 1 is now exact, while (float)0 becomes floating and as a divisor is left to the typed
  // tree.
  e->isFloating = target && target->kind == kKindBasic && target->index >= kFloat && target->index <= kLongDouble;
  e->node = code_.cast(t, operand->node);
  return e;
}

// Stores the value in the function's result place, then writes the return record. Outside an open
// function only the trace sees the statement.
void GrammarActions::returnStatement(Expr* e, bool hasValue) {
  if (trace) trace(e ? "return " + DumpExpr(e) : std::string("return"));
  if (!decls || !decls->function.open) return;
  code_.decls = decls;
  // With no tree to emit, hasValue still tells a plain return from one whose expression failed.
  if (!e) {
    decls->writeReturn(hasValue);
    return;
  }
  const Type* result = decls->function.result;
  const Type* r = result ? TypeTable::strip(const_cast<Type*>(result)) : nullptr;
  if (r && r->kind == kKindBasic && r->index == kVoid) {
    f_.reporter.report(561);
    // Outside an inline body and a builtin library the value is still
    // computed: a struct call for its effects, else into a result of its
    // own type.
    const bool quiet = f_.settings.builtinLibrary || (f_.inlines && f_.inlines->recording());
    // A hidden-result call is emitted as it stands. Any other value, if it is already a leaf or
    // has one in reop, is assigned to a result node of its own type, since the void result type
    // offers none.
    if (!quiet && e->node) {
      if (e->node->code != kNodeReOp && OpOf(e->node) == kOpHidden) {
        code_.emitStatement(e->node, "return");
      } else if (const Leaf* v = e->node->reop) {
        code_.emitStatement(code_.assign(code_.resultNode(v->type), e->node, 70), "return");
      }
    }
  } else if (e->node) {
    Node* target;
    // A function with a hidden parameter returns through it: the parameter is wrapped as a leaf,
    // dereferenced, and the value assigned to what it points at. Otherwise the value goes to the
    // result node of the declared type.
    if (Symbol* hidden = decls->function.hidden) {
      Leaf* p = f_.arenas.make<Leaf>(7);
      p->kind = kLeafParam;
      p->symbol = hidden;
      p->type = hidden->type;
      p->typeCode = hidden->type ? hidden->type->code : 0;
      target = code_.indir(trees_.makeLeafNode(p));
    } else {
      target = code_.resultNode(result);
    }
    Node* n = code_.assign(target, e->node, 70);
    code_.emitStatement(n, "return");
  }
  // The record follows the code that computes the value. The area is reset last, because the
  // expression and target trees both live in area 7.
  decls->writeReturn(true);
  f_.arenas.resetArea(7);
}

// Applies the declarator chain to the base type of the current specifiers. With no declarations,
// as in #if, the result is null, which sizeofType turns into a non-constant leaf.
Type* GrammarActions::typeNameOf(const Dec* ops) {
  if (!decls) return nullptr;
  return decls->applyDeclarator(decls->baseType(), ops, -1, nullptr);
}

// Reads the size straight from n->reop, so n must be a constant leaf node. Null passes through as
// a failed expression.
Expr* GrammarActions::sizeExpr(Node* n) {
  if (!n) return nullptr;
  Expr* e = make();
  e->isConstant = true;
  e->isUnsigned = true;
  e->value = n->reop->value;
  e->node = n;
  return e;
}

Expr* GrammarActions::sizeofType(const Type* t) {
  // A missing type gives a leaf that is neither constant nor has a node, rather than null, so the
  // surrounding expression can still be built.
  if (!t) return leafExpr();
  if (decls) {
    code_.decls = decls;
    return sizeExpr(code_.sizeofType(t));
  }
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

// With a typed operand the size comes from its node, so the operand is measured and never emitted
// here.
Expr* GrammarActions::sizeofExpr(Expr* operand) {
  if (!operand) return nullptr;
  if (decls && operand->node) {
    code_.decls = decls;
    return sizeExpr(code_.sizeofExpr(operand->node));
  }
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

// Wraps the lexer for the parser and keeps the stack of operands that may go unevaluated. An
// operator is only noted when it is returned; its operand begins on the next call. For 0 && 1/0,
// the call that reads 1 finds last_ at the constant 0, marks the operand skipped, and binary() can
// then fold 1/0 without a message.
int GrammarActions::lex(SemValue& v) {
  int tok = f_.lexer.NextToken();
  v = SemValue{};
  v.tok = f_.lexer.value();
  if (pendingOperator_) {
    const int op = pendingOperator_;
    pendingOperator_ = 0;
    // The third operand depends on the same condition as the second, so the condition is fetched
    // before the QUEST entry is popped and is reused for the COLON entry.
    if (op == COLON) {
      const Expr* condition = operands_.back().before;
      endOperand(QUEST);
      beginOperand(COLON, condition);
    } else {
      beginOperand(op, last_);
    }
  }
  if (tok == ANDAND || tok == OROR || tok == QUEST ||
      (tok == COLON && !operands_.empty() && operands_.back().op == QUEST))
    pendingOperator_ = tok;
  // The parser expects 0 at end of input, so negative lexer codes are mapped to it.
  return tok < 0 ? 0 : tok;
}

// The parser's "exhausted" message means its stack could not grow and gets its own error number.
// Any other message becomes a syntax error with the column, which is never reported as less than
// 1.
void GrammarActions::syntaxError(const char* message) {
  if (std::string_view(message).find("exhausted") != std::string_view::npos) {
    f_.reporter.report(138);
    return;
  }
  unsigned column = f_.source.charCount();
  f_.reporter.report(216, column == 0 ? 1u : column);
}

// The enumerator lookup comes before the node is built, because isConstant decides between a
// constant leaf and a reference to a named object. Without decls the name stays a non-constant
// leaf.
Expr* GrammarActions::ident(const TokenValue& t) {
  Expr* e = make();
  e->name = t.name;
  // An enumerator is a constant.
  if (decls && t.name && t.name->name)
    if (const Symbol* en = decls->findEnumerator(t.name->hash, t.name->name)) {
      e->isConstant = true;
      e->value = en->value;
    }
  if (decls) {
    code_.decls = decls;
    e->node = e->isConstant ? constantNode(e) : code_.ident(t.name);
  }
  return e;
}

// A token without a leaf gives a non-constant Expr. A floating constant keeps only its truncated
// value here, so 0.5 has value 0 with isFloating set; tests for zero must look at both fields.
Expr* GrammarActions::constant(const TokenValue& t) {
  Expr* e = make();
  const Leaf* l = t.leaf;
  if (!l) return e;
  e->isConstant = true;
  e->isFloating = (l->kind & kFlagFloating) != 0;
  e->isUnsigned = l->kind == kLeafUIntConst || l->kind == kLeafULongConst || l->kind == kLeafUCharConst ||
                  l->kind == kLeafUShortConst;
  e->value = (l->kind & kFlagFloating) ? static_cast<std::int32_t>(l->fvalue) : l->value;
  if (decls) {
    // Folding rewrites constant leaves in place: each use gets its own.
    Leaf* own = f_.arenas.make<Leaf>(7);
    *own = *l;
    e->node = trees_.makeLeafNode(own);
  }
  return e;
}

Expr* GrammarActions::leafExpr() { return make(); }

// A register pseudo-variable: the register in bits 0-7, its base type in
// bits 8-11, general, flag or control by bits 12-15.
Expr* GrammarActions::registerExpr(const TokenValue& t) {
  Expr* e = make();
  if (!decls) return e;
  static const std::uint16_t kKinds[] = {kLeafRegister, kLeafFlag, kLeafControl};
  const unsigned group = (t.number >> 12) & 15;
  // An unknown group leaves the Expr without a node and also keeps the index inside kKinds.
  if (group > 2) return e;
  Leaf* l = f_.arenas.make<Leaf>(7);
  l->kind = kKinds[group];
  l->reg = static_cast<std::uint16_t>(t.number & 0xFF);
  l->type = BasicType(static_cast<int>((t.number >> 8) & 15));
  l->typeCode = l->type ? l->type->code : 0;
  e->node = trees_.makeLeafNode(l);
  return e;
}

// Folds plus, minus, complement and not on constants, and builds the typed node in every case. "!"
// gives a signed, non-floating 0 or 1 whatever its operand; the others keep the operand's
// signedness.
Expr* GrammarActions::unary(int op, Expr* operand, bool postfix) {
  if (!operand) return nullptr;
  Expr* e = make();
  e->op = op;
  e->left = operand;
  e->postfix = postfix;
  e->isFloating = operand->isFloating && op != NOT;
  if (operand->isConstant && (op == PLUS || op == MINUS || op == TILDE || op == NOT)) {
    e->isConstant = true;
    e->isUnsigned = op != NOT && operand->isUnsigned;
    std::int64_t v =
        operand->isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint32_t>(operand->value)) : operand->value;
    // The 64-bit operand lets minus work at the edge: negating -2147483648 gives 2147483648, which
    // wraps back to -2147483648. For unsigned 0, "~" gives -1, read as 4294967295.
    e->value = op == PLUS ? operand->value : op == MINUS ? Wrap(-v) : op == TILDE ? Wrap(~v) : (v == 0);
  }
  buildNode(e, op, 0);
  return e;
}

// Links the operands, folds two constants in 64 bits and builds the typed node. Null means an
// operand or the operation failed; only a call may have a null right side, for an empty argument
// list.
Expr* GrammarActions::binary(int op, Expr* left, Expr* right, std::uint32_t assignOp) {
  // Must come before the null test: the operand has to leave the stack even when it failed to
  // build, or later divisions would still count as unevaluated.
  if (op == ANDAND || op == OROR) endOperand(op);
  if (!left || (!right && op != LPAREN)) return nullptr;
  Expr* e = make();
  e->op = op;
  e->left = left;
  e->right = right;
  if (right && (op == SLASH || op == PERCENT) && unevaluated_ > 0 && right->isConstant && !right->isFloating &&
      right->value == 0) {
    // Never evaluated: it divides by one instead, without a message.
    Expr* one = make();
    *one = *right;
    one->value = 1;
    if (decls) one->node = constantNode(one);
    e->right = right = one;
    // make() moved last_ to the replacement divisor. Without setting it back, a following "&&" or
    // "?" would take that 1 for its left operand instead of this division.
    last_ = e;
  }
  e->isFloating = left->isFloating || (right && right->isFloating);
  if (!right || !left->isConstant || !right->isConstant) {
    buildNode(e, op, assignOp);
    return e;
  }
  // One unsigned operand makes both unsigned: with -1 and 1u, x becomes 4294967295, so -1 < 1u
  // folds to 0. Results that are truth values are then marked signed again.
  bool u = left->isUnsigned || right->isUnsigned;
  auto widen = [u](const Expr* x) {
    return u ? static_cast<std::int64_t>(static_cast<std::uint32_t>(x->value)) : std::int64_t{x->value};
  };
  std::int64_t x = widen(left), y = widen(right);
  std::int64_t r = 0;
  bool resultUnsigned = u;
  switch (op) {
    case STAR:
      r = x * y;
      break;
    case SLASH:
    case PERCENT:
      // A floating divisor's value here is truncated: the typed tree folds it.
      if (y == 0 && !right->isFloating) {
        f_.reporter.report(390);
        return nullptr;
      }
      // Zero can reach this line only as a truncated floating divisor such as 0.5; the 0 stored
      // here just stands in for the value the typed tree computes. In 64 bits -2147483648 / -1
      // does not overflow and wraps afterwards.
      r = y == 0 ? 0 : op == SLASH ? x / y : x % y;
      break;
    case PLUS:
      r = x + y;
      break;
    case MINUS:
      r = x - y;
      break;
    case SHL:
      // A shift takes its signedness from the left operand alone, and the count is masked to 0
      // through 31, so a shift by 33 moves one bit.
      resultUnsigned = left->isUnsigned;
      r = static_cast<std::int64_t>(static_cast<std::uint64_t>(widen(left)) << (y & 31));
      break;
    case SHR:
      resultUnsigned = left->isUnsigned;
      // Widens the left operand again by its own signedness, because x may have been made unsigned
      // by the count: -8 >> 1u gives -4, not 2147483644.
      r = (left->isUnsigned ? static_cast<std::int64_t>(static_cast<std::uint32_t>(left->value))
                            : std::int64_t{left->value}) >>
          (y & 31);
      break;
    case LT:
      r = x < y;
      resultUnsigned = false;
      break;
    case GT:
      r = x > y;
      resultUnsigned = false;
      break;
    case LE:
      r = x <= y;
      resultUnsigned = false;
      break;
    case GE:
      r = x >= y;
      resultUnsigned = false;
      break;
    case EQ:
      r = x == y;
      resultUnsigned = false;
      break;
    case NE:
      r = x != y;
      resultUnsigned = false;
      break;
    case AMP:
      r = x & y;
      break;
    case CARET:
      r = x ^ y;
      break;
    case BAR:
      r = x | y;
      break;
    case ANDAND:
      r = x != 0 && y != 0;
      resultUnsigned = false;
      break;
    case OROR:
      r = x != 0 || y != 0;
      resultUnsigned = false;
      break;
    case COMMA:
      r = y;
      resultUnsigned = right->isUnsigned;
      break;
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

// Opens an operand and marks it skipped when the constant before it already decides: zero before
// "&&" or "?", nonzero before "||" or, for the COLON entry, as the condition. Floating constants
// never decide, since a truncated 0.5 would look like zero.
void GrammarActions::beginOperand(int op, const Expr* before) {
  bool decided = before && before->isConstant && !before->isFloating;
  bool skipped = decided && ((op == ANDAND && before->value == 0) || (op == OROR && before->value != 0) ||
                             (op == QUEST && before->value == 0) || (op == COLON && before->value != 0));
  operands_.push_back({op, before, skipped});
  // A counter rather than a flag: an inner operand that is not skipped itself still counts as
  // unevaluated inside a skipped outer one.
  if (skipped) ++unevaluated_;
}

// Does nothing unless the innermost entry belongs to op, so reductions can call it without first
// checking that an operand was opened.
void GrammarActions::endOperand(int op) {
  if (operands_.empty() || operands_.back().op != op) return;
  if (operands_.back().skipped) --unevaluated_;
  operands_.pop_back();
}

Expr* GrammarActions::conditional(Expr* c, Expr* a, Expr* b) {
  // Only the COLON entry is left at this point, as lex() replaced the QUEST entry when the third
  // operand began. It is closed before the null test so a failed operand cannot leave it behind.
  endOperand(COLON);
  if (!c || !a || !b) return nullptr;
  Expr* e = make();
  e->op = QUEST;
  e->left = c;
  e->right = a;
  e->third = b;
  e->isFloating = a->isFloating || b->isFloating;
  // Folding needs all three operands constant, even the one not chosen: 1 ? 2 : x keeps no
  // constant value in the Expr.
  if (c->isConstant && a->isConstant && b->isConstant) {
    const Expr* chosen = c->value != 0 ? a : b;
    e->isConstant = true;
    e->isUnsigned = chosen->isUnsigned;
    e->value = chosen->value;
  }
  buildNode(e, QUEST, 0);
  return e;
}

// Returns a constant Expr, or null when e failed or is not constant. The typed path makes a new
// Expr from the folded leaf, so its value and signedness come from the typed tree and can differ
// from the parser's own fold.
Expr* GrammarActions::constantExpr(Expr* e) {
  if (!e) return nullptr;
  // Declarations fold through the typed trees; trees with conditions keep
  // the parser's own value until their rewrites exist.
  if (decls && e->node && !ExprCode::needsLaterRewrites(e->node)) {
    code_.decls = decls;
    const Leaf* k = code_.chkConstExpr(e->node);
    if (!k) return nullptr;
    Expr* c = make();
    c->isConstant = true;
    // The bit 0x08 in the type code is taken to mark a signed type.
    c->isUnsigned = !(k->typeCode & 0x08);
    c->value = k->value;
    c->node = trees_.makeLeafNode(const_cast<Leaf*>(k));
    return c;
  }
  if (!e->isConstant) {
    f_.reporter.report(210);
    return nullptr;
  }
  return e;
}

// End action of an #if or #elif parse; which is 2 for #elif. Marking the directive done first
// keeps parseDirectiveExpression from giving a second result. A failed or non-constant expression
// is passed on as a null leaf.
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

// Only informs the hooks and emits nothing. A null expression is traced as "<error>", and the tree
// hook gets null.
void GrammarActions::statement(Expr* e) {
  if (trace) trace("expr " + DumpExpr(e));
  if (treeHook) treeHook(e ? e->node : nullptr);
}

// Emission has to come before the reset, since the tree lives in area 7. The reset happens even
// when nothing was emitted, so no Expr, Node or Dec from that area may be kept across a statement.
void GrammarActions::endStatement(Expr* e) {
  statement(e);
  if (e && e->node && inBody()) {
    stmts_.expressionStatement();
    code_.emitStatement(e->node, "expr");
  }
  f_.arenas.resetArea(7);
}

// The argList mark separates this record from a comma operator, which uses the same op. It gets no
// node of its own; buildNode walks the chain when the call is built.
Expr* GrammarActions::argumentList(Expr* first, Expr* rest) {
  if (!first || !rest) return nullptr;
  Expr* e = make();
  e->op = COMMA;
  e->argList = true;
  e->left = first;
  e->right = rest;
  return e;
}

// More than a test: it also hands decls to the expression and statement code, because decls is
// assigned after this object is constructed. Call it before using stmts_.
bool GrammarActions::inBody() {
  if (!decls || !decls->function.open) return false;
  code_.decls = decls;
  stmts_.decls = decls;
  return true;
}

// Gives the initializer code its decls, so it must come before initValue, initOpen, initClose and
// endInit of the same initializer.
void GrammarActions::beginInit(bool simple) {
  if (!decls) return;
  code_.decls = decls;
  init_.decls = decls;
  init_.begin(simple);
}

void GrammarActions::initValue(Expr* e) {
  // A failed expression is still passed on, as null, so the initializer code sees that a value
  // stood here.
  if (decls) init_.value(e ? e->node : nullptr);
}

void GrammarActions::initOpen() {
  if (decls) init_.openBrace();
}

void GrammarActions::initClose() {
  if (decls) init_.closeBrace();
}

void GrammarActions::endInit() {
  if (!decls) return;
  code_.decls = decls;
  init_.end();
}

void GrammarActions::emptyStatement() {
  if (inBody()) stmts_.expressionStatement();
}

void GrammarActions::ifHead(Expr* cond) {
  if (inBody()) stmts_.ifHead(cond ? cond->node : nullptr);
}

void GrammarActions::elseMark() {
  if (inBody()) stmts_.elseMark();
}

void GrammarActions::endIf(bool withElse) {
  if (inBody()) stmts_.endIf(withElse);
}

void GrammarActions::switchHead(Expr* e) {
  if (inBody()) stmts_.switchHead(e ? e->node : nullptr);
}

void GrammarActions::switchEnd() {
  if (inBody()) stmts_.switchEnd();
}

void GrammarActions::caseLabel(Expr* value) {
  if (!inBody()) return;
  const Leaf* k = value && value->node && value->node->code == kNodeReOp ? value->node->reop : nullptr;
  // Without a constant leaf, the folded value is wrapped in a long or unsigned long leaf. If the
  // expression failed, k stays null, and the first argument of caseLabel is what still tells a
  // case from default.
  if (value && !k) {
    // A constant the parser folded without a typed tree.
    Leaf* l = f_.arenas.make<Leaf>(7);
    l->kind = value->isUnsigned ? kLeafULongConst : kLeafLongConst;
    l->type = code_.standard(value->isUnsigned ? kULong : kLong);
    l->typeCode = l->type->code;
    l->value = value->value;
    k = l;
  }
  stmts_.caseLabel(true, k);
}

void GrammarActions::defaultLabel() {
  if (inBody()) stmts_.caseLabel(false, nullptr);
}

// The condition goes to the hooks even outside a function body. An absent and a failed condition
// both reach the statement code as null.
void GrammarActions::loopHead(Expr* cond, int kind) {
  if (cond) statement(cond);
  if (inBody()) stmts_.loopHead(cond ? cond->node : nullptr, kind);
}

// The first expression is emitted at once, ahead of the loop head. Unlike endStatement, this does
// not reset area 7.
void GrammarActions::forInit(Expr* e) {
  if (e && e->node && inBody()) {
    statement(e);
    code_.emitStatement(e->node, "for 1st expression");
  }
}

void GrammarActions::forStep(Expr* e) {
  if (inBody()) stmts_.forStep(e ? e->node : nullptr);
}

void GrammarActions::loopEnd(int kind) {
  if (inBody()) stmts_.loopEnd(kind);
}

void GrammarActions::doStart() {
  if (inBody()) stmts_.doStart();
}

void GrammarActions::doEnd(Expr* cond) {
  if (cond) statement(cond);
  if (inBody()) stmts_.doEnd(cond ? cond->node : nullptr);
}

void GrammarActions::breakStatement() {
  if (inBody()) stmts_.breakStatement();
}

void GrammarActions::continueStatement() {
  if (inBody()) stmts_.continueStatement();
}

void GrammarActions::userLabel(const TokenValue& t, bool isDefinition) {
  if (inBody()) stmts_.userLabel(t.name, isDefinition);
}

// Releases the declarator records and initializer trees, all made in area 7, so it must follow
// declared() and endInit().
void GrammarActions::endDeclaration() { f_.arenas.resetArea(7); }

void GrammarActions::declared(const SemValue& declarator, bool initialized) {
  if (decls) decls->reportIdentifierList(declarator.name);
  // A file-level parameter list may have been kept by endPrototype for a function body; an
  // ordinary declaration has no use for it, so it is dropped before the name is declared.
  if (decls) decls->forgetNameParameters();
  if (decls) decls->declare(declarator.name, declarator.hash, declarator.ops, initialized);
}

void GrammarActions::parameter(const SemValue& declarator) {
  if (decls) decls->declareParameter(declarator.name, declarator.hash, declarator.ops);
}

void GrammarActions::declaredNothing() {
  if (decls) decls->declareNothing();
}

// Decides whether an identifier is read as a type name. Once the specifiers hold a type, the name
// is the one being declared: after typedef int T, an inner "int T" declares an object T. After
// ".", "->", struct, union, enum or another identifier it is likewise no type, being for example a
// member name or a tag.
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

// Closes the scopes in the reverse order of openBlock. Depth 1 is the outermost block of the
// function.
void GrammarActions::closeBlock() {
  // Must be worked out first, since dec.closeBlock() changes the depth. endFunction() then runs
  // while the function's declarations are still open, and area 6 is released only after both
  // scopes are closed.
  bool functionEnds = dec.blockDepth() == 1 && inBody();
  if (functionEnds) stmts_.endFunction();
  if (decls) decls->closeBlock();
  dec.closeBlock();
  if (functionEnds) {
    f_.arenas.resetArea(6);
    if (f_.inlines) f_.inlines->functionEnd();
  }
}

// Lists nested inside another parameter list are left alone. A list directly after the name at
// file level is kept, because a function body may still follow and need its parameters; other
// lists end here.
void GrammarActions::endPrototype(bool named) {
  if (!decls || dec.paramDepth != 0) return;
  if (named && dec.blockDepth() == 0)
    decls->keepNameParameters();
  else
    decls->endPrototype(dec.blockDepth() > 0);
}

Dec* GrammarActions::definitionDeclarator(Dec* ops) {
  if (!decls) return ops;
  decls->forgetIdentifierList();
  Dec* before = nullptr;
  Dec* last = ops;
  // The chain starts at the base type, so its last record is the derivation nearest to the name;
  // before is needed to cut that one off.
  while (last && last->next) {
    before = last;
    last = last->next;
  }
  if (!last || last->code != kDecFunction) {
    decls->forgetNameParameters();
    return ops;
  }
  // The outer list read last describes the returned function.
  Dec* outer = decNode(kDecFunction, -1);
  // Ties the list just read to outer before restoreNameParameters() brings back the list kept for
  // the name.
  decls->prototypeOf(outer);
  if (!decls->restoreNameParameters()) return ops;
  if (before)
    before->next = nullptr;
  else
    ops = nullptr;
  // For (*f(int k))(int), ops is pointer, function(int k). The function record is cut off and
  // outer put in front, leaving function(int), pointer: f returns a pointer to a function taking
  // int.
  return JoinDecs(outer, ops);
}

// The reductions that would have closed the open operands never ran. Without clearing them, a
// stale count would keep hiding divisions by zero in later expressions.
void GrammarActions::recover() {
  operands_.clear();
  unevaluated_ = 0;
  pendingOperator_ = 0;
  if (decls) decls->recover();
}

void GrammarActions::functionBody(const SemValue& declarator) {
  if (!decls) return;
  // An inline function's body is recorded from its first record on.
  if (f_.inlines && declarator.name)
    f_.inlines->functionStart(decls->fileScopeObject(declarator.name), declarator.name);
  decls->beginFunction(declarator.name, declarator.hash, declarator.ops);
}

void GrammarActions::openStruct(std::uint32_t kind, const TokenValue* tag) {
  if (!decls) return;
  const NameRecord* n = tag ? tag->name : nullptr;
  decls->openTag(kind == 2 ? 2 : 1, n ? n->name : nullptr, n ? n->hash : 0);
}

void GrammarActions::member(const SemValue* declarator, Expr* width, bool bitField) {
  if (!decls) return;
  decls->reportIdentifierList(declarator ? declarator->name : nullptr);
  // -1 tells Declarations::member that this is no bit-field. A negative width is raised to 0 so it
  // cannot be mistaken for that mark, and a bit-field whose width failed is not declared at all.
  int w = -1;
  if (bitField) {
    if (!width) return;
    w = width->value < 0 ? 0 : width->value;
  }
  decls->member(declarator ? declarator->name : nullptr, declarator ? declarator->hash : 0,
                declarator ? declarator->ops : nullptr, w);
}

// The finished type becomes the current type specifier, so declarators after the closing brace can
// use it. Without decls the specifier is set with a null type.
void GrammarActions::closeStruct() { dec.setDecTypedef(decls ? decls->closeStruct() : nullptr); }

void GrammarActions::tagReference(std::uint32_t kind, const TokenValue& tag) {
  Type* t = nullptr;
  if (decls && tag.name && tag.name->name)
    t = decls->tagReference(static_cast<int>(kind), tag.name->name, tag.name->hash);
  dec.setDecTypedef(t);
}

void GrammarActions::openEnum(const TokenValue* tag) {
  if (!decls) return;
  const NameRecord* n = tag ? tag->name : nullptr;
  decls->openTag(3, n ? n->name : nullptr, n ? n->hash : 0);
}

void GrammarActions::enumerator(const TokenValue& name, Expr* value) {
  if (!decls || !name.name) return;
  // The flag separates "A = 0" from plain "A", as both pass 0. An enumerator whose value
  // expression failed counts as having none.
  decls->enumerator(name.name->name, name.name->hash, value != nullptr, value ? value->value : 0);
}

void GrammarActions::closeEnum() { dec.setDecTypedef(decls ? decls->closeEnum() : nullptr); }

void GrammarActions::typeName(const TokenValue& t) {
  dec.setDecTypedef(t.symbol ? const_cast<Type*>(t.symbol->type) : nullptr);
}

// Declarator records live in area 7 like expressions, so they must be applied to a type before the
// declaration or statement ends.
Dec* GrammarActions::decNode(std::uint16_t code, std::int32_t value) {
  Dec* d = f_.arenas.make<Dec>(7);
  d->code = code;
  d->value = value;
  return d;
}

Dec* GrammarActions::arrayBound(Expr* count) {
  // A bound in error was reported: the count is left unknown.
  if (!count) return decNode(kDecArray, -1);
  // -1 stands for an unknown count, so a negative bound is reported and set to 0 instead of being
  // passed through.
  std::int32_t n = count->value;
  if (n < 0) {
    f_.reporter.report(239);
    n = 0;
  }
  return decNode(kDecArray, n);
}

// An attribute the lexer marks as not supported yields null, as does any other token, so no record
// enters the declarator.
Dec* GrammarActions::pointerAttribute(int token, const TokenValue& t) {
  if (token == MEMSIZE)
    return t.number == Lexer::kNotSupported ? nullptr : decNode(kDecMemSize, static_cast<std::int32_t>(t.number));
  if (token == FUNCATTR)
    return t.number == Lexer::kNotSupported ? nullptr : decNode(kDecAttr, static_cast<std::int32_t>(t.number));
  return nullptr;
}

Dec* GrammarActions::regbankAttribute(Expr* bank) {
  if (!bank) return nullptr;
  // The range lets the masked bank fit one byte: 3 gives 772 (0x0304), and -1 is stored as bank
  // 255, giving 65284 (0xFF04).
  if (bank->value < -1 || bank->value > 254) {
    f_.reporter.report(620, "regbank");
    return nullptr;
  }
  return decNode(kDecAttr, 4 | ((bank->value & 0xFF) << 8));
}

// A memory-size record becomes the pointer itself and keeps its value, so the size ends up in the
// pointer record. Any other attribute stays a record of its own, followed by a plain pointer with
// value 0.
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
    f_.pragmaHandler = [&decls, &g](Front& f, const std::string& text) { DoPragma(f, &decls, &g.dec, text); };
    if (!f_.inlines) f_.inlines = std::make_shared<InlineLibrary>(f_);
    f_.inlines->decls = &decls;
    // Builtin files are read after the inline library has its declarations and before the first
    // token of the unit is parsed.
    for (const std::string& file : f_.settings.builtinFiles) f_.inlines->readBuiltinFile(0, file);
    RunGrammar(g);
    // These three hooks refer to locals of this call, so they must be cleared before it returns;
    // f_ outlives them.
    f_.inlines->decls = nullptr;
    f_.pragmaHandler = nullptr;
    f_.lexer.typedefLookup = nullptr;
    decls.closeFileScope();
  }

  // Runs on a parse of its own: the main parse's stacks live in the frame of
  // its own RunGrammar call and are not touched.
  void parseDirectiveExpression() override {
    // This object has decls null, so no typed nodes are built and the result rests on the folded
    // values alone. Its own operand stack and count also leave those of a suspended main parse
    // unchanged.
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

// The parser keeps a reference to f, so f must outlive the returned object.
std::unique_ptr<Parser> MakeGrammarParser(Front& f, std::function<void(const std::string&)> trace,
                                          std::function<void(const Node*)> treeHook) {
  return std::make_unique<GrammarParser>(f, std::move(trace), std::move(treeHook));
}

}  // namespace qrparse
