// The expression language: a longest-match scanner and a parser that
// emits each production's instructions into the context's instruction
// list (postfix order).  All scanner and parser state lives in one object
// per compile, so compiles on several threads do not meet.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "evalcore.h"
#include "symstore/evalview.h"

namespace symstore {
namespace {

enum Token : int {
  kEnd = 0,
  kSigned = 257,
  kUnsigned,
  kVoid,
  kChar,
  kShort,
  kInt,
  kLong,
  kLong24,
  kLong32,
  kFloat,
  kDouble,
  kEnum,
  kStruct,
  kUnion,
  kLL,
  kLR,
  kSL,
  kSR,
  kCR,
  kSC,
  kCRCR,
  kCM,
  kStrRef,
  kDot,
  kNot,
  kCmpl,
  kSizeof,
  kFmtMem,
  kFmtRdx,
  kAmk,
  kMul,
  kDiv,
  kMod,
  kPlus,
  kMinus,
  kLsh,
  kRsh,
  kLt,
  kGt,
  kLe,
  kGe,
  kEqEq,
  kNotEq,
  kAnd,
  kXor,
  kOr,
  kAndAnd,
  kOrOr,
  kAs,
  kUBin,
  kLBin,
  kUOct,
  kLOct,
  kUDec,
  kLDec,
  kUHex,
  kLHex,
  kCCon,
  kSCon,
  kDFloat,
  kFFloat,
  kLDFloat,
  kIdent,
  kTypeName,
  kRegName,
  kFCon,
  kRVar,
  kEos,
  kScpId,
  kSrcNam,
};

struct Lexeme {
  int token = kEnd;
  std::uint32_t number = 0;
  double* floating = nullptr;
  const char* text = nullptr;
};

constexpr int kMaxNameLength = 2048;
// Nesting deeper than this is refused as a parser stack overflow.
constexpr int kMaxNesting = 1000;

struct Keyword {
  const char* text;
  int token;
};

const Keyword kKeywords[] = {
    {"sizeof", kSizeof}, {"fmtmem", kFmtMem},     {"fmtrdx", kFmtRdx}, {"enum", kEnum},   {"struct", kStruct},
    {"union", kUnion},   {"void", kVoid},         {"char", kChar},     {"short", kShort}, {"int", kInt},
    {"long", kLong},     {"long24", kLong24},     {"long32", kLong32}, {"float", kFloat}, {"double", kDouble},
    {"signed", kSigned}, {"unsigned", kUnsigned},
};

const Keyword kOperators[] = {
    {"::", kCRCR},  {"->", kStrRef}, {"<<", kLsh},  {">>", kRsh}, {"<=", kLe},   {">=", kGe},  {"==", kEqEq},
    {"!=", kNotEq}, {"&&", kAndAnd}, {"||", kOrOr}, {"[", kLL},   {"]", kLR},    {"(", kSL},   {")", kSR},
    {":", kCR},     {";", kSC},      {",", kCM},    {".", kDot},  {"!", kNot},   {"~", kCmpl}, {"@", kAmk},
    {"*", kMul},    {"/", kDiv},     {"%", kMod},   {"+", kPlus}, {"-", kMinus}, {"<", kLt},   {">", kGt},
    {"&", kAnd},    {"^", kXor},     {"|", kOr},    {"=", kAs},
};

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Octal(char c) { return c >= '0' && c <= '7'; }
bool Binary(char c) { return c == '0' || c == '1'; }
bool Hex(char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool NameStart(char c) { return Letter(c) || c == '_' || c == '?'; }
bool NamePart(char c) { return NameStart(c) || Digit(c); }
bool Is(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

// Length of a "U", "UL" or "LU" suffix at s (0 when none).
int UnsignedSuffix(const char* s) {
  if (Is(s[0], 'u')) return Is(s[1], 'l') ? 2 : 1;
  if (Is(s[0], 'l') && Is(s[1], 'u')) return 2;
  return 0;
}

int OptionalL(const char* s) { return Is(s[0], 'l') ? 1 : 0; }

template <class Pred>
int CountWhile(const char* s, Pred pred) {
  int n = 0;
  while (pred(s[n])) ++n;
  return n;
}

class Parser {
 public:
  explicit Parser(const char* text) : m_input(text ? text : "") {}

  int Parse() {
    if (!ParseExp()) return Fail();
    if (!Accept(kSC)) return Fail();
    if (Peek().token != kEnd) return Fail();
    EmitWord(0);
    return 1;
  }

 private:
  // ---- scanner ----

  Lexeme Scan() {
    while (*m_pos == ' ' || *m_pos == '\t') ++m_pos;
    Lexeme l;
    const char* s = m_pos;
    if (!*s) return l;
    if (*s == '"') return ScanQuoted();
    if (*s == '\'') return ScanCharacter();
    if (*s == '$') return ScanRegister();
    if (Digit(*s)) return ScanNumber();
    if (NameStart(*s)) return ScanName();
    for (const Keyword& op : kOperators) {
      const std::size_t n = std::strlen(op.text);
      if (std::strncmp(s, op.text, n) == 0) {
        m_pos += n;
        l.token = op.token;
        return l;
      }
    }
    return Unknown();
  }

  // An unmatched character comes back as its own code.
  Lexeme Unknown() {
    Lexeme l;
    l.token = static_cast<unsigned char>(*m_pos);
    ++m_pos;
    return l;
  }

  Lexeme ScanQuoted() {
    const char* s = m_pos;
    int n = 1;
    while (s[n] && s[n] != '"' && s[n] != '\n') n += (s[n] == '\\' && s[n + 1] && s[n + 1] != '\n') ? 2 : 1;
    if (s[n] != '"') return Unknown();
    ++n;
    Lexeme l;
    // A ":" right after the closing quote makes a source-file name.
    const bool file = s[n] == ':';
    CString inner(s, n);
    m_pos += n + (file ? 1 : 0);
    inner.Trim();
    if (inner.GetLength() < 2 || inner[0] != '"' || inner[inner.GetLength() - 1] != '"') return Unknown();
    inner.TrimLeft('"');
    inner.TrimRight('"');
    l.token = file ? kSrcNam : kSCon;
    l.text = PoolText(inner);
    return l;
  }

  Lexeme ScanCharacter() {
    const char* s = m_pos;
    int value = 0;
    int n = 0;
    if (s[1] == '\\') {
      static const char escapes[] = "\"'0?\\abfnrtv";
      if (!s[2] || !std::strchr(escapes, s[2]) || s[3] != '\'') return Unknown();
      switch (s[2]) {
        case 'a':
          value = 7;
          break;
        case 'b':
          value = 8;
          break;
        case 'f':
          value = 12;
          break;
        case 'n':
          value = 10;
          break;
        case 'r':
          value = 13;
          break;
        case 't':
          value = 9;
          break;
        case 'v':
          value = 11;
          break;
        case '0':
          value = 0;
          break;
        default:
          value = s[2];
          break;
      }
      n = 4;
    } else {
      if (!s[1] || s[1] == '\n' || s[2] != '\'') return Unknown();
      value = s[1];
      n = 3;
    }
    m_pos += n;
    Lexeme l;
    l.token = kCCon;
    l.number = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(value)));
    return l;
  }

  Lexeme ScanRegister() {
    const char* s = m_pos;
    if (!Letter(s[1])) return Unknown();
    int n = 2;
    while (Letter(s[n]) || Digit(s[n]) || s[n] == '_') ++n;
    if (s[n] == '$' && Digit(s[n + 1])) {
      ++n;
      while (Digit(s[n])) ++n;
    }
    if (n >= kMaxNameLength) return Unknown();
    CString name(s, n);
    m_pos += n;
    name.TrimLeft('$');
    Lexeme l;
    l.token = kRegName;
    l.text = PoolText(name);
    return l;
  }

  Lexeme ScanNumber() {
    const char* s = m_pos;
    struct Candidate {
      int length;
      int token;
      int radix;
      int digitsAt;
      int digits;
    } best{0, 0, 0, 0, 0};
    auto offer = [&best](int length, int token, int radix, int at, int digits) {
      if (length > best.length) best = Candidate{length, token, radix, at, digits};
    };
    // Digits after a prefix of at characters, with an unsigned or a long
    // suffix.
    auto prefixed = [&](int at, bool (*digit)(char), int unsignedToken, int longToken, int radix) {
      const int d = CountWhile(s + at, digit);
      if (!d) return;
      const int u = UnsignedSuffix(s + at + d);
      if (u) offer(at + d + u, unsignedToken, radix, at, d);
      offer(at + d + OptionalL(s + at + d), longToken, radix, at, d);
    };
    // Digits followed by one of the radix letters.
    auto lettered = [&](bool (*digit)(char), const char* letters, int token, int radix) {
      const int d = CountWhile(s, digit);
      if (!d) return;
      for (const char* l = letters; *l; ++l)
        if (Is(s[d], *l)) return offer(d + 1, token, radix, 0, d);
    };
    // Candidates in pattern order: an earlier one keeps a tie.
    if (s[0] == '0' && Is(s[1], 'y')) prefixed(2, Binary, kUBin, kLBin, 2);
    lettered(Binary, "b", kLBin, 2);
    if (s[0] == '0') prefixed(1, Octal, kUOct, kLOct, 8);
    lettered(Octal, "oq", kLOct, 8);
    const int dec = CountWhile(s, Digit);
    {
      const int u = UnsignedSuffix(s + dec);
      if (u) offer(dec + u, kUDec, 10, 0, dec);
      offer(dec + OptionalL(s + dec), kLDec, 10, 0, dec);
      if (Is(s[dec], 'd')) offer(dec + 1, kLDec, 10, 0, dec);
    }
    if (s[0] == '0' && Is(s[1], 'x')) prefixed(2, Hex, kUHex, kLHex, 16);
    lettered(Hex, "h", kLHex, 16);
    // Floating: digits "." digits [exponent], or digits exponent.
    int floating = 0;
    {
      int n = dec;
      bool fraction = false;
      if (s[n] == '.' && Digit(s[n + 1])) {
        n += 1 + CountWhile(s + n + 1, Digit);
        fraction = true;
      }
      int exponent = 0;
      if (Is(s[n], 'e')) {
        int k = n + 1;
        if (s[k] == '+' || s[k] == '-') ++k;
        const int d = CountWhile(s + k, Digit);
        if (d) exponent = k + d - n;
      }
      if (fraction || exponent) {
        n += exponent;
        if (Is(s[n], 'f') || Is(s[n], 'l')) ++n;
        floating = n;
      }
    }
    if (floating > best.length) return ScanFloating(floating);
    m_pos += best.length;
    Lexeme l;
    std::uint64_t value = 0;
    for (int k = 0; k < best.digits; ++k) {
      const char c = s[best.digitsAt + k];
      const int digit = Digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
      value = value * static_cast<std::uint64_t>(best.radix) + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFull) {
        SetEvalError(112, nullptr);
        l.token = static_cast<unsigned char>(s[0]);
        return l;
      }
    }
    l.token = best.token;
    l.number = static_cast<std::uint32_t>(value);
    return l;
  }

