// The function scanner, the function records' text form and the per-source
// function database.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "projfixture.h"
#include "projhub/funcscanner.h"
#include "projhub/functiontree.h"
#include "projhub/linkcommandfile.h"
#include "projhub/sourcefile.h"

namespace {

using namespace projhub;

// The text forms of the functions a text defines.
std::vector<std::string> FunctionsIn(const std::string& text, BOOL* scanned = nullptr) {
  CPerserString scanner(text);
  // The result is kept apart from the records, which are collected even after a failed scan. The
  // failure tests rely on getting both.
  const BOOL ok = scanner.Scan();
  if (scanned) *scanned = ok;
  FunctionList found;
  scanner.CollectFunctions(found);
  std::vector<std::string> texts;
  for (const auto& record : found) texts.push_back(record->ToText());
  return texts;
}

using Texts = std::vector<std::string>;

TEST(FunctionScanner, MainWithParametersAndEmptyFunction) {
  const Texts found = FunctionsIn("/* head */\nint main(int argc, char *argv[])\n{\n  return 0;\n}\nint f() {}\n");
  EXPECT_EQ(found, (Texts{"3;int;main;2;2;int argc;char * argv;", "3;int;f;6;0;"}));
  CDefineVariableData main(found[0]), f(found[1]);
  EXPECT_EQ(main.GetDisplayText(), "main(int argc,char * argv)");
  EXPECT_EQ(f.GetDisplayText(), "f()");
}

TEST(FunctionScanner, WhatIsNotAFunctionDefinition) {
  struct Case {
    const char* text;
    Texts expected;
  };
  const Case cases[] = {
      {"int proto(int a);\n", {}},
      {"static int keep(void) { return 1; }\n", {"3;int;keep;1;1;void;"}},
      {"extern int ext(void) { return 1; }\n", {}},
      {"class C { public: int m() { return 1; } };\n", {}},
      {"namespace n { int g() { return 0; } }\n", {}},
      {"extern \"C\" { int h() { return 0; } }\n", {}},
      {"int C::m(int x) { return x; }\n", {"3;int;C::m;1;1;int x;"}},
      {"C::C() { }\nint after() { }\n;\nint later() {}\n", {"3;int;later;4;0;"}},
      {"struct S { int a; } s;\nint f() {}\n", {"3;int;f;2;0;"}},
      {"enum E { A, B = 2 };\nint g(void) {}\n", {"3;int;g;2;1;void;"}},
      {"int a, b;\nint x = 3, y = f(1, 2);\nvoid v() { if (a) { b = 1; } }\n", {"3;void;v;3;0;"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FunctionsIn(c.text), c.expected) << c.text;
}

TEST(FunctionScanner, ConditionalCompilation) {
  const Texts found = FunctionsIn(
      "#ifndef GUARD\nint skipped1() {}\n#endif\n"
      "#ifdef ANY\nint read1() {}\n#else\nint skipped2() {}\n#endif\n"
      "#if 0\nint skipped3() {}\n#endif\n#if 00\nint skipped4() {}\n#else\nint read2() {}\n#endif\n"
      "#if DEBUG\nint read3() {}\n#elif 1\nint skipped5() {}\n#endif\n"
      "#if 0\n#ifdef X\nint skipped6() {}\n#endif\n#endif\n"
      "#define M(a) \\\n  a + 1\n#include <x.h>\n#pragma once\nint read4() {}\n");
  // An #ifdef nested in a skipped #if 0 must not switch reading back on, so skipped6 is absent.
  EXPECT_EQ(found, (Texts{"3;int;read1;5;0;", "3;int;read2;15;0;", "3;int;read3;18;0;", "3;int;read4;31;0;"}));
}

TEST(FunctionScanner, LiteralsCommentsAndLineEnds) {
  // Literals and comments give no tokens; a block comment joins a word.
  EXPECT_EQ(FunctionsIn("char *s = \"int no() {}\";\nint fu/* x */nc(char c) { c = '{'; /* } */ }\n"),
            (Texts{"3;int;func;2;1;char c;"}));
  // A default argument makes the declarator a variable.
  EXPECT_EQ(FunctionsIn("int d(int a = 1) {}\n"), Texts{});
  // CR LF, LF CR and LF count alike in a file; a string is not folded.
  zt::Sandbox box;
  box.writeFile("src/crlf.c", "// one\r\n\r\nint f(void)\r\n{\r\n}\n\rint g() {}\r\n");
  CPerserFile file;
  std::vector<long> progress;
  // The callback gets the position and the total length, from which the percentage is formed. The
  // last call has to report the full length. A null callback is accepted too, as the calls below
  // show.
  ASSERT_TRUE(file.ParseFile("C:\\src\\crlf.c", [&](const std::string& path, long at, long length) {
    EXPECT_EQ(path, "C:\\src\\crlf.c");
    progress.push_back(at * 100 / length);
  }));
  FunctionList found;
  file.CollectFunctions(found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->ToText(), "3;int;f;3;1;void;");
  EXPECT_EQ(found[1]->ToText(), "3;int;g;6;0;");
  EXPECT_EQ(progress.back(), 100);
  CPerserFile missing;
  EXPECT_FALSE(missing.ParseFile("C:\\src\\none.c", nullptr));
  // A zero byte ends a file's text.
  box.writeFile("src/zero.c", std::string("int a(void) {}\nint", 18) + '\0' + " b(void) {}\n");
  CPerserFile zero;
  ASSERT_TRUE(zero.ParseFile("C:\\src\\zero.c", nullptr));
  FunctionList cut;
  zero.CollectFunctions(cut);
  // The 18 characters before the zero byte end with a lone "int". The rest of b lies behind the
  // zero and must not be joined to it.
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0]->m_name, "a");
}

TEST(FunctionScanner, FailuresKeepWhatWasFound) {
  BOOL ok = TRUE;
  // An #else without an open #if stops the scan. The function before it is kept, and b behind it
  // is never reached.
  EXPECT_EQ(FunctionsIn("int a() {}\n#else\nint b() {}\n", &ok), (Texts{"3;int;a;1;0;"}));
  EXPECT_FALSE(ok);
  FunctionsIn("#if\n#if 1\n#endif\n", &ok);
  EXPECT_FALSE(ok);
  // A text that ends inside an enumerator list is a failure, but a is still reported.
  EXPECT_EQ(FunctionsIn("int a() {}\nenum E { A", &ok), (Texts{"3;int;a;1;0;"}));
  EXPECT_FALSE(ok);
  FunctionsIn("int x = __regbank", &ok);
  EXPECT_FALSE(ok);
  // A very deep nesting is read and freed without recursion.
  FunctionsIn("int f() " + std::string(200000, '{'), &ok);
  // Bodies left open at the end of the text are not a failure, unlike the unfinished enum above.
  EXPECT_TRUE(ok);
}

TEST(FunctionScanner, TokenCodes) {
  CPerserString text("a*b&\tc(d) {x} ,y;z=\n last");
  std::string token;
  // The low byte of the code is masked off because only the delimiter part is compared here. A
  // code of 0 ends the loop.
  std::vector<std::pair<std::string, std::uint32_t>> seen;
  while (std::uint32_t code = text.NextToken(token)) seen.emplace_back(token, code & ~0xFFu);
  // Each entry is a word with the delimiter that ended it. A delimiter that directly follows
  // another comes with an empty word, as the brace after "d)" does. Stars and ampersands stay in
  // the word, and the end of the text counts as a line end for "last".
  const std::vector<std::pair<std::string, std::uint32_t>> expected = {
      {"a*", kDelimStar},    {"b&", kDelimAmpersand}, {"c", kDelimOpenParen}, {"d", kDelimCloseParen},
      {"", kDelimOpenBrace}, {"x", kDelimCloseBrace}, {"", kDelimComma},      {"y", kDelimSemicolon},
      {"z", kDelimEquals},   {"", kDelimLineEnd},     {"last", kDelimLineEnd}};
  // Blanks and tabs before a token are skipped; one after a word ends it.
  CPerserString words("int 	 x");
  EXPECT_EQ(words.NextToken(token) & ~0xFFu, kDelimBlank);
  EXPECT_EQ(token, "int");
  EXPECT_EQ(seen, expected);
}

TEST(FunctionRecord, TextFormAndLabels) {
  CDefineVariableData record;
  // Kind 3 is the kind the scanner gives to functions.
  record.m_kind = 3;
  record.m_type = "int";
  record.m_name = "sum";
  record.m_line = 7;
  record.m_parameters = {"int a", "int b"};
  EXPECT_EQ(record.ToText(), "3;int;sum;7;2;int a;int b;");
  EXPECT_EQ(record.GetDisplayText(), "sum(int a,int b)");

  CDefineVariableData copy(record);
  EXPECT_EQ(copy.ToText(), record.ToText());

  CDefineVariableData unchanged(record);
  // This text stops before the parameter count, so the whole record is refused and none of its
  // fields change.
  unchanged.FromText("1;int;x;4;");
  EXPECT_EQ(unchanged.ToText(), record.ToText());

  // The count is an upper limit. With 5 announced and one present, the one is taken; with 1
  // announced and two present, the second is ignored.
  CDefineVariableData fewer("3;void;g;9;5;char c;");
  EXPECT_EQ(fewer.m_parameters, (std::vector<std::string>{"char c"}));
  CDefineVariableData capped("3;void;g;9;1;char c;int d;");
  EXPECT_EQ(capped.m_parameters, (std::vector<std::string>{"char c"}));

  // Kinds 1 and 2 show the name alone, 4 and 6 put the type before it, and 0 and 7 give an empty
  // label. Kind 3, tested above, adds the parameters in brackets.
  const struct {
    int kind;
    const char* label;
  } labels[] = {{1, "arr"}, {2, "arr"}, {4, "struct S arr[4]"}, {6, "struct S arr[4]"}, {0, ""}, {7, ""}};
  for (const auto& l : labels) {
    CDefineVariableData other;
    other.m_kind = l.kind;
    other.m_type = "struct S";
    other.m_name = "arr[4]";
    EXPECT_EQ(other.GetDisplayText(), l.label) << l.kind;
  }
}

class FunctionDatabase : public projtest::WorkspaceTest {
 protected:
  std::unique_ptr<COneProjectData> project;
  // The project is made on first use and shared by all sources of one test. The sources hold a
  // pointer to it, so it belongs to the fixture, which outlives the local source objects.
  COneProjectData& Project() {
    if (!project) project = projtest::MakeSandboxProject(sandbox(), "[PROJECT]\r\nTARGET=Debug\r\n");
    return *project;
  }
  // An empty text leaves the file on disk as it is. That gives a second, unscanned record for a
  // file written earlier.
  std::unique_ptr<COneSourceFile> Source(const char* name, const std::string& text) {
    if (!text.empty()) sandbox().writeFile(std::string("proj/") + name, text);
    auto source = std::make_unique<COneSourceFile>((std::string("C:\\proj\\") + name).c_str(), &Project(), TRUE);
    source->SetWrittenPath(name);
    return source;
  }
  // Times are seconds on top of a fixed base, so a test can make a file older or newer exactly and
  // without waiting.
  void SetTime(const char* name, int seconds) {
    std::filesystem::last_write_time(sandbox().root() + "/proj/" + name,
                                     std::filesystem::file_time_type(std::chrono::seconds(1700000000 + seconds)));
  }
};

TEST_F(FunctionDatabase, ScanSortsAndFormats) {
  auto a = Source("a.c", "int b(void) {}\nint A(int x) {}\n");
  ASSERT_TRUE(a->IsFunctionSource());
  EXPECT_TRUE(a->ScanFunctions(nullptr));
  ASSERT_EQ(a->m_functionRecords.size(), 2u);
  EXPECT_EQ(a->m_functionRecords[0]->m_name, "A");
  std::string text;
  a->FormatFunctionDatabase(text);
  const std::string stamp = a->m_functionStamp;
  EXPECT_EQ(stamp.size(), 14u);
  // The database text is the stamp, the number of records and one record per line.
  EXPECT_EQ(text, stamp + "\n2\n3;int;A;2;1;int x;\n3;int;b;1;1;void;\n");
  EXPECT_TRUE(a->IsFunctionDatabaseCurrent());

  // A filtered scan of another folder does nothing.
  a->DeleteFunctions();
  // A folder that does not match counts as success, so the empty record list is what shows that
  // nothing was scanned.
  EXPECT_TRUE(a->ScanFunctions("C:\\other"));
  EXPECT_TRUE(a->m_functionRecords.empty());

  // The text form read back keeps its order; a short one leaves nothing.
  EXPECT_TRUE(a->SetFunctionDatabase("old\n2\n3;int;z;1;0;\n3;int;a;2;0;\n"));
  ASSERT_EQ(a->m_functionRecords.size(), 2u);
  EXPECT_EQ(a->m_functionRecords[0]->m_name, "z");
  // The header "old" of the text read back does not replace the stamp of the earlier scan.
  EXPECT_EQ(a->m_functionStamp, stamp);
  // Three records are announced and two follow. The call fails and drops the two it could read, so
  // no partial list remains.
  EXPECT_FALSE(a->SetFunctionDatabase("old\n3\n3;int;z;1;0;\n3;int;a;2;0;\n"));
  EXPECT_TRUE(a->m_functionRecords.empty());
  EXPECT_FALSE(a->SetFunctionDatabase("only"));
}

TEST_F(FunctionDatabase, StampsDecideCurrency) {
  auto a = Source("a.c", "int f() {}\n");
  // The time is set before the scan because the scan takes its stamp from the file.
  SetTime("a.c", 100);
  ASSERT_TRUE(a->ScanFunctions(nullptr));
  std::string text;
  EXPECT_TRUE(a->GetFunctionDatabaseIfCurrent(text));
  EXPECT_FALSE(text.empty());
  SetTime("a.c", 200);
  EXPECT_FALSE(a->IsFunctionDatabaseCurrent());
  EXPECT_FALSE(a->GetFunctionDatabaseIfCurrent(text));
  // The text still held the earlier database, so a refusal has to clear it.
  EXPECT_TRUE(text.empty());
  // A file older than the stamp tells the two checks apart. IsFunctionDatabaseCurrent wants the
  // same time, while GetFunctionDatabaseIfCurrent refuses only a newer file. With a stamp of 100,
  // time 200 fails both and time 50 fails the first only.
  SetTime("a.c", 50);
  EXPECT_FALSE(a->IsFunctionDatabaseCurrent());
  EXPECT_TRUE(a->GetFunctionDatabaseIfCurrent(text));
}

TEST_F(FunctionDatabase, ProfilesAndOtherFiles) {
  auto h = Source("util.h", "int twice(int v) { return v * 2; }\n");
  ASSERT_TRUE(h->ScanFunctions(nullptr));
  const std::string profile = "C:\\proj\\p.zfv";
  EXPECT_TRUE(h->SaveFunctionDatabase(profile.c_str()));
  // This record starts without functions, so whatever it holds next comes from the profile.
  auto again = Source("util.h", "");
  EXPECT_TRUE(again->LoadFunctionDatabase(profile.c_str()));
  ASSERT_EQ(again->m_functionRecords.size(), 1u);
  EXPECT_EQ(again->m_functionRecords[0]->ToText(), "3;int;twice;1;1;int v;");
  EXPECT_EQ(again->m_functionStamp, h->m_functionStamp);

  CProfileData cache;
  EXPECT_FALSE(h->SaveFunctionsToProfile(nullptr));
  // Without a profile object the save reports failure; with one, the list goes into memory instead
  // of a file.
  EXPECT_TRUE(h->SaveFunctionsToProfile(&cache));
  auto cached = Source("util.h", "");
  EXPECT_TRUE(cached->LoadFunctionsFromProfile(&cache));
  EXPECT_EQ(cached->m_functionRecords.size(), 1u);
  // The cached list belongs to the time at which the file was scanned, so a changed time makes it
  // unusable.
  SetTime("util.h", 999);
  EXPECT_FALSE(cached->LoadFunctionsFromProfile(&cache));

  EXPECT_TRUE(h->RemoveFunctionSection(profile.c_str()));
  auto gone = Source("util.h", "");
  // The result of the load is left open here; what matters is that no records come back once the
  // section is removed.
  gone->LoadFunctionDatabase(profile.c_str());
  EXPECT_TRUE(gone->m_functionRecords.empty());

  // Headers are scanned like C sources, but .cpp files are not. Scanning one fails, and formatting
  // it empties the text passed in.
  auto cpp = Source("main.cpp", "int main() {}\n");
  EXPECT_FALSE(cpp->IsFunctionSource());
  EXPECT_FALSE(cpp->ScanFunctionsFromText("int main() {}\n"));
  std::string text = "x";
  cpp->FormatFunctionDatabase(text);
  EXPECT_EQ(text, "");

  // Folders are compared without regard to case, so C:\proj is already in the list and no second
  // entry is added.
  StringArray folders{"c:\\PROJ"};
  EXPECT_TRUE(h->AddFolderToList(folders));
  EXPECT_EQ(folders.size(), 1u);
}

TEST_F(FunctionDatabase, RefreshLoadsStoredListsAndRescansChangedFiles) {
  // Refreshing stores its lists in this file and looks there for them, so the name has to be set
  // first.
  Project().m_functionDbFile = "C:\\proj\\p.zfv";
  auto a = Source("a.c", "int first() {}\n");
  SetTime("a.c", 100);
  EXPECT_TRUE(a->RefreshFunctionDatabase());
  ASSERT_EQ(a->m_functionRecords.size(), 1u);
  EXPECT_FALSE(a->RefreshFunctionDatabase());  // current: nothing to do

  // A fresh record takes the stored list while the file's time holds.
  sandbox().writeFile("proj/a.c", "int second() {}\n");
  // The content is new but the time is put back to 100. Getting "first" below therefore proves
  // that the list came from the store and not from a scan.
  SetTime("a.c", 100);
  auto fresh = Source("a.c", "");
  EXPECT_TRUE(fresh->RefreshFunctionDatabase());
  ASSERT_EQ(fresh->m_functionRecords.size(), 1u);
  EXPECT_EQ(fresh->m_functionRecords[0]->m_name, "first");
  // A changed time makes it scan again.
  SetTime("a.c", 200);
  EXPECT_TRUE(fresh->RefreshFunctionDatabase());
  ASSERT_EQ(fresh->m_functionRecords.size(), 1u);
  EXPECT_EQ(fresh->m_functionRecords[0]->m_name, "second");
}

// A file view holding the source's node with its placeholder child.
class FunctionNodes : public FunctionDatabase {
 protected:
  void TearDown() override {
    // The project tree lets go of the window before it is destroyed, so it never refers to a dead
    // control. The base class is torn down last.
    GetProjectData().ProjectTree().AttachTree(HWND());
    if (window) DestroyWindow(window);
    FunctionDatabase::TearDown();
  }
  // This has to run before Labels, which reads the tree pointer set here. The child "!" stands for
  // a list not yet filled in, and a null result means that no tree could be attached.
  CTreeCtrl* ShowNode(COneSourceFile& source) {
    window = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP, 0, 0, 200, 300, HWND(), HMENU(), HINSTANCE(), nullptr);
    GetProjectData().ProjectTree().AttachTree(window);
    tree = GetProjectData().ProjectTree().Tree();
    if (!tree) return nullptr;
    source.m_hTreeItem = tree->InsertItem("a.c", 0, 0, TVI_ROOT, TVI_LAST);
    tree->InsertItem("!", kItemFunction, kItemFunction, source.m_hTreeItem, TVI_LAST);
    return tree;
  }
  std::vector<std::string> Labels(const COneSourceFile& source) const {
    std::vector<std::string> out;
    for (HTREEITEM c = tree->GetChildItem(source.m_hTreeItem); c; c = tree->GetNextSiblingItem(c))
      out.push_back(tree->GetItemText(c).str());
    return out;
  }
  HWND window = HWND();
  CTreeCtrl* tree = nullptr;
};

