// The linker's golden program of two modules compiled with debug
// information, main calling f of the other module, through the Vorn family
// reader: both modules' functions, sources and line tables survive the link.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "objread/model.h"
#include "testkit/sandbox.h"
#include "textreader.h"

namespace loadtest {
namespace {

class LinkedCalls : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    std::ifstream in(OBJREAD_QRBIND_GOLDEN "/dvorn_calls/prog.abs", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty());
    sandbox().writeFile("prog.abs", bytes.str());
    path_ = sandbox().native("prog.abs");
    params.path = path_.c_str();
    params.mode = 3;
    params.bigEndian = 0;
    reader.SetLoadParameters(params);
    ASSERT_EQ(1, reader.Load(params)) << reader.reports;
  }

  std::string path_;
  LoadParameters params;
  TextReportReader reader;
};

constexpr DWORD kMain = 0x1000, kF = 0x1016;  // from the golden's map

// Every linked Vorn program among the linker's goldens loads without a report
// (a source block may carry the six date numbers after its name).
TEST(LinkedGoldens, EveryVornProgramLoads) {
  zt::Sandbox sandbox;
  for (const char* name : {"dvorn_calls", "dvorn_ga", "dvorn_summary"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(OBJREAD_QRBIND_GOLDEN "/") + name + "/prog.abs", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty());
    const std::string file = std::string(name) + ".abs";
    sandbox.writeFile(file, bytes.str());
    const std::string path = sandbox.native(file);
    LoadParameters params;
    params.path = path.c_str();
    params.mode = 3;
    params.bigEndian = 0;
    TextReportReader reader;
    reader.SetLoadParameters(params);
    EXPECT_EQ(1, reader.Load(params)) << reader.reports;
    EXPECT_EQ("", reader.reports);
  }
}

TEST_F(LinkedCalls, TheCalledFunctionKeepsItsModuleSourceAndLines) {
  EXPECT_EQ(reader.reports, "");
  OFun* f = reader.FindFunctionByAddress(kF + 2);
  ASSERT_NE(nullptr, f);
  EXPECT_STREQ("f", f->GetNameOfKind(1));
  EXPECT_EQ(kF, f->GetStartAddress());
  EXPECT_EQ(8u, f->GetSize());
  ASSERT_NE(nullptr, f->GetModule());
  EXPECT_STREQ("calls_f_c", f->GetModule()->GetName());
  EXPECT_NE(nullptr, f->FindLocal("x"));
  EXPECT_NE(nullptr, f->FindLocal("y"));

  OSrc* src = reader.FindSourceByAddress(kF);
  ASSERT_NE(nullptr, src);
  EXPECT_STREQ("Z:\\tmp\\zelt-calls\\calls_f.c", src->GetName());
  // calls_f.c: the body's lines 5 and 6 (return y + 1) at their code.
  const struct {
    int line;
    DWORD address;
  } lines[] = {{5, kF}, {6, kF + 5}};
  for (const auto& l : lines) {
    OStm* s = src->FindStatementByLine(l.line, 0, 0);
    ASSERT_NE(nullptr, s) << l.line;
    EXPECT_EQ(l.address, s->GetAddress()) << l.line;
    EXPECT_EQ(src, s->GetSource()) << l.line;
  }
  OStm* at = src->FindStatementAtAddress(kF + 5, 0);
  ASSERT_NE(nullptr, at);
  EXPECT_EQ(6, at->GetLine());
}

// f's y lives in a register from where the code generator gave it one: the
// assembler names it in the life's start, so the reader finds its location
// at the body's statements.
TEST_F(LinkedCalls, ARegisterVariableIsLiveFromItsLifesStart) {
  OFun* f = reader.FindFunctionByAddress(kF + 2);
  ASSERT_NE(nullptr, f);
  OSym* y = f->FindLocal("y");
  ASSERT_NE(nullptr, y);
  EXPECT_EQ(1, y->IsLiveAt(kF + 5));
  EXPECT_NE(kNoAddress, y->GetLocationAt(kF + 5));
  EXPECT_EQ(0, y->IsLiveAt(kMain + 4)) << "outside f";
}

TEST_F(LinkedCalls, TheCallerKeepsItsOwnSourceAndLines) {
  OFun* main = reader.FindFunctionByAddress(kMain);
  ASSERT_NE(nullptr, main);
  EXPECT_STREQ("main", main->GetNameOfKind(1));
  EXPECT_EQ(kF - kMain, main->GetSize());
  OSrc* src = reader.FindSourceByAddress(kMain + 4);
  ASSERT_NE(nullptr, src);
  EXPECT_STREQ("Z:\\tmp\\zelt-calls\\calls_main.c", src->GetName());
  ASSERT_NE(nullptr, src->FindStatementByLine(9, 0, 0));
  EXPECT_EQ(kMain + 0x10, src->FindStatementByLine(9, 0, 0)->GetAddress());
  EXPECT_EQ(nullptr, src->FindStatementByLine(5, 0, 0)) << "line 5 of the other source";
  ASSERT_NE(nullptr, reader.FindPublicSymbol("_f"));
  EXPECT_EQ(kF, reader.FindPublicSymbol("_f")->GetAddress());
}

}  // namespace
}  // namespace loadtest