  Lexeme ScanFloating(int length) {
    const CString text(m_pos, length);
    m_pos += length;
    double value = std::strtod(text, nullptr);
    Lexeme l;
    if (text.FindOneOf("fF") >= 0) {
      value = static_cast<float>(value);
      l.token = kFFloat;
    } else {
      l.token = text.FindOneOf("lL") >= 0 ? kLDFloat : kDFloat;
    }
    l.floating = EvalAllocDouble(value);
    return l;
  }

  Lexeme ScanName() {
    const char* s = m_pos;
    int n = 0;
    while (NamePart(s[n])) ++n;
    if (n >= kMaxNameLength) return Unknown();
    CString name(s, n);
    m_pos += n;
    Lexeme l;
    for (const Keyword& k : kKeywords)
      if (name == k.text) {
        l.token = k.token;
        return l;
      }
    l.text = PoolText(name);
    l.token = ClassifyName(name);
    return l;
  }

  int ClassifyName(const CString& name) {
    EvalContext* c = CurrentEvalContext();
    const int mode = c ? c->scannerMode : -1;
    if (c) c->scannerMode = -1;
    if (mode == 1) return kTypeName;
    if (mode == 2) return kIdent;
    if (!FindTypeByName(name, nullptr, 191)) return kIdent;
    return NamesSymbol(name) ? kIdent : kTypeName;
  }

