// Tokens and the recursive-descent parser of the script language.
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>

#include "ast.h"
#include "win/text.h"

namespace vbs {

// Folds ASCII letters only, whatever the locale, so an accented capital keeps its case. That is
// enough for identifiers, because the lexer builds them from ASCII letters, digits and
// underscores. Every name or keyword comparison in the parser compares folded text with a
// lower-case literal or with another folded name.
Text Fold(const Text& s) {
  Text r(s);
  for (auto& c : r)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return r;
}

// Converts UTF-16 to UTF-8 for the error messages. A high half followed by a low half becomes one
// code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes. A
// half without its partner falls through to the three-byte branch, so the conversion itself cannot
// fail.
std::string Narrow(const Text& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x80) {
      r += char(c);
    } else if (c < 0x800) {
      r += char(0xC0 | (c >> 6));
      r += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      r += char(0xE0 | (c >> 12));
      r += char(0x80 | ((c >> 6) & 0x3F));
      r += char(0x80 | (c & 0x3F));
    } else {
      r += char(0xF0 | (c >> 18));
      r += char(0x80 | ((c >> 12) & 0x3F));
      r += char(0x80 | ((c >> 6) & 0x3F));
      r += char(0x80 | (c & 0x3F));
    }
  }
  return r;
}

namespace {

// Keywords have no type of their own: they arrive as Ident and are recognised by IsWord where the
// grammar expects them. That is what lets a reserved word follow a dot as a member name.
enum class TokType { Ident, Num, Str, Op, Eol, Eof };

struct Token {
  TokType type;
  Text text;  // identifier, operator, number text; "\n" or ":" for Eol
  Text str;   // string literal value
  Pos pos;
};

// Thrown by Fail to leave the whole recursive descent at once. It is not derived from
// std::exception, so Parse can tell a syntax error from a failure of the library.
struct ParseFailure {
  SyntaxError error;
};

[[noreturn]] void Fail(Pos pos, const std::string& text) { throw ParseFailure{{pos, text}}; }

// The column is counted from 0, as the lexer stores it. The line is not in the text and has to be
// taken from the Pos of the error.
std::string At(Pos pos) { return " at column " + std::to_string(pos.column); }

bool IsIdentStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// Because '_' continues an identifier, "a_" at the end of a line is a name; a continuation mark
// needs a blank or an operator before it.
bool IsIdentChar(char16_t c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9') || c == u'_'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Splits the text into lines, then turns each line into tokens. The lines parameter must arrive
// empty: Pos.line is an index into it, and BlankBefore later looks characters up there through
// those positions.
void Lex(const Text& text, std::vector<Token>& out, std::vector<Text>& lines) {
  // Lines first: LF or CR LF ends a line.
  size_t start = 0;
  // The index runs one past the end so that the last line is stored even without a line feed.
  // Empty text therefore gives one empty line, and "a\n" gives "a" and an empty one.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\n') {
      size_t end = i;
      // One carriage return before the line end is dropped. Any other one outside a string or
      // comment reaches the invalid character error below.
      if (end > start && text[end - 1] == u'\r') --end;
      lines.push_back(text.substr(start, end - start));
      start = i + 1;
    }
  }
  out.reserve(text.size() / 4 + 16);
  for (uint32_t ln = 0; ln < lines.size(); ++ln) {
    const Text& s = lines[ln];
    size_t i = 0;
    bool continued = false;
    while (i < s.size()) {
      char16_t c = s[i];
      Pos pos{ln, uint32_t(i)};
      if (IsBlank(c)) {
        ++i;
        continue;
      }
      // A comment ends the scan of this line but leaves the continued flag false, so the statement
      // still gets its Eol and an underscore at the end of a comment continues nothing.
      if (c == u'\'') break;
      if (IsIdentStart(c)) {
        size_t j = i;
        while (j < s.size() && IsIdentChar(s[j])) ++j;
        Text word = s.substr(i, j - i);
        // Only the whole word counts: "remark" is an ordinary name because the identifier has been
        // read to its end first.
        if (Fold(word) == u"rem") break;
        out.push_back({TokType::Ident, std::move(word), {}, pos});
        i = j;
        continue;
      }
      if (c == u'_') {
        size_t j = i + 1;
        while (j < s.size() && IsBlank(s[j])) ++j;
        // With nothing but blanks after the underscore the line's Eol is left out, so the parser
        // sees the next line's tokens as the same statement. On the last line there is nothing to
        // join, and the underscore is an error.
        if (j == s.size() && ln + 1 < lines.size()) {
          continued = true;
          break;
        }
        Fail(pos, "Invalid character: found '_'" + At(pos));
      }
      // A point followed by a digit starts a number only where it cannot be a member access: at
      // the start, after an operator or Eol, or after a blank. So "Out .5" passes one half, while
      // in "a.5" the point becomes an operator.
      if (IsDigit(c) || (c == u'.' && i + 1 < s.size() && IsDigit(s[i + 1]) &&
                         (out.empty() || out.back().type == TokType::Op || out.back().type == TokType::Eol ||
                          (i > 0 && IsBlank(s[i - 1]))))) {
        size_t j = i;
        while (j < s.size() && IsDigit(s[j])) ++j;
        if (j < s.size() && s[j] == u'.') {
          ++j;
          while (j < s.size() && IsDigit(s[j])) ++j;
        }
        if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
          size_t k = j + 1;
          if (k < s.size() && (s[k] == u'+' || s[k] == u'-')) ++k;
          // The exponent is taken only if a digit follows the letter and the optional sign.
          // Otherwise j stays before the letter: "1e" becomes the number 1 and the name e.
          if (k < s.size() && IsDigit(s[k])) {
            j = k;
            while (j < s.size() && IsDigit(s[j])) ++j;
          }
        }
        out.push_back({TokType::Num, s.substr(i, j - i), {}, pos});
        i = j;
        continue;
      }
      // This test comes before the operator table, so '&' directly followed by h is read as a
      // hexadecimal prefix. Concatenating a name that starts with h needs a blank: "a & hour"
      // works, "a &hour" fails for lack of digits.
      if (c == u'&' && i + 1 < s.size() && (s[i + 1] == u'h' || s[i + 1] == u'H')) {
        size_t j = i + 2;
        while (j < s.size() && (IsDigit(s[j]) || (s[j] >= u'a' && s[j] <= u'f') || (s[j] >= u'A' && s[j] <= u'F'))) ++j;
        if (j == i + 2) Fail(pos, "Expected hexadecimal digits: found '" + Narrow(s.substr(i, 2)) + "'" + At(pos));
        Text num = s.substr(i, j - i);
        if (j < s.size() && s[j] == u'&') ++j;
        out.push_back({TokType::Num, num, {}, pos});
        i = j;
        continue;
      }
      if (c == u'"') {
        Text value;
        size_t j = i + 1;
        for (;;) {
          // Strings cannot span lines, since each line is scanned alone; an underscore inside one
          // is plain text. The message shows at most 20 characters of the literal.
          if (j >= s.size())
            Fail(pos, "Unterminated string constant: found '" + Narrow(s.substr(i, 20)) + "'" + At(pos));
          if (s[j] == u'"') {
            // A doubled quote stands for one quote in the value: "a""b" yields a, a quote and b.
            if (j + 1 < s.size() && s[j + 1] == u'"') {
              value += u'"';
              j += 2;
              continue;
            }
            break;
          }
          value += s[j++];
        }
        out.push_back({TokType::Str, {}, std::move(value), pos});
        i = j + 1;
        continue;
      }
      if (c == u':') {
        // A colon ends a statement just as a line feed does, but it keeps its own text because
        // ParseIf must tell "Then" at a line end from a one-line If.
        out.push_back({TokType::Eol, u":", {}, pos});
        ++i;
        continue;
      }
      // The two-character signs are tried first; otherwise "<=" would become "<" and "=". A blank
      // between the two characters makes them separate tokens.
      static const char16_t* const kTwo[] = {u"<>", u"<=", u">="};
      bool two = false;
      for (auto* op : kTwo)
        if (i + 1 < s.size() && s[i] == op[0] && s[i + 1] == op[1]) {
          out.push_back({TokType::Op, Text(op), {}, pos});
          i += 2;
          two = true;
          break;
        }
      if (two) continue;
      if (Text(u"()=.,<>+-*/\\^&").find(c) != Text::npos) {
        out.push_back({TokType::Op, Text(1, c), {}, pos});
        ++i;
        continue;
      }
      std::string shown = c == 0 ? std::string("NUL") : Narrow(Text(1, c));
      Fail(pos, "Invalid character: found '" + shown + "'" + At(pos));
    }
    // Blank and comment lines get an Eol as well, so several can follow each other. SkipEols
    // absorbs such runs between statements.
    if (!continued) out.push_back({TokType::Eol, u"\n", {}, Pos{ln, uint32_t(s.size())}});
  }
  // The parser depends on this last token: Peek clamps to it and Next does not step past it, so
  // lookahead needs no bounds checks of its own.
  out.push_back({TokType::Eof, {}, {}, Pos{uint32_t(lines.empty() ? 0 : lines.size() - 1), 0}});
}

