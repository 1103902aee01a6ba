// The source lexer: keywords, names, operand look-ahead, strings.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "fixture.h"
#include "lexer.h"

namespace {

using qrtrans_test::Parts;

struct Lexed {
  // The lexers and the line hold what the tokens' texts view.
  std::unique_ptr<std::string> text;
  std::unique_ptr<qrtrans::Lexer> own, borrowing;
  std::vector<qrtrans::Token> tokens;
  std::string line;
  bool doubleOperator = false;
  std::string err;
};

// inPlace: the lexer reads the caller's line, which must be as it was
// after restoreLine.
Lexed Lex(const std::string& line, bool noEscapes = false, bool scanEveryLine = false, bool inPlace = false) {
  static const qrtrans::KeywordIndex keywords;
  Parts p;
  p.a.files = {{"t.asm", 0}};
  p.a.passNumber = 1;
  p.a.files[0].line = 1;
  p.a.settings.noEscapes = noEscapes;
  Lexed r;
  r.text = std::make_unique<std::string>(line);
  std::string& text = *r.text;
  r.own = std::make_unique<qrtrans::Lexer>(p.a, keywords, line);
  r.borrowing = std::make_unique<qrtrans::Lexer>(p.a, keywords, &text);
  qrtrans::Lexer& borrowing = *r.borrowing;
  qrtrans::Lexer& lexer = inPlace ? borrowing : *r.own;
  lexer.scanEveryLine = scanEveryLine;
  for (int i = 0; i < 100; ++i) {
    qrtrans::Token t = lexer.next();
    if (t.code == qrtrans::kTokLineEnd) break;
    r.tokens.push_back(t);
  }
  r.line = lexer.line();
  borrowing.restoreLine();
  EXPECT_EQ(text, line);
  r.doubleOperator = lexer.doubleOperator();
  p.a.flushAllMessages();
  r.err = p.err();
  return r;
}

std::vector<int> Codes(const Lexed& l) {
  std::vector<int> codes;
  for (const auto& t : l.tokens) codes.push_back(t.code);
  return codes;
}

// The operand scans skip a line without parentheses: lines with them
// anywhere, balanced or not, in strings, character constants and comments,
// lex as when every line is scanned, also when the lexer reads the
// caller's line in place.
TEST(QrtransLexer, LinesWithoutParenthesesSkipTheScans) {
  const char* lines[] = {
      " LD WA,QIZ",
      " LD A,(XHL+5)",
      " LD (XSP+0x4),XWA",
      " LD A,B)",
      " LD A,(B",
      " LD A,(XHL+:3),B",
      " LD A,(1,2)",
      "lab: CP WA,(XSP+0xE) ; (comment",
      " LD A,B ; comment)",
      " DB \"(\",(1)",
      " DB \")\",2",
      " LD A,'('",
      " LD A,')'",
      " LD XWA',(XIX)",
      " LD XWA,(XIX')",
      "( LD A,B",
      ") LD A,B",
      "lab)",
      " J NZ,(XIX+2)",
      " LD A,((1)+2)",
      " LD A,(1)+(2)",
      " LD A,(",
      " LD A,)",
      " NOP",
      " LD (1),(2),(3),(4),(5),(6)",
      "lab: LD (XHL),A",
      "lab: LD (XIX+2),(1)",
      "x EQU (5)",
      "lab DB (1),(2)",
      "",
  };
  for (const char* line : lines) {
    for (bool noEscapes : {false, true}) {
      Lexed every = Lex(line, noEscapes, true);
      for (bool inPlace : {false, true}) {
        Lexed skipping = Lex(line, noEscapes, false, inPlace);
        EXPECT_EQ(Codes(skipping), Codes(every)) << line;
        EXPECT_EQ(skipping.line, every.line) << line;
        EXPECT_EQ(skipping.err, every.err) << line;
      }
    }
  }
  // The table has lines the scans bracket and lines they refuse.
  EXPECT_EQ(Lex(" LD A,(XHL+5)").line, " LD A,[XHL+5]");
  EXPECT_NE(Lex(" LD A,B)").err.find("205"), std::string::npos);
  // A label before the mnemonic moves nothing: each operand is bracketed.
  EXPECT_EQ(Lex("lab: LD (XHL),A").line, "lab: LD [XHL],A");
  EXPECT_EQ(Lex("lab: LD (XIX+2),(1)").line, "lab: LD [XIX+2],[1]");
  // Only an instruction's operands are: a directive's stay as written.
  EXPECT_EQ(Lex("x EQU (5)").line, "x EQU (5)");
  EXPECT_EQ(Lex("lab DB (1),(2)").line, "lab DB (1),(2)");
  EXPECT_EQ(Lex(" DB (1),(2)").line, " DB (1),(2)");
}

TEST(QrtransLexer, KeywordTable) {
  static_assert(qrtrans::kKeywordCount == 637);
  qrtrans::KeywordIndex k;
  struct Row {
    const char* name;
    int token;
    int value;
    int size;
  };
  const Row rows[] = {
      {"ld", qrtrans::kTokMnemonic, 1030, -1},     {"LDW", qrtrans::kTokMnemonic, 1030, 16},
      {"xwa'", qrtrans::kTokRegister, 254, -1},    {"XWA", qrtrans::kTokRegister, 258, -1},
      {"MIN", qrtrans::kTokMnemonic, 1096, -1},    {"max", qrtrans::kTokMnemonic, 1001, -1},
      {"NORMAL", qrtrans::kTokMnemonic, 1000, -1}, {"MINIMUM", qrtrans::kTokControlWord, 0, -1},
      {"nz", qrtrans::kTokCondition, 14, -1},      {"$include", qrtrans::kTokInclude, 284, -1},
      {"FIMXH", qrtrans::kTokFim, 3, -1},          {"LARGE", qrtrans::kTokSizeClass, 24, -1},
      {"DSD", qrtrans::kTokStorage, 332, -1},      {"INTNEST", qrtrans::kTokRegister, 265, -1},
      {"DMAD7", qrtrans::kTokRegister, 281, -1},   {"JPIC", qrtrans::kTokMnemonic, 1097, -1},
  };
  for (const auto& row : rows) {
    const qrtrans::Keyword* kw = k.find(row.name);
    ASSERT_NE(kw, nullptr) << row.name;
    EXPECT_EQ(kw->token, row.token) << row.name;
    EXPECT_EQ(kw->value, row.value) << row.name;
    EXPECT_EQ(kw->size, row.size) << row.name;
  }
  EXPECT_EQ(k.find("Lab"), nullptr);
  // Every reserved word in any case finds its last entry; a longer name
  // finds none.
  for (const qrtrans::Keyword& entry : qrtrans::kKeywordTable) {
    std::string name = entry.name, lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const qrtrans::Keyword* kw = k.find(lower);
    ASSERT_NE(kw, nullptr) << name;
    EXPECT_EQ(std::string(kw->name), name);
    EXPECT_GE(kw, &entry) << name;
    EXPECT_EQ(k.find(name + "#"), nullptr) << name;
  }
}

// The probe that reads the slots' tags against the one that reads every
// slot it passes: each reserved word in either case, names one character
// off them, and the names a compiler's output holds.
TEST(QrtransLexer, TaggedKeywordProbeFindsWhatEverySlotFinds) {
  auto tagged = std::make_unique<qrtrans::KeywordIndex>();
  auto general = std::make_unique<qrtrans::KeywordIndex>();
  general->probeEverySlot = true;
  std::vector<std::string> names;
  for (const qrtrans::Keyword& entry : qrtrans::kKeywordTable) {
    std::string name = entry.name, lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.insert(names.end(), {name, lower, name + "X", name.substr(1), "_" + name});
    if (name.size() > 1) names.push_back(name.substr(0, name.size() - 1));
  }
  for (int i = 0; i < 4000; ++i)
    names.insert(names.end(), {"L" + std::to_string(i), "_f" + std::to_string(i), "_g_tab" + std::to_string(i)});
  names.insert(names.end(), {"", "A", "$", "CVH_mulls", "abcdefghijklmno", "ABCDEFGHIJKLMNO"});
  long found = 0, missing = 0;
  for (const std::string& name : names) {
    if (name.size() > qrtrans::KeywordIndex::kMaxLength) continue;
    const qrtrans::PackedName key = qrtrans::KeywordIndex::pack(name);
    const std::uint64_t head = tagged->findHead(key);
    EXPECT_EQ(head, general->findHead(key)) << name;
    EXPECT_EQ(head != 0, tagged->find(name) != nullptr) << name;
    ++(head ? found : missing);
  }
  EXPECT_GT(found, 2 * qrtrans::kKeywordCount);
  EXPECT_GT(missing, 12000);
}

TEST(QrtransLexer, NamesAndRegisters) {
  Lexed upper = Lex("LD A,(XHL)"), lower = Lex("ld a,(xhl)");
  EXPECT_EQ(Codes(upper), Codes(lower));
  EXPECT_EQ(upper.line, "LD A,[XHL]");
  Lexed names = Lex("Lab: LD LAB,XWA'");
  ASSERT_EQ(names.tokens.size(), 6u);
  EXPECT_EQ(names.tokens[0].code, qrtrans::kTokIdentifier);
  EXPECT_EQ(names.tokens[0].text, "Lab");
  EXPECT_EQ(names.tokens[1].code, ':');
  EXPECT_EQ(names.tokens[3].text, "LAB");
  EXPECT_EQ(names.tokens[5].code, qrtrans::kTokRegister);
  EXPECT_EQ(names.tokens[5].value, 254);
  Lexed ch = Lex(" LD A, 'A'");
  EXPECT_EQ(ch.tokens.back().code, qrtrans::kTokenInteger);
  EXPECT_EQ(ch.tokens.back().literal.text, "+41");
  Lexed dollar = Lex(" JR $");
  EXPECT_EQ(dollar.tokens.back().code, qrtrans::kTokIdentifier);
  EXPECT_EQ(dollar.tokens.back().text, "$");
}

TEST(QrtransLexer, MemoryOperandsAndParentheses) {
  EXPECT_EQ(Lex(" LD A,(1+2)").line, " LD A,[1+2]");
  EXPECT_EQ(Lex(" LD A,(1+2)*3").line, " LD A,(1+2)*3");
  EXPECT_EQ(Lex(" LD (XIX+4),(1)").line, " LD [XIX+4],[1]");
  EXPECT_EQ(Lex("LAB: LD A,(1) ; (x)").line, "LAB: LD A,[1] ; (x)");
  EXPECT_EQ(Lex(" DB (1)").line, " DB (1)");  // only instructions take memory operands
  for (const char* bad : {" DB 1)", " DB (1,2)", " DB (1"}) {
    Lexed l = Lex(bad);
    EXPECT_NE(l.err.find("-205 : Unbalanced parentheses"), std::string::npos) << bad;
  }
}

TEST(QrtransLexer, OperatorsStringsAndComments) {
  EXPECT_TRUE(Lex(" DB 1*-2").doubleOperator);
  EXPECT_FALSE(Lex(" DB -2").doubleOperator);
  EXPECT_FALSE(Lex(" DB 1-2").doubleOperator);
  Lexed s = Lex(" DB \"a\\x41\\0\"");
  ASSERT_EQ(s.tokens.back().code, qrtrans::kTokString);
  EXPECT_EQ(s.tokens.back().text, std::string("aA\0", 3));
  EXPECT_EQ(Lex(" DB \"a\\x41\"", true).tokens.back().text, "a\\x41");
  EXPECT_EQ(Lex(" FILE \"c:\\new\"").tokens.back().text, "c:\\new");
  Lexed open = Lex(" DB \"abc");
  EXPECT_NE(open.err.find("-209 :"), std::string::npos);
  EXPECT_EQ(Codes(Lex(" DB 1<<2>>3 ; note")),
            (std::vector<int>{qrtrans::kTokDb, qrtrans::kTokenInteger, qrtrans::kTokShl, qrtrans::kTokenInteger,
                              qrtrans::kTokShr, qrtrans::kTokenInteger}));
  Lexed inc = Lex("$INCLUDE \"a b.inc\"");
  EXPECT_EQ(inc.tokens.back().text, "a b.inc");
  EXPECT_NE(Lex("$INCLUDE \"\"").err.find("-204 :"), std::string::npos);
  Lexed mod = Lex(" MODULE my-mod");
  EXPECT_EQ(mod.tokens.back().code, qrtrans::kTokModuleName);
  EXPECT_EQ(mod.tokens.back().text, "my-mod");
}

// The lexer gives the value of a short plain integer as it reads it: the
// value must be the one read from its text, at every digit count near the
// 32-bit edge, in both radixes and cases; longer ones are read from their
// text.
TEST(QrtransLexer, IntegersReadInPassGiveTheValueOfTheirText) {
  struct Case {
    const char* text;
    bool known;
  };
  const Case cases[] = {
      {"0", true},
      {"7", true},
      {"10", true},
      {"123456789", true},
      {"999999999", true},
      {"1000000000", false},
      {"4294967295", false},
      {"4294967296", false},
      {"0x0", true},
      {"0xF", true},
      {"0xa", true},
      {"0X1f", true},
      {"0xAbCdEf", true},
      {"0x7FFFFFFF", true},
      {"0xffffffff", true},
      {"0xFFFFFFFF", true},
      {"0x00000001", true},
      {"0x000000001", false},
      {"0x100000000", false},
      {"0x123456789", false},
      {"12h", false},
      {"0y101", false},
  };
  for (const Case& c : cases) {
    Lexed l = Lex(std::string(" DB ") + c.text + ",1");
    ASSERT_GE(l.tokens.size(), 2u) << c.text;
    const qrtrans::LiteralRef& lit = l.tokens[1].literal;
    ASSERT_EQ(l.tokens[1].code, qrtrans::kTokenInteger) << c.text;
    EXPECT_EQ(lit.valueKnown, c.known) << c.text;
    qrtrans::LiteralRef general = lit;
    general.valueKnown = false;
    Parts p;
    p.a.passNumber = 1;
    EXPECT_EQ(qrtrans::literalValue(p.a, lit), qrtrans::literalValue(p.a, general)) << c.text;
  }
}

}  // namespace