  // The one-part lookups of the scoped symbol resolution.
  static bool NamesSymbol(const CString& name) {
    EvalContext* c = CurrentEvalContext();
    const DWORD at = c ? c->currentAddress : kNoAddress;
    OMod* module = c ? c->currentModule : nullptr;
    if (FindClassInModule(name, at)) return true;
    if (FindSymbolInScope(name, at)) return true;
    if (ModuleConstant(module, name)) return true;
    return FindFunctionInScope(name, module) != nullptr;
  }

  // ---- look-ahead ----

  const Lexeme& Peek(std::size_t k = 0) {
    while (m_ahead.size() <= k) m_ahead.push_back(Scan());
    return m_ahead[k];
  }

  Lexeme Take() {
    Peek();
    Lexeme l = m_ahead.front();
    m_ahead.pop_front();
    return l;
  }

  bool Accept(int token) {
    if (Peek().token != token) return false;
    Take();
    return true;
  }

  void SetMode(int mode) {
    if (EvalContext* c = CurrentEvalContext()) c->scannerMode = mode;
  }

  int Fail() {
    if (!m_reported) {
      std::printf("[%s]syntax error.\n", m_overflow ? "parser stack overflow" : "parse error");
      std::fflush(stdout);
      m_reported = true;
    }
    return 0;
  }