// Folded words that cannot name a variable, parameter or procedure. The set also holds words that
// no parse method handles, such as "class", so that they end in an "Unsupported statement" error
// instead of being taken for names. "error" is absent and can be used as a name.
const std::set<Text>& Reserved() {
  static const std::set<Text> words = {
      u"and",      u"byref",   u"byval",    u"call",   u"case",    u"class",  u"const",  u"dim",    u"do",
      u"each",     u"else",    u"elseif",   u"empty",  u"end",     u"eqv",    u"exit",   u"false",  u"for",
      u"function", u"get",     u"goto",     u"if",     u"imp",     u"in",     u"is",     u"let",    u"loop",
      u"mod",      u"new",     u"next",     u"not",    u"nothing", u"null",   u"on",     u"option", u"or",
      u"preserve", u"private", u"property", u"public", u"redim",   u"resume", u"select", u"set",    u"step",
      u"sub",      u"then",    u"to",       u"true",   u"until",   u"wend",   u"while",  u"with",   u"xor"};
  return words;
}

// Bounds the recursion, so deeply nested source gives a syntax error instead of exhausting the
// stack. A parenthesis costs two levels, one in ParsePrimary and one in ParseExpr: for a top-level
// "x = ((...1...))" the innermost literal sits at depth 2n + 3, so 98 pairs fit and 99 fail.
constexpr int kMaxDepth = 200;

// Walks the token list once with p_ and builds the tree in prog_. Statement methods start on their
// keyword and consume their own end of statement, except ParseInline and ParseExitNoEnd, which
// leave it to the caller. Expressions go from ParseExpr down through the operator levels to
// ParsePrimary. An error leaves by exception, so no method returns a partial node.
class Parser {
 public:
  Parser(std::vector<Token>& toks, Program& prog) : t_(toks), prog_(prog) {}

  // Procedures are recognised only here, at the top level. That is why the loop, With and
  // procedure counters are all zero when a procedure body begins.
  void ParseAll() {
    for (;;) {
      SkipEols();
      if (Peek().type == TokType::Eof) break;
      if (IsWord(u"sub") || IsWord(u"function")) {
        ParseProcedure();
        continue;
      }
      if (IsWord(u"end") || IsWord(u"next") || IsWord(u"loop") || IsWord(u"wend") || IsWord(u"else") ||
          IsWord(u"elseif") || IsWord(u"case"))
        Stray();
      prog_.body.push_back(ParseStatement());
    }
  }

 private:
  // The list must not change while parsing: methods keep references to tokens, such as the opener
  // of a block, across the parse of whole bodies.
  std::vector<Token>& t_;
  Program& prog_;
  size_t p_ = 0;
  int depth_ = 0;
  // Number of With blocks open around the current token. ParsePrimary accepts a leading dot only
  // while it is above zero.
  int withDepth_ = 0;
  bool inProc_ = false;
  bool inFunction_ = false;
  // Enclosing For and Do loops, kept apart because Exit names the kind of loop it leaves. While
  // loops are not counted, as they have no Exit form here.
  int loopFor_ = 0, loopDo_ = 0;

  struct DepthGuard {
    Parser& p;
    explicit DepthGuard(Parser& parser, Pos pos) : p(parser) {
      // If this throws, the destructor does not run and the count stays raised. That has no
      // effect, because the failure ends the parse and the Parser with it.
      if (++p.depth_ > kMaxDepth) Fail(pos, "Nesting too deep" + At(pos));
    }
    ~DepthGuard() { --p.depth_; }
  };

