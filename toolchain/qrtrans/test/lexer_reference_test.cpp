// The lexer against the lexer it replaced (reference_lexer.h): the same
// tokens with their texts and values, read a token at a time and a line at
// a time, the same look-ahead, the same flags and messages, over the
// sources of the toolchain's suites, the code generator's output and a
// table of edge lines.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "fixture.h"
#include "lexer.h"
#include "reference_lexer.h"

namespace {

using qrtrans_test::Parts;

// What one lexer made of one line, printed so that a difference shows.
struct LexOutcome {
  std::string tokens;
  std::string line;
  std::string messages;
  std::string fatal;
  bool doubleOperator = false;
  bool refused = false;
  int floatContext = 0;
  bool operator==(const LexOutcome&) const = default;
};

template <typename T>
void Print(std::ostringstream& out, const T& t) {
  // An integer's digits alone stand for the text with the sign '+'.
  const std::string_view literal(t.literal.text);
  const char* sign = literal.empty() || literal[0] == '+' ? "" : "+";
  out << t.code << ' ' << t.value << ' ' << t.size << " [" << t.text << "] " << t.literal.token << ' '
      << static_cast<int>(t.literal.radix) << ' ' << t.literal.malformed << " [" << sign << literal << "]\n";
}

struct Settings {
  bool noEscapes = false;
  bool suffixNumbers = false;
  bool eightBit = false;
  bool afterEnd = false;
};

void Prepare(Parts& p, const Settings& s) {
  p.a.files = {{"t.asm", 0}};
  p.a.passNumber = 1;
  p.a.files[0].line = 1;
  p.a.settings.noEscapes = s.noEscapes;
  p.a.settings.suffixNumbers = s.suffixNumbers;
  p.a.settings.eightBit = s.eightBit;
}

// Reads one line as pass 1 does: in place, into tokens reused from the
// lines before (reused), each cleared first; the reference into fresh
// tokens.  wholeLine: through lexLine, else a token at a time.  kept: a
// lexer that read the lines before, started on this one as pass 1 does.
template <typename LexerT, typename KeywordsT, typename TokenT>
LexOutcome Lex(Parts& p, const KeywordsT& keywords, std::vector<TokenT>* reused, const std::string& source,
               const Settings& s, bool wholeLine = false, qrtrans::Lexer* kept = nullptr) {
  p.a.lineErrorFlag = p.a.lineWarningFlag = false;
  std::string text = source;
  LexOutcome o;
  std::ostringstream out;
  const std::span<char> span(text.data(), text.size());
  std::optional<LexerT> made;
  LexerT* chosen = nullptr;
  if constexpr (std::is_same_v<LexerT, qrtrans::Lexer>) {
    if (kept) {
      // Told whether the line holds a parenthesis, as pass 1 tells it, or
      // (lines of odd length) left to find it.
      bool parentheses = false;
      if (text.size() % 2 == 0 && qrtrans::lineEnd(text.data(), 0, text.size(), parentheses) == text.size())
        kept->startLine(span, parentheses);
      else
        kept->startLine(span);
      chosen = kept;
    }
  }
  if (!chosen) chosen = &made.emplace(p.a, keywords, span);
  LexerT& lexer = *chosen;
  lexer.afterEnd = s.afterEnd;
  std::vector<TokenT> fresh;
  std::vector<TokenT>& tokens = reused ? *reused : fresh;
  auto print = [&](const TokenT& t) {
    Print(out, t);
    if constexpr (std::is_same_v<TokenT, qrtrans::Token>) {
      // The hash the lexer keeps is the symbol index's hash of the name.
      if (t.code == qrtrans::kTokIdentifier && t.hash != qrtrans::nameHash(t.text))
        out << "hash of [" << t.text << "] differs\n";
      // What a token does not hold stays as made by default, also in a
      // token reused from an earlier line.
      const qrtrans::Token blank;
      if (t.code != qrtrans::kTokIdentifier && t.hash != blank.hash)
        out << "a hash in a token of code " << t.code << "\n";
      const qrtrans::LiteralRef& l = t.literal;
      if (t.code != l.token && (!l.text.empty() || l.value != blank.literal.value || l.token != blank.literal.token ||
                                l.radix != blank.literal.radix || l.malformed || l.valueKnown))
        out << "a number in a token of code " << t.code << "\n";
    }
  };
  // The tokens read, printed once the line is given back: pass 1 parses
  // them then, their texts viewing the line.
  std::size_t done = 0;
  try {
    if constexpr (std::is_same_v<TokenT, qrtrans::Token>) {
      if (wholeLine) done = lexer.lexLine(tokens) + 1;
    }
    for (std::size_t count = 0; !wholeLine; ++count) {
      if (count == tokens.size())
        tokens.emplace_back();
      else
        tokens[count].clear();
      lexer.next(tokens[count]);
      ++done;
      if (tokens[count].code == qrtrans::kTokLineEnd) break;
    }
  } catch (const qrtrans::Fatal& f) {
    o.fatal = std::to_string(f.number) + " " + f.arg;
    // A whole line's tokens are not told apart from the earlier lines' ones.
    if (wholeLine) out << "?";
  }
  o.line = std::string(lexer.line());
  lexer.restoreLine();
  EXPECT_EQ(text, source) << "the line is not given back as it was";
  if (o.fatal.empty() || !wholeLine)
    for (std::size_t i = 0; i < done; ++i) print(tokens[i]);
  o.tokens = out.str();
  o.doubleOperator = lexer.doubleOperator();
  o.refused = lexer.refusedCharacter();
  o.floatContext = lexer.floatPrecisionContext;
  p.a.flushAllMessages();
  o.messages = p.err();
  return o;
}

// Every line of lines through both lexers under each setting; the lines of
// one setting share their assemblers and token vectors, as in a pass, and
// one lexer reads them all as whole lines too.
void Compare(const std::vector<std::string>& lines, const std::string& where) {
  static const qrtrans::KeywordIndex keywords;
  static const qrtrans_reference::KeywordIndex referenceKeywords;
  const Settings settings[] = {{},
                               {true, false, false, false},
                               {false, true, false, false},
                               {false, false, true, false},
                               {false, false, false, true}};
  for (const Settings& s : settings) {
    Parts fresh, lined, reference, kept;
    Prepare(fresh, s);
    Prepare(lined, s);
    Prepare(reference, s);
    Prepare(kept, s);
    qrtrans::Lexer keptLexer(kept.a, keywords, std::span<char>());
    std::vector<qrtrans::Token> reused, reusedLines, reusedKept;
    std::size_t seenFresh = 0, seenLined = 0, seenReference = 0, seenKept = 0;
    // Each assembler's messages so far: the new ones of this line.
    auto newMessages = [](LexOutcome& o, std::size_t& seen) {
      o.messages = o.messages.substr(seen);
      seen += o.messages.size();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
      LexOutcome now = Lex<qrtrans::Lexer>(fresh, keywords, &reused, lines[i], s);
      LexOutcome whole = Lex<qrtrans::Lexer>(lined, keywords, &reusedLines, lines[i], s, true);
      LexOutcome then = Lex<qrtrans_reference::Lexer>(
          reference, referenceKeywords, static_cast<std::vector<qrtrans_reference::Token>*>(nullptr), lines[i], s);
      LexOutcome again = Lex<qrtrans::Lexer>(kept, keywords, &reusedKept, lines[i], s, true, &keptLexer);
      newMessages(now, seenFresh);
      newMessages(whole, seenLined);
      newMessages(then, seenReference);
      newMessages(again, seenKept);
      if (!whole.fatal.empty() && whole.tokens.ends_with("?")) whole.tokens = now.tokens;
      if (!again.fatal.empty() && again.tokens.ends_with("?")) again.tokens = now.tokens;
      if (now == then && whole == then && again == then) continue;
      const LexOutcome& wrong = now != then ? now : whole != then ? whole : again;
      const char* how = now != then     ? " read a token at a time"
                        : whole != then ? " read as a whole line"
                                        : " read as a whole line by the lexer of the lines before";
      ADD_FAILURE() << where << " line " << i + 1 << " [" << lines[i] << "] settings " << s.noEscapes << s.suffixNumbers
                    << s.eightBit << s.afterEnd << how << "\nnow:\n"
                    << wrong.tokens << wrong.line << "\n"
                    << wrong.messages << wrong.fatal << ' ' << wrong.doubleOperator << wrong.refused << ' '
                    << wrong.floatContext << "\nthen:\n"
                    << then.tokens << then.line << "\n"
                    << then.messages << then.fatal << ' ' << then.doubleOperator << then.refused << ' '
                    << then.floatContext;
      return;
    }
  }
}

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(QrtransLexerReference, SourcesOfTheSuitesAndTheCodeGeneratorsOutput) {
  const std::filesystem::path folders[] = {QRTRANS_TESTDATA_DIR, QRGEN_GOLDEN_DIR};
  bool any = false;
  for (const auto& folder : folders)
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".asm") continue;
      any = true;
      Compare(LinesOf(entry.path()), entry.path().filename().string());
    }
  EXPECT_TRUE(any);
}