  struct Depth {
    explicit Depth(Parser& p) : parser(p) { ++parser.m_depth; }
    ~Depth() { --parser.m_depth; }
    bool Deep() {
      if (parser.m_depth <= kMaxNesting) return false;
      parser.m_overflow = true;
      return true;
    }
    Parser& parser;
  };

  // ---- emission ----

  static void Op(EvalHandler h) { EmitHandler(h); }
  static void Op(EvalHandler h, EvalWord operand) {
    EmitHandler(h);
    EmitWord(operand);
  }
  static void Op(EvalHandler h, EvalWord a, EvalWord b) {
    EmitHandler(h);
    EmitWord(a);
    EmitWord(b);
  }
  static EvalWord Word(const void* p) { return reinterpret_cast<EvalWord>(p); }
  static void PushNameOf(const char* text) { Op(PushName, Word(text)); }

  // ---- grammar ----

  // exp: asgExp, then FinishValue.
  int ParseExp() {
    Depth d(*this);
    if (d.Deep()) return 0;
    if (!ParseBinary(0)) return 0;
    Op(FinishValue);
    return 1;
  }

  static int Precedence(int token) {
    switch (token) {
      case kOrOr:
        return 1;
      case kAndAnd:
        return 2;
      case kOr:
        return 3;
      case kXor:
        return 4;
      case kAnd:
        return 5;
      case kEqEq:
      case kNotEq:
        return 6;
      case kLt:
      case kGt:
      case kLe:
      case kGe:
        return 7;
      case kLsh:
      case kRsh:
        return 8;
      case kPlus:
      case kMinus:
        return 9;
      case kMul:
      case kDiv:
      case kMod:
        return 10;
      default:
        return 0;
    }
  }

  static EvalHandler BinaryHandler(int token) {
    switch (token) {
      case kMul:
        return OpMultiply;
      case kDiv:
        return OpDivide;
      case kMod:
        return OpRemainder;
      case kPlus:
        return OpAdd;
      case kMinus:
        return OpSubtract;
      case kLsh:
        return OpShiftLeft;
      case kRsh:
        return OpShiftRight;
      case kLt:
        return OpLess;
      case kGt:
        return OpGreater;
      case kLe:
        return OpLessEqual;
      case kGe:
        return OpGreaterEqual;
      case kEqEq:
        return OpEqual;
      case kNotEq:
        return OpNotEqual;
      case kAnd:
        return OpBitAnd;
      case kXor:
        return OpBitXor;
      case kOr:
        return OpBitOr;
      case kAndAnd:
        return OpLogicalAnd;
      default:
        return OpLogicalOr;
    }
  }