  const Token& Peek(size_t k = 0) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
  // Returns the token it steps over. The reference stays good after further calls, since only p_
  // moves.
  const Token& Next() {
    const Token& tok = t_[p_];
    if (p_ + 1 < t_.size()) ++p_;
    return tok;
  }
  // The word passed in must be lower case, because only the token's text is folded. A string
  // literal "end" does not match: its type is Str.
  bool IsWord(const char16_t* w, size_t k = 0) const {
    return Peek(k).type == TokType::Ident && Fold(Peek(k).text) == w;
  }
  bool IsOp(const char16_t* op) const { return Peek().type == TokType::Op && Peek().text == op; }
  bool AtEnd() const { return Peek().type == TokType::Eol || Peek().type == TokType::Eof; }
  void SkipEols() {
    while (Peek().type == TokType::Eol) Next();
  }

  static std::string Shown(const Token& tok) {
    switch (tok.type) {
      case TokType::Eol:
        return tok.text == u":" ? "':'" : "end of line";
      case TokType::Eof:
        return "end of script";
      case TokType::Str:
        return "'\"" + Narrow(tok.str.substr(0, 40)) + "\"'";
      default:
        return "'" + Narrow(tok.text.substr(0, 40)) + "'";
    }
  }
  // Reports the token at p_, so callers must call it before consuming the offending token.
  [[noreturn]] void Expected(const std::string& what) {
    const Token& tok = Peek();
    Fail(tok.pos, "Expected " + what + ": found " + Shown(tok) + At(tok.pos));
  }
  [[noreturn]] void Stray() {
    const Token& tok = Peek();
    Text word = Fold(tok.text);
    std::string shown = Narrow(tok.text);
    // Adds the second word so that the message names the statement, as in "Unexpected 'End If'".
    if (word == u"end" && Peek(1).type == TokType::Ident) shown += " " + Narrow(Peek(1).text);
    Fail(tok.pos, "Unexpected '" + shown + "' without its opening statement" + At(tok.pos));
  }
  void ExpectWord(const char16_t* w, const std::string& what) {
    if (!IsWord(w)) Expected(what);
    Next();
  }
  void ExpectOp(const char16_t* op) {
    if (!IsOp(op)) Expected("'" + Narrow(op) + "'");
    Next();
  }
  void EndOfStatement() {
    if (Peek().type == TokType::Eof) return;
    if (Peek().type != TokType::Eol) Expected("end of statement");
    Next();
  }
  // Returns the spelling used in the script; code that compares names has to fold it.
  Text Name(const std::string& what) {
    const Token& tok = Peek();
    if (tok.type != TokType::Ident || Reserved().count(Fold(tok.text))) Expected(what);
    Next();
    return tok.text;
  }

  // ---- statements ----

  Block ParseBlock(const std::vector<const char16_t*>& ends) {
    // Reads statements until one of the closing words, given in lower case, and leaves that word
    // for the caller. It also returns at the end of the script, so each caller has to check for
    // that through ExpectEnd or NeedCloser.
    Block block;
    for (;;) {
      SkipEols();
      if (Peek().type == TokType::Eof) return block;
      for (auto* e : ends) {
        if (IsWord(e)) return block;
      }
      if (IsWord(u"end") || IsWord(u"next") || IsWord(u"loop") || IsWord(u"wend") || IsWord(u"else") ||
          IsWord(u"elseif") || IsWord(u"case")) {
        // An "End X" that closes an outer block is handled there.
        if (IsWord(u"end")) {
          for (auto* e : ends)
            if (Text(e) == u"end") return block;
        }
        // A closing word that this block does not wait for is an error at once: "End If" inside a
        // For body is reported here and not as a missing Next.
        Stray();
      }
      block.push_back(ParseStatement());
    }
  }

  // ParseBlock stops at any "end", so the word after it is checked here. When the script runs out,
  // the error is placed at the opener, which is where the reader has to look.
  void ExpectEnd(const char16_t* word, const Token& opener) {
    if (Peek().type == TokType::Eof)
      Fail(opener.pos,
           "Expected 'End " + Narrow(word) + "' for '" + Narrow(opener.text) + "' started" + At(opener.pos));
    if (!IsWord(u"end")) Expected("'End " + Narrow(word) + "'");
    if (!(Peek(1).type == TokType::Ident && Fold(Peek(1).text) == Fold(word))) {
      // Stepping over "End" first makes the message name the wrong second word: "End Sub" closing
      // an If reports that 'If' was expected and 'Sub' found.
      Next();
      Expected("'" + Narrow(word) + "'");
    }
    Next();
    Next();
    EndOfStatement();
  }

  StmtPtr ParseStatement() {
    const Token& first = Peek();
    DepthGuard guard(*this, first.pos);
    Pos pos = first.pos;
    if (first.type != TokType::Ident && !(first.type == TokType::Op && first.text == u".")) {
      Expected("statement");
    }
    // Left empty for a statement that starts with a dot, so no keyword test below matches and it
    // ends up in ParseSimple.
    Text w = first.type == TokType::Ident ? Fold(first.text) : Text();
    if (w == u"dim") return ParseDim();
    if (w == u"redim") return ParseReDim();
    if (w == u"const") return ParseConst();
    if (w == u"set") {
      Next();
      // Checked before ParsePostfix to give a message about Set itself instead of a general
      // "Expected expression".
      if (!(Peek().type == TokType::Ident && !Reserved().count(Fold(Peek().text))) && !IsOp(u"."))
        Fail(Peek().pos, "Expected a variable or property after 'Set': found " + Shown(Peek()) + At(Peek().pos));
      auto s = std::make_unique<Stmt>(StmtKind::SetAssign, pos);
      s->target = ParsePostfix();
      ExpectOp(u"=");
      s->value = ParseExpr();
      EndOfStatement();
      return s;
    }
    if (w == u"call") {
      Next();
      auto s = std::make_unique<Stmt>(StmtKind::CallStmt, pos);
      if (!(Peek().type == TokType::Ident || IsOp(u"."))) Expected("procedure name after 'Call'");
      // With Call, the arguments are inside the target as a Call expression and hasArgs is not
      // set. ParseSimple stores unparenthesised arguments in args instead, so whoever runs a
      // CallStmt has to handle both shapes.
      s->target = ParsePostfix();
      EndOfStatement();
      return s;
    }
    if (w == u"if") return ParseIf();
    if (w == u"select") return ParseSelect();
    if (w == u"for") return ParseFor();
    if (w == u"do") return ParseDo();
    if (w == u"while") return ParseWhile();
    if (w == u"with") return ParseWith();
    if (w == u"exit") return ParseExit();
    if (w == u"on") return ParseOnError();
    // ParseAll takes procedures before it gets here, so this point is reached only from inside a
    // block or another procedure.
    if (w == u"sub" || w == u"function")
      Fail(pos, "'" + Narrow(first.text) + "' is allowed only outside other blocks" + At(pos));
    if (w == u"end" || w == u"next" || w == u"loop" || w == u"wend" || w == u"else" || w == u"elseif" || w == u"case")
      Stray();
    if (!w.empty() && Reserved().count(w))
      Fail(pos, "Unsupported statement: found '" + Narrow(first.text) + "'" + At(pos));
    return ParseSimple();
  }