namespace {

// The line ends and parentheses found sixteen bytes a step against a byte
// at a time: lines of every length up to three steps, a parenthesis or a
// line end at each place, the next line holding one, the text ending with
// and without a line end.
TEST(QrtransLexer, LineEndsAndParenthesesOfAText) {
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 48; ++length) {
    const std::string plain(length, 'a');
    texts.push_back(plain);
    texts.push_back(plain + "\n(");
    texts.push_back(plain + "\r\n)" + std::string(20, 'b'));
    for (std::size_t at = 0; at < length; ++at)
      for (char c : {'(', ')', '\n', '\xa9', '*'}) {
        std::string line = plain;
        line[at] = c;
        texts.push_back(line);
        texts.push_back(line + "\n" + std::string(length, 'c') + ")");
      }
  }
  for (const std::string& text : texts)
    for (std::size_t from = 0; from < text.size() || from == 0; from += 5) {
      const std::size_t size = text.size();
      const void* found = std::memchr(text.data() + from, '\n', size - from);
      const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : size;
      const std::string_view line(text.data() + from, end - from);
      const bool expected = line.find_first_of("()") != std::string_view::npos;
      bool parentheses = !expected;
      EXPECT_EQ(qrtrans::lineEnd(text.data(), from, size, parentheses), end) << text << " from " << from;
      EXPECT_EQ(parentheses, expected) << text << " from " << from;
      if (size == 0) break;
    }
}

}  // namespace