  // asgExp with the operators of at least the given level.
  int ParseBinary(int level) {
    if (!ParseOperand()) return 0;
    for (;;) {
      const int token = Peek().token;
      const int p = Precedence(token);
      if (p == 0 || p <= level) return 1;
      Take();
      if (!ParseBinaryAbove(p)) return 0;
      Op(BinaryHandler(token));
    }
  }

  int ParseBinaryAbove(int level) {
    Depth d(*this);
    if (d.Deep()) return 0;
    return ParseBinary(level);
  }

  // An operand of the binary operators: a source-line address or cstExp.
  int ParseOperand() {
    const Lexeme& first = Peek();
    if ((first.token == kSrcNam || first.token == kCR) && Peek(1).token == kLDec) {
      const Lexeme file = Take();
      const Lexeme line = Take();
      if (file.token == kSrcNam)
        Op(PushString, Word(file.text));
      else
        Op(PushNone);
      Op(PushInteger, 20, line.number);
      Op(MakeLineAddress);
      return 1;
    }
    return ParseCast();
  }

  // A type specifier starts here (the first token only, or an identifier,
  // ":" and a type name that does not continue with "::").
  bool StartsTypeSpecifier(bool allowScoped) {
    switch (Peek().token) {
      case kSigned:
      case kUnsigned:
      case kVoid:
      case kChar:
      case kShort:
      case kInt:
      case kLong:
      case kLong24:
      case kLong32:
      case kFloat:
      case kDouble:
      case kEnum:
      case kStruct:
      case kUnion:
        return true;
      case kTypeName:
        return Peek(1).token != kCRCR;
      case kIdent:
        return allowScoped && Peek(1).token == kCR && Peek(2).token == kTypeName && Peek(3).token != kCRCR;
      default:
        return false;
    }
  }

  int ParseCast() {
    Depth d(*this);
    if (d.Deep()) return 0;
    if (Peek().token == kSL && StartsTypeAfterParen()) {
      Take();
      if (!ParseTypeName() || !Accept(kSR)) return 0;
      if (!ParseCast()) return 0;
      Op(OpCast);
      return 1;
    }
    return ParseUnary();
  }

  bool StartsTypeAfterParen() {
    Peek(1);
    // Look at the token after "(" without disturbing what follows it.
    const Lexeme open = Take();
    const bool type = StartsTypeSpecifier(true);
    m_ahead.push_front(open);
    return type;
  }

  int ParseUnary() {
    const int token = Peek().token;
    switch (token) {
      case kSizeof: {
        Take();
        if (Peek().token == kSL && StartsTypeAfterParen()) {
          Take();
          if (!ParseTypeName() || !Accept(kSR)) return 0;
        } else if (!ParseUnaryNested()) {
          return 0;
        }
        Op(OpSizeOf);
        return 1;
      }
      case kFmtMem:
      case kFmtRdx: {
        Take();
        if (!Accept(kSL) || !ParseExp() || !Accept(kCM) || !ParseExp() || !Accept(kSR)) return 0;
        Op(token == kFmtMem ? OpFormatMemory : OpFormatRadix);
        return 1;
      }
      case kAnd:
      case kMul:
      case kPlus:
      case kMinus:
      case kCmpl:
      case kNot: {
        Take();
        if (!ParseCast()) return 0;
        Op(token == kAnd     ? OpAddressOf
           : token == kMul   ? OpDereference
           : token == kPlus  ? OpUnaryPlus
           : token == kMinus ? OpNegate
           : token == kCmpl  ? OpComplement
                             : OpLogicalNot);
        return 1;
      }
      case kAmk: {
        Take();
        if (!ParseCast()) return 0;
        int index = 7;
        if (Accept(kAmk)) {
          if (Peek().token != kLDec) return 0;
          const std::uint32_t size = Take().number;
          if (size == 1)
            index = 3;
          else if (size == 2)
            index = 22;
          else if (size == 4)
            index = 7;
          else
            SetEvalError(112, nullptr);
        }
        Op(PushType, static_cast<EvalWord>(index));
        Op(OpReadAt);
        return 1;
      }
      default:
        return ParsePostfix();
    }
  }

