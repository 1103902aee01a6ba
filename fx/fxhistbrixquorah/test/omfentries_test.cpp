// The program's entry points as the jump information collects them from
// the object-file manager.
#include "omfentries.h"
#include "omfworld.h"
#include "quorpath/test/world.h"
#include "world.h"

namespace fxhistah {
namespace {

using Addresses = std::vector<std::uint32_t>;

// The manager fake hangs on the host that the base fixture creates, so SetUp builds it second and
// TearDown drops it first. Tests fill program() before they ask an OmfEntries for addresses.
class Entries : public TraceFunction {
 protected:
  void SetUp() override {
    TraceFunction::SetUp();
    omf_ = std::make_unique<OmfWorld>(*world_->host.Get());
  }
  // The destructor of OmfWorld still writes to the host, so it has to run while the base fixture
  // keeps world_ alive.
  void TearDown() override {
    omf_.reset();
    TraceFunction::TearDown();
  }
  OmfProgram& program() { return omf_->program; }
  std::unique_ptr<OmfWorld> omf_;
};

// Four of six names survive: "counter" is not automatic, and "gone" refuses to attach, so "lost"
// is never asked for. The result is sorted because the order of collection is not part of the
// check.
TEST_F(Entries, FunctionStartsAndAutomaticSymbolsOfEveryAttachedModule) {
  program().modules["main"].functions = {{"main", 0x80001000}, {"helper", 0x80001040}};
  program().modules["main"].variables = {{"table", {0x80002000, true}}, {"counter", {0x80002100, false}}};
  program().modules["io"].functions = {{"putc", 0x80003000}};
  program().modules["gone"].functions = {{"lost", 0x80004000}};
  program().notAttachable = {"gone"};
  OmfEntries entries(ThePartners());
  Addresses found = entries.CollectFunctionEntries();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (Addresses{0x80001000, 0x80001040, 0x80002000, 0x80003000}));
}

TEST_F(Entries, AVariableThatIsNoSymbolIsSkipped) {
  // A name that is both: the module answers the function object, which
  // has no symbol interface.
  program().modules["main"].functions = {{"both", 0x1000}};
  // GetFunctionInModule looks among the functions first, so asking for the variable "both" yields
  // the function object again. 0x2000 must not appear, and 0x1000 must appear just once.
  program().modules["main"].variables = {{"both", {0x2000, true}}};
  OmfEntries entries(ThePartners());
  EXPECT_EQ(entries.CollectFunctionEntries(), (Addresses{0x1000}));
}

// The fake finds a static only when the scope passed equals its address, so the collector has to
// ask for the address first and hand it back as the scope. "b" is found that way too but is not
// automatic.
TEST_F(Entries, AutomaticStaticsThroughTheirScope) {
  program().statics = {{"a", {0x100, true}}, {"b", {0x200, false}}, {"c", {0x300, true}}};
  OmfEntries entries(ThePartners());
  EXPECT_EQ(entries.CollectStaticEntries(), (Addresses{0x100, 0x300}));
}

TEST_F(Entries, WithoutTheObjectFileManagerThereAreNone) {
  program().modules["main"].functions = {{"main", 0x1000}};
  program().statics = {{"a", {0x100, true}}};
  // The model still holds a function and a static, so the empty results can come only from the
  // missing manager.
  world_->host->SetObject("SymStore.Omf", nullptr);
  OmfEntries entries(ThePartners());
  EXPECT_TRUE(entries.CollectFunctionEntries().empty());
  EXPECT_TRUE(entries.CollectStaticEntries().empty());
}

// Mode 1 stands for 16-bit code, 0 for 32-bit code and -1 for an address that is dropped. 0x3000
// lies in a section that is not program, and 0x5000 is the excluded end of the last one. 0x4800 is
// found only by AttachByAddress, so its answer of 1 needs the second way of attaching.
TEST_F(Entries, TheSectionDecidesWhetherAndHowAnAddressIsKept) {
  program().sections = {{0x1000, 0x2000, true, true, true},
                        {0x2000, 0x3000, true, false, true},
                        {0x3000, 0x4000, false, true, true},
                        {0x4000, 0x5000, true, true, false}};
  OmfEntries entries(ThePartners());
  const struct {
    std::uint32_t address;
    int mode;
  } cases[] = {{0x1000, 1}, {0x2FFE, 0}, {0x3000, -1}, {0x4800, 1}, {0x5000, -1}, {0, -1}};
  for (const auto& c : cases) EXPECT_EQ(entries.CodeSectionMode(c.address), c.mode) << std::hex << c.address;
}

TEST_F(Entries, TheJumpInformationKeepsTheEntriesOfProgramSections) {
  // Two functions that start with a return, one in 16-bit code, one in
  // 32-bit code, and one outside every program section.
  quorpath::test::AsmMemory memory;
  memory.Put(0x1000, 0, "JR r31");
  memory.Fill(0x1004, 0x1008);
  memory.Put(0x2000, 1, "JR ra");
  memory.Fill(0x2002, 0x2008);
  memory.Put(0x9000, 0, "JR r31");
  memory.Fill(0x9004, 0x9008);
  program().modules["main"].functions = {{"a", 0x1000}, {"b", 0x2000}, {"c", 0x9000}};
  program().sections = {{0x1000, 0x2000, true, false, true}, {0x2000, 0x3000, true, true, true}};
  struct Silent : quorpath::Progress {
    void Open(int) override {}
    bool Step(int) override { return true; }
    void Close() override {}
  } progress;
  OmfEntries entries(ThePartners());
  quorpath::JumpInformation jumps(memory, false);
  ASSERT_EQ(jumps.BuildJumpInformation(entries, progress), 1);
  std::vector<std::uint32_t> keys;
  for (const auto& entry : jumps.Map()) keys.push_back(entry.first);
  // Bit 0 of a key marks 16-bit code: the function at 0x2000 lies in the code16 section and is
  // kept as 0x2001. 0x9000 has code in memory but no section, so it gets no key.
  EXPECT_EQ(keys, (Addresses{0x1000, 0x2001}));
  EXPECT_EQ(jumps.Map().at(0x1000).words, (Addresses{1}));
  EXPECT_EQ(jumps.Map().at(0x2001).words, (Addresses{1}));
}

}  // namespace
}  // namespace fxhistah