  StmtPtr ParseSimple() {
    Pos pos = Peek().pos;
    ExprPtr target = ParsePostfix(true);
    // ParsePostfix does not read "=", so the first one after the target is the assignment. Later
    // ones belong to the expression: "a = b = c" stores the result of comparing b with c.
    if (IsOp(u"=")) {
      Next();
      auto s = std::make_unique<Stmt>(StmtKind::Assign, pos);
      s->target = std::move(target);
      s->value = ParseExpr();
      EndOfStatement();
      return s;
    }
    auto s = std::make_unique<Stmt>(StmtKind::CallStmt, pos);
    if (!AtEnd()) {
      s->hasArgs = true;
      // "X.M (1), 2": the parenthesised first argument was taken as a call.
      if (IsOp(u",") && target->kind == ExprKind::Call && target->args.size() == 1 && target->args[0]) {
        s->args.push_back(std::move(target->args[0]));
        // The move releases left before the old Call node is destroyed, and its argument has
        // already been taken out. "M(1), 2" thus ends as target M with the arguments 1 and 2.
        target = std::move(target->left);
      } else if (IsOp(u",") && target->kind == ExprKind::Call) {
        Expected("end of statement");
      }
      if (IsOp(u",")) {
        Next();
        // A comma straight after the target means the first argument is omitted: "M , 2" gives a
        // null entry and then 2.
        if (s->args.empty()) s->args.push_back(nullptr);
      }
      ParseArgList(s->args, false);
    }
    s->target = std::move(target);
    EndOfStatement();
    return s;
  }

  // Arguments up to the end of the statement (or the closing parenthesis); empty places are omitted ones.
  void ParseArgList(std::vector<ExprPtr>& args, bool paren) {
    // Without parentheses an Else also ends the list, so that in "If a Then M 1 Else N" the
    // argument stops before the Else branch. The closing token is left for the caller.
    auto atClose = [&] { return paren ? IsOp(u")") : AtEnd() || IsWord(u"else"); };
    if (atClose()) return;
    for (;;) {
      if (IsOp(u",")) {
        // Omitted places keep their position as null entries: "(1,,3)" gives 1, null, 3; "(,)"
        // gives two nulls; "()" gives an empty list.
        args.push_back(nullptr);
        Next();
        if (atClose()) {
          args.push_back(nullptr);
          return;
        }
        continue;
      }
      args.push_back(ParseExpr());
      if (atClose()) return;
      if (!IsOp(u",")) Expected(paren ? "')' or ','" : "',' or end of statement");
      Next();
      if (atClose()) {
        args.push_back(nullptr);
        return;
      }
    }
  }

  long ConstantBound() {
    bool neg = false;
    if (IsOp(u"-")) {
      neg = true;
      Next();
    }
    const Token& tok = Peek();
    // Dim accepts plain decimal digits only: a point, an exponent or a hexadecimal constant is
    // refused.
    if (tok.type != TokType::Num || tok.text.find_first_of(u".eE") != Text::npos || tok.text[0] == u'&')
      Expected("integer constant");
    Next();
    // The sign is read above only so that the message can show the number with it.
    if (neg) Fail(tok.pos, "Negative array bound: found '-" + Narrow(tok.text) + "'" + At(tok.pos));
    // The length test comes first and keeps std::stol within the range of long, whatever number of
    // digits the script contains. Leading zeros count towards the seven characters.
    if (tok.text.size() > 7 || std::stol(Narrow(tok.text)) > kMaxArrayBound)
      Fail(tok.pos, "Array bound too large: found '" + Narrow(tok.text.substr(0, 20)) + "'" + At(tok.pos));
    return std::stol(Narrow(tok.text));
  }

  // item {"," item}
  template <class F>
  void CommaList(F parseItem) {
    // Needs at least one item, and a comma promises another: after a trailing comma parseItem
    // meets the end of the line and fails.
    for (;;) {
      parseItem();
      if (!IsOp(u",")) return;
      Next();
    }
  }

  // The items of a Dim, ReDim or Const statement: parseItem reads each one
  // from its name on.
  template <class F>
  StmtPtr DimItems(StmtPtr s, F parseItem) {
    CommaList([&] {
      // The three statements share DimItem but fill bounds differently: Dim stores integer
      // literals, ReDim arbitrary expressions, and Const the single literal that is its value.
      DimItem item;
      parseItem(item);
      s->dims.push_back(std::move(item));
    });
    EndOfStatement();
    return s;
  }

  StmtPtr ParseDim() {
    auto s = std::make_unique<Stmt>(StmtKind::Dim, Next().pos);
    return DimItems(std::move(s), [&](DimItem& item) {
      Pos at = Peek().pos;
      item.name = Name("variable name");
      if (IsOp(u"(")) {
        Next();
        // "Dim a()" is marked as an array with no bounds, which sets it apart from the plain
        // variable of "Dim a".
        item.isArray = true;
        if (!IsOp(u")")) {
          for (;;) {
            auto e = std::make_unique<Expr>(ExprKind::Literal, Peek().pos);
            e->value = CComVariant(LONG(ConstantBound()));
            item.bounds.push_back(std::move(e));
            if (item.bounds.size() > 60) Fail(at, "Too many array dimensions" + At(at));
            if (IsOp(u")")) break;
            ExpectOp(u",");
          }
        }
        ExpectOp(u")");
      }
    });
  }

  StmtPtr ParseReDim() {
    auto s = std::make_unique<Stmt>(StmtKind::ReDim, Next().pos);
    if (IsWord(u"preserve")) {
      Next();
      s->preserve = true;
    }
    return DimItems(std::move(s), [&](DimItem& item) {
      item.name = Name("variable name");
      item.isArray = true;
      ExpectOp(u"(");
      CommaList([&] {
        // Sizes are full expressions here, so variables are allowed, while Dim takes literals
        // only.
        item.bounds.push_back(ParseExpr());
        if (item.bounds.size() > 60) Expected("')'");
      });
      ExpectOp(u")");
    });
  }

