// The coverage function object: kinds and settings, the address space, the
// coverage memory read from the emulator, and the coverage data file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "coveragevorn.h"
#include "fxcfakes.h"
#include "fxcworld.h"
#include "mirrarange.h"

extern "C" CDbgFunction* GetDbgFunctionObject(const char* kind);

namespace fxmirra {
namespace {

std::string MirraGolden(const std::string& name) {
  std::ifstream in(std::string(ZELT_FXMIRRAVORN_TESTDATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Coverage : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    target_.kinds = {kTetherInfo, kTetherCoverage, kTetherDebugComm};
    target_.cpuInfo[9] = 16;  // 16 pages
    manager().SetConfig("Coverage", "Sensitive", "1");
    manager().map = {{"0x0", "0x10000", "irom"}};
    ThePartners().SetTarget(&target_);
    fn().Terminate();
    ASSERT_EQ(fn().Initialize(), 0);
    target_.log.clear();
  }
  void TearDown() override {
    fn().Terminate();
    ThePartners().SetTarget(nullptr);
    world_.reset();
  }
  fxcfake::FakeManager& manager() { return *world_->manager.Get(); }
  CCoverageFunctionVorn& fn() { return TheCoverageFunction(); }
  HRESULT Read(LONG start, LONG length) {
    VARIANT range = MirraRange(start, length);
    const HRESULT hr = fn().GetCoverageData(range);
    VariantClear(&range);
    return hr;
  }
  HRESULT ReadAll(SHORT code) {
    VARIANT all;
    VariantInit(&all);
    all.vt = VT_I2;
    all.iVal = code;
    return fn().GetCoverageData(all);
  }
  HRESULT LoadBytes(const std::string& bytes, bool merge = false) {
    world_->sandbox->writeFile("cov.bin", bytes);
    fxcfake::Text path("C:\\cov.bin");
    return merge ? fn().AddCoverageData(path) : fn().LoadCoverageData(path);
  }
  std::string Saved(SHORT remember = 0) {
    EXPECT_EQ(fn().SaveCoverageData(fxcfake::Text("C:\\out.cov"), remember), 0);
    return world_->sandbox->readFile("out.cov");
  }
  std::vector<ULONG> TakeReads() {
    std::vector<ULONG> reads = target_.coverageReads;
    target_.coverageReads.clear();
    return reads;
  }

  std::unique_ptr<fxcfake::ModuleWorld> world_;
  fxcfake::FakeTarget target_;
};

TEST_F(Coverage, KindsAndTheirEmulatorCodes) {
  EXPECT_EQ(GetDbgFunctionObject("coveragefunction"), &fn());
  EXPECT_EQ(GetDbgFunctionObject("TraceFunction"), nullptr);
  // Initialize without "BusCycle" sent code 5 and stored kind 1.
  SHORT kind = -1;
  fn().GetCoverageKind(&kind);
  EXPECT_EQ(kind, 1);
  struct {
    SHORT kind;
    int code;
    SHORT stored;
  } const cases[] = {{0, 1, 0}, {1, 5, 1}, {2, 0, 2}, {3, 2, 3}, {7, 5, 1}, {-4, 5, 1}};
  for (const auto& c : cases) {
    target_.log.clear();
    ASSERT_EQ(fn().SetCoverageKind(c.kind), 0) << c.kind;
    EXPECT_EQ(target_.log, std::vector<std::string>{"SetCoverage " + std::to_string(c.code)}) << c.kind;
    fn().GetCoverageKind(&kind);
    EXPECT_EQ(kind, c.stored) << c.kind;
  }
  // A refused kind keeps the stored one.
  target_.coverageAnswer = -3;
  EXPECT_EQ(fn().SetCoverageKind(2), HRESULT(0x8004FF03u));
  fn().GetCoverageKind(&kind);
  EXPECT_EQ(kind, 1);
  target_.coverageAnswer = 0;
  // Without a target nothing changes; a running target applies nothing.
  ThePartners().SetTarget(nullptr);
  EXPECT_EQ(fn().SetCoverageKind(2), 1);
  ThePartners().SetTarget(&target_);
  manager().stopped = false;
  EXPECT_EQ(fn().ApplyCoverageKind(), 1);
  manager().stopped = true;
  target_.log.clear();
  EXPECT_EQ(fn().ApplyCoverageKind(), 0);
  EXPECT_EQ(target_.log, std::vector<std::string>{"SetCoverage 5"});
}

TEST_F(Coverage, SettingsAndTheProfileSection) {
  LONG size = 0;
  EXPECT_EQ(fn().GetExAddSize(&size), 0);
  EXPECT_EQ(size, 80);
  BSTR name = nullptr;
  EXPECT_EQ(fn().GetDataFileName(&name), HRESULT(0x8004FF00u));
  EXPECT_EQ(fn().HasCoverageData(), 1);
  fn().SetFixDispLen(0x20);
  SHORT length = 0;
  fn().GetFixDispLen(&length);
  EXPECT_EQ(length, 0x20);
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(manager().Profile("Coverage", "BusCycle"), "1");
  EXPECT_EQ(manager().Profile("Coverage", "FixDispLen"), "32");
  EXPECT_EQ(manager().Profile("Coverage", "DataFile"), "<none>");
  manager().SetProfile("Coverage", "DisplayForm", "3");
  ASSERT_EQ(fn().LoadProfile(), 0);
  SHORT form = 0;
  fn().GetDisplayForm(&form);
  EXPECT_EQ(form, 3);
}

TEST_F(Coverage, AnInsensitiveDefinitionTouchesNoKey) {
  manager().SetConfig("Coverage", "Sensitive", "0");
  fn().Terminate();
  EXPECT_EQ(fn().Initialize(), 1);
  manager().SetProfile("Coverage", "DataFile", "C:\\cov.bin");
  EXPECT_EQ(fn().LoadProfile(), 1);
  EXPECT_EQ(fn().SaveProfile(), 1);
  EXPECT_EQ(manager().Profile("Coverage", "BusCycle"), "<none>");
  EXPECT_TRUE(target_.log.empty());
  BSTR name = nullptr;
  EXPECT_EQ(fn().GetDataFileName(&name), HRESULT(0x8004FF00u));
}

TEST_F(Coverage, TheAddressSpaceByAddressBits) {
  struct {
    ULONG bits;
    LONG maxAddress;
    std::size_t pages;
  } const cases[] = {
      {24, -1, 4096},
      {16, -1, 16},
      {32, -1, std::size_t{1} << 20},
      {0, 0xFFFF, 16},
      {0, -1, std::size_t{1} << 20},  // no answer: the definition, else 2^32
      {40, 0x3FFFF, 64},
      {4, -1, 1},  // a space smaller than a page still has one
  };
  for (const auto& c : cases) {
    target_.cpuInfo[9] = c.bits;
    manager().maxAddress = c.maxAddress;
    fn().Terminate();
    ASSERT_EQ(fn().Initialize(), 0);
    EXPECT_EQ(fn().PageCount(), c.pages) << c.bits;
  }
  // The whole 32-bit space read and tested keeps no bitmap for pages
  // without coverage.
  EXPECT_EQ(fn().PagesWithBitmaps(), 0u);
  target_.cpuInfo[9] = 32;
  fn().Terminate();
  ASSERT_EQ(fn().Initialize(), 0);
  target_.covered = {0xFFFFFFFFu};
  SHORT covered = 0;
  ASSERT_EQ(fn().GetCoverageRange(LONG(0xFFFFF000u), 0x1000, &covered), 0);
  EXPECT_EQ(covered, 1);
  ASSERT_EQ(Read(0, 0x100000), 0);
  EXPECT_EQ(fn().PagesWithBitmaps(), 1u);
}

TEST_F(Coverage, PagesAreReadOnceAStop) {
  target_.covered = {0x1FFF};
  ASSERT_EQ(Read(0x1000, 0x1000), 0);
  // The end is start + length: the page after the range is read too.
  EXPECT_EQ(TakeReads(), (std::vector<ULONG>{0x1000, 0x2000}));
  EXPECT_EQ(fn().HasCoverageData(), 0);
  EXPECT_TRUE(fn().Covered(0x1FFF));
  ASSERT_EQ(Read(0x1000, 0x1000), 0);
  EXPECT_TRUE(TakeReads().empty());
  ASSERT_EQ(Read(0x1000, 0), 0);
  EXPECT_TRUE(TakeReads().empty());
  manager().stopCount = 2;
  ASSERT_EQ(Read(0x1000, 0x1000), 0);
  EXPECT_EQ(TakeReads(), (std::vector<ULONG>{0x1000, 0x2000}));
  // Pages 3 to 5 with page 4 up to date.
  ASSERT_EQ(Read(0x4000, 0xFFF), 0);
  TakeReads();
  ASSERT_EQ(Read(0x3000, 0x2FFF), 0);
  EXPECT_EQ(TakeReads(), (std::vector<ULONG>{0x3000, 0x5000}));
  // -1 reads nothing but makes every page stale.
  EXPECT_EQ(ReadAll(-1), 1);
  EXPECT_TRUE(TakeReads().empty());
  ASSERT_EQ(Read(0x1000, 0x1000), 0);
  EXPECT_EQ(TakeReads().size(), 2u);
  // A range past the last page stops at it and answers 0.
  manager().stopCount = 3;
  ASSERT_EQ(Read(0xF000, 0x3000), 0);
  EXPECT_EQ(TakeReads(), (std::vector<ULONG>{0xF000}));
  // A refused read.
  manager().stopCount = 4;
  target_.coverageAnswer = -7;
  EXPECT_EQ(Read(0, 1), HRESULT(0x8004FF07u));
  TakeReads();
  // The memory map as the request.
  target_.coverageAnswer = 0;
  manager().stopCount = 5;
  ASSERT_EQ(ReadAll(0), 0);
  EXPECT_EQ(TakeReads().size(), 16u);
}

TEST_F(Coverage, RangeTests) {
  target_.covered = {0x2345};
  SHORT covered = 7;
  ASSERT_EQ(fn().GetCoverageRange(0x2345, 0, &covered), 0);
  EXPECT_EQ(covered, 0);
  ASSERT_EQ(fn().GetCoverageRange(0x2300, 0x45, &covered), 0);
  EXPECT_EQ(covered, 0);
  ASSERT_EQ(fn().GetCoverageRange(0x2300, 0x46, &covered), 0);
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(TakeReads().size(), 1u);  // the page was read once in this stop
  EXPECT_EQ(fn().GetCoverageRange(0, 0x10001, &covered), HRESULT(0x8004FF00u));
  EXPECT_EQ(fn().GetCoverageRange(0xF000, 0x2000, &covered), HRESULT(0x8004FF00u));
  // Loaded bits survive a range test: the emulator's bytes are added.
  ASSERT_EQ(LoadBytes(std::string("\x01\x40\x81", 3)), 0);
  manager().stopCount = 2;
  ASSERT_EQ(fn().GetCoverageRange(0, 1, &covered), 0);
  EXPECT_EQ(covered, 1);
}

TEST_F(Coverage, TheFileOfAnEmptyMemory) {
  target_.cpuInfo[9] = 24;
  fn().Terminate();
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().PageCount(), 4096u);
  EXPECT_EQ(Saved(), MirraGolden("empty4096.cov"));
  EXPECT_EQ(manager().Profile("Coverage", "DataFile"), "<none>");
  // Without a page table nothing is written.
  fn().Terminate();
  EXPECT_EQ(fn().SaveCoverageData(fxcfake::Text("C:\\none.cov"), 0), 0);
  EXPECT_FALSE(world_->sandbox->exists("none.cov"));
}

TEST_F(Coverage, PagesAsRuns) {
  // Page 0 starts with 0x0F, page 1 is full, page 5 ends with 0x80.
  fn().SetCoverageKind(0);
  for (ULONG a : {0u, 1u, 2u, 3u, 0x5FFFu}) target_.covered.insert(a);
  for (ULONG a = 0x1000; a < 0x2000; ++a) target_.covered.insert(a);
  const std::string golden = MirraGolden("pages16.cov");
  EXPECT_EQ(Saved(1), golden);
  EXPECT_EQ(manager().Profile("Coverage", "DataFile"), "C:\\out.cov");
  EXPECT_EQ(manager().profileModified, 1);
  // Save, load, save: the same bytes.
  target_.covered.clear();
  ASSERT_EQ(fn().SetCoverageKind(0), 0);
  ASSERT_EQ(LoadBytes(golden), 0);
  EXPECT_TRUE(fn().Covered(3));
  EXPECT_FALSE(fn().Covered(4));
  EXPECT_EQ(Saved(), golden);
  // The map must be readable before anything is written.
  manager().map.clear();
  EXPECT_EQ(fn().SaveCoverageData(fxcfake::Text("C:\\other.cov"), 0), HRESULT(0x8004FF00u));
  EXPECT_FALSE(world_->sandbox->exists("other.cov"));
}

TEST_F(Coverage, LoadingFiles) {
  target_.log.clear();
  ASSERT_EQ(LoadBytes(MirraGolden("kind2.cov")), 0);
  EXPECT_EQ(target_.log, std::vector<std::string>{"SetCoverage 0"});
  SHORT kind = 0;
  fn().GetCoverageKind(&kind);
  EXPECT_EQ(kind, 2);
  for (ULONG a = 0; a < 7; ++a) EXPECT_TRUE(fn().Covered(a)) << a;
  EXPECT_FALSE(fn().Covered(7));
  BSTR name = nullptr;
  ASSERT_EQ(fn().GetDataFileName(&name), 0);
  EXPECT_EQ(fxc::TextOf(name), "C:\\cov.bin");
  SysFreeString(name);
  // Not a coverage file: runs before the wrong byte stay.
  world_->sandbox->writeFile("bad.bin", std::string("\x01\x40\x8A\x00\x41", 5));
  EXPECT_EQ(fn().LoadCoverageData(fxcfake::Text("C:\\bad.bin")), 1);
  EXPECT_TRUE(fn().Covered(9));
  EXPECT_EQ(LoadBytes(std::string("\x01\x41", 2)), 1);
  EXPECT_EQ(fn().LoadCoverageData(fxcfake::Text("C:\\missing.bin")), HRESULT(0x80044100u));
  // An empty file changes no bit and names the data file.
  world_->sandbox->writeFile("empty.bin", "");
  target_.log.clear();
  EXPECT_EQ(fn().LoadCoverageData(fxcfake::Text("C:\\empty.bin")), 0);
  EXPECT_TRUE(fn().Covered(9));
  EXPECT_TRUE(target_.log.empty());
  ASSERT_EQ(fn().GetDataFileName(&name), 0);
  EXPECT_EQ(fxc::TextOf(name), "C:\\empty.bin");
  SysFreeString(name);
  // A refused kind ends the load.
  target_.coverageAnswer = -2;
  EXPECT_EQ(LoadBytes(MirraGolden("kind2.cov")), HRESULT(0x8004FF02u));
  target_.coverageAnswer = 0;
  // A last two-byte code without its second byte is left out; runs past
  // the address space are ignored.
  ASSERT_EQ(LoadBytes(std::string("\x01\x40\x50\x00\x83\xC1", 6)), 0);
  EXPECT_FALSE(fn().Covered(9));
  EXPECT_TRUE(fn().Covered(0x1002));
  EXPECT_FALSE(fn().Covered(0x1003));
  std::string past("\x01\x40", 2);
  for (int i = 0; i < 17; ++i) past += std::string("\xD0\x00", 2);
  ASSERT_EQ(LoadBytes(past), 0);
  EXPECT_TRUE(fn().Covered(0xFFFF));
}

TEST_F(Coverage, MergingKeepsCoveredBits) {
  ASSERT_EQ(LoadBytes(std::string("\x01\x40\x84", 3)), 0);
  // The uncovered page adds nothing; the covered run after it is added.
  ASSERT_EQ(LoadBytes(std::string("\x01\x40\x50\x00\x81", 5), true), 0);
  EXPECT_TRUE(fn().Covered(3));
  EXPECT_TRUE(fn().Covered(0x1000));
  // A bad file in merge mode answers 0, a missing one its failure.
  EXPECT_EQ(LoadBytes(std::string("\x01\x41", 2), true), 0);
  EXPECT_EQ(fn().AddCoverageData(fxcfake::Text("C:\\missing.bin")), HRESULT(0x80044100u));
  // Loading replaces.
  ASSERT_EQ(LoadBytes(std::string("\x01\x40\x50\x00", 4)), 0);
  EXPECT_FALSE(fn().Covered(3));
  EXPECT_EQ(fn().PagesWithBitmaps(), 1u);  // page 1 keeps its bit
}

TEST_F(Coverage, AFailedSaveKeepsTheOldFile) {
  ASSERT_EQ(LoadBytes(std::string("\x01\x40\x84", 3)), 0);
  world_->sandbox->writeFile("keep.cov/inner", "x");
  EXPECT_EQ(fn().SaveCoverageData(fxcfake::Text("C:\\keep.cov"), 1), HRESULT(0x80044100u));
  EXPECT_EQ(world_->sandbox->readFile("keep.cov/inner"), "x");
  EXPECT_EQ(manager().Profile("Coverage", "DataFile"), "<none>");
  world_->sandbox->writeFile("old.cov", "old");
  ASSERT_EQ(fn().SaveCoverageData(fxcfake::Text("C:\\old.cov"), 0), 0);
  EXPECT_EQ(world_->sandbox->readFile("old.cov").substr(0, 3), std::string("\x01\x40\x84", 3));
}

}  // namespace
}  // namespace fxmirra
