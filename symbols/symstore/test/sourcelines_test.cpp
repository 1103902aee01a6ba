// The line questions of the source and current-position objects over a
// program the run tree's toolchain compiled with debug information
// (testdata/lines.c): every line that carries code is a statement start
// at the address of its line record, and no other line is.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "oleaut/bstr.h"
#include "runtreeprogram.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "world.h"

namespace symstoretest {
namespace {

// Lines of testdata/lines.c.  A statement's line record stands where the
// statement ends: the call over lines 17 and 18 is line 18's; the opening
// brace of add shares its address with line 9, which replaces it.
constexpr LONG kAddReturn = 9;
constexpr LONG kMainOpen = 13;
constexpr LONG kLoop = 16;
constexpr LONG kCallHead = 17;
constexpr LONG kCallEnd = 18;
constexpr LONG kSpin = 19;
constexpr LONG kLastLine = 20;

std::string LinesText(BSTR b) {
  std::string text = b ? zo::AnsiFromBstr(b) : "<null>";
  SysFreeString(b);
  return text;
}

class SourceLines : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    program = BuildRunTreeProgram(sandbox(), "lines");
    ASSERT_TRUE(program.built) << program.log;
    omf = zc::MakeObject<symstore::COmf>();
    ASSERT_EQ(S_OK, omf->Load(CComBSTR(program.windows.c_str()).m_str));
    source = zc::MakeObject<symstore::COmfSource>();
    ASSERT_EQ(S_OK, source->AttachByName(CComBSTR("lines.c").m_str));
  }
  void TearDown() override {
    source = nullptr;
    omf = nullptr;
    World::TearDown();
  }
  LONG Public(const char* name) {
    LONG address = -1;
    EXPECT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR(name).m_str, &address)) << name;
    return address;
  }
  LONG LineAddress(LONG line) {
    LONG address = -1;
    EXPECT_EQ(S_OK, source->GetLineAddress(line, 0, &address)) << line;
    return address;
  }

  RunTreeProgram program;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
  zc::ComPtr<zc::ComObject<symstore::COmfSource>> source;
};

TEST_F(SourceLines, ExactlyTheLinesWithCodeAreStatementStarts) {
  const std::set<LONG> code = {kAddReturn, kMainOpen, kLoop, kCallEnd, kSpin};
  for (LONG line = -1; line <= kLastLine + 2; ++line) {
    SCOPED_TRACE(line);
    const bool has = code.count(line) != 0;
    EXPECT_EQ(source->IsStatementStart(line), has ? S_OK : S_FALSE);
    EXPECT_EQ(source->IsValidLine(line), has ? S_OK : S_FALSE);
    LONG address = 0;
    EXPECT_EQ(source->GetLineAddress(line, 0, &address), has ? S_OK : S_FALSE);
    if (!has) {
      EXPECT_EQ(address, -1);
      continue;
    }
    LONG back = 0;
    EXPECT_EQ(S_OK, source->GetLineOfAddress(address, &back, nullptr));
    EXPECT_EQ(back, line);
    LONG count = 0;
    EXPECT_EQ(S_OK, source->GetStatementCount(line, &count));
    EXPECT_EQ(count, 1);
  }
  EXPECT_EQ(source->IsStatementStart(1000), S_FALSE);

  // The functions start at their first lines with code, and the lines of
  // main follow each other in address order.
  EXPECT_EQ(LineAddress(kAddReturn), Public("_add"));
  EXPECT_EQ(LineAddress(kMainOpen), Public("_main"));
  EXPECT_LT(LineAddress(kMainOpen), LineAddress(kLoop));
  EXPECT_LT(LineAddress(kLoop), LineAddress(kCallEnd));
  EXPECT_LT(LineAddress(kCallEnd), LineAddress(kSpin));

  // A source object that is not attached knows no line.
  auto loose = zc::MakeObject<symstore::COmfSource>();
  EXPECT_EQ(loose->IsStatementStart(kLoop), S_FALSE);
}

