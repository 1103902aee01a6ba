// The bit-field table: C programs that put int bit fields of every width
// (1 to 16, signed and unsigned) after a member of each size (none, char,
// int, long), in the first unit of their struct and in a later one (after
// a field as wide as its unit), and check every way of reaching them:
// static and automatic initializers, stores of constants and variables,
// the values of assignments, compound assignments with constants and
// variables, increments, copies between fields, reads through pointers and
// conditions, with the fields beside them kept.  The expected values are
// worked out here as the target computes them (int 16 bits wide).  A
// program exits with 0, or with the number of the first check that failed
// (Describe names it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

class BitFieldTable {
 public:
  // pre: the size of the member before the fields (0 for none, 1, 2 or 4).
  BitFieldTable(int pre, bool isSigned) : pre_(pre), signed_(isSigned) {}

  std::string Program() {
    checks_.clear();
    std::string text = "/* Bit fields of every width after a member of " + std::to_string(pre_) + " bytes, " +
                       (signed_ ? "signed" : "unsigned") +
                       ". */\n"
                       "int three = 3, five = 5;\n\n";
    std::string calls;
    for (int width = 1; width <= 16; ++width) {
      text += Shape(width);
      calls += "  if ((r = t" + std::to_string(width) + "()) != 0) return r;\n";
    }
    text += "int main(void) {\n  int r;\n" + calls + "  return 0;\n}\n";
    return text;
  }

  // What the check an exit value names tests.
  std::string Describe(int exitValue) const {
    if (exitValue <= 0 || exitValue > static_cast<int>(checks_.size())) return "no check";
    return checks_[static_cast<std::size_t>(exitValue - 1)];
  }

 private:
  struct State {
    std::int32_t p = 0, f = 0, g = 0, full = 0, h = 0, k = 0, t = 0;
  };