TEST(QrtransLexerReference, EdgeLines) {
  std::vector<std::string> lines = {
      // Numbers in every form and radix, good and bad.
      " DB 0, 1, 9, 10, 123456789, 4294967295, 4294967296, 99999999999",
      " DB 07, 0777, 08, 0779, 00, 0, 0.",
      " DB 0x0, 0xff, 0XFF, 0x, 0xg, 0x12345678, 0x123456789",
      " DB 0y0, 0y1011, 0Y1, 0y2, 0y12, 0y",
      " DB 1.5, 1., .5, 1.5e3, 1.5E-3, 1e+3, 1e, 1ex, 2.5f, 2.5F, 2.5l, 3L, 3f",
      " DB 1B, 1D, 1H, 1O, 1Q, 1b, 1d, 1h, 1o, 1q, 12.3.4",
      " DB 0FFH, 12H, 101B, 17O, 17Q, 99D, 1.5F, 1.5L, 1.5, 0AH, 12AB",
      " FDATAS 1.5, 2, 0, 1.5e40, 1.5e-50, 3.4028234e38",
      " FDATAD 1.5, 2, 1e308, 1e309, 1e-400",
      " FDATAX 1.5, 1e4932, 1e4933",
      " LD XWA,FIMS 1.5",
      " LD XWA,FIMDH 1.5e10",
      " LD XWA,FIMXL 2.5",
      " DB 1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567",
      " DB 12345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678",
      " DB 1x, 1_, 1$, 1A, 0x1g",
      " DB 0x1fL, 0x1fl, 0x1H, 0xAB.5, 0x1q, 0x1O, 0x1e, 0x1y, 0xy, 0x1'",
      " DB 0L, 0F, 0B, 0H, 0e1, 0E, 0.5, 0y1, 0q, 0_, 0a",
      "1",
      "0",
      "0x",
      "0x1",
      "12345",
      " DB 9",
      " DB 0",
      " DB 0x7",
      " DB 09",
      // Names at the start and end of short lines and of every length near
      // the longest reserved word.
      "A",
      "ld",
      " J",
      "x:",
      "lab",
      "$",
      ":",
      " LD A,B",
      " LD A,x",
      " ld xwa,xsp",
      " LDW WA,qixh",
      " BASEOFF16",
      "BASEOFF16",
      " baseoff16 abcdefgh",
      " DB abcdefgh",
      " DB abcdefghi",
      " DB abcdefghijklmno",
      " DB abcdefghijklmnop",
      "abcdefghijklmno",
      "abcdefghijklmnop: NOP",
      // Names at the packing limit and one past it, in the middle of a line
      // and at its end, and names differing only past the first word.
      " LD XWA,abcdefghijklmno+abcdefghijklmnop",
      " LD XWA,abcdefghijklmnop",
      " LD XWA,abcdefghijklmno",
      " LD XWA,abcdefghijklmnopq",
      " DB _g_table_entry_0,_g_table_entry_1,_g_table_entry_9",
      " DB abcdefgh1, abcdefgh2, abcdefgh",
      "L1",
      " J L12345678",
      " DB xwa'x, xwa''",
      " $RESTORE",
      "$restore",
      " SYMBOL_A 1,2",
      " symbol_b",
      " DMAD7",
      " dmad7,",
      "INTNEST",
      // Character constants.
      " DB 'A', 'AB', 'ABCD', 'ABCDE', '', 'A",
      " DB '\\n', '\\t', '\\0', '\\x41', '\\x4', '\\x', '\\101', '\\777', '\\q', '\\'', '\\\\'",
      " LD A,'\\",
      // Strings and their escapes.
      " DB \"\", \"a\", \"a b\", \"a\\\"b\", \"\\n\\r\\t\\v\\f\\a\\b\\e\\?\\'\"",
      " DB \"\\x41\\x4g\\101\\1\\18\\777\\z\"",
      " DB \"open",
      " DB \"a;b\" ; \"c\"",
      " FILE \"c:\\dir\\new.c\"",
      " SYMBOL_T \"a\\n\", NZ, LT",
      " DB \"" + std::string(10040, 'x') + "\"",
      " DB \"" + std::string(10060, 'y') + "\"",
      " DB \"\\n" + std::string(10048, 'y') + "\"",
      " DB \"\\n" + std::string(10049, 'y') + "\"",
      " DB \"" + std::string(10049, 'y') + "\\n\"",
      " DB \"" + std::string(10050, 'y') + "\\n\"",
      // Strings of the debug directives and of data, read without escapes
      // or with them, with double operators and refused bytes before them
      // and in them.
      "\tline\t\"\",8,1,0",
      "\tsymbol_a \"i\",2,45,1",
      "\tsymbol_a \"acc\",1, 4,1",
      "\tsymbol_a \"c:\\dir\\x\",16,1,2",
      "\tfile \"/tmp/u.c\",0,0,0",
      "\tsymbol_n \"g\",66,4,0 ; c",
      "\tsymbol_b \"open",
      "\tsymbol_a \"a\"\"b\",1",
      "lab: LINE \"a\\\"\",1,2,3",
      "\"s\" LINE \"t\"",
      " DB \"a\",\"b\\tc\",'d'",
      " DB \"a\"+-\"b\"",
      " symbol_a \"x\",-1,+-2",
      " symbol_a \"\xe4\",1",
      " DB 1+-2,\"" + std::string(10060, 'y') + "\"",
      " DB 1+-2,\"\\n" + std::string(10060, 'y') + "\"",
      " LINE 1+-2,\"" + std::string(10060, 'y') + "\"",
      std::string(" line \"a\0b\",1", 13),
      // Texts read after brackets were put in the operands, and given back
      // with the line.
      " LD (1),\"a(b)\",(2)",
      " LD (1),\"s\\n(\",(2)",
      " LD (1),\"(s)\"",
      " LD \"(s)\",(1)",
      " LD (XIX+2),\"(x)\"",
      "lab: $INCLUDE a,(x)",
      "lab: $INCLUDE (x)",
      "lab: $INCLUDE \"(a)\",(x)",
      "lab: $INCLUDE <(a)>,(x)",
      "lab: FILE (\"a\\\"),(1)\"",
      "lab: FILE \"c:\\x\",(1),(2)",
      "lab: SYMBOL_T (1),(\"a\\\"b\")",
      "lab: MODULE (m),(n)",
      // Names, reserved words in every case, long names.
      "lab: ld a,b",
      "LAB: LD A,B",
      "Lab: Ld A,b",
      "lAB: lD xWa,XIX'",
      " ldw wa,qiz",
      " LDW (XSP+4),WA",
      " CPIRW",
      " JP NZ,lab",
      " J nz,lab",
      " JR ule,lab",
      " DJNZB b,lab",
      " BASEOFF16 lab",
      " LD XWA,STARTOF(sec)+SIZEOF(sec)",
      " LD XWA,startof sec",
      " $INCLUDE \"a.inc\"",
      " $include <b.inc>",
      " $INCLUDE c.inc ; note",
      " $INCLUDE \"\"",
      " $INCLUDE <" + std::string(300, 'z') + ">",
      " $MAXIMUM",
      " $max",
      " MINIMUM",
      " $TITLE \"t\"",
      " MODULE my-mod-2",
      " module m.x_y",
      " MODULE $a",
      " MODULE 12",
      " SECTION CODE LARGE",
      "sec section data small",
      std::string(1100, 'n') + ": NOP",
      " LD XWA," + std::string(1030, 'm') + "+" + std::string(5, 'k'),
      "a.b_c'd: NOP",
      " LD XWA',XBC'",
      " LD WA',(XIX')",
      " EX F,F'",
      "$: NOP",
      " JR $",
      " JR $+2",
      " JR $lab",
      ":lab NOP",
      " LD A,:3",
      "_x: LD A,__y",
      "..: NOP",
      // Operators and comments.
      " DB 1+-2, 1*-2, -2, 1--2, 1-+-2, ~1, 1<<2, 1>>2, 1<2, 1>2, 1&2|3^4%5/6",
      " DB 1 + - 2",
      " LD A,(XIX+-3)",
      "; a comment",
      "   ; indented",
      "\t\tNOP\t; tabs",
      " NOP ;",
      " NOP\f\v\r",
      "",
      "    ",
      // Parentheses, balanced and not.
      " LD A,(XHL+5)",
      " LD (XSP+0x4),XWA",
      " LD A,B)",
      " LD A,(B",
      " LD A,(1,2)",
      " LD A,((1)+2)",
      " LD A,(1)+(2)",
      " LD (1),(2),(3),(4),(5),(6)",
      " DB (1), (2)",
      " LD A,'('",
      " DB \")\",(1)",
      // Parentheses with quotes, escapes, primes, comments and blanks in
      // and around the operands, many operands, and the characters the
      // scans look at before the operands.
      " LD A,(\"(\")",
      " LD A,(\")\")",
      " LD A,(\"a\\\")\")",
      " LD A,(')')",
      " LD A,('\\'')",
      " LD A,(XWA')",
      " LD (XIX'+2),(XWA')",
      " LD A,(1)\t, \t(2) ; (3)",
      " LD A,\t( 1 + 2 )\t",
      " LD A,(1)(2)",
      " LD A,((1),(2))",
      " LD A,(1),",
      " LD ,(1)",
      " DB (1),(2),(3),(4),(5),(6),(7),(8)",
      " DB (1),(2),(3),(4),(5),(6),(7),(8),(9),(10)",
      " DB 1,2,3,4,5,6,7,8,9,(10)",
      "lab: LD A,(XSP+0x10)",
      "lab LD A,(XSP+0x10)",
      "lab: LD (XHL),A",
      "lab: LD (XIX+2),(XHL)",
      "lab: LD ((1)),A",
      "lab: NOP (1)",
      "x EQU (5)",
      "lab DB (1),(2)",
      "lab DW (3)",
      "cs SECTION CODE ALIGN=(2),(4)",
      "x EQU (1)+(2)",
      "\"s\" LD A,(1)",
      "'c' LD A,(1)",
      "(1) LD A,(2)",
      "x) LD A,(2)",
      "x,y LD A,(2)",
      "1 LD A,(2)",
      "0x1 LD A,(2)",
      "<< LD A,(2)",
      ">> LD A,(2)",
      "+ LD A,(2)",
      ": LD A,(2)",
      "1:LD A,(2)",
      "LD 1,(2)",
      "LD XWA,(2)",
      "NZ LD A,(2)",
      "XWA' LD A,(2)",
      " LD A,(1) ; (",
      " LD A,B ; (",
      " LD A,B ; )",
      " LD A,\"(\"",
      " LD A,(1\"",
      " LD A,('",
      " LD A,(1);(2)",
      "\tld\tWA,(XSP+0x10)",
      "\txor\tWA,(_g_tab + 0xe)",
      "\tld\tWA,0x7                   \t;\t0000000000000111b",
      // Bad characters.
      " LD A,B @",
      " LD A,#3",
      " DB 1`2",
      " LD A,B \x01",
      " LD A,\x7f",
      " LD A,\x80",
      " LD A,\xff,B",
      " DB \"\xe4\"",
      "lab\xe4: NOP",
      std::string(" DB \"a\0b\"", 10),
      std::string(" LD A,\0", 7),
      " END",
      " NOP ; after",
      // A line that ends in a word setting a mode for what follows, or in
      // an operator or a refused byte, and a line the mode would change.
      " MODULE",
      "m-1 NOP",
      " $INCLUDE",
      "x.inc",
      " SYMBOL_T",
      "NZ: LD A,(1)",
      " LD XWA,FIMS",
      "1.5",
      " FDATAX",
      "2.5 NOP",
      "\tline",
      "\"a\\n\" NOP",
      " DB 1+",
      "-2",
      " LD A,(XIX+2),(3) ,(4),(5),(6),(7)",
      " LD A,B",
      " LD A,B \x01",
      " NOP",
  };
  // A few keywords written in every case.
  for (const char* word : {"ld", "xwa'", "qixh", "fimdh", "$include", "symbol_t", "dmad7", "baseoff16", "section"}) {
    const std::string w = word;
    for (unsigned mask = 0; mask < (1u << 3); ++mask) {
      std::string v = w;
      for (std::size_t i = 0; i < v.size() && i < 3; ++i)
        if (mask & (1u << i)) v[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(v[i])));
      lines.push_back(" " + v + " " + v + "," + v);
      lines.push_back(v + ": " + v);
    }
  }
  // Every reserved word as it is written and lower-cased, alone, as a name
  // after an instruction, and with a character more.
  for (const qrtrans::Keyword& k : qrtrans::kKeywordTable) {
    std::string lower = k.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lines.push_back(std::string(" ") + k.name);
    lines.push_back(" LD A," + lower + "+1");
    lines.push_back(" DB " + lower + "x, " + std::string(k.name) + "0, " + std::string(k.name).substr(1));
  }
  Compare(lines, "edge lines");
}

