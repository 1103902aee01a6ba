#include "ifexpr.h"

#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "lexer.h"
#include "toolchain/names.h"

namespace qrprep {

namespace {

enum class Op { Neg, Not, Mul, Div, Mod, Add, Sub, Shl, Shr, Lt, Le, Gt, Ge, Eq, Ne, And, Xor, Or, Paren };

int precedence(Op op) {
  switch (op) {
    case Op::Neg:
    case Op::Not:
      return 10;
    case Op::Mul:
    case Op::Div:
    case Op::Mod:
      return 9;
    case Op::Add:
    case Op::Sub:
      return 8;
    case Op::Shl:
    case Op::Shr:
      return 7;
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge:
      return 6;
    case Op::Eq:
    case Op::Ne:
      return 5;
    case Op::And:
      return 4;
    case Op::Xor:
      return 3;
    case Op::Or:
      return 2;
    case Op::Paren:
      return 0;
  }
  return 0;
}

// Other: a single character that is neither an operand nor an operator.
enum class Tok { End, Value, Open, Close, Minus, Tilde, Binary, Other };

struct Token {
  Tok kind = Tok::End;
  std::int32_t value = 0;
  Op op = Op::Paren;
  std::string text;  // an Other token as written
};

struct Failed {};  // the error has been reported

class Evaluator {
 public:
  Evaluator(std::string_view text, Reporter& reporter, bool doubleByte)
      : s_(text), reporter_(reporter), doubleByte_(doubleByte) {
    values_.reserve(150);
    ops_.reserve(150);
  }

  std::int32_t run() {
    bool wantOperand = true;
    for (;;) {
      Token t = next();
      if (wantOperand) {
        switch (t.kind) {
          case Tok::Value:
            values_.push_back(t.value);
            wantOperand = false;
            break;
          case Tok::Open:
            ops_.push_back(Op::Paren);
            break;
          case Tok::Minus:
            ops_.push_back(Op::Neg);
            break;
          case Tok::Tilde:
            ops_.push_back(Op::Not);
            break;
          case Tok::Other:
            // No name of a macro: it counts 0.
            reporter_.warning(502);
            values_.push_back(0);
            wantOperand = false;
            break;
          default:
            fail(202);
        }
        continue;
      }
      switch (t.kind) {
        case Tok::Minus:
          t.op = Op::Sub;
          [[fallthrough]];
        case Tok::Binary:
          while (!ops_.empty() && ops_.back() != Op::Paren && precedence(ops_.back()) >= precedence(t.op)) reduce();
          ops_.push_back(t.op);
          wantOperand = true;
          break;
        case Tok::Close:
          while (!ops_.empty() && ops_.back() != Op::Paren) reduce();
          if (ops_.empty()) fail(202);
          ops_.pop_back();
          break;
        case Tok::Other:
          fail(204, t.text);
        case Tok::End:
          while (!ops_.empty()) {
            if (ops_.back() == Op::Paren) fail(202);
            reduce();
          }
          if (values_.size() != 1) fail(202);
          return values_.back();
        default:
          fail(202);
      }
    }
  }

 private:
  [[noreturn]] void fail(int number, const std::string& subject = {}) {
    reporter_.error(number, subject);
    throw Failed{};
  }

  std::int32_t pop() {
    if (values_.empty()) fail(202);
    std::int32_t v = values_.back();
    values_.pop_back();
    return v;
  }

  void reduce() {
    Op op = ops_.back();
    ops_.pop_back();
    if (op == Op::Neg || op == Op::Not) {
      std::uint32_t a = static_cast<std::uint32_t>(pop());
      values_.push_back(static_cast<std::int32_t>(op == Op::Neg ? 0u - a : ~a));
      return;
    }
    std::int32_t b = pop();
    std::int32_t a = pop();
    std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    std::int32_t r = 0;
    switch (op) {
      case Op::Mul:
        r = static_cast<std::int32_t>(ua * ub);
        break;
      case Op::Div:
        if (b == 0) fail(200);
        r = (a == std::numeric_limits<std::int32_t>::min() && b == -1) ? a : a / b;
        break;
      case Op::Mod:
        if (b == 0) fail(201);
        r = b == -1 ? 0 : a % b;
        break;
      case Op::Add:
        r = static_cast<std::int32_t>(ua + ub);
        break;
      case Op::Sub:
        r = static_cast<std::int32_t>(ua - ub);
        break;
      case Op::Shl:
        r = static_cast<std::int32_t>(ua << (ub & 31u));
        break;
      case Op::Shr:
        r = a >> (ub & 31u);
        break;
      case Op::Lt:
        r = a < b;
        break;
      case Op::Le:
        r = a <= b;
        break;
      case Op::Gt:
        r = a > b;
        break;
      case Op::Ge:
        r = a >= b;
        break;
      case Op::Eq:
        r = a == b;
        break;
      case Op::Ne:
        r = a != b;
        break;
      case Op::And:
        r = a & b;
        break;
      case Op::Xor:
        r = a ^ b;
        break;
      case Op::Or:
        r = a | b;
        break;
      default:
        break;
    }
    values_.push_back(r);
  }

