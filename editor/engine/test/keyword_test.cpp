// Keyword index and keyword files, the shared keyword table, comment
// delimiter setters and colour texts.
#include "engine/keyword.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buffer_support.h"
#include "engine/decor.h"
#include "engine/editstyle.h"
#include "engine/secedit.h"
#include "engine/startup.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"

using scribe_test::TokenFore;

namespace {

const char kIndex[] =
    "[Default]\r\n"
    "Keywords=c.kwd\r\n"
    "[asm]\r\n"
    "Keywords=asm.kwd\r\n";

const char kCKeywords[] =
    "[Parameters]\r\n"
    "Comment=255,0,0\r\n"
    "Keyword=0,0,128\r\n"
    "Default Text=1,2,3\r\n"
    "Background=250,250,250\r\n"
    "SQuote=9,9,9\r\n"
    "Comment Start 1=/*\r\n"
    "Comment End 1=*/\r\n"
    "Comment Start 2=//\r\n"
    "Autoindent=0\r\n"
    "Case=0\r\n"
    "Extra word chars=$@\r\n"
    "Terminator chars=.\r\n"
    "Start chars=(\r\n"
    "[Keywords]\r\n"
    "while=blue\r\n"
    "for=\r\n"
    "int=missing\r\n"
    "[Colors]\r\n"
    "blue=0,0,200\r\n"
    "1=10,20,30\r\n";

const char kAsmKeywords[] =
    "[Parameters]\r\n"
    "Comment Start 1=;\r\n"
    "Case=1\r\n"
    "[Keywords]\r\n"
    "MOV=1\r\n";

class KeywordFileTest : public zt::SandboxTest {
 protected:
  // Keyword files are cached by path for the life of the process, so each
  // test has a program folder of its own name.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    folder_ = std::string("Prog_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    SetKeywordProgramFolder(Prog());
  }
  void TearDown() override {
    SetKeywordProgramFolder("");
    zt::SandboxTest::TearDown();
  }

  std::string Prog() const { return "C:\\" + folder_; }
  void WriteProg(const std::string& name, const std::string& text) { sandbox().writeFile(folder_ + "/" + name, text); }

  void WriteStandardFiles() {
    WriteProg("VuzuDidIver.ini", kIndex);
    WriteProg("c.kwd", kCKeywords);
    WriteProg("asm.kwd", kAsmKeywords);
  }

  static std::unique_ptr<SECEdit> Buffer(const char* fileType) {
    auto edit = std::make_unique<SECEdit>();
    edit->SetFileType(fileType);
    edit->LoadSettings();
    return edit;
  }

 private:
  std::string folder_;
};

// The keywords FindNextKeyword reports in a line, in order.
std::vector<std::string> Keywords(SECEdit& edit, const char* line) {
  std::string text(line);
  char* p = text.data();
  int start = 0;
  int end = 0;
  std::vector<std::string> found;
  while (edit.FindNextKeyword(&p, &start, &end)) {
    found.emplace_back(p, static_cast<size_t>(end - start));
    p += end - start;
  }
  return found;
}

TEST_F(KeywordFileTest, WithoutIndexFileTheDefaultsApply) {
  auto edit = Buffer("c");
  EXPECT_EQ(edit->Style().m_commentColor, RGB(0, 128, 0));
  EXPECT_EQ(edit->Style().m_tokenColor, RGB(0, 0, 255));
  EXPECT_EQ(edit->Style().m_textColor, RGB(0, 0, 0));
  EXPECT_EQ(edit->Style().m_backColor, RGB(255, 255, 255));
  EXPECT_STREQ(edit->m_commentStart1, "");
  EXPECT_STREQ(edit->m_commentEnd1, "");
  EXPECT_STREQ(edit->m_commentStart2, "");
  EXPECT_EQ(edit->m_pKeywordTable, nullptr);
  EXPECT_EQ(edit->m_autoIndent, 1);
  EXPECT_EQ(edit->m_caseSensitive, 0);
  EXPECT_TRUE(Keywords(*edit, "while (x) for int").empty());
  EXPECT_EQ(edit->m_chroma, 1);  // colouring stays on without keywords
  EXPECT_EQ(edit->m_keywordFile, Prog() + "\\");
}