  StmtPtr ParseConst() {
    auto s = std::make_unique<Stmt>(StmtKind::Const, Next().pos);
    return DimItems(std::move(s), [&](DimItem& item) {
      item.name = Name("constant name");
      ExpectOp(u"=");
      // ParseUnary folds a sign into a number, so "-5" arrives as one literal. "1 + 2" stops
      // before the plus and fails at the end of the statement; "(5)" fails the literal test
      // because parentheses make a Unary node.
      ExprPtr e = ParseUnary();
      if (e->kind != ExprKind::Literal) Fail(e->pos, "Expected literal constant" + At(e->pos));
      item.bounds.push_back(std::move(e));
    });
  }

  StmtPtr ParseIf() {
    const Token& opener = Next();
    auto s = std::make_unique<Stmt>(StmtKind::If, opener.pos);
    s->value = ParseExpr();
    ExpectWord(u"then", "'Then'");
    // Only a real line end after Then opens a block If. A colon there leads to the one-line form,
    // which then fails for want of a statement.
    if (Peek().type == TokType::Eol && Peek().text == u"\n") {
      Next();
      s->body = ParseBlock({u"elseif", u"else", u"end"});
      while (IsWord(u"elseif")) {
        Next();
        ExprPtr cond = ParseExpr();
        ExpectWord(u"then", "'Then'");
        EndOfStatement();
        s->elseIfs.emplace_back(std::move(cond), ParseBlock({u"elseif", u"else", u"end"}));
      }
      if (IsWord(u"else")) {
        Next();
        EndOfStatement();
        s->hasElse = true;
        s->elseBody = ParseBlock({u"end"});
      }
      ExpectEnd(u"If", opener);
      return s;
    }
    // One line: statements up to Else or the end of the line.
    auto inlineStatements = [&](Block& block) {
      for (;;) {
        block.push_back(ParseInline());
        // Statements joined by colons belong to the If: in "If a Then b : c" both b and c depend
        // on a.
        if (Peek().type == TokType::Eol && Peek().text == u":") {
          Next();
          continue;
        }
        break;
      }
    };
    inlineStatements(s->body);
    if (IsWord(u"else")) {
      Next();
      s->hasElse = true;
      inlineStatements(s->elseBody);
    }
    // A one-line If may carry its own end, as in "If a Then x = 1 End If".
    if (IsWord(u"end") && IsWord(u"if", 1)) {
      Next();
      Next();
    }
    EndOfStatement();
    return s;
  }

  // A statement of a one-line If: its end is left for the caller.
  StmtPtr ParseInline() {
    const Token& first = Peek();
    Text w = first.type == TokType::Ident ? Fold(first.text) : Text();
    // Block statements and declarations are refused because their methods consume the end of the
    // line, which here belongs to the enclosing If.
    if (w == u"if" || w == u"for" || w == u"do" || w == u"while" || w == u"select" || w == u"with" || w == u"dim" ||
        w == u"redim" || w == u"const")
      Fail(first.pos, "'" + Narrow(first.text) + "' is not allowed in a one-line If" + At(first.pos));
    // Parse a simple statement that ends before Else, ':' or the line end.
    size_t save = p_;
    (void)save;
    Pos pos = first.pos;
    if (w == u"exit") return ParseExitNoEnd();
    if (w == u"set" || w == u"call") {
      Next();
      auto s = std::make_unique<Stmt>(w == u"set" ? StmtKind::SetAssign : StmtKind::CallStmt, pos);
      s->target = ParsePostfix();
      if (w == u"set") {
        ExpectOp(u"=");
        s->value = ParseExpr();
      }
      return s;
    }
    if (!w.empty() && Reserved().count(w))
      Fail(pos, "Unsupported statement: found '" + Narrow(first.text) + "'" + At(pos));
    if (first.type != TokType::Ident && !IsOp(u".")) Expected("statement");
    ExprPtr target = ParsePostfix();
    if (IsOp(u"=")) {
      Next();
      auto s = std::make_unique<Stmt>(StmtKind::Assign, pos);
      s->target = std::move(target);
      s->value = ParseExpr();
      return s;
    }
    auto s = std::make_unique<Stmt>(StmtKind::CallStmt, pos);
    if (!AtEnd() && !IsWord(u"else")) {
      s->hasArgs = true;
      ParseArgList(s->args, false);
    }
    s->target = std::move(target);
    return s;
  }

  StmtPtr ParseSelect() {
    const Token& opener = Next();
    auto s = std::make_unique<Stmt>(StmtKind::Select, opener.pos);
    ExpectWord(u"case", "'Case'");
    s->value = ParseExpr();
    EndOfStatement();
    SkipEols();
    while (IsWord(u"case")) {
      Next();
      CaseClause clause;
      // Case Else is stored as a clause with an empty values list. Any other clause has at least
      // one value, so emptiness is the mark to test for.
      if (IsWord(u"else")) {
        Next();
      } else {
        for (;;) {
          clause.values.push_back(ParseExpr());
          if (!IsOp(u",")) break;
          Next();
        }
      }
      // The separator is optional here, so the body may follow on the same line, with or without a
      // colon.
      if (Peek().type == TokType::Eol) Next();
      clause.body = ParseBlock({u"case", u"end"});
      s->cases.push_back(std::move(clause));
    }
    ExpectEnd(u"Select", opener);
    return s;
  }

  // Fails when the script ends while the block opener opened waits for closer.
  void NeedCloser(const Token& opener, const std::string& closer, const std::string& opened) {
    if (Peek().type == TokType::Eof)
      Fail(opener.pos, "Expected '" + closer + "' for '" + opened + "' started" + At(opener.pos));
  }

  void ParseNext(const Token& opener) {
    NeedCloser(opener, "Next", "For");
    ExpectWord(u"next", "'Next'");
    // A name after Next is accepted and dropped; the tree does not record it.
    if (Peek().type == TokType::Ident) Next();
    EndOfStatement();
  }

  StmtPtr ParseFor() {
    const Token& opener = Next();
    if (IsWord(u"each")) {
      Next();
      auto s = ForHead(StmtKind::ForEach, opener);
      ExpectWord(u"in", "'In'");
      s->value = ParseExpr();
      ForBody(*s, opener);
      return s;
    }
    auto s = ForHead(StmtKind::For, opener);
    ExpectOp(u"=");
    s->value = ParseExpr();
    ExpectWord(u"to", "'To'");
    s->limit = ParseExpr();
    // Without Step the pointer stays null, which tells a missing step from a written one.
    if (IsWord(u"step")) {
      Next();
      s->step = ParseExpr();
    }
    ForBody(*s, opener);
    return s;
  }