// The nearest lookup moves a line without code to the next line with code,
// whose start is a statement start: how a break asked for on the head of a
// statement lands on it.
TEST_F(SourceLines, ALineWithoutCodeMovesToTheNextStatementStart) {
  for (LONG asked : {kCallHead, kCallEnd}) {
    SCOPED_TRACE(asked);
    LONG address = -1, line = 0;
    ASSERT_EQ(S_OK, source->GetLineAddressEx(asked, 0, &address));
    EXPECT_EQ(address, LineAddress(kCallEnd));
    ASSERT_EQ(S_OK, source->GetLineOfAddress(address, &line, nullptr));
    EXPECT_EQ(line, kCallEnd);
    EXPECT_EQ(source->IsStatementStart(line), S_OK);
  }
}

// The current-position object attached by a source line finds the line's
// statement, its function and its module; by the line's address the same.
TEST_F(SourceLines, TheCurrentPositionOfALine) {
  auto current = zc::MakeObject<symstore::COmfCurrent>();
  ASSERT_EQ(S_OK, current->AttachBySourceLine(CComBSTR("lines.c").m_str, kLoop));
  LONG address = -1, line = 0;
  ASSERT_EQ(S_OK, current->GetAddress(&address));
  EXPECT_EQ(address, LineAddress(kLoop));
  ASSERT_EQ(S_OK, current->GetLine(&line));
  EXPECT_EQ(line, kLoop);
  BSTR name = nullptr;
  ASSERT_EQ(S_OK, current->GetFunctionName(&name));
  EXPECT_NE(LinesText(name).find("main"), std::string::npos);

  ASSERT_EQ(S_OK, current->AttachByAddress(LineAddress(kSpin)));
  ASSERT_EQ(S_OK, current->GetLine(&line));
  EXPECT_EQ(line, kSpin);

  EXPECT_EQ(current->AttachBySourceLine(CComBSTR("lines.c").m_str, kCallHead), S_FALSE);
  EXPECT_EQ(current->GetAddress(&address), S_OK);
  EXPECT_EQ(address, -1);
}

// lines.c below 70,000 blank lines, written by the test: its line records
// carry lines past 65,535 whole, and the reader keeps them so.
class FarSourceLines : public SourceLines {
 protected:
  static constexpr LONG kDown = 70000;
  void SetUp() override {
    World::SetUp();
    std::ifstream in(SYMSTORE_TESTDATA_DIR "/lines.c", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    sandbox().writeFile("far/far.c", std::string(kDown, '\n') + text.str());
    program = BuildRunTreeProgramFrom(sandbox(), sandbox().native("far"), "far");
    ASSERT_TRUE(program.built) << program.log;
    omf = zc::MakeObject<symstore::COmf>();
    ASSERT_EQ(S_OK, omf->Load(CComBSTR(program.windows.c_str()).m_str));
    source = zc::MakeObject<symstore::COmfSource>();
    ASSERT_EQ(S_OK, source->AttachByName(CComBSTR("far.c").m_str));
  }
};

TEST_F(FarSourceLines, LineRecordsPastSixteenBitsKeepTheirLines) {
  const std::set<LONG> code = {kAddReturn, kMainOpen, kLoop, kCallEnd, kSpin};
  for (LONG line = kDown - 1; line <= kDown + kLastLine + 2; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(source->IsStatementStart(line), code.count(line - kDown) ? S_OK : S_FALSE);
  }
  for (LONG line : code) EXPECT_EQ(source->IsStatementStart((line + kDown) % 65536), S_FALSE) << line;
  EXPECT_EQ(LineAddress(kDown + kAddReturn), Public("_add"));
  EXPECT_EQ(LineAddress(kDown + kMainOpen), Public("_main"));
  LONG line = 0;
  ASSERT_EQ(S_OK, source->GetLineOfAddress(LineAddress(kDown + kSpin), &line, nullptr));
  EXPECT_EQ(line, kDown + kSpin);
}

}  // namespace
}  // namespace symstoretest
