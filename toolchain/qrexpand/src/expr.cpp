#include "expr.h"
#include "toolchain/names.h"

#include <cstdio>

namespace qrexpand {

namespace {

constexpr int kStackSize = 16;

enum Op : int { kOpen, kOr, kXor, kAnd, kNot, kAdd, kSub, kMul, kDiv, kRem, kShl, kShr, kEq, kNe, kLt, kLe, kGt, kGe };

struct OpEntry {
  int op;
  int level;
};

bool isAlnum(char c) { return tc::is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int digitValue(char c) {
  if (tc::is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}
bool isRadixLetter(char c) { return c == 'B' || c == 'D' || c == 'H' || c == 'O' || c == 'Q'; }

class Evaluator {
 public:
  Evaluator(std::string_view text, bool suffix) : s_(text), suffix_(suffix) {}

  ExprResult run() {
    bool expectOperand = true;
    for (;;) {
      while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
      if (pos_ >= s_.size() || s_[pos_] == ',' || s_[pos_] == ';') break;
      char c = s_[pos_];
      if (tc::is_digit(c)) {
        std::int32_t v = number();
        if (!error_) pushValue(v);
        expectOperand = false;
        continue;
      }
      if (c == '\'') {
        std::int32_t v = charConstant();
        if (!error_) pushValue(v);
        expectOperand = false;
        continue;
      }
      OpEntry e;
      bool close = false;
      if (!oper(e, close)) {
        fail(203);
        break;
      }
      if (error_) break;
      if (close) {
        while (nops_ > 0 && ops_[nops_ - 1].op != kOpen && !error_) reduce();
        if (error_) break;
        if (nops_ == 0) {
          fail(203);
          break;
        }
        --nops_;
        expectOperand = false;
      } else if (e.op == kOpen) {
        pushOp(e);
        expectOperand = true;
      } else if (e.op == kNot || (e.op == kSub && expectOperand)) {
        // Unary: 0 - x, ~x; pushed like "(" so that "- -3" and "~~0" nest.
        pushValue(0);
        pushOp(OpEntry{e.op, 9});
        expectOperand = true;
      } else if (expectOperand) {
        fail(203);
      } else {
        while (nops_ > 0 && ops_[nops_ - 1].level >= e.level && !error_) reduce();
        pushOp(e);
        expectOperand = true;
      }
      if (error_) break;
    }
    if (!error_) {
      while (nops_ > 0 && !error_) {
        if (ops_[nops_ - 1].op == kOpen) {
          fail(203);
          break;
        }
        reduce();
      }
      if (!error_ && (nvals_ != 1)) fail(203);
    }
    ExprResult r;
    r.error = error_;
    r.value = error_ ? 0 : vals_[0];
    return r;
  }

 private:
  void fail(int n) {
    if (!error_) error_ = n;
  }
  void pushValue(std::int32_t v) {
    if (nvals_ >= kStackSize) return fail(204);
    vals_[nvals_++] = v;
  }
  void pushOp(OpEntry e) {
    if (nops_ >= kStackSize) return fail(204);
    ops_[nops_++] = e;
  }

  std::int32_t number() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && isAlnum(s_[pos_])) ++pos_;
    std::string t;
    for (std::size_t i = start; i < pos_; ++i) t += tc::upper_char(s_[i]);
    int radix = 10;
    std::size_t first = 0, last = t.size();
    if (suffix_) {
      char end = t.back();
      if (!tc::is_digit(end)) {
        switch (end) {
          case 'B':
            radix = 2;
            --last;
            break;
          case 'D':
            radix = 10;
            --last;
            break;
          case 'H':
            radix = 16;
            --last;
            break;
          case 'O':
          case 'Q':
            radix = 8;
            --last;
            break;
          default:
            break;  // caught as a digit that is too large
        }
      }
    } else {
      if (t.size() >= 2 && t[0] == '0' && t[1] == 'X') {
        radix = 16;
        first = 2;
      } else {
        if (t.size() >= 2 && t[0] == '0' && t[1] == 'Y') {
          radix = 2;
          first = 2;
        } else if (t[0] == '0') {
          radix = 8;
          first = 1;
        }
        if (t.size() > first && isRadixLetter(t.back())) {
          fail(201);
          return 0;
        }
      }
    }
    std::uint32_t v = 0;
    for (std::size_t i = first; i < last; ++i) {
      int d = digitValue(t[i]);
      if (d >= radix) {
        fail(202);
        return 0;
      }
      v = v * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(v);
  }

  std::int32_t charConstant() {
    ++pos_;  // opening quote
    std::uint32_t v = 0;
    bool firstChar = true;
    for (;;) {
      if (pos_ >= s_.size()) {
        fail(203);
        return 0;
      }
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '\'') {
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
          pos_ += 2;
        } else {
          ++pos_;
          return static_cast<std::int32_t>(v);
        }
      } else if (c == '\\' && firstChar && !suffix_) {
        ++pos_;
        if (pos_ >= s_.size()) {
          fail(203);
          return 0;
        }
        c = DecodeEscape(s_, pos_);
      } else {
        ++pos_;
      }
      v = v * 256u + c;
      firstChar = false;
    }
  }

