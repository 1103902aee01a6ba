// The symbol access over the run tree's Vorn reader: where the readers are
// found, the search folders and the file dialog, and a log over a program
// compiled by the run tree's toolchain.
#include <gtest/gtest.h>

#include "rlworld.h"
#include "runtreeprogram.h"
#include "win/filesys.h"
#include "win/module.h"

namespace rltest {
namespace {

using recordlens::CDBServer;
using recordlens::OmfWrapper;

const std::uint8_t* Id(const char* id) { return reinterpret_cast<const std::uint8_t*>(id); }

class ReaderBinding : public RlTest {};

// The readers lie in System/Lib beside the program's folder, wherever the
// current folder has moved.
TEST_F(ReaderBinding, TheFamilyReaderComesFromBesideTheProgram) {
  const std::string program = CopyProgram();
  sandbox().writeFile("elsewhere/x", "");
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\elsewhere"));
  OmfWrapper w;
  w.SetProcessorId(Id("DVorn0"));
  ASSERT_EQ(0, w.LoadObjectFile(program.c_str()));
  EXPECT_NE(nullptr, GetModuleHandleA("ObjReadVorn.DLL"));
  EXPECT_EQ(nullptr, GetModuleHandleA("ObjReadQuor.DLL"));
  EXPECT_STREQ("main", w.GetNameAtAddress(0x1000));
  EXPECT_STREQ("f", w.GetNameAtAddress(0x1016));
  EXPECT_EQ(program, w.GetFoundAbsPath().value_or(""));
  w.Unload();
  EXPECT_EQ(nullptr, w.GetNameAtAddress(0x1000));

  OmfWrapper quor;
  quor.SetProcessorId(Id("Quor00"));
  quor.LoadObjectFile(program.c_str());
  EXPECT_NE(nullptr, GetModuleHandleA("ObjReadQuor.DLL"));

  OmfWrapper::SetProgramFolder("C:\\nowhere\\bin");
  OmfWrapper missing;
  missing.SetProcessorId(Id("DVorn0"));
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(1, missing.LoadObjectFile(program.c_str()));
  EXPECT_EQ(std::vector<std::string>{"FATAL, Can not find ObjReadVorn.dll"}, Boxes());
}

TEST_F(ReaderBinding, SearchFoldersAndTheFileDialog) {
  sandbox().writeFile("second/prog.abs", "");
  std::filesystem::copy_file(GoldenProgram(), sandbox().native("second\\prog.abs"),
                             std::filesystem::copy_options::overwrite_existing);
  OmfWrapper w;
  w.SetProcessorId(Id("DVorn0"));
  w.SetSearchPaths({"C:\\first", "C:\\second"});
  EXPECT_EQ(0, w.LoadObjectFile("C:\\Work\\prog.abs"));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ("C:\\second\\prog.abs", w.GetFoundAbsPath().value_or(""));

  OmfWrapper cancelled;
  cancelled.SetProcessorId(Id("DVorn0"));
  cancelled.SetSearchPaths({"C:\\first"});
  zt::AnswerMessageBoxes({IDOK});
  zt::AnswerFileDialog({});
  EXPECT_EQ(3, cancelled.LoadObjectFile("C:\\Work\\demo.abs"));
  EXPECT_EQ(std::vector<std::string>{"C:\\first"}, cancelled.GetSearchPaths());
  EXPECT_EQ(nullptr, cancelled.reader());
}

// A log of a compiled program: names and statements of its functions,
// logged variables bound by name, function and file, the member path of
// each write, whole values of partial writes and the values at a time.
class CompiledProgram : public RlTest {
 protected:
  void SetUp() override {
    RlTest::SetUp();
    program = symstoretest::BuildRunTreeProgramFrom(sandbox(), RECORDLENS_TESTDATA, "logged");
    ASSERT_TRUE(program.built) << program.log;
    OmfWrapper w;
    w.SetProcessorId(Id("DVorn0"));
    ASSERT_EQ(0, w.LoadObjectFile(program.windows.c_str()));
    for (const recordlens::OmfVariableInfo& v : w.GetGlobalVariables())
      addresses[v.name] = static_cast<DWORD>(v.location);
    for (const recordlens::OmfModuleItem& s : w.GetSourceList())
      for (const recordlens::OmfVariableInfo& v : w.GetFunctionVariables(s.name, "bump"))
        addresses[std::string("bump.") + v.name] = static_cast<DWORD>(v.location);
    bump = w.GetFunctionInfo("bump", nullptr)->startAddress;
    main = w.GetFunctionInfo("main", nullptr)->startAddress;
  }
  void Describe(OmfWrapper& w) {
    // Sections, the function at an address and a register variable's lives.
    EXPECT_FALSE(w.GetSectionList().empty());
    std::unique_ptr<recordlens::OmfFunctionInfo> at = w.GetFunctionInfoAtAddress(main + 3);
    ASSERT_TRUE(at);
    EXPECT_STREQ("main", at->name);
    ASSERT_TRUE(at->type);
    EXPECT_EQ('x', at->type->kind);
    const std::vector<recordlens::OmfModuleItem> sources = w.GetSourceList();
    ASSERT_EQ(1u, sources.size());
    EXPECT_STREQ("logged.c", sources[0].path);
    EXPECT_FALSE(w.GetSourceSections(sources[0].name).empty());
    EXPECT_EQ((std::vector<std::string>{"bump", "main"}), w.GetFunctionNamesOfSource(sources[0].name));
    for (const recordlens::OmfVariableInfo& v : w.GetFunctionVariables(sources[0].name, "main")) {
      if (std::string(v.name) != "i") continue;
      EXPECT_TRUE(w.IsRegisterKind(v.kind));
      EXPECT_TRUE(v.lifeRanges);
    }
    std::vector<recordlens::OmfSourceLine> lines = w.GetSourceLines(sources[0].name);
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ("int main(void)\n", lines[19].text);
  }
  symstoretest::RunTreeProgram program;
  std::map<std::string, DWORD> addresses;
  DWORD bump = 0, main = 0;
};

TEST_F(CompiledProgram, ItsSymbols) {
  OmfWrapper w;
  w.SetProcessorId(Id("DVorn0"));
  ASSERT_EQ(0, w.LoadObjectFile(program.windows.c_str()));
  Describe(w);
}

TEST_F(CompiledProgram, ALogOverIt) {
  const DWORD table = addresses.at("table"), couple = addresses.at("couple"), calls = addresses.at("bump.calls");
  LogBuilder b;
  b.Object(program.windows).Exec(Linear({X(10, main), X(20, bump), X(30, main + 1), X(40, main + 9)}));
  b.Data({{D(10, 1, table + 12, 4, 0x11223344, 0x55667788), D(20, 1, table + 13, 1, 0x77, 0xBB),
           D(30, 2, calls, 2, 0, 1), D(35, 1, table + 44, 4, 0, 9), D(40, 3, couple + 2, 4, 0, 5)},
          0,
          4},
         {{1, "TABLE", "", "C:\\elsewhere\\logged.c"},
          {2, "calls", "bump", "C:\\work\\logged.c"},
          {3, "couple", "", "logged.c"},
          {4, "calls", "bump", "other.c"}});
  CDBServer db;
  ASSERT_EQ(0, db.readLogFile(WriteLog("run.lvf", b.Build()).c_str()));
  EXPECT_STREQ("main", db.getExecName(0));
  EXPECT_STREQ("bump", db.getExecName(1));
  EXPECT_EQ(2, db.functionChangeCount());
  EXPECT_EQ(nullptr, db.loggedVariable(4));
  ASSERT_NE(nullptr, db.loggedVariable(2));
  EXPECT_EQ("bump", db.loggedVariable(2)->function);
  EXPECT_EQ(0, db.getExecStatement(1)->text.value_or("").find("    calls++;"));

  // The write past the table's bound names nothing and goes.
  EXPECT_EQ(4, db.filteredDataCount());
  EXPECT_EQ("table[3]", db.formatAccessSymbol(1, table + 12, 4).value_or(""));
  EXPECT_EQ("couple.b", db.formatAccessSymbol(3, couple + 2, 4).value_or(""));
  EXPECT_FALSE(db.formatAccessSymbol(1, table + 44, 4));
  EXPECT_FALSE(db.formatAccessSymbol(4, table, 4));
  EXPECT_EQ(3, db.execIndex(3).dataLink);

  // Bytes of table[3] never written stay 0xFF until decoded.
  const recordlens::LogVariable& logged = *db.loggedVariable(1);
  EXPECT_EQ(0x44, logged.imageA[12]);
  EXPECT_EQ(0x33, logged.imageA[13]);  // as before its first write
  EXPECT_EQ(0xFF, logged.imageA[0]);
  std::unique_ptr<recordlens::ItemList> list = db.makeList(recordlens::kViewData, nullptr, nullptr);
  ASSERT_TRUE(list);
  EXPECT_EQ(5, list->count());
  EXPECT_EQ(4, list->shown);
  // The byte write shows the whole long with that byte changed.
  EXPECT_EQ(0x55667788u, db.dataRecord(1).before);
  EXPECT_EQ(0x5566BB88u, db.dataRecord(1).after);
  const recordlens::OmfTypeInfo& type = *logged.symbol->symbol.type;
  EXPECT_EQ("1432778632", db.formatRecordValue(type, table, logged.file.c_str(), 1, true, false));
  EXPECT_EQ("0x5566bb88", db.formatRecordValue(type, table, logged.file.c_str(), 1, false, true));

  std::string first, second;
  EXPECT_EQ(1, db.getData(1, table + 12, 4, 10, first, second, true, 0));
  EXPECT_EQ("0x11223344", first);
  EXPECT_EQ("0x55667788", second);
  EXPECT_EQ(2, db.getData(1, table + 12, 4, 15, first, second, true, 0));
  EXPECT_EQ("0x55667788", first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(2, db.getData(1, table + 12, 4, 99, first, second, true, 0));
  EXPECT_EQ("0x5566bb88", first);
  EXPECT_EQ(0, db.getData(1, table + 20, 4, 15, first, second, true, 0));
  EXPECT_EQ(20, db.findNextChange(15, 1));
  EXPECT_EQ(30, db.findNextChange(20, -1));
  EXPECT_EQ(-1, db.findNextChange(40, -1));
  EXPECT_EQ(10, db.findPreviousChange(20, 1));
  EXPECT_EQ(-1, db.findPreviousChange(10, -1));
}

}  // namespace
}  // namespace rltest