// A parenthesis at each place of short lines and of lines about two and
// four words long, and other bytes that differ from one in a bit: the
// look for a parenthesis steps by words.
TEST(QrtransLexerReference, ParenthesesAtEveryPlace) {
  std::vector<std::string> lines;
  std::vector<std::size_t> lengths = {24, 31, 32, 33};
  for (std::size_t length = 1; length <= 17; ++length) lengths.push_back(length);
  for (std::size_t length : lengths)
    for (std::size_t at = 0; at < length; ++at)
      for (char c : {'(', ')', '+', '\xa8', '\xa9'}) {
        std::string line(length, 'a');
        line[at] = c;
        lines.push_back(line);
        line[0] = ' ';
        lines.push_back(line);
      }
  Compare(lines, "parenthesis lines");
}

// Lines of fragments chosen by a fixed sequence: names, reserved words
// (those that set a mode too), numbers of each form, operators, brackets,
// quotes, comments, blanks and refused bytes next to one another at every
// place of a statement.
TEST(QrtransLexerReference, LinesMadeOfFragments) {
  std::vector<std::string> fragments;
  std::istringstream words(
      "ld LD j nz ule XWA xwa' A (XSP+0x4) L12 _g_tab abcdefghijklmno abcdefghijklmnop $ $MAXIMUM MODULE FIMS "
      "FDATAD SYMBOL_T $INCLUDE DB LINE symbol_a EQU SECTION 0 12 0x1f 0FFH 1.5 0y101 4294967296 'a' \"s\" \"a\"\"b\" "
      "'it''s' + - * "
      "<< >> < , : ( ) [ ;c ~ @ XIX+ -XIX (1,2) ((1)) \x01 \xe4");
  for (std::string w; words >> w;) fragments.push_back(w);
  for (const char* blank : {" ", "\t"}) fragments.push_back(blank);
  std::vector<std::string> lines;
  std::uint32_t state = 12345;
  auto next = [&state](std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
  };
  // In runs of 500 lines: each run's assemblers are new.
  for (int run = 0; run < 40; ++run) {
    lines.clear();
    for (int i = 0; i < 500; ++i) {
      std::string line;
      for (std::uint32_t k = 0, count = 1 + next(8); k < count; ++k) {
        line += fragments[next(static_cast<std::uint32_t>(fragments.size()))];
        if (next(3) != 0) line += next(4) == 0 ? "\t" : " ";
      }
      lines.push_back(line);
    }
    Compare(lines, "fragment lines of run " + std::to_string(run));
  }
}

}  // namespace
