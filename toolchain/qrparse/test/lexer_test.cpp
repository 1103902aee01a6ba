// The lexer: tokens, keyword tables, constants and their types, string
// pieces, and the messages of bad input.
#include "lexer.h"

#include "fixture.h"

namespace qrparse_test {
namespace {

using namespace qrparse;

class QrparseLexer : public QrparseTest {};

struct TokenCase {
  const char* source;
  std::vector<std::string> options;
  std::vector<Tok> expected;
  const char* message;  // expected on standard error, or "" for none
};

TEST_F(QrparseLexer, TokenTable) {
  const TokenCase cases[] = {
      {"x+=1", {}, {{IDENTIFIER, "x"}, {ASSIGNOP, "5"}, {CONSTANT, "050E:#1"}}, ""},
      {"x+ =1", {}, {{IDENTIFIER, "x"}, {PLUS, "0"}, {ASSIGN, "0"}, {CONSTANT, "050E:#1"}}, ""},
      {"a<<=b", {}, {{IDENTIFIER, "a"}, {ASSIGNOP, "10"}, {IDENTIFIER, "b"}}, ""},
      {"a<<b >>= c", {}, {{IDENTIFIER, "a"}, {SHL, "0"}, {IDENTIFIER, "b"}, {ASSIGNOP, "11"}, {IDENTIFIER, "c"}}, ""},
      {"p->q--", {}, {{IDENTIFIER, "p"}, {ARROW, "0"}, {IDENTIFIER, "q"}, {DEC, "0"}}, ""},
      {"a^=b|=c&&d",
       {},
       {{IDENTIFIER, "a"},
        {ASSIGNOP, "14"},
        {IDENTIFIER, "b"},
        {ASSIGNOP, "13"},
        {IDENTIFIER, "c"},
        {ANDAND, "0"},
        {IDENTIFIER, "d"}},
       ""},
      {"f(...);", {}, {{IDENTIFIER, "f"}, {LPAREN, "0"}, {ELLIPSIS, "0"}, {RPAREN, "0"}, {SEMI, "0"}}, ""},
      {"a..b", {}, {{IDENTIFIER, "a"}, {DOT, "0"}, {IDENTIFIER, "b"}}, "QRPARSE-Error-215: Syntax error in '..'"},
      // Keywords, extended keywords and their values.
      {"unsigned long x; struct s",
       {},
       {{TYPESPEC, "256"}, {TYPESPEC, "16"}, {IDENTIFIER, "x"}, {SEMI, "0"}, {STRUCTUNION, "1"}, {IDENTIFIER, "s"}},
       ""},
      {"__near __far_pid __interrupt __regbank __io __inline",
       {},
       {{MEMSIZE, "2"}, {MEMSIZE, "14"}, {FUNCATTR, "3"}, {REGBANK, "4"}, {IOKW, "64"}, {STORAGE, "32"}},
       ""},
      {"__near", {"-Xa"}, {{IDENTIFIER, "__near"}}, ""},
      {"__XWA __WA __SF", {}, {{REGNAME, "2320"}, {REGNAME, "1800"}, {REGNAME, "5888"}}, ""},
      {"__XWA", {"-ms"}, {{REGNAME, "2320"}}, "QRPARSE-Error-408: Not support keyword '__XWA'"},
      {"__pascal", {}, {{FUNCATTR, "65535"}}, "QRPARSE-Error-408: Not support keyword '__pascal'"},
      {"__DMAS4", {}, {{REGNAME, "10515"}}, "QRPARSE-Error-408: Not support keyword '__DMAS4'"},
      {"__DMAS4", {"-Nb3"}, {{REGNAME, "10515"}}, ""},
      {"__INTNEST", {}, {{REGNAME, "8978"}}, "QRPARSE-Error-408: Not support keyword '__INTNEST'"},
      {"__NSP", {"-Nb1"}, {{REGNAME, "9997"}}, "QRPARSE-Error-408: Not support keyword '__NSP'"},
      {"Int iF __foo", {}, {{IDENTIFIER, "Int"}, {IDENTIFIER, "iF"}, {IDENTIFIER, "__foo"}}, ""},
      // Integer constants and their types.
      {"32767 0x8000 32768 65536 2147483648 4294967295",
       {},
       {{CONSTANT, "050E:#32767"},
        {CONSTANT, "050F:#U32768"},
        {CONSTANT, "0510:#L32768"},
        {CONSTANT, "0510:#L65536"},
        {CONSTANT, "0511:#LU2147483648"},
        {CONSTANT, "0511:#LU4294967295"}},
       ""},
      {"4294967296", {}, {{CONSTANT, "050E:#0"}}, "QRPARSE-Error-342: Constant too big"},
      {"1u 1l 1ul 1LU 0x10000 0x80000000 017",
       {},
       {{CONSTANT, "050F:#U1"},
        {CONSTANT, "0510:#L1"},
        {CONSTANT, "0511:#LU1"},
        {CONSTANT, "0511:#LU1"},
        {CONSTANT, "0510:#L65536"},
        {CONSTANT, "0511:#LU2147483648"},
        {CONSTANT, "050E:#15"}},
       ""},
      {"5 200 300", {"-XO"}, {{CONSTANT, "050A:#5"}, {CONSTANT, "050B:#200"}, {CONSTANT, "050E:#300"}}, ""},
      {"09", {}, {{CONSTANT, "050E:#0"}}, "QRPARSE-Error-202: Illegal digit '9' for base '8'"},
      {"0189", {}, {{CONSTANT, "050E:#1"}, {CONSTANT, "050E:#9"}}, "QRPARSE-Error-202: Illegal digit '8' for base '8'"},
      {"0x", {}, {{CONSTANT, "050E:#0"}}, "QRPARSE-Error-204: Illegal hex constants"},
      // Floating constants.
      {"1.5f 2.5 .5 1e3 3L",
       {},
       {{CONSTANT, "0913:#F1.50000000e+00"},
        {CONSTANT, "0914:#D2.5000000000000000e+00"},
        {CONSTANT, "0914:#D5.0000000000000000e-01"},
        {CONSTANT, "0914:#D1.0000000000000000e+03"},
        {CONSTANT, "0510:#L3"}},
       ""},
      {"1.0L", {}, {{CONSTANT, "0915:#X1.00000000000000000000e+00"}}, ""},
      {"1e;",
       {},
       {{CONSTANT, "0914:#D1.0000000000000000e+00"}, {SEMI, "0"}},
       "QRPARSE-Error-207: Unexpected exponent character ';'"},
      {"1e39f", {}, {{CONSTANT, "0913:#F3.40282347e+38"}}, "QRPARSE-Error-342: Constant too big"},
      // Character constants.
      {"'a' 'ab' '\\377' '\\n' '\\x41'",
       {},
       {{CONSTANT, "050E:#97"},
        {CONSTANT, "050E:#24930"},
        {CONSTANT, "050E:#-1"},
        {CONSTANT, "050E:#10"},
        {CONSTANT, "050E:#65"}},
       ""},
      {"'\\377'", {"-Xuc"}, {{CONSTANT, "050E:#255"}}, ""},
      {"'a'", {"-XO"}, {{CONSTANT, "050A:#97"}}, ""},
      {"L'a'", {}, {{CONSTANT, "050E:#97"}}, ""},
      {"'abc'", {}, {{CONSTANT, "0510:#L6382179"}}, "QRPARSE-Error-341: Too many characters in constant"},
      {"''", {}, {{CONSTANT, "050E:#0"}}, "QRPARSE-Error-200: Empty character constant"},
      {"'\\q'", {}, {{CONSTANT, "050E:#113"}}, "QRPARSE-Warning-621: Illegal escape sequence 'q'"},
      {"\"\\x123456789\"",
       {},
       {{STRING, "4:35,69,103,137"}},
       "QRPARSE-Warning-511: Out of range in hex escape sequence '23456789'"},
      // Strings: printable runs quoted, other bytes as numbers.
      {"\"ab\\ncd\" \"\" L\"x\"", {}, {{STRING, "5:\"ab\",10,\"cd\""}, {STRING, "0:\"\""}, {STRING, "1:\"x\""}}, ""},
      {"\"\\x4142\\0\"", {}, {{STRING, "3:65,66,0"}}, ""},
      {"\"\\x00\\x0\"", {}, {{STRING, "2:0,0"}}, ""},
      {"\"ab\nx", {}, {{STRING, "2:\"ab\""}, {IDENTIFIER, "x"}}, "QRPARSE-Error-206: Newline in string"},
      // Bad characters.
      {"a @ b", {}, {{IDENTIFIER, "a"}, {IDENTIFIER, "b"}}, "QRPARSE-Error-201: Illegal character '0x40' at column 3"},
      {"\\ x", {}, {{IDENTIFIER, "x"}}, "QRPARSE-Error-203: Illegal escape sequence"},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(tokens(c.source, c.options), c.expected);
    if (*c.message)
      EXPECT_TRUE(Contains(messages_, c.message));
    else
      EXPECT_EQ(messages_, "");
  }
}

TEST_F(QrparseLexer, LongStringArrivesInPiecesOfFortyBytes) {
  std::string text(100, 'x');
  std::vector<Tok> toks = tokens("\"" + text + "\"");
  ASSERT_EQ(toks.size(), 3u);
  EXPECT_EQ(toks[0], (Tok{STRING, "39:\"" + std::string(39, 'x') + "\""}));
  EXPECT_EQ(toks[1], (Tok{STRING, "39:\"" + std::string(39, 'x') + "\""}));
  EXPECT_EQ(toks[2], (Tok{STRING, "22:\"" + std::string(22, 'x') + "\""}));
  EXPECT_EQ(messages_, "");

  // Escapes count as their bytes: a piece ends at the item that reaches 40.
  std::string escapes;
  for (std::vector<Tok> t = tokens("\"\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\""); const Tok& piece : t)
    escapes += piece.value + "|";
  EXPECT_EQ(escapes, "14:10,10,10,10,10,10,10,10,10,10,10,10,10,10|1:10|");
}

TEST_F(QrparseLexer, MacrosExpandAtTheStartOfTokensOnly) {
  std::vector<Tok> toks = tokens("#define N 12\n#define ID x\n#define M m\nN ID 1N \"N\" 'N' ID.M\n");
  std::vector<Tok> expected = {{CONSTANT, "050E:#12"}, {IDENTIFIER, "x"},   {CONSTANT, "050E:#1"},
                               {IDENTIFIER, "N"},      {STRING, "1:\"N\""}, {CONSTANT, "050E:#78"},
                               {IDENTIFIER, "x"},      {DOT, "0"},          {IDENTIFIER, "m"}};
  EXPECT_EQ(toks, expected);
}

TEST_F(QrparseLexer, SkippedRegionsGiveNoTokensAndAnOpenGroupIsReported) {
  std::vector<Tok> toks = tokens("a\n#ifdef NOPE\nb 'unbalanced\n  #else\nc\n#endif\nd\n#ifndef NOPE\ne\n");
  std::vector<Tok> expected = {{IDENTIFIER, "a"}, {IDENTIFIER, "c"}, {IDENTIFIER, "d"}, {IDENTIFIER, "e"}};
  EXPECT_EQ(toks, expected);
  EXPECT_TRUE(Contains(messages_, "t.c 9: QRPARSE-Error-327: Unexpected EOF in #if/#ifdef/#ifndef"));
  EXPECT_EQ(Count(messages_, "\n"), 1);
}

}  // namespace
}  // namespace qrparse_test