TEST_F(KeywordFileTest, ReadsSettingsColoursAndClasses) {
  WriteStandardFiles();
  auto edit = Buffer("c");
  EXPECT_EQ(edit->m_keywordFile, Prog() + "\\c.kwd");
  EXPECT_EQ(edit->Style().m_commentColor, RGB(255, 0, 0));
  EXPECT_EQ(edit->Style().m_textColor, RGB(1, 2, 3));
  EXPECT_EQ(edit->Style().m_backColor, RGB(250, 250, 250));
  EXPECT_EQ(edit->Style().m_stringColor, RGB(9, 9, 9));
  EXPECT_STREQ(edit->m_commentStart1, "/*");
  EXPECT_STREQ(edit->m_commentEnd1, "*/");
  EXPECT_STREQ(edit->m_commentStart2, "//");
  EXPECT_STREQ(edit->m_commentEnd2, "");
  EXPECT_EQ(edit->m_autoIndent, 0);
  EXPECT_EQ(edit->m_commentColoring, 0);  // only the setters turn comment colouring on
  EXPECT_EQ(edit->m_chroma, 1);
  EXPECT_TRUE(edit->IsWordChar('$'));
  EXPECT_TRUE(edit->IsWordChar('a'));
  EXPECT_TRUE(edit->IsWordChar('7'));
  EXPECT_FALSE(edit->IsWordChar('.'));
  EXPECT_FALSE(edit->IsWordChar(0xC3));
  EXPECT_EQ(edit->m_terminatorChars[static_cast<unsigned char>('.')], '.');
  EXPECT_EQ(edit->m_startChars[static_cast<unsigned char>('(')], '(');
  EXPECT_EQ(edit->m_startChars[static_cast<unsigned char>('.')], 0);
}

TEST_F(KeywordFileTest, KeywordColoursComeFromTheColorsSection) {
  WriteStandardFiles();
  auto edit = Buffer("c");
  ASSERT_NE(edit->m_pKeywordTable, nullptr);
  struct {
    const char* word;
    COLORREF color;
  } cases[] = {
      {"while", RGB(0, 0, 200)},  // named colour
      {"int", RGB(0, 0, 128)},    // name without a Colors entry: the "Keyword" colour
      {"for", RGB(10, 20, 30)},   // no name: the colour named "1"
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Keywords(*edit, c.word), std::vector<std::string>{c.word});
    EXPECT_EQ(TokenFore(*edit), c.color) << c.word;
    EXPECT_EQ(edit->m_tokenAttr1, 0);
  }
}

TEST_F(KeywordFileTest, FileTypesPickTheirSectionOrDefault) {
  WriteStandardFiles();
  auto c = Buffer("cpp");  // no [cpp] section: [Default]
  EXPECT_EQ(c->m_keywordFile, Prog() + "\\c.kwd");
  auto assembler = Buffer("asm");
  EXPECT_EQ(assembler->m_keywordFile, Prog() + "\\asm.kwd");
  EXPECT_STREQ(assembler->m_commentStart1, ";");
  EXPECT_EQ(assembler->m_caseSensitive, 1);
  EXPECT_EQ(Keywords(*assembler, "MOV mov Mov"), std::vector<std::string>{"MOV"});
}

TEST_F(KeywordFileTest, WithoutCaseEverySpellingIsAKeyword) {
  WriteStandardFiles();
  auto edit = Buffer("c");
  EXPECT_EQ(Keywords(*edit, "While WHILE while whilex"), (std::vector<std::string>{"While", "WHILE", "while"}));
  EXPECT_EQ(edit->m_pKeywordTable[KeywordHash("WHILE")].m_word, std::string("WHILE"));
}

TEST_F(KeywordFileTest, ANameInTheCurrentFolderWinsOverTheProgramFolder) {
  WriteStandardFiles();
  const std::string here = Prog() + "\\Here";
  WriteProg("Here/c.kwd", "[Parameters]\r\nComment=1,1,1\r\n[Keywords]\r\nlocal=\r\n");
  ASSERT_TRUE(SetCurrentDirectoryA(here.c_str()));
  auto edit = Buffer("c");
  EXPECT_EQ(edit->m_keywordFile, here + "\\c.kwd");
  EXPECT_EQ(edit->Style().m_commentColor, RGB(1, 1, 1));
  EXPECT_EQ(Keywords(*edit, "while local"), std::vector<std::string>{"local"});
}

