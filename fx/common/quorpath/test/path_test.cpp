#include "quorpath/path.h"

#include <gtest/gtest.h>

#include "world.h"

namespace quorpath {
namespace {

using test::AsmMemory;
using test::Record;
using test::Records;

struct Entries : EntrySource {
  std::vector<std::uint32_t> functions, statics;
  std::vector<std::uint32_t> CollectFunctionEntries() override { return functions; }
  std::vector<std::uint32_t> CollectStaticEntries() override { return statics; }
  int CodeSectionMode(std::uint32_t address) override { return address >= 0x100000 ? -1 : 0; }
};

struct Dialog : Progress {
  int cancelAt = -1;  // the step that answers Cancel
  int steps = 0;
  bool open = false;
  void Open(int) override { open = true; }
  bool Step(int) override { return steps++ != cancelAt; }
  void Close() override { open = false; }
};

TEST(JumpInformation, PathsFromEntryPoints) {
  AsmMemory memory;
  memory.Put(0x1000, 0, "JR r31");  // a function that starts with a return
  memory.Fill(0x1004, 0x1008);
  memory.Fill(0x2000, 0x2000 + 4 * 31);  // 31 plain instructions: no word
  memory.Put(0x3000, 0, "JR r31");
  memory.Fill(0x3004, 0x3008);
  // 0x4000: a call to 0x1000, then a conditional branch over one
  // instruction, then a return.
  std::uint32_t a = memory.Put(0x4000, 0, "JAL 0x1000");
  a = memory.Put(a, 0, "ADDU r2,r3,r4");
  memory.Fill(a, a + 8);
  JumpInformation jumps(memory, false);
  std::vector<std::uint32_t> list;
  jumps.BuildPathPatterns(0x1000, list, 0, 0);
  EXPECT_EQ(list, std::vector<std::uint32_t>{1});
  list.clear();
  jumps.BuildPathPatterns(0x2000, list, 0, 0);
  EXPECT_TRUE(list.empty());

  Entries entries;
  entries.functions = {0x1000, 0x2000, 0x3000, 0x4000, 0x200000};
  Dialog dialog;
  ASSERT_EQ(jumps.BuildJumpInformation(entries, dialog), 1);
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(jumps.Map().count(0x2000), 0u);    // no path: removed
  EXPECT_EQ(jumps.Map().count(0x200000), 0u);  // no program section: never a key
  // The caller's path goes into the callee and ends at its return: the call
  // (1), its delay slot (0), then the callee's word shifted by 2.
  ASSERT_EQ(jumps.Map().count(0x4000), 1u);
  EXPECT_EQ(jumps.Map().at(0x4000).words, std::vector<std::uint32_t>{0x5});
  std::uint32_t where = 0;
  // Two entries with equal low 8 bits hold the word 1.
  EXPECT_EQ(jumps.MatchJumpInformation(0x00, 8, 1, &where), 2);
  EXPECT_EQ(jumps.MatchJumpInformation(0x1000, 14, 1, &where), 1);
  EXPECT_EQ(where, 0x1000u);
  // A complete build answers 0 and reads no memory.
  const int reads = memory.reads;
  EXPECT_EQ(jumps.BuildJumpInformation(entries, dialog), 0);
  EXPECT_EQ(memory.reads, reads);
}

TEST(JumpInformation, ACancelledBuildResumesAtTheNextEntry) {
  AsmMemory memory;
  for (std::uint32_t base : {0x1000u, 0x2000u, 0x3000u}) {
    memory.Put(base, 0, "JR r31");
    memory.Fill(base + 4, base + 8);
  }
  JumpInformation jumps(memory, false);
  Entries entries;
  entries.functions = {0x1000, 0x2000, 0x3000};
  Dialog dialog;
  dialog.cancelAt = 0;
  EXPECT_EQ(jumps.BuildJumpInformation(entries, dialog), 0);
  EXPECT_EQ(jumps.Map().at(0x1000).state, JumpInformation::State::kList);
  EXPECT_EQ(jumps.Map().at(0x2000).state, JumpInformation::State::kEmpty);
  dialog.cancelAt = -1;
  EXPECT_EQ(jumps.BuildJumpInformation(entries, dialog), 1);
  EXPECT_EQ(jumps.Map().at(0x3000).words, std::vector<std::uint32_t>{1});
  jumps.ClearJumpInformation();
  EXPECT_TRUE(jumps.Map().empty());
}

TEST(JumpInformation, DroppingTheUnbuiltEntriesOfACancelledBuild) {
  AsmMemory memory;
  for (std::uint32_t base : {0x1000u, 0x2000u, 0x3000u}) {
    memory.Put(base, 0, "JR r31");
    memory.Fill(base + 4, base + 8);
  }
  JumpInformation jumps(memory, false);
  Entries entries;
  entries.functions = {0x1000, 0x2000, 0x3000};
  Dialog dialog;
  dialog.cancelAt = 0;
  EXPECT_EQ(jumps.BuildJumpInformation(entries, dialog), 0);
  jumps.RemoveUnbuiltEntries();
  ASSERT_EQ(jumps.Map().size(), 1u);
  EXPECT_EQ(jumps.Map().count(0x1000), 1u);
  // Nothing is left to resume: the next build answers at once.
  dialog.cancelAt = -1;
  EXPECT_EQ(jumps.BuildJumpInformation(entries, dialog), 0);
  EXPECT_EQ(jumps.Map().size(), 1u);
}

// Records at TPC width 4 that send a complete target: code 6 and the seven
// records after it carry its nibbles, least significant first.
void SendTarget(Records& t, std::uint32_t target, int code6Index) {
  for (int k = 0; k < 8; ++k) {
    Record& r = t.records[std::size_t(code6Index + k)];
    r.tpc = (target >> (4 * k)) & 0xF;
  }
}

TEST(PcReconstruction, ExceptionCodesAndPartialTargets) {
  AsmMemory memory;
  JumpInformation jumps(memory, false);
  Records t;
  // Width 1: the code is gathered over 4 records, most significant bit first.
  t.width = 1;
  t.records = {{4, 1}, {0, 0}, {0, 0}, {0, 0}, {1}};
  PcReconstruction pc(t, memory, jumps);
  ASSERT_EQ(pc.BuildPcEntries(10), 1);
  EXPECT_EQ(pc.entries[0].exceptionCode, 8);
  EXPECT_EQ(pc.entries[4].address, std::int32_t(0x80000180));  // vector of code 8
  // Width 4: from the exception record alone.
  t.width = 4;
  t.records = {{4, 6}, {1}};
  ASSERT_EQ(pc.BuildPcEntries(10), 1);
  EXPECT_EQ(pc.entries[0].exceptionCode, 6);
  EXPECT_EQ(pc.entries[1].address, std::int32_t(0x80000200));
  // A code 6 followed by too few records before the next: partial.
  t.records = {{6, 0x1}, {1, 0x2}, {1, 0x3}, {6, 0}, {1}};
  ASSERT_EQ(pc.BuildPcEntries(10), 1);
  EXPECT_EQ(pc.entries[0].bitCount, 12);
  EXPECT_EQ(pc.entries[0].targetBits, 0x321u);
  EXPECT_EQ(pc.entries[3].bitCount, 0);  // still open at the end: not stored
  EXPECT_EQ(pc.BuildPcEntries(10), 1);
  t.records.clear();
  EXPECT_EQ(pc.BuildPcEntries(10), 0);
}

TEST(PcReconstruction, ACompleteTargetWalksToTheNextTransferAndPropagates) {
  AsmMemory memory;
  std::uint32_t a = memory.Put(0x400000, 0, "ADDU r2,r3,r4");
  a = memory.Put(a, 0, "ADDU r2,r3,r4");
  a = memory.Put(a, 0, "J 0x400100");
  memory.Fill(a, a + 8);
  a = memory.Put(0x400100, 0, "ADDU r2,r3,r4");
  memory.Fill(a, a + 8);
  JumpInformation jumps(memory, false);
  Records t;
  // Record 0 is the code 6 whose target, 0x400000, travels in the TPC
  // nibbles of records 0-7; records 1-5 execute the two instructions from
  // there, the J (code 5), its delay slot and the instruction at its target.
  for (int code : {6, 1, 1, 5, 1, 1, 0, 0}) t.records.push_back(Record{code});
  SendTarget(t, 0x400000, 0);
  PcReconstruction pc(t, memory, jumps);
  ASSERT_EQ(pc.BuildPcEntries(10), 1);
  EXPECT_EQ(pc.entries[0].bitCount, 32);
  EXPECT_EQ(pc.entries[1].address, 0x400000);
  EXPECT_EQ(pc.entries[2].address, 0x400004);
  EXPECT_EQ(pc.entries[3].address, 0x400008);  // the walk ends at the J
  EXPECT_EQ(pc.entries[4].address, -1);
  int needed = 0;
  ASSERT_EQ(pc.PropagatePcAddresses(&needed), 1);
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(pc.entries[4].address, 0x40000C);  // its delay slot
  EXPECT_EQ(pc.entries[5].address, 0x400100);  // the J's target
  EXPECT_EQ(pc.entries[5].derivation, 1);
}

TEST(PcReconstruction, WithoutCompleteTargetsOnlyVectorsAndEventPointsAnchor) {
  AsmMemory memory;
  std::uint32_t a = memory.Put(0x80000180, 0, "ADDU r2,r3,r4");
  memory.Fill(a, a + 8);
  a = memory.Put(0x500, 0, "ADDU r2,r3,r4");
  a = memory.Put(a, 0, "ADDU r2,r3,r4");
  memory.Fill(a, a + 8);
  JumpInformation jumps(memory, false);
  Records t;
  t.width = 4;
  // An exception (code 8), two instructions; later an event hit of channel 0
  // (code 12: executed) and the instruction after it.
  t.records = {{4, 8}, {1}, {1}, {0}, {12}, {1}};
  t.eventNumbers[0] = 3;
  t.eventPoints[3] = {0x504, 0};
  PcReconstruction pc(t, memory, jumps);
  ASSERT_EQ(pc.BuildPcEntries(10), 1);
  ASSERT_EQ(pc.AnchorEventAddresses(), 1);
  ASSERT_EQ(pc.PropagatePcAddresses(nullptr), 1);
  EXPECT_EQ(pc.entries[1].address, std::int32_t(0x80000180));
  EXPECT_EQ(pc.entries[2].address, std::int32_t(0x80000184));
  EXPECT_EQ(pc.entries[4].address, 0x504);
  EXPECT_EQ(pc.entries[4].derivation, 1);
  EXPECT_EQ(pc.entries[5].address, 0x508);
}

TEST(PcReconstruction, ReturnsFindTheirCallAndCutTargetsTheJumpInformation) {
  AsmMemory memory;
  // From the vector of exception 8: a call, its delay slot, then the
  // instruction after them; the callee returns at once.
  std::uint32_t a = memory.Put(0x80000180, 0, "JAL 0x80001000");
  memory.Fill(a, a + 12);
  a = memory.Put(0x80001000, 0, "JR r31");
  memory.Fill(a, a + 8);
  JumpInformation jumps(memory, false);
  Records t;
  t.records = {{4, 8}, {5}, {1}, {5}, {1}, {1}};
  PcReconstruction pc(t, memory, jumps);
  ASSERT_EQ(pc.BuildPcEntries(10), 1);
  ASSERT_EQ(pc.PropagatePcAddresses(nullptr), 1);
  EXPECT_EQ(pc.entries[3].address, std::int32_t(0x80001000));
  EXPECT_EQ(pc.entries[5].address, std::int32_t(0x80000188));
  EXPECT_EQ(pc.entries[5].derivation, 2);

  // A register jump whose target arrives cut to 8 bits: the entry point
  // whose low bits and path fit is the one.
  memory.bytes.clear();
  a = memory.Put(0x80000180, 0, "JR r9");
  memory.Fill(a, a + 8);
  for (std::uint32_t base : {0x1000u, 0x1180u}) {
    memory.Put(base, 0, "JR r31");
    memory.Fill(base + 4, base + 8);
  }
  Entries entries;
  entries.functions = {0x1000, 0x1180};
  Dialog dialog;
  ASSERT_EQ(jumps.BuildJumpInformation(entries, dialog), 1);
  t.records = {{4, 8}, {6, 0}, {1, 0}, {6, 0}};
  ASSERT_EQ(pc.BuildPcEntries(10), 1);
  EXPECT_EQ(pc.entries[1].bitCount, 8);
  ASSERT_EQ(pc.PropagatePcAddresses(nullptr), 1);
  EXPECT_EQ(pc.entries[3].address, 0x1000);
  EXPECT_EQ(pc.entries[3].derivation, 3);
}

TEST(PcReconstruction, ReadFailuresUpToTheLimitGiveUp) {
  AsmMemory memory;  // nothing readable
  JumpInformation jumps(memory, false);
  Records t;
  // Two complete targets into unreadable memory, each walked to a code 5.
  for (int code : {6, 1, 1, 5, 1, 0, 0, 0, 6, 1, 5, 1, 0, 0, 0, 0}) t.records.push_back(Record{code});
  SendTarget(t, 0x400000, 0);
  SendTarget(t, 0x400000, 8);
  PcReconstruction pc(t, memory, jumps);
  EXPECT_EQ(pc.BuildPcEntries(3), 1);  // two failures stay below the limit
  EXPECT_EQ(t.errors.size(), 2u);
  EXPECT_EQ(t.errors[0], 0xE1020201u);
  EXPECT_EQ(pc.entries[1].address, -1);
  t.errors.clear();
  EXPECT_EQ(pc.BuildPcEntries(2), 0);
}

TEST(PdDecoding, LanesAddressesAndPackets) {
  int position = 0, count = 0;
  ASSERT_TRUE(PdTypeLanes(3, true, &position, &count));
  EXPECT_EQ(position, 2);
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(PdTypeLanes(3, false, &position, &count));
  EXPECT_EQ(position, 0);
  EXPECT_FALSE(PdTypeLanes(5, false, &position, &count));
  EXPECT_EQ(PdTypeIndex(13), 5);

  Records t;
  PdSettings settings;
  PdDecoder pd(t, settings);
  EXPECT_EQ(pd.ToProgramAddress(0x00001000), std::int32_t(0xA0001000));
  settings.addressConvertPriority = 1;
  EXPECT_EQ(pd.ToProgramAddress(0x00001000), std::int32_t(0x80001000));
  settings.addressConvertPriority = 0;
  EXPECT_EQ(pd.ToProgramAddress(0x30000000), -1);
  EXPECT_EQ(pd.ToProgramAddress(0x40001000), 0x1000);
  pd.mapAreas.push_back({"RAM", "0x80200000", "0x1000"});
  pd.mapAreas.push_back({"*ROM", "0x80000000", "0x100000"});
  EXPECT_EQ(pd.ToProgramAddress(0x00200010), std::int32_t(0x80200010));
  EXPECT_EQ(PdDecoder::ToTraceAddress(0x80001000), 0x1000u);
  EXPECT_EQ(PdDecoder::ToTraceAddress(0x1000), 0x40001000u);
  EXPECT_EQ(PdDecoder::ToTraceAddress(0xC0000000), 0xC0000000u);

  // Idle PC records lead in; a packet of type 15 (four lanes) with a
  // four-byte address of pattern 0 and four data bytes follows.
  settings.pcPdDistinction = 3;
  settings.addressPatterns[0].kind = 15;
  t.records = {{0}, {0}, {0}};
  t.records.push_back(Record{1, 0, 0, 0x40 | (15 << 2)});
  for (std::uint32_t b : {0x0Du, 0x12u, 0x00u, 0x00u}) t.records.push_back(Record{1, 0, b, 0x80});
  for (std::uint32_t b : {0x78u, 0x56u, 0x34u, 0x12u}) t.records.push_back(Record{1, 0, 0, b});
  pd.ResetPdEntries(int(t.records.size()));
  EXPECT_EQ(pd.DecodePdBlock(0, 0, int(t.records.size()) - 1), 3);
  const PdEntry& e = pd.entries[3];
  EXPECT_EQ(e.direction, 1);
  EXPECT_EQ(e.address, std::int32_t(0xA0001234));
  EXPECT_EQ(e.data, 0x12345678u);
  EXPECT_EQ(e.count, 4);
  EXPECT_EQ(e.type, 15);
  // Fewer than four records after the lead-in.
  t.records.resize(6);
  EXPECT_EQ(pd.DecodePdPackets(0, 5, 0), -1);
}

}  // namespace
}  // namespace quorpath
