// The language set-up of source documents: the keyword index and files,
// the user types, the keyword groups and their colours.
#include "textdesk/sourcelang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/decor.h"
#include "engine/editstyle.h"
#include "scripted_object.h"
#include "textdesk/dbglink.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceprofile.h"
#include "win/syscolor.h"
#include "window_support.h"

namespace textdesk_test {
namespace {

constexpr const char* kIndex =
    "[Default]\r\nKeywords=Plain.kwd\r\n[c]\r\nKeywords=C.kwd\r\n[asm]\r\nKeywords=Asm.kwd\r\n"
    "[gone]\r\nKeywords=Missing.kwd\r\n";
constexpr const char* kC =
    "[Parameters]\r\nComment Start 1=/*\r\nComment End 1=*/\r\nComment Start 2=//\r\nExtra word chars=_@\r\n"
    "Quote 1=34,39\r\nQuote 2=0,34\r\nTabRegKey=TabC\r\n"
    "[Keywords]\r\nint=\r\nreturn=\r\n[Operator]\r\nPlus=43\r\nShift=60,60\r\nNone=0\r\n";
constexpr const char* kAsm =
    "[Parameters]\r\nComment Start 1=;\r\nQuote 1=39\r\nTabRegKey=TabAssembler\r\n[Keywords]\r\nMOV=\r\nNOP=\r\n";
constexpr const char* kPlain = "[Parameters]\r\nTabRegKey=TabDefault\r\n";

class LanguageTest : public SourceWindowTest {
 protected:
  void SetUp() override {
    SourceWindowTest::SetUp();
    WriteProfile("VuzuDidIver.INI", kIndex);
    WriteProfile("C.kwd", kC);
    WriteProfile("Asm.kwd", kAsm);
    WriteProfile("Plain.kwd", kPlain);
    sandbox().writeFile("Work/main.c", "int main(void) { return 0; }\r\n");
    sandbox().writeFile("Work/start.asm", "start: mov r0, r1\r\n");
  }
  CSourceDocument* OpenSource(const std::string& path) {
    return dynamic_cast<CSourceDocument*>(sourceTmpl->OpenDocumentFile(path.c_str()));
  }
  static std::vector<std::string> Words(CSourceDocument* doc, int entry) {
    std::vector<std::string> out;
    KeywordGroup* group = doc->m_edit.GetKeywordGroup(doc->KeywordGroupOf(entry));
    if (!group) return {"(no group)"};
    for (INT_PTR i = 0; i < group->m_words.GetSize(); ++i) out.emplace_back(group->m_words[i]);
    return out;
  }
  static void SetColour(const char* item, const char* fore, const char* back) {
    ScribeConf_SetRegString("ForeColor", item, fore, 0);
    ScribeConf_SetRegString("BackColor", item, back, 0);
    // The source profile is the module's settings object from now on.
    TheSourceProFile().LoadFontParameters();
  }
};

TEST(CharacterCodes, DecodeToTheLowBytesUpToAZero) {
  const std::pair<const char*, const char*> cases[] = {{"34,39", "\"'"},  {"0,34", ""},     {"", ""},
                                                       {" 65, 66", "AB"}, {"321", "A"},     {"x,65", ""},
                                                       {"65,,66", "A"},   {"65,-191", "AA"}};
  for (const auto& [codes, text] : cases) EXPECT_EQ(std::string(textdesk::DecodeCharacterCodes(codes)), text) << codes;
}

TEST_F(LanguageTest, TheIndexNamesTheKeywordFileAndTheDefaultServesOtherExtensions) {
  textdesk::LanguageSettings record;
  textdesk::LoadLanguageSettings(record, "c");
  EXPECT_TRUE(std::string(record.keywordFile).find("C.kwd") != std::string::npos);
  EXPECT_EQ(record.commentStart1, "/*");
  EXPECT_EQ(record.commentEnd1, "*/");
  EXPECT_EQ(record.commentStart2, "//");
  EXPECT_EQ(record.commentEnd2, "");
  EXPECT_EQ(record.extraWordChars, "_@");
  EXPECT_EQ(record.quote1, "\"'");
  EXPECT_EQ(record.quote2, "");
  EXPECT_EQ(record.keywords, (std::vector<CString>{"int", "return"}));
  EXPECT_EQ(record.operators, (std::vector<CString>{"+", "<<"}));
  EXPECT_EQ(record.tabRegKey, "TabC");

  textdesk::LoadLanguageSettings(record, "xyz");
  EXPECT_TRUE(std::string(record.keywordFile).find("Plain.kwd") != std::string::npos);
  EXPECT_TRUE(record.keywords.empty());
  EXPECT_EQ(record.tabRegKey, "TabDefault");

  // A keyword file that is not there leaves the settings as they were.
  textdesk::LoadLanguageSettings(record, "c");
  textdesk::LoadLanguageSettings(record, "gone");
  EXPECT_TRUE(std::string(record.keywordFile).find("Missing.kwd") != std::string::npos);
  EXPECT_EQ(record.keywords.size(), 2u);
}

TEST_F(LanguageTest, UserTypesComeFromTheProgramsFolder) {
  textdesk::LanguageSettings record;
  record.userTypes = {"kept"};
  textdesk::LoadUserTypes(record);
  EXPECT_EQ(record.userTypes, (std::vector<CString>{"kept"}));
  sandbox().writeFile("bin/USERTYPE.DAT", "UINT\r\n\r\nBYTE\nWORD");
  textdesk::LoadUserTypes(record);
  EXPECT_EQ(record.userTypes, (std::vector<CString>{"UINT", "BYTE", "WORD"}));
}

TEST_F(LanguageTest, ASourceGetsItsGroupsQuotesWordCharactersAndTabKey) {
  sandbox().writeFile("bin/USERTYPE.DAT", "UINT\r\n");
  SetColour("UserKeyword", "0,0,255", "Auto");
  SetColour("Operator", "255,0,0", "Auto");
  CSourceDocument* doc = OpenSource("C:\\Work\\main.c");
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->m_aKeywordEntries, (std::vector<int>{4, 8, 10, 11, 13, 9}));
  EXPECT_EQ(Words(doc, 4), (std::vector<std::string>{"int", "return"}));
  EXPECT_EQ(Words(doc, 8), (std::vector<std::string>{"+", "<<"}));
  EXPECT_EQ(Words(doc, 9), (std::vector<std::string>{"UINT"}));
  EXPECT_TRUE(Words(doc, 10).empty());
  CString quote;
  doc->m_edit.GetQuote1(quote);
  EXPECT_EQ(quote, "\"");
  doc->m_edit.GetQuote2(quote);
  EXPECT_EQ(quote, "");
  EXPECT_TRUE(doc->m_edit.IsWordChar('@'));
  EXPECT_EQ(doc->m_strTabRegKey, "TabC");
  CString start, end;
  doc->m_edit.GetCommentPair2(start, end);
  EXPECT_EQ(start, "//");