  // A For loop up to its variable.
  StmtPtr ForHead(StmtKind kind, const Token& opener) {
    auto s = std::make_unique<Stmt>(kind, opener.pos);
    auto v = std::make_unique<Expr>(ExprKind::Name, Peek().pos);
    // The loop variable must be a plain name: an array element or a member fails at the token
    // after it.
    v->name = Name("loop variable");
    s->target = std::move(v);
    return s;
  }

  // A For loop after its header: the body and the Next that ends it.
  void ForBody(Stmt& s, const Token& opener) {
    EndOfStatement();
    // The body is read with loopFor_ raised, which is what makes Exit For valid inside it, at any
    // block depth.
    s.body = Nested(loopFor_, {u"next"});
    ParseNext(opener);
  }

  // A block read inside a loop or a With, counted by depth meanwhile.
  Block Nested(int& depth, const std::vector<const char16_t*>& ends) {
    // The depth parameter refers to one of the parser's counters, so statements parsed within the
    // block see the raised value. It must be lowered before the closing word is handled.
    ++depth;
    Block block = ParseBlock(ends);
    --depth;
    return block;
  }

  StmtPtr ParseDo() {
    const Token& opener = Next();
    auto s = std::make_unique<Stmt>(StmtKind::Do, opener.pos);
    if (IsWord(u"while") || IsWord(u"until")) {
      s->doUntil = IsWord(u"until");
      Next();
      s->value = ParseExpr();
    }
    EndOfStatement();
    s->body = Nested(loopDo_, {u"loop"});
    NeedCloser(opener, "Loop", "Do");
    // No test for "loop" is needed: ParseBlock returns only at that word or at the end of the
    // script, and NeedCloser has ruled out the latter.
    Next();
    if (IsWord(u"while") || IsWord(u"until")) {
      // A value already set means that the condition was given after Do. If neither place has one,
      // value stays null and the loop has no condition.
      if (s->value)
        Fail(Peek().pos, "Loop condition given twice: found '" + Narrow(Peek().text) + "'" + At(Peek().pos));
      s->doUntil = IsWord(u"until");
      s->condAtEnd = true;
      Next();
      s->value = ParseExpr();
    }
    EndOfStatement();
    return s;
  }

  // A block statement up to its body: the keyword opener, the expression
  // that goes into head and the end of the line.
  StmtPtr BlockHead(StmtKind kind, const Token& opener, ExprPtr Stmt::*head) {
    // The member pointer picks the field to fill: While puts its condition in value, With its
    // object in target.
    auto s = std::make_unique<Stmt>(kind, opener.pos);
    (*s).*head = ParseExpr();
    EndOfStatement();
    return s;
  }

  StmtPtr ParseWhile() {
    const Token& opener = Next();
    auto s = BlockHead(StmtKind::While, opener, &Stmt::value);
    s->body = ParseBlock({u"wend"});
    NeedCloser(opener, "Wend", "While");
    Next();
    EndOfStatement();
    return s;
  }

  StmtPtr ParseWith() {
    const Token& opener = Next();
    auto s = BlockHead(StmtKind::With, opener, &Stmt::target);
    s->body = Nested(withDepth_, {u"end"});
    ExpectEnd(u"With", opener);
    return s;
  }

  StmtPtr ParseExitNoEnd() {
    const Token& opener = Next();
    auto s = std::make_unique<Stmt>(StmtKind::Exit, opener.pos);
    Text w = Peek().type == TokType::Ident ? Fold(Peek().text) : Text();
    // The counters cover all enclosing loops, so "Exit For" is valid within a Do that lies inside
    // a For. The codes are 1 for Do, 2 for For, 3 for Sub and 4 for Function.
    if (w == u"do" && loopDo_ > 0)
      s->exitKind = 1;
    else if (w == u"for" && loopFor_ > 0)
      s->exitKind = 2;
    else if (w == u"sub" && inProc_ && !inFunction_)
      s->exitKind = 3;
    else if (w == u"function" && inFunction_)
      s->exitKind = 4;
    else
      Fail(Peek().pos, "Invalid 'Exit' statement: found " + Shown(Peek()) + At(Peek().pos));
    Next();
    return s;
  }

  StmtPtr ParseExit() {
    StmtPtr s = ParseExitNoEnd();
    EndOfStatement();
    return s;
  }

  StmtPtr ParseOnError() {
    const Token& opener = Next();
    ExpectWord(u"error", "'Error'");
    if (IsWord(u"resume")) {
      Next();
      ExpectWord(u"next", "'Next'");
      EndOfStatement();
      return std::make_unique<Stmt>(StmtKind::OnErrorResume, opener.pos);
    }
    ExpectWord(u"goto", "'Resume Next' or 'GoTo 0'");
    // Compared as text, so other spellings of zero such as "00" or "&H0" are refused.
    if (!(Peek().type == TokType::Num && Peek().text == u"0")) Expected("'0'");
    Next();
    EndOfStatement();
    return std::make_unique<Stmt>(StmtKind::OnErrorGoto0, opener.pos);
  }

  void ParseProcedure() {
    const Token& opener = Next();
    auto proc = std::make_unique<Procedure>();
    proc->isFunction = Fold(opener.text) == u"function";
    proc->pos = opener.pos;
    proc->name = Name("procedure name");
    // Names are compared folded, so "Sub Foo" and "Function FOO" collide. The new procedure joins
    // the list only once its End has been read, so it is not compared with itself.
    for (auto& other : prog_.procedures)
      if (Fold(other->name) == Fold(proc->name))
        Fail(opener.pos, "Name redefined: found '" + Narrow(proc->name) + "'" + At(opener.pos));
    if (IsOp(u"(")) {
      Next();
      if (!IsOp(u")")) {
        for (;;) {
          Param param;
          if (IsWord(u"byval")) {
            param.byVal = true;
            Next();
          } else if (IsWord(u"byref")) {
            // Writing ByRef gives the same Param as writing nothing; only ByVal changes the flag.
            Next();
          }
          param.name = Name("parameter name");
          proc->params.push_back(param);
          if (IsOp(u")")) break;
          ExpectOp(u",");
        }
      }
      Next();
    }
    EndOfStatement();
    inProc_ = true;
    inFunction_ = proc->isFunction;
    proc->body = ParseBlock({u"end"});
    // Must be cleared before the next top-level statement, or an Exit Sub outside a procedure
    // would be accepted.
    inProc_ = inFunction_ = false;
    ExpectEnd(proc->isFunction ? u"Function" : u"Sub", opener);
    prog_.procedures.push_back(std::move(proc));
  }