  static std::int32_t Mask(int w) { return w >= 32 ? -1 : static_cast<std::int32_t>((1L << w) - 1); }
  // A value stored into a field of width w: its low bits, sign-extended
  // for a signed field.
  static std::int32_t Fit(std::int64_t v, int w, bool isSigned) {
    const std::int64_t m = (std::int64_t{1} << w) - 1;
    std::int64_t u = v & m;
    if (isSigned && ((u >> (w - 1)) & 1)) u -= m + 1;
    return static_cast<std::int32_t>(u);
  }
  // A constant as C source text for the target (int 16 bits wide).
  static std::string Lit(std::int64_t v) {
    if (v == -32768) return "(-32767 - 1)";
    if (v >= -32767 && v <= 32767) return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v);
    if (v >= 32768 && v <= 65535) return std::to_string(v) + "u";
    if (v == -2147483648LL) return "(-2147483647L - 1)";
    return v < 0 ? "(" + std::to_string(v) + "L)" : std::to_string(v) + "L";
  }

  // Whether the field's value is an unsigned int when read (an unsigned
  // field as wide as int); otherwise it is an int.
  bool UnsignedValue(int w) const { return !signed_ && w == 16; }

  // a op k as the target computes it in the field's promoted type; false
  // when that is undefined or implementation-defined (signed overflow, a
  // negative operand of a division or shift).
  bool Compute(int w, std::int64_t a, char op, std::int64_t k, std::int64_t& r) const {
    if (UnsignedValue(w)) {
      const std::uint32_t x = static_cast<std::uint32_t>(a) & 0xFFFF, y = static_cast<std::uint32_t>(k) & 0xFFFF;
      std::uint32_t z = 0;
      switch (op) {
        case '+':
          z = x + y;
          break;
        case '-':
          z = x - y;
          break;
        case '*':
          z = x * y;
          break;
        case '/':
          if (y == 0) return false;
          z = x / y;
          break;
        case '%':
          if (y == 0) return false;
          z = x % y;
          break;
        case '|':
          z = x | y;
          break;
        case '&':
          z = x & y;
          break;
        case '^':
          z = x ^ y;
          break;
        case '<':
          z = x << y;
          break;
        case '>':
          z = x >> y;
          break;
        default:
          return false;
      }
      r = z & 0xFFFF;
      return true;
    }
    switch (op) {
      case '+':
        r = a + k;
        break;
      case '-':
        r = a - k;
        break;
      case '*':
        r = a * k;
        break;
      case '/':
        if (a < 0 || k <= 0) return false;
        r = a / k;
        break;
      case '%':
        if (a < 0 || k <= 0) return false;
        r = a % k;
        break;
      case '|':
        r = a | k;
        break;
      case '&':
        r = a & k;
        break;
      case '^':
        r = a ^ k;
        break;
      case '<':
        if (a < 0) return false;
        r = a << k;
        break;
      case '>':
        if (a < 0) return false;
        r = a >> k;
        break;
      default:
        return false;
    }
    return r >= -32768 && r <= 32767;
  }

  std::string Check(const std::string& condition, const std::string& what) {
    checks_.push_back(what);
    return "  if (" + condition + ") return " + std::to_string(checks_.size()) + ";\n";
  }

  std::string Shape(int w) {
    const std::string n = std::to_string(w);
    const std::string sg = signed_ ? "signed" : "unsigned";
    const std::string name = "S" + n;
    const bool neighbours = w < 16;
    const std::string shape = sg + " :" + n + " after " + std::to_string(pre_) + " bytes";
    std::string s = "struct " + name + " {\n";
    if (pre_) s += std::string("  ") + (pre_ == 1 ? "signed char" : pre_ == 2 ? "int" : "long") + " p;\n";
    s += "  " + sg + " int f : " + n + ";\n";
    if (neighbours) s += "  unsigned int g : " + std::to_string(16 - w) + ";\n";
    s += "  unsigned int full : 16;\n";
    s += "  " + sg + " int h : " + n + ";\n";
    if (neighbours) s += "  unsigned int k : " + std::to_string(16 - w) + ";\n";
    s += "  char t;\n};\n";

    State e;
    e.p = pre_ == 1 ? -7 : pre_ == 2 ? -1234 : -123456;
    e.f = Fit(0x5A5A, w, signed_);
    e.g = neighbours ? Mask(16 - w) : 0;
    e.full = 0xA55A;
    e.h = Fit(-3, w, signed_);
    e.k = neighbours ? Mask(16 - w) : 0;
    e.t = 120;
    auto init = [&](const State& v) {
      std::string i = "{";
      if (pre_) i += Lit(v.p) + ", ";
      i += Lit(0x5A5A) + ", ";
      if (neighbours) i += Lit(v.g) + ", ";
      i += Lit(v.full) + ", " + Lit(-3) + ", ";
      if (neighbours) i += Lit(v.k) + ", ";
      return i + Lit(v.t) + "}";
    };
    s += "static struct " + name + " s" + n + " = " + init(e) + ";\n";
    // Every member of an object against the expected state.
    s += "static int same" + n + "(const struct " + name + " *q, long f, long h) {\n  return ";
    if (pre_) s += "q->p == " + Lit(e.p) + " && ";
    if (neighbours) s += "q->g == " + Lit(e.g) + " && q->k == " + Lit(e.k) + " && ";
    s += "q->full == " + Lit(e.full) + " && q->t == " + Lit(e.t) + " && q->f == f && q->h == h;\n}\n";

    s += "static int t" + n + "(void) {\n";
    s += "  struct " + name + " l = " + init(e) + ";\n";
    s += "  struct " + name + " *q = &l;\n";
    s += "  long r;\n  int x, y;\n";
    auto same = [&](const std::string& object, const std::string& what) {
      return Check("!same" + n + "(" + object + ", " + Lit(e.f) + ", " + Lit(e.h) + ")",
                   shape + ": " + what + ", the members beside it");
    };
    s += same("&s" + n, "static initializer");
    s += same("&l", "automatic initializer");

    const std::vector<std::int64_t> values = {0, 1, -1, 2, 5, 0x55, 0x2AAA, 0x5555, 0x7FFF, -0x8000, 0xFFFF, -100};
    for (const char* field : {"f", "h"}) {
      const std::string x = field;
      std::int32_t& cur = x == "f" ? e.f : e.h;
      const std::string at = shape + ", field " + x + " in its " + (x == "f" ? "first" : "later") + " unit: ";
      auto read = [&](const std::string& object, const std::string& what) {
        return Check(object + x + " != " + Lit(cur), at + what);
      };
      // Stores of constants, through the object and through a pointer.
      for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string object = i % 2 ? "q->" : "l.";
        s += "  " + object + x + " = " + Lit(values[i]) + ";\n";
        cur = Fit(values[i], w, signed_);
        s += read(i % 2 ? "l." : "q->", "store of " + Lit(values[i]));
      }
      s += same("&l", "stores of constants into " + x);
      // The value of an assignment is the field's new value.
      for (std::int64_t v : {std::int64_t{7}, std::int64_t{-2}, std::int64_t{0x1234}}) {
        s += "  r = (l." + x + " = " + Lit(v) + ");\n";
        cur = Fit(v, w, signed_);
        s += Check("r != " + Lit(cur), at + "value of assigning " + Lit(v));
      }
      // A store into a static object.
      s += "  s" + n + "." + x + " = " + Lit(9) + ";\n";
      s += Check("s" + n + "." + x + " != " + Lit(Fit(9, w, signed_)), at + "store into the static object");
      s += "  s" + n + "." + x + " = " + Lit(x == "f" ? 0x5A5A : -3) + ";\n";
      // Compound assignments with constants, and with variables.
      struct Step {
        const char* op;
        char code;
        std::int64_t k;
        const char* operand;
      };
      const Step steps[] = {{"+=", '+', 3, nullptr},  {"-=", '-', 5, nullptr},     {"|=", '|', 6, nullptr},
                            {"*=", '*', 3, nullptr},  {"&=", '&', 0x5A, nullptr},  {"^=", '^', 0x33, nullptr},
                            {"<<=", '<', 1, nullptr}, {"/=", '/', 2, nullptr},     {">>=", '>', 1, nullptr},
                            {"%=", '%', 5, nullptr},  {"+=", '+', 3, "three"},     {"-=", '-', 5, "five"},
                            {"*=", '*', 3, "three"},  {"|=", '|', 0x7FF, nullptr}, {"-=", '-', 1, nullptr}};
      s += "  l." + x + " = " + Lit(2) + ";\n";
      cur = Fit(2, w, signed_);
      for (const Step& step : steps) {
        std::int64_t result = 0;
        if (!Compute(w, cur, step.code, step.k, result)) {
          // Undefined here: the field starts again from a small value.
          s += "  l." + x + " = " + Lit(1) + ";\n";
          cur = Fit(1, w, signed_);
          if (!Compute(w, cur, step.code, step.k, result)) continue;
        }
        const std::string operand = step.operand ? step.operand : Lit(step.k);
        s += "  r = (q->" + x + " " + step.op + " " + operand + ");\n";
        cur = Fit(result, w, signed_);
        const std::string what = std::string(step.op) + " " + operand;
        s += read("l.", what);
        s += Check("r != " + Lit(cur), at + "value of " + what);
      }
      s += same("&l", "compound assignments to " + x);
      // Increments and decrements, after and before.
      s += "  l." + x + " = " + Lit(signed_ ? -1 : 0) + ";\n";
      cur = Fit(signed_ ? -1 : 0, w, signed_);
      for (const char* inc : {"++", "--", "--", "++", "++"}) {
        for (bool after : {true, false}) {
          const bool up = inc[0] == '+';
          std::int64_t next = 0;
          if (!Compute(w, cur, up ? '+' : '-', 1, next)) continue;
          const std::int32_t old = cur;
          cur = Fit(next, w, signed_);
          s += std::string("  r = ") + (after ? "l." + x + inc : inc + std::string("l.") + x) + ";\n";
          const std::string what = after ? x + inc : inc + x;
          s += read("l.", what);
          s += Check("r != " + Lit(after ? old : cur), at + "value of " + what);
        }
      }
      s += same("&l", "increments of " + x);
      // A variable stored: the variable keeps its value, and the
      // assignment's value is the field's.
      for (std::int64_t v : {std::int64_t{2}, std::int64_t{-7}, std::int64_t{0x1FF}}) {
        s += "  x = " + Lit(v) + ";\n  l." + x + " = x;\n";
        cur = Fit(v, w, signed_);
        s += read("l.", "store of a variable holding " + Lit(v));
        s += Check("x != " + Lit(v), at + "the variable stored keeps " + Lit(v));
        s += "  r = (y = x) + (l." + x + " = x);\n";
        s += Check("y != " + Lit(v) + " || r != " + Lit(v + cur), at + "values of y = x and of the field = x");
      }
      s += same("&l", "stores of variables into " + x);
      // Conditions.
      s += Check("!l." + x + " != " + (cur == 0 ? "1" : "0"), at + "!field");
      s += Check("(l." + x + " > 0) != " + (cur > 0 ? "1" : "0"), at + "field > 0");
      // An unsigned field as wide as int is an unsigned int, any other an
      // int.
      s += Check("(l." + x + " - 1000 < 0) != " + (!UnsignedValue(w) && cur < 1000 ? "1" : "0"),
                 at + "the type of field - 1000");
      s += Check(std::string("(l.") + x + " ? 1 : 0) != " + (cur != 0 ? "1" : "0"), at + "field ? :");
    }
    // Copies between the two fields, and from the static object.
    s += "  l.h = l.f;\n";
    e.h = e.f;
    s += same("&l", "copy of f into h");
    s += "  l.f = " + Lit(-1) + ";\n  l.h = l.f;\n  l.f = " + Lit(6) + ";\n";
    e.h = Fit(-1, w, signed_);
    e.f = Fit(6, w, signed_);
    s += same("&l", "copy of all ones into h");
    s += "  l.f = s" + n + ".h;\n  l.h = s" + n + ".f;\n";
    e.f = Fit(-3, w, signed_);
    e.h = Fit(0x5A5A, w, signed_);
    s += same("&l", "copies from the static object");
    s += "  return 0;\n}\n\n";
    return s;
  }

  int pre_;
  bool signed_;
  std::vector<std::string> checks_;
};

}  // namespace e2e