  // Reads an operator token; false when the text holds none here.
  bool oper(OpEntry& e, bool& close) {
    char c = s_[pos_];
    char n = pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0';
    auto one = [&](int op, int level) {
      ++pos_;
      e = {op, level};
      return true;
    };
    auto two = [&](int op, int level) {
      pos_ += 2;
      e = {op, level};
      return true;
    };
    switch (c) {
      case '(':
        return one(kOpen, 0);
      case ')':
        close = true;
        return one(kOpen, 10);
      case '|':
        return one(kOr, 1);
      case '^':
        return one(kXor, 2);
      case '&':
        return one(kAnd, 3);
      case '~':
        return one(kNot, 9);
      case '+':
        return one(kAdd, 7);
      case '-':
        return one(kSub, 7);
      case '*':
        return one(kMul, 8);
      case '/':
        return one(kDiv, 8);
      case '%':
        return one(kRem, 8);
      case '<':
        if (n == '<') return two(kShl, 6);
        if (n == '=') return two(kLe, 5);
        return one(kLt, 5);
      case '>':
        if (n == '>') return two(kShr, 6);
        if (n == '=') return two(kGe, 5);
        return one(kGt, 5);
      case '=':
        if (n == '=') return two(kEq, 4);
        return false;
      case '!':
        if (n == '=') return two(kNe, 4);
        return false;
      default:
        return false;
    }
  }

  void reduce() {
    if (nvals_ < 2 || nops_ < 1) return fail(203);
    std::int32_t b = vals_[--nvals_];
    std::int32_t a = vals_[--nvals_];
    int op = ops_[--nops_].op;
    std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    std::int32_t r = 0;
    switch (op) {
      case kOr:
        r = a | b;
        break;
      case kXor:
        r = a ^ b;
        break;
      case kAnd:
        r = a & b;
        break;
      case kNot:
        r = ~b;
        break;
      case kAdd:
        r = static_cast<std::int32_t>(ua + ub);
        break;
      case kSub:
        r = static_cast<std::int32_t>(ua - ub);
        break;
      case kMul:
        r = static_cast<std::int32_t>(ua * ub);
        break;
      case kDiv:
      case kRem:
        if (b == 0) return fail(203);
        if (a == INT32_MIN && b == -1)
          r = op == kDiv ? a : 0;  // the quotient wraps, as the other operators do
        else
          r = op == kDiv ? a / b : a % b;
        break;
      case kShl:
      case kShr: {
        if (b < 0 || b > 32) return fail(203);
        int n = b == 32 ? 0 : b;
        r = op == kShl ? static_cast<std::int32_t>(ua << n) : (a >> n);
        break;
      }
      case kEq:
        r = a == b ? -1 : 0;
        break;
      case kNe:
        r = a != b ? -1 : 0;
        break;
      case kLt:
        r = a < b ? -1 : 0;
        break;
      case kLe:
        r = a <= b ? -1 : 0;
        break;
      case kGt:
        r = a > b ? -1 : 0;
        break;
      case kGe:
        r = a >= b ? -1 : 0;
        break;
      default:
        return fail(203);
    }
    vals_[nvals_++] = r;
  }

  std::string_view s_;
  bool suffix_;
  std::size_t pos_ = 0;
  int error_ = 0;
  std::int32_t vals_[kStackSize] = {};
  int nvals_ = 0;
  OpEntry ops_[kStackSize] = {};
  int nops_ = 0;
};

}  // namespace

ExprResult Evaluate(std::string_view text, bool suffixStyle) { return Evaluator(text, suffixStyle).run(); }

std::string FormatNumber(std::int32_t value, bool suffixStyle) {
  char buf[24];
  std::snprintf(buf, sizeof buf, suffixStyle ? "0%xh" : "0x%x", static_cast<unsigned>(value));
  return buf;
}

unsigned char DecodeEscape(std::string_view s, std::size_t& pos) {
  unsigned char c = static_cast<unsigned char>(s[pos++]);
  if (const int code = tc::control_escape(c); code >= 0) return static_cast<unsigned char>(code);
  if (c == '8' || c == '9') return static_cast<unsigned char>(c - '0');
  if (c < '0' || c > '7') return c;
  unsigned v = c - '0';
  for (int k = 0; k < 2 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++k) {
    unsigned next = v * 8 + static_cast<unsigned>(s[pos] - '0');
    if (next > 255) break;
    v = next;
    ++pos;
  }
  return static_cast<unsigned char>(v);
}

}  // namespace qrexpand