  // The view applies the colour entries' pairs to the groups.
  doc->ApplyKeywordColours();
  COLORREF fore = 0, back = 0;
  ASSERT_TRUE(doc->m_edit.Style().GetKeywordGroupColors(doc->KeywordGroupOf(8), fore, back));
  EXPECT_EQ(fore, RGB(255, 0, 0));

  // Saved as an assembler source it takes that language.
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\copy.asm"));
  EXPECT_EQ(Words(doc, 4), (std::vector<std::string>{"MOV", "NOP"}));
  EXPECT_EQ(doc->m_strTabRegKey, "TabAssembler");
  doc->m_edit.GetQuote1(quote);
  EXPECT_EQ(quote, "'");
}

TEST_F(LanguageTest, AnAutomaticKeywordColourLeavesTheKeywordsUncoloured) {
  SetColour("Keyword", "Auto", "Auto");
  EXPECT_TRUE(CSourceDocument::IsColourAutomatic(4));
  CSourceDocument* doc = OpenSource("C:\\Work\\main.c");
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Words(doc, 4).empty());
  // An index out of range throws; the exception is the catcher's to delete.
  auto throws = [](auto call) {
    try {
      call();
    } catch (CException* e) {
      e->Delete();
      return true;
    }
    return false;
  };
  EXPECT_TRUE(throws([] { CSourceDocument::IsColourAutomatic(23); }));
  COLORREF fore = 0, back = 0;
  EXPECT_TRUE(throws([&] { CSourceDocument::GetSystemColourPair(-1, fore, back); }));
  CSourceDocument::GetSystemColourPair(4, fore, back);
  EXPECT_EQ(fore, GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(LanguageTest, AfterALoadFunctionsOfCSourcesAndLabelsOfAssemblerSourcesAreColoured) {
  static zc::ComPtr<ScriptedObject> source;
  source = NewScripted();
  source->identities = {textdesk::kIidOmfSource};
  source->Answer("AttachByName", S_OK);
  auto names = [](std::vector<CString> list) {
    return [list](ScriptArgs& a) {
      VARIANT value;
      VariantInit(&value);
      textdesk::StringArrayToVariant(list, value);
      PutVariant(*a[0], value);
      return S_OK;
    };
  };
  source->members["GetFunctionNames"] = names({"main", "helper"});
  source->members["GetVisibleVariableNames"] = names({"counter"});
  source->members["GetVisibleUntypedNames"] = names({"start"});
  textdesk::SetOmfObjectFactory(
      [](const CLSID&, const IID& iid, void** out) { return source->QueryInterface(iid, out); });
  CSourceDocument* c = OpenSource("C:\\Work\\main.c");
  CSourceDocument* asmDoc = OpenSource("C:\\Work\\start.asm");
  ASSERT_NE(c, nullptr);
  ASSERT_NE(asmDoc, nullptr);
  // After opening the names are there already; a load sets them again.
  c->m_edit.DeleteKeywordGroup(c->KeywordGroupOf(10));
  VARIANT none;
  VariantInit(&none);
  c->OnDebuggerNotify(0x2801, none, none);
  asmDoc->OnDebuggerNotify(0x2801, none, none);
  EXPECT_EQ(Words(c, 10), (std::vector<std::string>{"main", "helper"}));
  EXPECT_EQ(Words(c, 11), (std::vector<std::string>{"counter"}));
  EXPECT_TRUE(Words(c, 13).empty());
  EXPECT_EQ(Words(asmDoc, 13), (std::vector<std::string>{"start"}));
  EXPECT_TRUE(Words(asmDoc, 10).empty());
  textdesk::SetOmfObjectFactory(nullptr);
  source = nullptr;
}

TEST_F(LanguageTest, TheShippedKeywordFilesColourCAndAssemblerSources) {
  // The installation's index and keyword files lie beside its profile.
  std::string folder = TEXTDESK_DIST_PROFILE;
  folder.resize(folder.find_last_of('/') + 1);
  for (const char* name : {"VuzuDidIver.INI", "C.kwd", "Asm.kwd", "Lcf.kwd", "Text.kwd"}) {
    std::ifstream in(folder + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    WriteProfile(name, text.str());
  }
  textdesk::LanguageSettings c, assembler, other;
  textdesk::LoadLanguageSettings(c, "c");
  EXPECT_EQ(c.commentStart1, "/*");
  EXPECT_EQ(c.commentStart2, "//");
  EXPECT_EQ(c.quote1, "\"");
  EXPECT_EQ(c.quote2, "'");
  EXPECT_EQ(c.tabRegKey, "TabC");
  EXPECT_NE(std::find(c.keywords.begin(), c.keywords.end(), CString("volatile")), c.keywords.end());
  EXPECT_NE(std::find(c.operators.begin(), c.operators.end(), CString("+")), c.operators.end());
  textdesk::LoadLanguageSettings(assembler, "inc");
  EXPECT_EQ(assembler.commentStart1, ";");
  EXPECT_EQ(assembler.commentEnd1, "");
  EXPECT_EQ(assembler.tabRegKey, "TabAssembler");
  for (const char* word : {"SECTION", "PUBLIC", "DB", "LD", "CALL", "$INCLUDE"})
    EXPECT_NE(std::find(assembler.keywords.begin(), assembler.keywords.end(), CString(word)), assembler.keywords.end())
        << word;
  textdesk::LoadLanguageSettings(other, "txt");
  EXPECT_EQ(other.tabRegKey, "TabDefault");
  EXPECT_TRUE(other.keywords.empty());
  textdesk::LoadLanguageSettings(other, "lcf");
  EXPECT_EQ(other.tabRegKey, "TabLinkcommand");
}

}  // namespace
}  // namespace textdesk_test