  // ---- expressions ----

  ExprPtr Binary(Text op, ExprPtr l, ExprPtr r, Pos pos) {
    auto e = std::make_unique<Expr>(ExprKind::Binary, pos);
    e->name = std::move(op);
    e->left = std::move(l);
    e->right = std::move(r);
    return e;
  }

  ExprPtr ParseExpr() {
    DepthGuard guard(*this, Peek().pos);
    return ParseLevel(0);
  }

  // The binary operators of a level: a keyword (any case) and operator signs.
  struct OperatorLevel {
    // Null for a level that has signs only. The row for level 5 is empty because Not is a prefix
    // operator handled in ParseLevel, but it must stay so that the index equals the level.
    const char16_t* word;
    // Unused places are null pointers, so the loop over them tests each one before comparing.
    std::array<const char16_t*, 6> signs;
  };
  // Levels: 0 Imp, 1 Eqv, 2 Xor, 3 Or, 4 And, 5 Not, 6 comparison, 7 &, 8 + -, 9 Mod, 10 \, 11 * /.
  static constexpr OperatorLevel kOperatorLevels[12] = {{u"imp", {}},
                                                        {u"eqv", {}},
                                                        {u"xor", {}},
                                                        {u"or", {}},
                                                        {u"and", {}},
                                                        {nullptr, {}},
                                                        {u"is", {u"=", u"<>", u"<", u">", u"<=", u">="}},
                                                        {nullptr, {u"&"}},
                                                        {nullptr, {u"+", u"-"}},
                                                        {u"mod", {}},
                                                        {nullptr, {u"\\"}},
                                                        {nullptr, {u"*", u"/"}}};

  // A higher level binds tighter. The right operand is read one level up, so operators of the same
  // level group to the left: "8 - 3 - 2" is (8 - 3) - 2 = 3, and in "8 - 2 * 3" the right side of
  // the minus takes in the whole product.
  ExprPtr ParseLevel(int level) {
    if (level == 5) {
      if (IsWord(u"not")) {
        Pos pos = Next().pos;
        DepthGuard guard(*this, pos);
        auto e = std::make_unique<Expr>(ExprKind::Unary, pos);
        e->name = u"not";
        // Staying on level 5 allows "Not Not a", and the comparison level lies below it, so "Not a
        // = b" negates the comparison.
        e->left = ParseLevel(5);
        return e;
      }
      return ParseLevel(6);
    }
    if (level == 12) return ParseUnary();
    ExprPtr left = ParseLevel(level + 1);
    for (;;) {
      Pos pos = Peek().pos;
      Text op;
      const Token& tok = Peek();
      Text w = tok.type == TokType::Ident ? Fold(tok.text) : Text();
      const OperatorLevel& ops = kOperatorLevels[level];
      if (ops.word && w == ops.word) {
        op = w;
      } else if (tok.type == TokType::Op) {
        for (const char16_t* o : ops.signs)
          if (o && tok.text == o) op = tok.text;
      }
      // No operator of this level follows, so the token is left for the looser levels further up
      // the call chain.
      if (op.empty()) return left;
      Next();
      DepthGuard guard(*this, pos);
      left = Binary(op, std::move(left), ParseLevel(level + 1), pos);
    }
  }

  ExprPtr ParseUnary() {
    if (IsOp(u"-") || IsOp(u"+")) {
      bool minus = IsOp(u"-");
      Pos pos = Next().pos;
      DepthGuard guard(*this, pos);
      // Folding the sign at once gives a single literal, but not before "^", which binds tighter
      // than the sign: "-2 ^ 2" becomes -(2 ^ 2) = -4.
      if (Peek().type == TokType::Num && !(Peek(1).type == TokType::Op && Peek(1).text == u"^")) {
        const Token& num = Next();
        return NumberLiteral(num, minus);
      }
      ExprPtr operand = ParseUnary();
      if (!minus) return operand;
      auto e = std::make_unique<Expr>(ExprKind::Unary, pos);
      e->name = u"-";
      e->left = std::move(operand);
      return e;
    }
    ExprPtr base = ParsePostfix();
    // Powers group to the left: "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2 = 64. A sign is allowed straight after
    // the operator, as in "2 ^ -1".
    while (IsOp(u"^")) {
      Pos pos = Next().pos;
      DepthGuard guard(*this, pos);
      ExprPtr right;
      if (IsOp(u"-") || IsOp(u"+"))
        right = ParseUnary();
      else
        right = ParsePostfix();
      base = Binary(u"^", std::move(base), std::move(right), pos);
    }
    return base;
  }

  ExprPtr NumberLiteral(const Token& tok, bool negative) {
    auto e = std::make_unique<Expr>(ExprKind::Literal, tok.pos);
    const Text& s = tok.text;
    if (s[0] == u'&') {
      // Ten characters are the prefix and eight digits, the most that fits in 32 bits.
      if (s.size() > 10)
        Fail(tok.pos, "Hexadecimal constant too long: found '" + Narrow(s.substr(0, 20)) + "'" + At(tok.pos));
      uint32_t v = uint32_t(std::stoul(Narrow(s.substr(2)), nullptr, 16));
      // Up to four digits give a 16-bit value, and the top bit is its sign: &HFFFF is -1 as a
      // SHORT. With five to eight digits the value is a LONG, so &H0FFFF is 65535.
      if (s.size() <= 6) {
        SHORT i = SHORT(uint16_t(v));
        e->value = CComVariant(SHORT(negative ? -i : i));
      } else {
        LONG l = LONG(v);
        // Negating as unsigned wraps instead of overflowing: the negative of &H80000000 stays
        // -2147483648.
        e->value = CComVariant(LONG(negative ? LONG(0u - uint32_t(l)) : l));
      }
      return e;
    }
    if (s.size() > 310) Fail(tok.pos, "Overflow: found '" + Narrow(s.substr(0, 20)) + "...'" + At(tok.pos));
    std::string text = Narrow(s);
    double d = std::strtod(text.c_str(), nullptr);
    // std::strtod returns infinity for a number that is too large, such as 1e400.
    if (!std::isfinite(d)) Fail(tok.pos, "Overflow: found '" + Narrow(s.substr(0, 20)) + "'" + At(tok.pos));
    // The sign is applied before the type is chosen, so -32768 still fits a SHORT while 32768
    // becomes a LONG.
    if (negative) d = -d;
    // A point or an exponent makes the literal a double even when its value is whole: 5 is a
    // SHORT, 5.0 a double. Whole numbers beyond the LONG range, such as 3000000000, become doubles
    // too.
    bool integral = s.find_first_of(u".eE") == Text::npos;
    if (integral && d >= -32768 && d <= 32767)
      e->value = CComVariant(SHORT(d));
    else if (integral && d >= -2147483648.0 && d <= 2147483647.0)
      e->value = CComVariant(LONG(d));
    else
      e->value = CComVariant(d);
    return e;
  }

