// Constant expressions of the line assembler: numbers and operators on
// signed 32-bit values, no parentheses and no names.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "quorcode/quor.h"

namespace quor {

namespace {

constexpr int kMaxPending = 32;

enum Op : char {
  kNot = '~',
  kLogicalNot = '!',
  kNegate = 'n',
  kPlus = 'p',
  kMul = '*',
  kDiv = '/',
  kRem = '%',
  kAdd = '+',
  kSub = '-',
  kShr = '>',
  kShl = '<',
  kAnd = '&',
  kXor = '^',
  kOr = '|'
};

int Precedence(char op) {
  switch (op) {
    case kNot:
    case kLogicalNot:
    case kNegate:
    case kPlus:
      return 15;
    case kMul:
    case kDiv:
    case kRem:
      return 13;
    case kAdd:
    case kSub:
      return 12;
    case kShr:
    case kShl:
      return 11;
    case kAnd:
      return 8;
    case kXor:
      return 7;
    default:
      return 6;
  }
}

bool IsPrefix(char op) { return Precedence(op) == 15; }

struct Stacks {
  std::int32_t values[kMaxPending + 1];
  int nValues = 0;
  char ops[kMaxPending + 1];
  int nOps = 0;

  bool Reduce() {
    const char op = ops[--nOps];
    if (IsPrefix(op)) {
      if (nValues < 1) return false;
      std::int32_t& v = values[nValues - 1];
      const std::uint32_t u = std::uint32_t(v);
      if (op == kNot)
        v = std::int32_t(~u);
      else if (op == kLogicalNot)
        v = v == 0;
      else if (op == kNegate)
        v = std::int32_t(0u - u);
      return true;
    }
    if (nValues < 2) return false;
    const std::int32_t b = values[--nValues];
    std::int32_t& a = values[nValues - 1];
    const std::uint32_t ua = std::uint32_t(a), ub = std::uint32_t(b);
    switch (op) {
      case kMul:
        a = std::int32_t(ua * ub);
        break;
      case kDiv:
      case kRem:
        if (b == 0 || (a == INT32_MIN && b == -1)) return false;
        a = op == kDiv ? a / b : a % b;
        break;
      case kAdd:
        a = std::int32_t(ua + ub);
        break;
      case kSub:
        a = std::int32_t(ua - ub);
        break;
      case kShr:
        a = std::int32_t(ua >> (ub & 31));
        break;
      case kShl:
        a = std::int32_t(ua << (ub & 31));
        break;
      case kAnd:
        a = std::int32_t(ua & ub);
        break;
      case kXor:
        a = std::int32_t(ua ^ ub);
        break;
      default:
        a = std::int32_t(ua | ub);
        break;
    }
    return true;
  }
};

// Reads a number token at p; false on a malformed one.
bool ReadNumber(const char*& p, std::int32_t* value) {
  const char* start = p;
  while (std::isalnum(static_cast<unsigned char>(*p))) {
    const char c = char(std::toupper(static_cast<unsigned char>(*p)));
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F') && c != 'X' && c != 'Y') return false;
    ++p;
  }
  const std::size_t n = std::size_t(p - start);
  std::uint32_t v = 0;
  std::size_t i = 0;
  unsigned base = 10;
  if (n >= 2 && start[0] == '0' && (start[1] == 'x' || start[1] == 'X')) {
    base = 16;
    i = 2;
    if (n == 2) return false;
  } else if (start[0] == '0') {
    base = 8;
  }
  for (; i < n; ++i) {
    const char c = char(std::toupper(static_cast<unsigned char>(start[i])));
    unsigned d;
    if (c >= '0' && c <= '9')
      d = unsigned(c - '0');
    else if (c >= 'A' && c <= 'F')
      d = unsigned(c - 'A' + 10);
    else
      return false;
    if (d >= base) return false;
    v = v * base + d;
  }
  *value = std::int32_t(v);
  return true;
}

}  // namespace

bool Evaluate(const char* text, std::int32_t* value) {
  Stacks s;
  bool afterNumber = false;
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isdigit(c)) {
      if (afterNumber || s.nValues >= kMaxPending) return false;
      std::int32_t v;
      if (!ReadNumber(p, &v)) return false;
      s.values[s.nValues++] = v;
      afterNumber = true;
      continue;
    }
    if (std::isalpha(c) || c == '.' || c == '_') return false;  // there are no symbols
    char op;
    if ((p[0] == '>' && p[1] == '>') || (p[0] == '<' && p[1] == '<')) {
      op = p[0] == '>' ? kShr : kShl;
      p += 2;
    } else {
      if (!std::strchr("~!-+*/%&^|", *p)) return false;
      op = *p++;
    }
    if (afterNumber) {
      if (op == kNot || op == kLogicalNot) return false;
      // Binary: reduce pending operators that bind at least as tightly.
      while (s.nOps > 0 && Precedence(s.ops[s.nOps - 1]) >= Precedence(op))
        if (!s.Reduce()) return false;
      afterNumber = false;
    } else {
      // Prefix operators stack up and apply right to left.
      if (op == kSub)
        op = kNegate;
      else if (op == kAdd)
        op = kPlus;
      else if (op != kNot && op != kLogicalNot)
        return false;
    }
    if (s.nOps >= kMaxPending) return false;
    s.ops[s.nOps++] = op;
  }
  if (!afterNumber) return false;
  while (s.nOps > 0)
    if (!s.Reduce()) return false;
  if (s.nValues != 1) return false;
  *value = s.values[0];
  return true;
}

}  // namespace quor