TEST_F(KeywordFileTest, ExplicitFileAndBaseNameSection) {
  WriteProg("basic.kwd", "[Parameters]\r\nKeyword=7,7,7\r\n[basic]\r\nprint\r\ngoto\r\n[Colors]\r\n1=5,5,5\r\n");
  SECEdit edit;
  edit.ReadKeywordFile(Prog() + "\\basic.kwd");
  EXPECT_EQ(edit.m_keywordFile, Prog() + "\\basic.kwd");
  EXPECT_EQ(Keywords(edit, "10 print x: goto 10"), (std::vector<std::string>{"print", "goto"}));
  EXPECT_EQ(TokenFore(edit), RGB(5, 5, 5));
}

TEST_F(KeywordFileTest, AFileWithoutKeywordsLeavesNoTable) {
  WriteProg("VuzuDidIver.ini", kIndex);
  WriteProg("c.kwd", "[Parameters]\r\nComment Start 1=#\r\n");
  auto edit = Buffer("c");
  EXPECT_EQ(edit->m_pKeywordTable, nullptr);
  EXPECT_STREQ(edit->m_commentStart1, "#");  // the other settings stay
  EXPECT_EQ(edit->m_chroma, 1);
  EXPECT_FALSE(edit->LoadKeywordTable());
  EXPECT_EQ(edit->m_chroma, 0);
}

TEST_F(KeywordFileTest, CachesHoldTheBlocksUnderTheExactPath) {
  WriteStandardFiles();
  auto edit = Buffer("c");
  ASSERT_NE(edit->m_pKeywordTable, nullptr);
  void* text = nullptr;
  void* table = nullptr;
  ASSERT_TRUE(ScribeKeywordTextCache()->Lookup(edit->m_keywordFile, text));
  EXPECT_EQ(text, edit->m_pKeywordText);
  ASSERT_TRUE(ScribeKeywordTableCache()->Lookup(edit->m_keywordFile, table));
  EXPECT_EQ(table, edit->m_pKeywordTable);
  CString other = edit->m_keywordFile;
  other.MakeUpper();
  ASSERT_NE(other, edit->m_keywordFile);
  EXPECT_FALSE(ScribeKeywordTextCache()->Lookup(other, text));
  EXPECT_FALSE(ScribeKeywordTableCache()->Lookup(other, table));
}

TEST_F(KeywordFileTest, BuffersOnOneFileShareAddedWords) {
  WriteStandardFiles();
  auto first = Buffer("c");
  auto second = Buffer("h");
  ASSERT_NE(first->m_pKeywordTable, nullptr);
  EXPECT_EQ(first->m_pKeywordTable, second->m_pKeywordTable);
  EXPECT_EQ(first->m_pKeywordText, second->m_pKeywordText);
  EXPECT_TRUE(Keywords(*second, "printf").empty());
  EXPECT_TRUE(first->AddKeywords("printf\0puts\0", RGB(1, 2, 3), 7, 8));
  EXPECT_EQ(Keywords(*second, "printf(x); puts"), (std::vector<std::string>{"printf", "puts"}));
  EXPECT_EQ(TokenFore(*second), RGB(1, 2, 3));
  EXPECT_EQ(second->m_tokenAttr1, 7);
  EXPECT_EQ(second->m_tokenAttr2, 8);
  EXPECT_FALSE(first->AddKeywords("x\0", KEYWORD_COLOR_FROM_FILE, 0, 0));
  SECEdit none;  // no keyword file: no table to add to
  EXPECT_FALSE(none.AddKeywords("x\0", RGB(0, 0, 0), 0, 0));
}

