// A stand-in for the C grammar: it drives the lexer through the unit (so
// that every directive, macro and lexical check runs and the position
// records are written) and evaluates directive expressions.
#include <cstdint>
#include <optional>

#include "front.h"
#include "parser.h"

namespace qrparse {

namespace {

struct Value {
  std::int64_t v = 0;
  bool isUnsigned = false;
};

class StubParser : public Parser {
 public:
  explicit StubParser(Front& f) : f_(f) {}

  void parseUnit() override {
    while (f_.lexer.NextToken() != END_OF_INPUT) f_.arenas.resetArea(7);
  }

  void parseDirectiveExpression() override {
    Lexer& lex = f_.lexer;
    int which = 1;
    if (lex.NextToken() == PPIF) which = static_cast<int>(lex.value().number);
    ok_ = true;
    advance();
    Value result = conditional();
    if (tok_ != SEMI) fail();
    while (tok_ != SEMI && tok_ != END_OF_INPUT) advance();
    Leaf* leaf = nullptr;
    if (ok_) {
      leaf = f_.arenas.make<Leaf>(7);
      leaf->kind = kLeafLongConst;
      leaf->type = BasicType(kLong);
      leaf->value = result.v != 0 ? 1 : 0;
    }
    if (which == 2)
      f_.pp.ElifResult(leaf);
    else
      f_.pp.IfResult(leaf);
    f_.arenas.resetArea(7);
  }

 private:
  void advance() {
    tok_ = f_.lexer.NextToken();
    value_ = f_.lexer.value();
  }
  void fail() {
    if (ok_) f_.reporter.report(216, unsigned{f_.source.charCount()});
    ok_ = false;
  }
  static Value wrap(std::int64_t v, bool u) {
    return u ? Value{static_cast<std::int64_t>(static_cast<std::uint32_t>(v)), true}
             : Value{static_cast<std::int32_t>(static_cast<std::uint32_t>(v)), false};
  }

  Value primary() {
    if (tok_ == CONSTANT && value_.leaf) {
      const Leaf* l = value_.leaf;
      bool u = l->kind == kLeafUIntConst || l->kind == kLeafULongConst || l->kind == kLeafUCharConst ||
               l->kind == kLeafUShortConst;
      Value v = (l->kind & kFlagFloating) ? Value{static_cast<std::int64_t>(l->fvalue), false} : wrap(l->value, u);
      advance();
      return v;
    }
    if (tok_ == LPAREN) {
      advance();
      Value v = conditional();
      if (tok_ == RPAREN)
        advance();
      else
        fail();
      return v;
    }
    fail();
    return {};
  }

  Value unary() {
    switch (tok_) {
      case PLUS:
        advance();
        return unary();
      case MINUS: {
        advance();
        Value v = unary();
        return wrap(-v.v, v.isUnsigned);
      }
      case TILDE: {
        advance();
        Value v = unary();
        return wrap(~v.v, v.isUnsigned);
      }
      case NOT: {
        advance();
        Value v = unary();
        return {v.v == 0, false};
      }
      default:
        return primary();
    }
  }

  static int precedence(int tok) {
    switch (tok) {
      case STAR:
      case SLASH:
      case PERCENT:
        return 10;
      case PLUS:
      case MINUS:
        return 9;
      case SHL:
      case SHR:
        return 8;
      case LT:
      case GT:
      case LE:
      case GE:
        return 7;
      case EQ:
      case NE:
        return 6;
      case AMP:
        return 5;
      case CARET:
        return 4;
      case BAR:
        return 3;
      case ANDAND:
        return 2;
      case OROR:
        return 1;
      default:
        return 0;
    }
  }

  Value binary(int minPrec) {
    Value left = unary();
    for (;;) {
      int op = tok_;
      int prec = precedence(op);
      if (prec < minPrec || prec == 0) return left;
      advance();
      Value right = binary(prec + 1);
      left = apply(op, left, right);
    }
  }

  Value apply(int op, Value a, Value b) {
    bool u = a.isUnsigned || b.isUnsigned;
    std::int64_t x = a.v, y = b.v;
    switch (op) {
      case STAR:
        return wrap(x * y, u);
      case SLASH:
      case PERCENT:
        if (y == 0) {
          f_.reporter.report(390);
          ok_ = false;
          return {};
        }
        return wrap(op == SLASH ? x / y : x % y, u);
      case PLUS:
        return wrap(x + y, u);
      case MINUS:
        return wrap(x - y, u);
      case SHL:
        return wrap(static_cast<std::int64_t>(static_cast<std::uint64_t>(x) << (y & 31)), a.isUnsigned);
      case SHR:
        return wrap(x >> (y & 31), a.isUnsigned);
      case LT:
        return {x < y, false};
      case GT:
        return {x > y, false};
      case LE:
        return {x <= y, false};
      case GE:
        return {x >= y, false};
      case EQ:
        return {x == y, false};
      case NE:
        return {x != y, false};
      case AMP:
        return wrap(x & y, u);
      case CARET:
        return wrap(x ^ y, u);
      case BAR:
        return wrap(x | y, u);
      case ANDAND:
        return {x != 0 && y != 0, false};
      default:
        return {x != 0 || y != 0, false};
    }
  }

  Value conditional() {
    Value c = binary(1);
    if (tok_ != QUEST) return c;
    advance();
    Value a = conditional();
    if (tok_ == COLON)
      advance();
    else
      fail();
    Value b = conditional();
    return c.v ? a : b;
  }

  Front& f_;
  int tok_ = 0;
  TokenValue value_;
  bool ok_ = true;
};

}  // namespace

std::unique_ptr<Parser> MakeStubParser(Front& f) { return std::make_unique<StubParser>(f); }

}  // namespace qrparse
