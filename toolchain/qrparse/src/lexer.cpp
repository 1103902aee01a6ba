#include "lexer.h"

#include <cmath>
#include <limits>
#include <cstdlib>

#include "arena.h"
#include "charclass.h"
#include "front.h"
#include "macros.h"
#include "preproc.h"
#include "sections.h"
#include "source.h"
#include "tree.h"
#include "toolchain/names.h"

namespace qrparse {

namespace {

int TokenOfPunctuator(int c) {
  switch (c) {
    case '[':
      return LBRACK;
    case ']':
      return RBRACK;
    case '{':
      return LBRACE;
    case '}':
      return RBRACE;
    case '(':
      return LPAREN;
    case ')':
      return RPAREN;
    case ';':
      return SEMI;
    case ',':
      return COMMA;
    case '?':
      return QUEST;
    default:
      return COLON;
  }
}

int AssignIndex(int c) {
  switch (c) {
    case '+':
      return 5;
    case '-':
      return 6;
    case '*':
      return 7;
    case '/':
      return 8;
    case '%':
      return 9;
    case '&':
      return 12;
    case '|':
      return 13;
    default:
      return 14;  // ^
  }
}

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool Printable(int c) { return c >= 0x20 && c <= 0x7E; }

std::uint16_t LeafKindOf(int typeIndex) {
  switch (typeIndex) {
    case kChar:
      return kLeafSChar;
    case kUChar:
      return kLeafUCharConst;
    case kShort:
      return kLeafShortConst;
    case kUShort:
      return kLeafUShortConst;
    case kInt:
      return kLeafIntConst;
    case kUInt:
      return kLeafUIntConst;
    case kLong:
      return kLeafLongConst;
    case kFloat:
      return kLeafFloatConst;
    case kDouble:
      return kLeafDoubleConst;
    case kLongDouble:
      return kLeafLongDoubleConst;
    default:
      return kLeafULongConst;
  }
}

}  // namespace

// --- characters of the line -------------------------------------------------

int Lexer::NextLexChar() {
  std::string& b = *buffer_;
  if (buffer_ == &line_ && pos_ >= b.size() && !b.empty() && b.back() == '\n') {
    b.clear();
    pos_ = 0;
  }
  if (pos_ < b.size()) return static_cast<unsigned char>(b[pos_++]);
  if (buffer_ != &line_) return -1;  // the directive buffer ends the expression
  Source& src = f_.source;
  for (;;) {
    int c = src.GetChar();
    if (c >= 0 && !IsWhite(c) && !f_.pp.active()) {
      // A skipped region: the line goes unread.
      bool processing = src.commentProcessing();
      src.setCommentProcessing(false);
      do c = src.GetChar();
      while (c >= 0 && c != '\n');
      src.setCommentProcessing(processing);
    }
    if (c < 0) {
      if (f_.pp.depth() > 0 && !eofReported_) f_.reporter.report(327, "#if/#ifdef/#ifndef");
      eofReported_ = true;
      return -1;
    }
    if (b.size() + 1 >= kLineBuffer) f_.reporter.report(150);
    if (IsIdentStart(c) && expansion_) {
      src.ungetChar(c);
      std::size_t at = b.size();
      src.ReadWord(b, kLineBuffer - at);
      int after = src.lookahead();
      f_.macros.ExpandMacros(b, at, kLineBuffer, true);
      if (ClassOf(after) & kOperatorChar) src.ungetChar(' ');
      if (b.size() == at) continue;  // the expansion left nothing
      pos_ = at + 1;
      return static_cast<unsigned char>(b[at]);
    }
    b.push_back(static_cast<char>(c));
    pos_ = b.size();
    return c;
  }
}

void Lexer::stepBack() {
  if (pos_ > 0) --pos_;
}

void Lexer::readDirectiveExpression(std::string& buffer, const std::function<void()>& fn) {
  std::string* savedBuffer = buffer_;
  std::size_t savedPos = pos_;
  bool savedExpansion = expansion_;
  int savedLast = last_;
  TokenValue savedValue = value_;
  buffer_ = &buffer;
  pos_ = 0;
  struct Restore {
    Lexer& l;
    std::string* b;
    std::size_t p;
    bool e;
    int last;
    TokenValue v;
    ~Restore() {
      l.buffer_ = b;
      l.pos_ = p;
      l.expansion_ = e;
      l.last_ = last;
      l.value_ = v;
    }
  } restore{*this, savedBuffer, savedPos, savedExpansion, savedLast, savedValue};
  fn();
}

// --- tokens -------------------------------------------------------------------

int Lexer::NextToken() {
  value_ = TokenValue{};
  if (pendingDirective) {
    value_.number = static_cast<std::uint32_t>(pendingDirective);
    pendingDirective = 0;
    return last_ = PPIF;
  }
  for (;;) {
    expansion_ = true;
    int c;
    do c = NextLexChar();
    while (c >= 0 && IsWhite(c));
    if (c < 0) return last_ = END_OF_INPUT;
    std::uint8_t cls = ClassOf(c);
    if (cls & kIdentChar) return last_ = lexName(c);
    if (cls & kCompound) {
      int next = NextLexChar();
      if (next == '=') {
        value_.number = static_cast<std::uint32_t>(AssignIndex(c));
        return last_ = ASSIGNOP;
      }
      if (next >= 0) stepBack();
    }
    if (cls & kOperatorChar) return last_ = getOprCode(c);
    if (cls & kPunctuator) return last_ = TokenOfPunctuator(c);
    if (cls & kDecimal) {
      LexNumber(c);
      return last_ = CONSTANT;
    }
    if (c == '"') {
      LexString();
      return last_ = STRING;
    }
    if (c == '\'') {
      LexCharConst();
      return last_ = CONSTANT;
    }
    if (c == '\\')
      f_.reporter.report(203);
    else
      f_.reporter.report(201, static_cast<unsigned>(c), unsigned{f_.source.charCount()});
  }
}

int Lexer::getOprCode(int c) {
  auto follows = [&](int want) {
    int next = NextLexChar();
    if (next == want) return true;
    if (next >= 0) stepBack();
    return false;
  };
  switch (c) {
    case '!':
      return follows('=') ? NE : NOT;
    case '%':
      return PERCENT;
    case '&':
      return follows('&') ? ANDAND : AMP;
    case '*':
      return STAR;
    case '+':
      return follows('+') ? INC : PLUS;
    case '-':
      if (follows('-')) return DEC;
      return follows('>') ? ARROW : MINUS;
    case '.': {
      int next = NextLexChar();
      if (next == '.') {
        if (follows('.')) return ELLIPSIS;
        f_.reporter.report(215, "..");
        return DOT;
      }
      if (IsDigitChar(next)) {
        stepBack();
        LexNumber('.');
        return CONSTANT;
      }
      if (next >= 0) stepBack();
      return DOT;
    }
    case '/':
      return SLASH;
    case '<':
      if (follows('<')) {
        if (follows('=')) {
          value_.number = 10;
          return ASSIGNOP;
        }
        return SHL;
      }
      return follows('=') ? LE : LT;
    case '=':
      return follows('=') ? EQ : ASSIGN;
    case '>':
      if (follows('>')) {
        if (follows('=')) {
          value_.number = 11;
          return ASSIGNOP;
        }
        return SHR;
      }
      return follows('=') ? GE : GT;
    case '^':
      return CARET;
    case '|':
      return follows('|') ? OROR : BAR;
    case '~':
      return TILDE;
    default:
      f_.reporter.report(701, "getOprCode");
      return 0;
  }
}

int Lexer::lexName(int c) {
  expansion_ = false;
  token_.assign(1, static_cast<char>(c));
  bool tooLong = false;
  int next;
  while (IsIdentOrDigit(next = NextLexChar())) {
    if (token_.size() < kTokenBuffer)
      token_.push_back(static_cast<char>(next));
    else
      tooLong = true;
  }
  if (next >= 0) stepBack();
  if (tooLong) f_.reporter.report(324);
  // L"..." and L'...' are the literals without the L.
  if (token_ == "L" && (next == '"' || next == '\'')) {
    NextLexChar();
    if (next == '"') {
      LexString();
      return STRING;
    }
    LexCharConst();
    return CONSTANT;
  }
  std::uint16_t hash = HashName(token_);
  auto lower = [](char ch) { return ch >= 'a' && ch <= 'z'; };
  if (token_.size() >= 2 && lower(token_[0]) && lower(token_[1])) {
    if (const Keyword* k = lookup(plain_, token_, hash)) {
      value_.number = k->value;
      return k->token;
    }
  }
  if (!f_.settings.strictAnsi && token_.size() > 2 && token_[0] == '_' && token_[1] == '_') {
    if (const Keyword* k = lookup(extended_, token_.substr(2), hash)) {
      checkExtended(*k);
      if (k->token == MEMSIZE && (k->value == 13 || k->value == 14)) picKeyword = k->name;
      value_.number = k->value;
      return k->token;
    }
  }
  NameRecord* record = f_.arenas.make<NameRecord>(7);
  record->hash = hash;
  record->name = f_.arenas.saveString(7, token_);
  if (typedefLookup) {
    if (Symbol* s = typedefLookup(*record)) {
      value_.symbol = s;
      return TYPENAME;
    }
  }
  value_.name = record;
  return IDENTIFIER;
}

// --- constants ------------------------------------------------------------------

int Lexer::TypeIntConstant(bool decimal, bool u, bool l, double value) const {
  if (!l) {
    if (f_.settings.smallAsChar && value < 256) return (value < 128 && !u) ? kChar : kUChar;
    if (!u && value < 32768) return kInt;
    if ((u || !decimal) && value < 65536) return kUInt;
  }
  if (u) return kULong;
  return value < 2147483648.0 ? kLong : kULong;
}

Leaf* Lexer::makeIntLeaf(int typeIndex, std::uint32_t value) {
  Leaf* leaf = f_.arenas.make<Leaf>(7);
  leaf->type = BasicType(typeIndex);
  leaf->kind = LeafKindOf(typeIndex);
  leaf->typeCode = leaf->type->code;
  leaf->value = static_cast<std::int32_t>(value);
  value_.leaf = leaf;
  return leaf;
}

Leaf* Lexer::makeFloatLeaf(int typeIndex, double value) {
  Leaf* leaf = f_.arenas.make<Leaf>(7);
  leaf->type = BasicType(typeIndex);
  leaf->kind = LeafKindOf(typeIndex);
  leaf->typeCode = leaf->type->code;
  leaf->fvalue = value;
  value_.leaf = leaf;
  return leaf;
}

void Lexer::LexNumber(int first) {
  expansion_ = false;
  int c;
  auto suffixes = [&](bool& u, bool& l) {
    for (;;) {
      c = NextLexChar();
      if ((c == 'u' || c == 'U') && !u) {
        u = true;
      } else if ((c == 'l' || c == 'L') && !l) {
        l = true;
      } else {
        if (c >= 0) stepBack();
        return;
      }
    }
  };
  auto finishInt = [&](bool decimal, double value) {
    bool u = false, l = false;
    suffixes(u, l);
    if (value > 4294967295.0) {
      f_.reporter.report(342);
      value = 0;
    }
    makeIntLeaf(TypeIntConstant(decimal, u, l, value), static_cast<std::uint32_t>(value));
  };

  std::string text(1, static_cast<char>(first));
  if (first == '0') {
    c = NextLexChar();
    if (c == 'x' || c == 'X') {
      double value = 0;
      int digits = 0;
      while ((c = NextLexChar()) >= 0 && (ClassOf(c) & kHexDigit)) {
        value = value * 16 + HexValue(c);
        ++digits;
      }
      if (c >= 0) stepBack();
      if (digits == 0) {
        f_.reporter.report(204);
        value = 0;
      }
      finishInt(false, value);
      return;
    }
    if (c >= 0) stepBack();
  }
  bool floating = first == '.';
  if (!floating) {
    while (IsDigitChar(c = NextLexChar())) text.push_back(static_cast<char>(c));
    if (c == '.' || c == 'e' || c == 'E') {
      floating = true;
    } else if (c >= 0) {
      stepBack();
    }
    if (!floating) {
      if (text.size() > 1 && text[0] == '0') {
        std::size_t bad = text.find_first_of("89");
        double value = 0;
        for (std::size_t i = 1; i < (bad == std::string::npos ? text.size() : bad); ++i)
          value = value * 8 + (text[i] - '0');
        if (bad != std::string::npos) {
          // The constant ends before the digit, which is skipped.
          for (std::size_t i = bad + 1; i < text.size(); ++i) stepBack();
          makeIntLeaf(TypeIntConstant(false, false, false, value), static_cast<std::uint32_t>(value));
          f_.reporter.report(202, text[bad], 8);
          return;
        }
        finishInt(false, value);
        return;
      }
      double value = 0;
      for (char d : text) value = value * 10 + (d - '0');
      finishInt(true, value);
      return;
    }
  } else {
    c = '.';
  }
  // A floating constant; c is the ".", "e" or "E" that made it one.
  if (c == '.') {
    if (first != '.') text.push_back('.');
    while (IsDigitChar(c = NextLexChar())) text.push_back(static_cast<char>(c));
  }
  if (c == 'e' || c == 'E') {
    text.push_back(static_cast<char>(c));
    c = NextLexChar();
    if (c == '+' || c == '-') {
      text.push_back(static_cast<char>(c));
      c = NextLexChar();
    }
    if (!IsDigitChar(c)) f_.reporter.report(207, c);
    while (IsDigitChar(c)) {
      text.push_back(static_cast<char>(c));
      c = NextLexChar();
    }
  }
  int type = kDouble;
  if (c == 'f' || c == 'F')
    type = kFloat;
  else if (c == 'l' || c == 'L')
    type = kLongDouble;
  else if (c >= 0)
    stepBack();
  double value = std::strtod(text.c_str(), nullptr);
  // A constant must round to zero or to a finite normal value of its type;
  // the type's own limits stand in for one that does not.
  if (type == kFloat) {
    float rounded = std::strtof(text.c_str(), nullptr);
    if (std::isinf(rounded)) {
      f_.reporter.report(342);
      value = std::numeric_limits<float>::max();
    } else if (rounded != 0 && rounded < std::numeric_limits<float>::min()) {
      f_.reporter.report(342);
      value = std::numeric_limits<float>::min();
    }
  } else if (type == kDouble) {
    if (std::isinf(value)) {
      f_.reporter.report(342);
      value = std::numeric_limits<double>::max();
    } else if (value != 0 && value < std::numeric_limits<double>::min()) {
      f_.reporter.report(342);
      value = std::numeric_limits<double>::min();
    }
  } else if (std::isinf(value)) {
    f_.reporter.report(342);
  }
  makeFloatLeaf(type, value);
}

int Lexer::LexEscape(std::string* out, std::uint32_t& value) {
  int c = NextLexChar();
  int bytes = 1;
  value = 0;
  if (c >= '0' && c <= '7') {
    value = static_cast<std::uint32_t>(c - '0');
    for (int i = 0; i < 2; ++i) {
      c = NextLexChar();
      if (c < '0' || c > '7') {
        if (c >= 0) stepBack();
        break;
      }
      value = value * 8 + static_cast<std::uint32_t>(c - '0');
    }
    bytes = value > 255 ? 2 : 1;
  } else if (c == 'x' || c == 'X') {
    int significant = 0;
    bool any = false;
    while ((c = NextLexChar()) >= 0 && (ClassOf(c) & kHexDigit)) {
      any = true;
      int d = HexValue(c);
      if (significant || d) ++significant;
      value = value * 16 + static_cast<std::uint32_t>(d);
    }
    if (c >= 0) stepBack();
    if (!any) f_.reporter.report(204);
    if (significant > 8) {
      f_.reporter.report(511, value);
      significant = 8;
    }
    bytes = significant < 2 ? 1 : (significant + 1) / 2;
  } else if (const int code = tc::control_escape(c); code >= 0) {
    value = static_cast<std::uint32_t>(code);
  } else {
    switch (c) {
      case '"':
      case '\'':
      case '?':
      case '\\':
        value = static_cast<std::uint32_t>(c);
        break;
      default:
        if (c < 0 || c == '\n') {
          if (c >= 0) stepBack();
          return 0;
        }
        f_.reporter.report(621, c);
        value = static_cast<std::uint32_t>(c);
    }
  }
  if (out) {
    for (int i = bytes - 1; i >= 0; --i) {
      if (!out->empty()) out->push_back(',');
      *out += std::to_string((value >> (8 * i)) & 0xFF);
    }
  }
  return bytes;
}

void Lexer::LexCharConst() {
  expansion_ = false;
  Source& src = f_.source;
  bool processing = src.commentProcessing();
  src.setCommentProcessing(false);
  std::uint32_t value = 0;
  int count = 0;
  auto add = [&](std::uint32_t byte) {
    value = (value << 8) | (byte & 0xFF);
    ++count;
  };
  for (;;) {
    int c = NextLexChar();
    if (c == '\'') break;
    if (c < 0 || c == '\n') {
      f_.reporter.report(205);
      if (c >= 0) stepBack();
      break;
    }
    if (c == '\\') {
      std::uint32_t v = 0;
      int bytes = LexEscape(nullptr, v);
      for (int i = bytes - 1; i >= 0; --i) add(v >> (8 * i));
      continue;
    }
    add(static_cast<std::uint32_t>(c));
    if (f_.settings.dbcs && IsLeadByte(c)) {
      int second = NextLexChar();
      if (second >= 0 && second != '\n' && second != '\'')
        add(static_cast<std::uint32_t>(second));
      else if (second >= 0)
        stepBack();
    }
  }
  src.setCommentProcessing(processing);
  if (count == 0) {
    f_.reporter.report(200);
    makeIntLeaf(kInt, 0);
    return;
  }
  if (count == 1 && !f_.settings.plainCharUnsigned) {
    std::int32_t v = static_cast<std::int8_t>(value & 0xFF);
    makeIntLeaf(f_.settings.smallAsChar ? kChar : kInt, static_cast<std::uint32_t>(v));
    return;
  }
  if (count >= 3) f_.reporter.report(341);
  makeIntLeaf(TypeIntConstant(false, false, false, value), value);
}

// A string literal piece: runs of printable characters in double quotes,
// every other byte as a decimal number, items separated by commas.  A piece
// ends when its spelling reaches 40 bytes; the rest of the literal is read
// as the next string token.
void Lexer::LexString() {
  expansion_ = false;
  Source& src = f_.source;
  bool processing = src.commentProcessing();
  src.setCommentProcessing(false);
  std::string spelled;
  bool quoted = false;
  std::uint16_t count = 0;
  auto number = [&](std::uint32_t byte) {
    if (quoted) spelled.push_back('"');
    quoted = false;
    if (!spelled.empty()) spelled.push_back(',');
    spelled += std::to_string(byte);
  };
  auto character = [&](char ch) {
    if (!quoted) {
      if (!spelled.empty()) spelled.push_back(',');
      spelled.push_back('"');
      quoted = true;
    }
    spelled.push_back(ch);
  };
  for (;;) {
    int c = NextLexChar();
    if (c == '"') break;
    if (c < 0 || c == '\n') {
      f_.reporter.report(206);
      if (c >= 0) stepBack();
      break;
    }
    if (c == '\\') {
      std::string bytes;
      std::uint32_t v = 0;
      int n = LexEscape(&bytes, v);
      for (int i = n - 1; i >= 0; --i) number((v >> (8 * i)) & 0xFF);
      count = static_cast<std::uint16_t>(count + n);
    } else if (f_.settings.dbcs && IsLeadByte(c)) {
      number(static_cast<std::uint32_t>(c));
      ++count;
      int second = NextLexChar();
      if (second >= 0 && second != '\n') {
        // A second byte is a character of its own, never an escape.
        if (Printable(second) && second != '"')
          character(static_cast<char>(second));
        else
          number(static_cast<std::uint32_t>(second));
        ++count;
      } else if (second >= 0) {
        stepBack();
      }
    } else if (Printable(c)) {
      character(static_cast<char>(c));
      ++count;
    } else {
      number(static_cast<std::uint32_t>(c));
      ++count;
    }
    if (spelled.size() >= 40) {
      stepBack();
      (*buffer_)[pos_] = '"';
      break;
    }
  }
  src.setCommentProcessing(processing);
  if (quoted) spelled.push_back('"');
  if (spelled.empty()) spelled = "\"\"";
  Leaf* leaf = f_.arenas.make<Leaf>(7);
  leaf->kind = kLeafString;
  leaf->type = BasicType(f_.settings.plainCharUnsigned ? kUChar : kChar);
  leaf->typeCode = leaf->type->code;
  leaf->count = count;
  leaf->text = f_.arenas.saveString(7, spelled);
  leaf->constSize = static_cast<std::uint8_t>(f_.sections.inUse[kConst]);
  value_.leaf = leaf;
}

}  // namespace qrparse