  // Tokens do not record the space between them, so the source line is consulted. The test for
  // column 0 keeps the index below from wrapping round.
  bool BlankBefore(const Token& tok) const {
    if (tok.pos.column == 0 || tok.pos.line >= prog_.lines.size()) return false;
    return IsBlank(prog_.lines[tok.pos.line][tok.pos.column - 1]);
  }

  // At the start of a statement, "Name (" with a blank before the parenthesis
  // begins the arguments ("X.Out (1 + 2) * 3"), unless an assignment follows.
  ExprPtr ParsePostfix(bool statement = false) {
    ExprPtr e = ParsePrimary();
    for (;;) {
      // In "X.Out (1 + 2) * 3" the method returns just X.Out, and the whole product, 9, becomes
      // the argument. In "a (1) = 5" the lookahead finds the assignment, so the parentheses are
      // read as part of the target.
      if (statement && IsOp(u"(") && BlankBefore(Peek()) && !ClosesBeforeAssignment()) return e;
      if (IsOp(u".")) {
        Pos pos = Next().pos;
        // Any identifier will do after the dot, reserved or not, so a member may be called "Next"
        // or "End".
        if (Peek().type != TokType::Ident) Expected("member name after '.'");
        auto m = std::make_unique<Expr>(ExprKind::Member, pos);
        m->name = Next().text;
        m->left = std::move(e);
        e = std::move(m);
        continue;
      }
      if (IsOp(u"(")) {
        Pos pos = Next().pos;
        DepthGuard guard(*this, pos);
        // The parser keeps no table of names, so an array element and a function call give the
        // same Call node; telling them apart is left to whoever evaluates it.
        auto c = std::make_unique<Expr>(ExprKind::Call, pos);
        c->left = std::move(e);
        ParseArgList(c->args, true);
        ExpectOp(u")");
        e = std::move(c);
        continue;
      }
      return e;
    }
  }

  // From a "(": does its matching ")" come right before "="?
  bool ClosesBeforeAssignment() const {
    // Scans ahead without moving p_. The count skips inner pairs: in "a (b(1)) = 2" the first ")"
    // only brings it down to 1, and the second one decides.
    int depth = 0;
    for (size_t k = 0;; ++k) {
      const Token& tok = Peek(k);
      if (tok.type == TokType::Eol || tok.type == TokType::Eof) return false;
      if (tok.type != TokType::Op) continue;
      if (tok.text == u"(") ++depth;
      if (tok.text == u")" && --depth == 0) return Peek(k + 1).type == TokType::Op && Peek(k + 1).text == u"=";
    }
  }

  ExprPtr ParsePrimary() {
    const Token& tok = Peek();
    DepthGuard guard(*this, tok.pos);
    switch (tok.type) {
      case TokType::Num:
        Next();
        return NumberLiteral(tok, false);
      case TokType::Str: {
        Next();
        auto e = std::make_unique<Expr>(ExprKind::Literal, tok.pos);
        e->value = CComVariant(BSTR(nullptr));
        e->value.vt = VT_BSTR;
        // The length is passed explicitly, so a zero character inside the literal does not cut it
        // short.
        e->value.bstrVal = SysAllocStringLen(tok.str.data(), UINT(tok.str.size()));
        return e;
      }
      case TokType::Ident: {
        Text w = Fold(tok.text);
        if (w == u"true" || w == u"false") {
          Next();
          auto e = std::make_unique<Expr>(ExprKind::Literal, tok.pos);
          e->value = CComVariant(w == u"true");
          return e;
        }
        if (w == u"empty") {
          Next();
          // No value is assigned: Empty is the literal whose value stays as constructed.
          return std::make_unique<Expr>(ExprKind::Literal, tok.pos);
        }
        if (w == u"null") {
          Next();
          auto e = std::make_unique<Expr>(ExprKind::Literal, tok.pos);
          e->value.vt = VT_NULL;
          return e;
        }
        if (w == u"nothing") {
          Next();
          // Nothing has a kind of its own instead of a literal value, so ParseConst refuses it.
          return std::make_unique<Expr>(ExprKind::Nothing, tok.pos);
        }
        // Stops a keyword from being taken for a variable, for example when an expression is
        // missing before Then.
        if (Reserved().count(w)) Expected("expression");
        Next();
        auto e = std::make_unique<Expr>(ExprKind::Name, tok.pos);
        e->name = tok.text;
        return e;
      }
      case TokType::Op:
        if (tok.text == u"(") {
          Next();
          ExprPtr inner = ParseExpr();
          ExpectOp(u")");
          // Parentheses make a value: a variable inside is passed by value.
          auto e = std::make_unique<Expr>(ExprKind::Unary, tok.pos);
          e->name = u"()";
          e->left = std::move(inner);
          return e;
        }
        if (tok.text == u".") {
          if (withDepth_ == 0) Fail(tok.pos, "'.' outside a 'With' block: found '.'" + At(tok.pos));
          Next();
          if (Peek().type != TokType::Ident) Expected("member name after '.'");
          auto m = std::make_unique<Expr>(ExprKind::Member, tok.pos);
          m->name = Next().text;
          // The left side stays null, which marks a member of the object of the enclosing With.
          return m;
        }
        break;
      default:
        break;
    }
    Expected("expression");
  }
};

}  // namespace

// Returns true with the program filled in, or false with error set. After a failure the program
// may already hold the lines and the statements read before the error, so it should not be run.
// The tokens live only for this call; the tree keeps copies of their text.
bool Parse(const Text& text, Program& program, SyntaxError& error) {
  try {
    std::vector<Token> tokens;
    Lex(text, tokens, program.lines);
    Parser parser(tokens, program);
    parser.ParseAll();
    return true;
  } catch (ParseFailure& f) {
    error = f.error;
    return false;
  } catch (std::exception&) {
    error = {{0, 0}, "Out of memory"};
    return false;
  }
}

}  // namespace vbs