  int ParseUnaryNested() {
    Depth d(*this);
    if (d.Deep()) return 0;
    return ParseUnary();
  }

  int ParsePostfix() {
    if (!ParsePrimary()) return 0;
    for (;;) {
      const int token = Peek().token;
      if (token == kLL) {
        Take();
        if (!ParseExp() || !Accept(kLR)) return 0;
        Op(OpSubscript);
      } else if (token == kDot || token == kStrRef) {
        // The member name after "." or "->" is always an identifier.
        SetMode(2);
        Take();
        CString member;
        if (!ParseIdentEx(member)) return 0;
        PushNameOf(PoolText(member));
        Op(token == kDot ? OpMember : OpPointerMember);
      } else {
        return 1;
      }
    }
  }

  int ParsePrimary() {
    const Lexeme& l = Peek();
    switch (l.token) {
      case kUBin:
      case kUOct:
      case kUDec:
      case kUHex:
        Op(PushInteger, 7, Take().number);
        return 1;
      case kLBin:
      case kLOct:
      case kLDec:
      case kLHex:
        Op(PushInteger, 20, Take().number);
        return 1;
      case kDFloat:
        Op(PushFloating, 11, Word(Take().floating));
        return 1;
      case kFFloat:
        Op(PushFloating, 10, Word(Take().floating));
        return 1;
      case kLDFloat:
        Op(PushFloating, 12, Word(Take().floating));
        return 1;
      case kCCon:
        Op(PushInteger, 7, Take().number);
        return 1;
      case kSCon:
        Op(PushString, Word(Take().text));
        return 1;
      case kRegName:
        Op(PushRegisterName, Word(Take().text));
        return 1;
      case kSL:
        Take();
        if (!ParseExp() || !Accept(kSR)) return 0;
        return 1;
      case kCRCR: {
        Take();
        if (Peek().token != kIdent) return 0;
        PushNameOf(Take().text);
        Op(ResolveGlobalName);
        return 1;
      }
      default:
        return ParseScopedName();
    }
  }

  // ident_ex: optional "Type::" parts, then an identifier.
  int ParseIdentEx(CString& text) {
    text.Empty();
    while (Peek().token == kTypeName && Peek(1).token == kCRCR) {
      text += Take().text;
      text += "::";
      Take();
    }
    if (Peek().token != kIdent) return 0;
    text += Take().text;
    return 1;
  }

  int ParseScopedName() {
    const Lexeme& l = Peek();
    const char* parts[3] = {nullptr, nullptr, nullptr};
    bool file = false;
    if (l.token == kDot) {
      Take();
      if (Peek().token != kIdent) return 0;
      Op(PushDotName, Word(Take().text));
      Op(PushNone);
      Op(PushNone);
      Op(ResolveScopedSymbol);
      return 1;
    }
    int count = 0;
    CString name;
    if (l.token == kSrcNam) {
      file = true;
      parts[count++] = Take().text;
      if (!ParseIdentEx(name)) return 0;
      parts[count++] = PoolText(name);
      if (Accept(kCR)) {
        if (!ParseIdentEx(name)) return 0;
        parts[count++] = PoolText(name);
      }
    } else {
      if (!ParseIdentEx(name)) return 0;
      parts[count++] = PoolText(name);
      for (int more = 0; more < 2 && Peek().token == kCR && Peek(1).token != kLDec; ++more) {
        Take();
        if (!ParseIdentEx(name)) return 0;
        parts[count++] = PoolText(name);
      }
    }
    for (int k = 0; k < 3; ++k) {
      if (!parts[k])
        Op(PushNone);
      else if (k == 0 && file)
        Op(PushString, Word(parts[k]));
      else
        PushNameOf(parts[k]);
    }
    Op(ResolveScopedSymbol);
    return 1;
  }

