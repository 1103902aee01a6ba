/*
 * Runs the coverage object against a fake target, a fake manager and a sandbox folder that stands
 * for drive C. The fixture sets the configuration and the target before it initialises the object,
 * because the object takes both from the shared partners. Bits then arrive by two paths, from the
 * target's coverage memory or from a coverage file, and the tests look at them through Reached and
 * PagesWithBitmaps. Files are written as raw bytes: a kind byte, then 0x40, then runs of reached
 * or unreached addresses that follow each other from address 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "com/objbase.h"
#include "fxcommon/coveragefile.h"
#include "coveragefunction.h"
#include "dbgfunc/dbgfunction.h"
#include "debuggerfakes/fakehost.h"
#include "fxcfakes.h"
#include "fxcworld.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

using Str = fxcfake::Text;

// The object is declared last, so it is destroyed first. TearDown still has to terminate it while
// the world with its manager exists.
class CoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<fxcfake::ModuleWorld>(fxreach::ThePartners());
    sandbox = world->sandbox.get();
    manager = world->manager.Get();
    target.kinds = {kTetherInfo, kTetherCoverage};
    target.cpuInfo[9] = 16;  // 16 pages
    manager->SetConfig("Coverage", "Sensitive", "1");
    manager->SetConfig("Coverage", "BusCycle", "0");
    // The target and both settings have to be in place before Initialize;
    // NotAvailableWithoutSensitive shows it answering S_FALSE when Sensitive is 0.
    fxreach::ThePartners().SetTarget(&target);
    ASSERT_EQ(object->Initialize(), S_OK);
    // Emptied so that a test's Calls list holds just the calls the test itself caused.
    target.log.clear();
  }
  void TearDown() override {
    object->Terminate();
    world.reset();
  }
  // Writes a coverage file and loads it; the load's answer.
  HRESULT LoadBytes(const std::string& bytes, bool merge = false) {
    sandbox->writeFile("cov.bin", bytes);
    Str path("C:\\cov.bin");
    return merge ? object->AddCoverageData(path) : object->LoadCoverageData(path);
  }
  std::string Saved() {
    // Replaces whatever map the test had set, here with one area of a single page. The bits
    // already held by the object stay, as RoundTripIntoAClearedObject relies on.
    manager->map = {{"0x0", "0x1000", "irom"}};
    EXPECT_EQ(object->SaveCoverageData(Str("C:\\out.bin"), 0), S_OK);
    return sandbox->readFile("out.bin");
  }
  HRESULT Refresh() {
    // A VT_I2 request of 0. RequestForms and the result tests use the other forms: -1, 1, an array
    // of start and size, and a text.
    VARIANT all;
    VariantInit(&all);
    all.vt = VT_I2;
    all.iVal = 0;
    return object->GetCoverageData(all);
  }

  std::unique_ptr<fxcfake::ModuleWorld> world;
  zt::Sandbox* sandbox = nullptr;
  zc::ComObject<fxcfake::FakeManager>* manager = nullptr;
  fxcfake::FakeTarget target;
  std::unique_ptr<fxreach::CCoverageFunctionKavelc1> object = std::make_unique<fxreach::CCoverageFunctionKavelc1>();
};

TEST(CoverageModule, AnswersTheCoverageKindOnly) {
  HMODULE module = LoadLibraryA(ZELT_FXREACH);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(get);
  EXPECT_NE(get("coveragefunction"), nullptr);
  EXPECT_EQ(get("TuningFunction"), nullptr);
}

TEST_F(CoverageTest, KindOnlyFilesChangeNoBit) {
  EXPECT_EQ(LoadBytes("\x40\x81"), S_FALSE);  // kind 0x40, then no list
  // Each round starts from a fresh object and an empty log, so the kind and the single SetCoverage
  // call come from this file alone. Kind 3 reaches the target as code 2, and a list closed at once
  // by 0x00 loads as well as no list.
  for (const std::string& bytes : {std::string("\x03", 1), std::string("\x03\x40\x00", 3)}) {
    object->Terminate();
    ASSERT_EQ(object->Initialize(), S_OK);
    target.log.clear();
    EXPECT_EQ(LoadBytes(bytes), S_OK);
    SHORT kind = -1;
    object->GetCoverageKind(&kind);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(target.Calls("SetCoverage"), std::vector<std::string>{"SetCoverage 2"});
    EXPECT_EQ(object->PagesWithBitmaps(), 0u);
    EXPECT_EQ(object->DataFileName(), "C:\\cov.bin");
  }
}

TEST_F(CoverageTest, ListMustOpenWith0x40) {
  // The kind byte is taken before the list is checked, so a refused file still changes the kind to
  // 2 but does not become the data file.
  EXPECT_EQ(LoadBytes(std::string("\x02\x41", 2)), S_FALSE);
  SHORT kind = -1;
  object->GetCoverageKind(&kind);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(object->DataFileName(), "");
  // After a closed list the next byte must open one again.
  EXPECT_EQ(LoadBytes(std::string("\x02\x40\x85\x00\x85", 5)), S_FALSE);
  // Runs before the bad byte stay applied: 0x85 marks five addresses, 0 to 4, and the load fails
  // only after the closing 0x00.
  EXPECT_TRUE(object->Reached(4));
}

TEST_F(CoverageTest, LongRunsTakeTwoBytesAndReadBackAsOne) {
  // The top bit of a run says reached and the next bit says that a second byte follows. 0x05 skips
  // addresses 0 to 4; 0xC0 0x46 has the length 0x46, which is 70, and marks 5 to 74. One byte has
  // six bits of length, at most 63. The explicit length 5 is needed because the text starts with a
  // zero byte.
  std::string bytes("\x00\x40\x05\xC0\x46", 5);
  EXPECT_EQ(LoadBytes(bytes), S_OK);
  EXPECT_FALSE(object->Reached(4));
  EXPECT_TRUE(object->Reached(5));
  EXPECT_TRUE(object->Reached(74));
  EXPECT_FALSE(object->Reached(75));
  const std::string saved = Saved();
  ASSERT_GE(saved.size(), 8u);
  EXPECT_EQ(saved.substr(0, 5), bytes);
  EXPECT_EQ(saved, Saved());  // saving twice gives the same file
}

TEST_F(CoverageTest, RoundTripIntoAClearedObject) {
  // 0x1FFF and 0x2000 are neighbours on two pages, and pages 3 and 4 between 0x2000 and 0x5000
  // have nothing reached.
  target.covered = {0x10, 0x11, 0x1FFF, 0x2000, 0x5000};
  manager->map = {{"0x0", "0x8000", "irom"}};
  ASSERT_EQ(Refresh(), S_OK);
  EXPECT_TRUE(object->Reached(0x1FFF));
  const std::string saved = Saved();
  object->Terminate();
  ASSERT_EQ(object->Initialize(), S_OK);
  // With nothing covered in the target, the bits checked below can come only from the file.
  target.covered.clear();
  EXPECT_EQ(LoadBytes(saved), S_OK);
  for (ULONG a : {0x10u, 0x11u, 0x1FFFu, 0x2000u, 0x5000u}) EXPECT_TRUE(object->Reached(a)) << a;
  EXPECT_FALSE(object->Reached(0x12));
  // Pages 0, 1, 2 and 5. Unreached runs give a page no bitmap.
  EXPECT_EQ(object->PagesWithBitmaps(), 4u);
}

TEST(CoverageRuns, UntouchedPagesTakeTwoBytesForUpToThreePages) {
  // The upper 256 of 512 bytes are set, so addresses 2048 to 4095 of the page are reached.
  std::vector<unsigned char> half(fxcov::kPageBytes, 0);
  for (std::size_t j = fxcov::kPageBytes / 2; j < fxcov::kPageBytes; ++j) half[j] = 0xFF;
  struct Case {
    std::vector<bool> touched;
    std::string runs;
  } cases[] = {
      {{false}, std::string("\x40\x50\x00", 3)},
      {{false, false}, std::string("\x40\x60\x00", 3)},
      {{false, false, false, false}, std::string("\x40\x70\x00\x50\x00", 5)},
      {{false, true, false, false}, std::string("\x40\x50\x00\x48\x00\xC8\x00\x60\x00", 9)},
  };
  // A run length has 14 bits, so at most 16383. Three pages are 12288, or 0x3000, and fit as 0x70
  // 0x00; a fourth would make 16384 and needs a run of its own. In the last case the untouched
  // first page (0x50 0x00) is not joined with the 2048 unreached addresses after it (0x48 0x00),
  // although both are unreached.
  for (const Case& c : cases) {
    std::vector<const unsigned char*> pages;
    // A null pointer stands for a page without a bitmap.
    for (bool t : c.touched) pages.push_back(t ? half.data() : nullptr);
    std::string out;
    fxcov::WriteCoverageRuns(pages, out);
    EXPECT_EQ(out, c.runs);
  }
}

TEST_F(CoverageTest, MergeKeepsReachedBits) {
  ASSERT_EQ(LoadBytes(std::string("\x00\x40\x84\x00", 4)), S_OK);
  // Four reached, 0xFFC (4092) unreached to the end of page 0, all of page 1 unreached, four more
  // unreached, then 0x2004 to 0x2007 reached.
  ASSERT_EQ(LoadBytes(std::string("\x00\x40\x84\x4F\xFC\x50\x00\x04\x84", 9)), S_OK);
  EXPECT_TRUE(object->Reached(0));
  // Merging three unreached pages over the bits clears none of them.
  ASSERT_EQ(LoadBytes(std::string("\x00\x40\x70\x00", 4), true), S_OK);
  EXPECT_TRUE(object->Reached(0));
  EXPECT_TRUE(object->Reached(0x2004));
  // Without merging, a run overwrites just the addresses it spans. This one clears page 0 and two
  // addresses of page 1, so 0x2004 on page 2 survives.
  ASSERT_EQ(LoadBytes(std::string("\x00\x40\x50\x00\x02", 5)), S_OK);
  EXPECT_FALSE(object->Reached(0));
  EXPECT_TRUE(object->Reached(0x2004));
}

TEST_F(CoverageTest, RunsPastTheAddressSpaceAreIgnored) {
  std::string bytes("\x00\x40", 2);
  for (int i = 0; i < 5; ++i) bytes += std::string("\x70\x00", 2);  // 15 pages of 16
  bytes += std::string("\xE0\x00", 2);                              // 8192 reached: the last page and one more
  bytes += std::string("\x70\x00\x81", 3);
  EXPECT_EQ(LoadBytes(bytes), S_OK);
  EXPECT_FALSE(object->Reached(0xEFFF));
  EXPECT_TRUE(object->Reached(0xF000));
  EXPECT_TRUE(object->Reached(0xFFFF));
  EXPECT_NE(object->DataFileName(), "");
}

TEST_F(CoverageTest, KindsAndModes) {
  // A kind outside 0 to 6 is kept as 1 and goes to the target as code 5.
  EXPECT_EQ(object->SetCoverageKind(9), S_OK);
  SHORT kind = 0, mode = 0;
  object->GetCoverageKind(&kind);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(object->SetCoverageKind(6), S_OK);
  object->GetCoverageMode(&mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(object->SetCoverageKind(3), S_OK);
  EXPECT_EQ(object->SetCoverageMode(0), S_OK);
  object->GetCoverageKind(&kind);
  EXPECT_EQ(kind, 3);
  // In call order: kind 9 gives 5, kind 6 gives 7, kind 3 gives 2, and mode 0 gives 7 without
  // changing the kind.
  EXPECT_EQ(target.Calls("SetCoverage"),
            (std::vector<std::string>{"SetCoverage 5", "SetCoverage 7", "SetCoverage 2", "SetCoverage 7"}));
  // A negative target answer becomes 0x8004FF00 plus its size, so -6 gives 0x8004FF06, and the old
  // kind stays.
  target.coverageAnswer = -6;
  EXPECT_EQ(object->SetCoverageKind(4), static_cast<HRESULT>(0x8004FF06));
  object->GetCoverageKind(&kind);
  EXPECT_EQ(kind, 3);
  fxreach::ThePartners().SetTarget(nullptr);
  EXPECT_EQ(object->SetCoverageKind(4), S_FALSE);
}

TEST_F(CoverageTest, FailedSaveKeepsTheOldFile) {
  ASSERT_EQ(LoadBytes(std::string("\x00\x40\x84", 3)), S_OK);
  manager->map = {{"0x0", "0x1000", "irom"}};
  sandbox->writeFile("keep/out.bin", "old");
  // A folder in the way of the file: the write fails, the folder stays.
  sandbox->writeFile("dir.bin/inner", "x");
  EXPECT_EQ(object->SaveCoverageData(Str("C:\\dir.bin"), 0), static_cast<HRESULT>(0x80044500));
  EXPECT_TRUE(sandbox->exists("dir.bin/inner"));
  EXPECT_EQ(object->SaveCoverageData(Str("C:\\keep\\out.bin"), 1), S_OK);
  // The second argument of the save is 1 here, and the path is then found in the profile as the
  // data file.
  EXPECT_EQ(manager->Profile("Coverage", "DataFile"), "C:\\keep\\out.bin");
  EXPECT_NE(sandbox->readFile("keep/out.bin"), "old");
}

TEST_F(CoverageTest, RangeQueriesReadStalePagesOnly) {
  target.covered = {0x1234};
  SHORT reached = 0;
  // The range ends at 0x123F and so contains 0x1234. The next one, 0x1300 to 0x133F, lies on the
  // same page and is answered from the bits already read.
  EXPECT_EQ(object->GetCoverageRange(0x1200, 0x40, &reached), S_OK);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(object->GetCoverageRange(0x1300, 0x40, &reached), S_OK);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(target.coverageReads.size(), 1u);
  // A new stop count makes the page stale, which costs one more read. The last range is larger
  // than the 64K of the 16 pages and is refused.
  manager->stopCount = 5;
  EXPECT_EQ(object->GetCoverageRange(0x1300, 0x40, &reached), S_OK);
  EXPECT_EQ(target.coverageReads.size(), 2u);
  EXPECT_EQ(object->GetCoverageRange(0, 0x20000, &reached), dbgfunc::kNotCarriedOut);
}

TEST_F(CoverageTest, ReadAddressesFollowTheKind) {
  // With addresses up to 0xFFFF, kind 1 reads the page twice, at 0x10000 above it and at the page
  // itself; kind 2 reads just the upper place and kind 0 just the lower. The page is read again
  // for every case although the stop count stays, so a change of kind makes it stale too.
  manager->maxAddress = 0xFFFF;
  struct Case {
    SHORT kind;
    std::vector<ULONG> reads;
  } cases[] = {{1, {0x11000, 0x1000}}, {2, {0x11000}}, {0, {0x1000}}};
  for (const Case& c : cases) {
    ASSERT_EQ(object->SetCoverageKind(c.kind), S_OK);
    target.coverageReads.clear();
    SHORT reached = 0;
    EXPECT_EQ(object->GetCoverageRange(0x1000, 1, &reached), S_OK);
    EXPECT_EQ(target.coverageReads, c.reads) << c.kind;
  }
  // When the target's own addresses reach 0x1FFFF, the upper place is ordinary memory and kind 1
  // reads the page once.
  manager->maxAddress = 0x1FFFF;
  ASSERT_EQ(object->SetCoverageKind(1), S_OK);
  target.coverageReads.clear();
  SHORT reached = 0;
  EXPECT_EQ(object->GetCoverageRange(0x1000, 1, &reached), S_OK);
  EXPECT_EQ(target.coverageReads, std::vector<ULONG>{0x1000});
}

TEST_F(CoverageTest, NotAvailableWithoutSensitive) {
  manager->SetConfig("Coverage", "Sensitive", "0");
  EXPECT_EQ(object->Initialize(), S_FALSE);
  EXPECT_EQ(object->SaveProfile(), S_FALSE);
  EXPECT_EQ(object->ApplyCoverageKind(), S_FALSE);
  EXPECT_EQ(object->HasBusCycle(), S_FALSE);
}

TEST_F(CoverageTest, ProfileKeys) {
  object->SetFixDispLen(32);
  object->SetAutoUpdate(1);
  EXPECT_EQ(object->SaveProfile(), S_OK);
  EXPECT_EQ(manager->Profile("Coverage", "FixDispLen"), "32");
  EXPECT_EQ(manager->Profile("Coverage", "AutoUpdate"), "1");
  LONG size = 0;
  EXPECT_EQ(object->GetExAddSize(&size), S_OK);
  EXPECT_EQ(size, 80);
  BSTR name = nullptr;
  EXPECT_EQ(object->GetDataFileName(&name), dbgfunc::kNotCarriedOut);
}

}  // namespace

namespace {

TEST_F(CoverageTest, RequestForms) {
  VARIANT none;
  VariantInit(&none);
  none.vt = VT_I2;
  none.iVal = -1;
  EXPECT_EQ(object->GetCoverageData(none), S_FALSE);
  EXPECT_EQ(object->HasCoverageData(), S_FALSE);
  target.covered = {0x3001};
  SAFEARRAY* pair = SafeArrayCreateVector(VT_I4, 0, 2);
  // A start and a size, not a start and an end.
  LONG values[2] = {0x3000, 0x10};
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(pair, &i, &values[i]);
  VARIANT range;
  VariantInit(&range);
  range.vt = VT_ARRAY | VT_I4;
  range.parray = pair;
  EXPECT_EQ(object->GetCoverageData(range), S_OK);
  EXPECT_EQ(object->HasCoverageData(), S_OK);
  EXPECT_TRUE(object->Reached(0x3001));
  EXPECT_EQ(object->PagesWithBitmaps(), 1u);
  // The variant owns the array, so this also frees pair.
  VariantClear(&range);
  manager->map = {{"0x8000", "0x2000", "iram"}};
  EXPECT_EQ(object->RefreshCoverage(), S_OK);
  EXPECT_EQ(object->PagesWithBitmaps(), 4u);  // pages 8, 9 and 10 (the end page) and 3
  target.coverageAnswer = -2;
  EXPECT_EQ(object->SetCoverageKind(0), static_cast<HRESULT>(0x8004FF02));
  // One fake answer serves each of these target calls. It goes back to 0 so that the kind can
  // change, and then to -2 for the refresh.
  target.coverageAnswer = 0;
  ASSERT_EQ(object->SetCoverageKind(0), S_OK);
  target.coverageAnswer = -2;
  EXPECT_EQ(object->RefreshCoverage(), static_cast<HRESULT>(0x8004FF02));
}

TEST_F(CoverageTest, ProfileDataFileLoadsOnce) {
  sandbox->writeFile("saved.bin", std::string("\x00\x40\x83", 3));
  manager->SetProfile("Coverage", "DataFile", "C:\\saved.bin");
  // The file's own kind byte is 0, yet the kind ends as 5: the profile's BusCycle decides over the
  // loaded file.
  manager->SetProfile("Coverage", "BusCycle", "5");
  EXPECT_EQ(object->LoadProfile(), S_OK);
  EXPECT_TRUE(object->Reached(2));
  EXPECT_EQ(object->DataFileName(), "C:\\saved.bin");
  SHORT kind = 0;
  object->GetCoverageKind(&kind);
  EXPECT_EQ(kind, 5);
  BSTR name = nullptr;
  EXPECT_EQ(object->GetDataFileName(&name), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(name), "C:\\saved.bin");
  SysFreeString(name);
}

}  // namespace
