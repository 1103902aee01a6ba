// Inline assembler statements: the raw text between the parentheses of
// __asm( ... ) and __ASM( ... ), one intermediate-text line per argument.
#include <cctype>

#include "front.h"
#include "grammar.h"
#include "irtext.h"
#include "source.h"

namespace qrparse {

namespace {

constexpr std::size_t kAsmText = 10240;

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool GrammarActions::readInlineAsm(std::uint32_t kind) {
  // A unit that ends inside the statement is reported, not passed silently.
  bool ok = readAsmText(kind);
  if (!ok) f_.reporter.report(370);
  return ok;
}

bool GrammarActions::readAsmText(std::uint32_t kind) {
  Lexer& lex = f_.lexer;
  const char* prefix = kind == 2 ? "ASM," : "asm,";
  std::string pending;
  bool hasPending = false;
  auto emit = [&](const std::string& text) {
    if (f_.settings.debugBits != 0) f_.source.WriteLineRecord();
    f_.ir.write(prefix);
    f_.ir.write(text);
    f_.ir.write("\n");
  };
  auto flush = [&] {
    if (hasPending) emit(pending);
    pending.clear();
    hasPending = false;
  };
  auto grow = [&](std::string& text, char c) {
    if (text.size() + 1 >= kAsmText) f_.reporter.report(151);
    text.push_back(c);
  };
  for (;;) {
    int c = lex.NextLexChar();
    if (c < 0) return false;
    if (IsBlank(c)) continue;
    if (c == ',') {
      flush();
      continue;
    }
    if (c == '"') {
      hasPending = true;
      for (;;) {
        int d = lex.NextLexChar();
        if (d < 0) return false;
        if (d == '"') break;
        if (d == '\n') {
          f_.reporter.report(206);
          break;
        }
        if (d == '\\') {
          int e = lex.NextLexChar();
          if (e < 0) return false;
          if (e != '"') grow(pending, '\\');
          if (e == '\n') {
            f_.reporter.report(206);
            break;
          }
          grow(pending, static_cast<char>(e));
          continue;
        }
        grow(pending, static_cast<char>(d));
      }
      continue;
    }
    if (c == ')') {
      flush();
      int d;
      do d = lex.NextLexChar();
      while (d >= 0 && IsBlank(d));
      if (d < 0) return false;
      lex.stepBack();
      return true;
    }
    if (c != ';' && std::isgraph(c)) {
      // An unquoted word: written, but reported.
      flush();
      std::string word(1, static_cast<char>(c));
      int d;
      for (;;) {
        d = lex.NextLexChar();
        if (d < 0 || IsBlank(d) || d == ')' || d == ',' || d == ';') break;
        grow(word, static_cast<char>(d));
      }
      f_.reporter.report(370);
      emit(word);
      if (d < 0) return false;
      lex.stepBack();
      continue;
    }
    // A ';' or a character no argument can begin with ends the statement.
    f_.reporter.report(370);
    flush();
    if (c == ';') lex.stepBack();
    return true;
  }
}

}  // namespace qrparse