  // typNam: specifiers, then optional "*"s.
  int ParseTypeName() {
    int value = 0;
    if (!ParseSpecifiers(value)) return 0;
    if (value == 0)
      Op(ResolveTypeName);
    else
      Op(PushType, static_cast<EvalWord>(value));
    int stars = 0;
    while (Accept(kMul)) ++stars;
    if (stars) {
      Op(PushInteger, 16, static_cast<EvalWord>(stars));
      Op(MakePointerType);
    }
    return 1;
  }

  static int Combine(int first, int rest) {
    switch (first) {
      case 20:
        if (rest == 16) return 20;
        if (rest == 11) return 12;
        break;
      case 23:
        if (rest == 16) return 23;
        break;
      case 75:
        if (rest == 16 || rest == 19 || rest == 20 || rest == 23 || rest == 66 || rest == 67) return rest;
        break;
      case 76:
        switch (rest) {
          case 16:
            return 18;
          case 19:
            return 3;
          case 20:
            return 7;
          case 23:
            return 22;
          case 66:
            return 70;
          case 67:
            return 71;
          default:
            break;
        }
        break;
      default:
        break;
    }
    SetEvalError(112, nullptr);
    return first;
  }

  // dcnSpcs: one specifier and, when another follows, the rest combined.
  int ParseSpecifiers(int& value) {
    Depth d(*this);
    if (d.Deep()) return 0;
    int first = 0;
    if (!ParseSpecifier(first)) return 0;
    if (StartsTypeSpecifier(true)) {
      int rest = 0;
      if (!ParseSpecifiers(rest)) return 0;
      value = Combine(first, rest);
      return 1;
    }
    value = first;
    return 1;
  }

  int ParseSpecifier(int& value) {
    value = 0;
    switch (Peek().token) {
      case kVoid:
        Take();
        value = 1;
        return 1;
      case kChar:
        Take();
        value = 19;
        return 1;
      case kShort:
        Take();
        value = 23;
        return 1;
      case kInt:
        Take();
        value = 16;
        return 1;
      case kLong:
        Take();
        value = 20;
        return 1;
      case kLong24:
        Take();
        value = 66;
        return 1;
      case kLong32:
        Take();
        value = 67;
        return 1;
      case kFloat:
        Take();
        value = 10;
        return 1;
      case kDouble:
        Take();
        value = 11;
        return 1;
      case kSigned:
        Take();
        value = 75;
        return 1;
      case kUnsigned:
        Take();
        value = 76;
        return 1;
      case kStruct:
      case kUnion:
      case kEnum: {
        const bool isEnum = Take().token == kEnum;
        Op(PushInteger, 16, isEnum ? 78 : 104);
        Op(PushNone);
        // The tag after the keyword is read as a type name.
        SetMode(1);
        if (Peek().token != kTypeName) return 0;
        PushNameOf(Take().text);
        return 1;
      }
      case kTypeName:
        Op(PushInteger, 16, 84);
        Op(PushNone);
        PushNameOf(Take().text);
        return 1;
      case kIdent: {
        const char* module = Take().text;
        if (!Accept(kCR) || Peek().token != kTypeName) return 0;
        const char* name = Take().text;
        // The mode is set once the name has been read, so it applies to
        // the identifier after it.
        SetMode(1);
        Op(PushInteger, 16, 84);
        PushNameOf(module);
        PushNameOf(name);
        return 1;
      }
      default:
        return 0;
    }
  }

  const char* m_input;
  const char* m_pos = m_input;
  std::deque<Lexeme> m_ahead;
  int m_depth = 0;
  bool m_overflow = false;
  bool m_reported = false;
};

}  // namespace

int ParseExpression(const char* text) {
  Parser parser(text);
  return parser.Parse();
}

}  // namespace symstore