  Token binary(Op op, std::size_t length) {
    pos_ += length;
    Token t;
    t.kind = Tok::Binary;
    t.op = op;
    return t;
  }

  Token valueToken(std::uint32_t v) {
    Token t;
    t.kind = Tok::Value;
    t.value = static_cast<std::int32_t>(v);
    return t;
  }

  Token number() {
    std::size_t end = ScanNumber(s_, pos_);
    std::string text(s_.substr(pos_, end - pos_));
    pos_ = end;
    std::uint32_t base = 10;
    std::size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      base = 16;
      i = 2;
      if (text.size() == 2) fail(207, text);
    } else if (text[0] == '0') {
      base = 8;
    }
    std::uint32_t v = 0;
    for (; i < text.size(); ++i) {
      char c = text[i];
      std::uint32_t d = 99;
      if (c >= '0' && c <= '9')
        d = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        d = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        d = static_cast<std::uint32_t>(c - 'A' + 10);
      if (d >= base) fail(207, text);
      v = v * base + d;
    }
    return valueToken(v);
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  Token character() {
    std::size_t p = pos_ + 1;
    std::uint32_t v = 0;
    for (;;) {
      if (p >= s_.size()) fail(219);
      unsigned char c = static_cast<unsigned char>(s_[p]);
      if (c == '\'') break;
      std::uint32_t byte = c;
      std::size_t step = doubleByte_ ? CharLen(s_, p) : 1;
      if (c == '\\' && step == 1) {
        if (++p >= s_.size()) fail(219);
        char e = s_[p++];
        if (const int code = tc::control_escape(e); code >= 0) {
          byte = static_cast<std::uint32_t>(code);
        } else if (e == 'x') {
          byte = 0;
          for (int n = 0; n < 2 && p < s_.size() && hexDigit(s_[p]) >= 0; ++n)
            byte = byte * 16 + static_cast<std::uint32_t>(hexDigit(s_[p++]));
        } else if (e >= '0' && e <= '7') {
          byte = static_cast<std::uint32_t>(e - '0');
          for (int n = 1; n < 3 && p < s_.size() && s_[p] >= '0' && s_[p] <= '7'; ++n)
            byte = byte * 8 + static_cast<std::uint32_t>(s_[p++] - '0');
        } else {
          byte = static_cast<unsigned char>(e);
        }
        v = v * 256 + (byte & 0xFFu);
        continue;
      }
      for (std::size_t k = 0; k < step; ++k) v = v * 256 + static_cast<unsigned char>(s_[p + k]);
      p += step;
    }
    pos_ = p + 1;
    return valueToken(v);
  }

  Token next() {
    while (pos_ < s_.size() && (IsBlank(s_[pos_]) || s_[pos_] == '\r')) ++pos_;
    Token t;
    if (pos_ >= s_.size()) return t;
    char c = s_[pos_];
    char d = pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0';
    if (IsDigit(c)) return number();
    if (c == '\'') return character();
    if (c == '"') {
      std::size_t end = ScanQuoted(s_, pos_, doubleByte_);
      fail(204, std::string(s_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_)));
    }
    if (IsIdentStart(s_, pos_)) {
      pos_ = ScanIdentifier(s_, pos_);
      return valueToken(0);
    }
    switch (c) {
      case '(':
        ++pos_;
        t.kind = Tok::Open;
        return t;
      case ')':
        ++pos_;
        t.kind = Tok::Close;
        return t;
      case '~':
        ++pos_;
        t.kind = Tok::Tilde;
        return t;
      case '-':
        ++pos_;
        t.kind = Tok::Minus;
        return t;
      case '*':
        return binary(Op::Mul, 1);
      case '/':
        return binary(Op::Div, 1);
      case '%':
        return binary(Op::Mod, 1);
      case '+':
        return binary(Op::Add, 1);
      case '&':
        return binary(Op::And, 1);
      case '^':
        return binary(Op::Xor, 1);
      case '|':
        return binary(Op::Or, 1);
      case '<':
        if (d == '<') return binary(Op::Shl, 2);
        return d == '=' ? binary(Op::Le, 2) : binary(Op::Lt, 1);
      case '>':
        if (d == '>') return binary(Op::Shr, 2);
        return d == '=' ? binary(Op::Ge, 2) : binary(Op::Gt, 1);
      case '=':
        if (d == '=') return binary(Op::Eq, 2);
        break;
      case '!':
        if (d == '=') return binary(Op::Ne, 2);
        break;
      default:
        break;
    }
    t.kind = Tok::Other;
    t.text = std::string(s_.substr(pos_, CharLen(s_, pos_)));
    pos_ += t.text.size();
    return t;
  }

  std::string_view s_;
  Reporter& reporter_;
  bool doubleByte_;
  std::size_t pos_ = 0;
  std::vector<std::int32_t> values_;
  std::vector<Op> ops_;
};

}  // namespace

bool EvaluateCondition(std::string_view text, Reporter& reporter, bool doubleByte) {
  try {
    return Evaluator(text, reporter, doubleByte).run() != 0;
  } catch (const Failed&) {
    return false;
  } catch (const std::bad_alloc&) {
    reporter.error(225);
    return false;
  }
}

}  // namespace qrprep
