// Debug directives: macro definitions as the assembler reads them back,
// file directives and block markers.
#include <memory>

#include "assembler.h"
#include "fixture.h"
#include "lexer.h"

namespace qrgen_test {

namespace {

struct AsmLine {
  // On the heap the lexer keeps its address when an AsmLine is returned or moved, so the views
  // held by the tokens stay good.
  std::unique_ptr<qrtrans::Lexer> lexer;  // holds what the tokens' texts view
  std::vector<qrtrans::Token> tokens;
  std::string err;
};

// The assembler's tokens of one line of qrgen's output.
AsmLine AssemblerTokens(const std::string& line, bool noEscapes) {
  // Static, so it is built once and outlives each lexer handed back to a caller.
  static const qrtrans::KeywordIndex keywords;
  static const char* const kNoEnv[] = {nullptr};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  AsmLine r;
  {
    // The assembler lives only in this block: the tokens are drawn and the messages flushed before
    // it closes, and only then is err read.
    qrtrans::Assembler a(out, err, kNoEnv);
    a.files = {{"t.asm", 0}};
    a.passNumber = 1;
    a.files[0].line = 1;
    a.settings.noEscapes = noEscapes;
    r.lexer = std::make_unique<qrtrans::Lexer>(a, keywords, line);
    // The bound ends the loop even if no line end turns up. The line end itself is not stored, so
    // token counts leave it out.
    for (int i = 0; i < 100; ++i) {
      qrtrans::Token t = r.lexer->next();
      if (t.code == qrtrans::kTokLineEnd) break;
      r.tokens.push_back(t);
    }
    a.flushAllMessages();
  }
  std::fclose(out);
  r.err = zt::ReadAndClose(err);
  return r;
}

// Keeps just the records with 16 after the quoted text: "LIMIT",16,1,1 passes, while "f",4,0,0 is
// dropped.
std::vector<std::string> SymbolALines(const std::string& out) {
  std::vector<std::string> lines;
  for (const std::string& l : Lines(out))
    if (l.rfind("\tsymbol_a \"", 0) == 0 && l.find(",16,") != std::string::npos) lines.push_back(l);
  return lines;
}

}  // namespace

class QrgenDebug : public QrgenTest {};

TEST_F(QrgenDebug, MacroDefinitionsReadBackByTheAssembler) {
  // The four macros are numbered 1 to 4 in order. S and Q hold a double quote and yield no record,
  // so P still carries 4.
  const std::string text = kHead + "DEFINE,LIMIT,100\nDEFINE,S,\"x\"\nDEFINE,Q,'\"'\nDEFINE,P,a\\nb (c; d)\n";
  Result r = run({"-gd"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  // A definition with a double quote has no spelling the assembler reads
  // back: the macro is left out, and the numbering goes on.
  EXPECT_EQ(SymbolALines(r.out), (L{"\tsymbol_a \"LIMIT\",16,1,1", "\tsymbol_a \"100\",16,1,2",
                                    "\tsymbol_a \"P\",16,4,1", "\tsymbol_a \"a\\nb (c; d)\",16,4,2"}));
  // Same order as the lines expected above, since the loop pairs them by index.
  const std::string bodies[] = {"LIMIT", "100", "P", "a\\nb (c; d)"};
  std::vector<std::string> lines = SymbolALines(r.out);
  for (bool noEscapes : {true, false}) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      AsmLine a = AssemblerTokens(lines[i], noEscapes);
      EXPECT_EQ(a.err, "") << lines[i];
      ASSERT_GE(a.tokens.size(), 2u) << lines[i];
      EXPECT_EQ(a.tokens[1].code, qrtrans::kTokString) << lines[i];
      // Under -XE the text comes back unchanged.
      if (noEscapes) {
        EXPECT_EQ(a.tokens[1].text, bodies[i]) << lines[i];
      }
      // The name, the string, three commas and three numbers make 8. A semicolon in the body of P
      // that began a comment, or a string ended early, would change the count.
      EXPECT_EQ(a.tokens.size(), 8u) << lines[i];
    }
  }
  // With -glt the DEFINE lines leave no record; just the version pair, numbered 0, remains.
  Result plain = run({"-glt"}, text);
  EXPECT_EQ(SymbolALines(plain.out), (L{"\tsymbol_a \"_CVorn_VERSION\",16,0,1", "\tsymbol_a \"470\",16,0,2"}));
}

TEST_F(QrgenDebug, FileDirectivesOnlyWhenThePathChanges) {
  // The path is compared with the current one, not with all seen so far, so going back to prog.c
  // gives a directive again.
  const std::string text = kHead + "FILE,C:\\src\\prog.c\nFILE,C:\\src\\inc.h\nLINE,1\nFILE,C:\\src\\prog.c\n";
  Result r = run({"-g"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> files;
  for (const std::string& l : Lines(r.out))
    if (l.rfind("\tfile ", 0) == 0) files.push_back(l);
  EXPECT_EQ(files, (L{"\tfile \"C:\\src\\prog.c\",0,0,0", "\tfile \"C:\\src\\inc.h\",0,0,0",
                      "\tfile \"C:\\src\\prog.c\",0,0,0"}));
  Result none = run({}, text);
  EXPECT_EQ(Count(none.out, "\tfile "), 0);
}

TEST_F(QrgenDebug, FunctionMarkersAndStaticsWithSymbols) {
  const std::string text = kHead + "LINE,3,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n\t@_f,\"f\",64,5,1,3,0\n" +
                           "\tS2,\"k\",6,5,7,3,1\n\t,s9\nLINE,4,2\n{,2\n\tI1,\"i\",6,1,2\nLINE,6,2\n},2\n"
                           "END,f\nLINE,8,1\n},1\n";
  Result r = run({"-g"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Body(r.out),
            (L{"\t$MAXIMUM", "\tmodule prog_c", "\tsymbol_a \"1.8n\",54,411,4", "\tfile \"C:\\src\\prog.c\",0,0,0",
               "\tsymbol_a \"_CVorn_VERSION\",16,0,1", "\tsymbol_a \"470\",16,0,2", "\tsymbol_b \"f\",5,0,1",
               "\tsymbol_t 64,xc,\"f\",1,0", "\tsymbol_n \"f\",64,5,1", "f_code section code large align=1,1",
               "\tsymbol_a \"f\",4,0,0", "\tline \"\",3,1,0", "_f:", "\tsymbol_n \"k\",6,5,7",
               "f_data section data large align=2,2", "\tsymbol_a \"k\",3,0,7", "S2:", "\tdw 9",
               "\tsymbol_n \"i\",6,1,2", "\tsymbol_a \"f\",6,0,0", "\tsymbol_a \"f\",0,0,0", "\tsymbol_b \"f\",6,0,1",
               "f_code section code large align=1,1", "\tsymbol_b \"f\",1,3,1", "\tsymbol_a \"\",51,0,0",
               // END follows the block's closing brace: its exit stands in the block.
               "\tline \"\",6,2,0", "\tsymbol_b \"f\",3,4,2", "\tret", "\tsymbol_b \"f\",4,6,2",
               "\tsymbol_b \"f\",2,8,1", "\tend"}));
}

}  // namespace qrgen_test