TEST_F(FunctionNodes, AFilteredScanRebuildsTheFilesNode) {
  auto a = Source("a.c", "int b(void) {}\nint A(int x) {}\n");
  ASSERT_TRUE(ShowNode(*a));
  auto labels = [&] { return Labels(*a); };
  // Unfiltered and other-folder scans leave the node alone.
  EXPECT_TRUE(a->ScanFunctions(nullptr));
  EXPECT_EQ(labels(), (std::vector<std::string>{"!"}));
  a->DeleteFunctions();
  EXPECT_TRUE(a->ScanFunctions("C:\\other"));
  EXPECT_EQ(labels(), (std::vector<std::string>{"!"}));
  // The file's own folder, in any case, replaces the placeholder.
  EXPECT_TRUE(a->ScanFunctions("c:\\PROJ"));
  // The labels come in the sorted order of the records, not in the order of the source.
  EXPECT_EQ(labels(), (std::vector<std::string>{"A(int x)", "b(void)"}));
}

TEST_F(FunctionNodes, ADeletedFileEmptiesItsRecordsAndNode) {
  auto a = Source("gone.c", "int f() {}\n");
  ASSERT_TRUE(ShowNode(*a));
  ASSERT_TRUE(a->ScanFunctions("C:\\proj"));
  EXPECT_EQ(Labels(*a), (std::vector<std::string>{"f()"}));
  // Only the flag is cleared; the file is still on disk. The refresh goes by the flag and so
  // treats the file as deleted.
  a->m_fileInfo.m_flags &= ~kFileInfoExists;
  EXPECT_TRUE(a->RefreshFunctionNode());
  EXPECT_TRUE(a->m_functionRecords.empty());
  EXPECT_TRUE(Labels(*a).empty());
}

TEST_F(FunctionDatabase, DeletedFileLosesItsRecords) {
  auto a = Source("gone.c", "int f() {}\n");
  ASSERT_TRUE(a->ScanFunctionsFromFile("C:\\proj\\gone.c"));
  EXPECT_EQ(a->m_functionRecords.size(), 1u);
  a->m_fileInfo.m_flags &= ~kFileInfoExists;
  // The same refresh with no tree window: the records have to go even when there is no node to
  // update.
  EXPECT_TRUE(a->RefreshFunctionNode());
  EXPECT_TRUE(a->m_functionRecords.empty());
}

}  // namespace