TEST_F(KeywordFileTest, TooManyKeywordsStopAtTheLimit) {
  std::string file = "[Parameters]\r\nCase=1\r\n[Keywords]\r\n";
  for (int i = 0; i < 5000; ++i) file += "k" + std::to_string(i) + "\r\n";
  WriteProg("VuzuDidIver.ini", kIndex);
  WriteProg("c.kwd", file);
  auto edit = Buffer("c");
  ASSERT_NE(edit->m_pKeywordTable, nullptr);
  int used = 0;
  for (int i = 0; i < kKeywordSlots; ++i) used += edit->m_pKeywordTable[i].m_word[0] != '\0';
  EXPECT_EQ(used, kMaxKeywords);
  // Lookups of missing words still end at the free slot.
  EXPECT_EQ(Keywords(*edit, "k0 nothing k4094 k4999"), (std::vector<std::string>{"k0", "k4094"}));
  EXPECT_FALSE(edit->AddKeywords("extra\0", RGB(0, 0, 0), 0, 0));
  EXPECT_TRUE(Keywords(*edit, "extra").empty());
}

TEST_F(KeywordFileTest, KeywordFileStringLooksInTheTextHeld) {
  WriteStandardFiles();
  char buffer[64];
  SECEdit empty;
  EXPECT_EQ(empty.GetKeywordFileString("Parameters", "Case", "dflt", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "dflt");
  auto edit = Buffer("c");
  EXPECT_EQ(edit->GetKeywordFileString("Parameters", "Comment", "", buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "255,0,0");
  EXPECT_EQ(edit->GetKeywordFileString("Colors", "blue", "", buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "0,0,200");
  EXPECT_EQ(edit->GetKeywordFileString("Nowhere", "Comment", "", buffer, sizeof buffer), 0);
  EXPECT_EQ(edit->GetKeywordFileString("Colors", "absent", "", buffer, sizeof buffer), 0);
  EXPECT_EQ(edit->GetKeywordFileString("Parameters", "Comment", "", buffer, 4), 3);
  EXPECT_STREQ(buffer, "255");
}

TEST(KeywordColor, ParseAndFormat) {
  SECEdit edit;
  struct {
    const char* text;
    COLORREF color;
  } cases[] = {
      {"255,128", RGB(255, 128, 0)},
      {"300,0,0", RGB(44, 0, 0)},
      {"", RGB(0, 0, 0)},
      {"1,2,3,4", RGB(1, 2, 3)},
      {"-1,0,0", RGB(255, 0, 0)},
      {" 7, 8 ,9", RGB(7, 8, 9)},
      {"12345678,0,0", RGB(1234567 & 0xFF, 0, 0)},  // a field holds at most 7 characters
  };
  for (const auto& c : cases) EXPECT_EQ(edit.ParseColor(c.text), c.color) << c.text;
  char buffer[16];
  edit.FormatColor(edit.ParseColor("300,0,0"), buffer);
  EXPECT_STREQ(buffer, "44,0,0");
  for (COLORREF color : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(1, 128, 254), RGB(0, 128, 0)}) {
    edit.FormatColor(color, buffer);
    EXPECT_EQ(edit.ParseColor(buffer), color) << buffer;
  }
}

TEST(KeywordCommentTypes, SettersAndExtraTypes) {
  SECEdit edit;
  EXPECT_EQ(edit.m_commentColoring, 0);
  EXPECT_TRUE(edit.SetCommentPair1("/*", "*/"));
  EXPECT_EQ(edit.m_commentColoring, 1);
  EXPECT_TRUE(edit.SetCommentPair2("//", ""));
  EXPECT_TRUE(edit.SetCommentPair1("0123456789abcdefXYZ", ""));
  EXPECT_STREQ(edit.m_commentStart1, "0123456789abcde");  // 15 characters at most
  EXPECT_TRUE(edit.SetCommentPair1("", ""));
  EXPECT_TRUE(edit.SetCommentPair2("", ""));
  EXPECT_EQ(edit.m_commentColoring, 0);

  edit.SetCommentPair1("/*", "*/");
  edit.SetCommentPair2("//", "");
  EXPECT_EQ(edit.AddExtraCommentType("/*", "x"), -1);
  EXPECT_EQ(edit.AddExtraCommentType("//", ""), -1);
  EXPECT_EQ(edit.AddExtraCommentType("", "x"), -1);
  EXPECT_EQ(edit.AddExtraCommentType("(*", "*)"), 3);
  EXPECT_EQ(edit.AddExtraCommentType("(*", "**"), -1);
  EXPECT_EQ(edit.AddExtraCommentType("#", ""), 4);
}

}  // namespace
