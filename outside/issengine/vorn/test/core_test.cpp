// The Vorn stepper inside the core: runs, break points, logs, cycles,
// reset, interrupts from the controller, the decode cache and coverage of
// every decodable byte pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "vorn_support.h"
#include "vorncode/decode.h"

using namespace iss;
using namespace iss::vornsim;
using vorntest::kCode;

namespace {

class VornCore : public vorntest::VornTest {};

using vorntest::RunDone;

TEST_F(VornCore, BreakPointAtTheReturnStopsAFreeRun) {
  Bytes(kCode, {0x47, 0x00, 0x30, 0x00, 0x00, 0x1D, 0x00, 0x01, 0xFE, 0x00, 0x68, 0xFE});  // ...; JR $
  Bytes(0xFE0100, {0xEE, 0x0C, 0xF8, 0xFF, 0xEE, 0x0D, 0x0E});
  ASSERT_EQ(0, in_->breakPointList->addBreakPoint(new BreakPoint(1, 0xFE0106)));
  in_->programCounter->write(kCode);
  RunDone done;
  ASSERT_EQ(0, in_->execution->executeThread(&RunDone::Callback, &done));
  done.Wait();
  in_->execution->join();
  EXPECT_EQ(1, done.calls);
  EXPECT_EQ(0xFE0106u, in_->programCounter->read());
  EXPECT_EQ(4u, in_->executeCycle->getExecuteCount());  // LD, CALL, LINK, UNLK
  EXPECT_EQ(0x2FFCu, R("XSP"));
}

TEST_F(VornCore, CyclesCountBytesAndAccesses) {
  Bytes(kCode, {0x47, 0x00, 0x30, 0x00, 0x00, 0x38});  // LD XSP,0x3000; PUSH XWA
  Run(kCode, 2);
  EXPECT_EQ(2u, in_->executeCycle->getExecuteCount());
  EXPECT_EQ(7u, in_->executeCycle->getExecuteCycle());
  EXPECT_EQ(7u, in_->lapTimer->getLAPCycle());
  // After a reset between runs the counts start again from the next
  // instruction, each of them counted.
  in_->executeCycle->reset();
  in_->lapTimer->resetLapCycle();
  EXPECT_EQ(0u, in_->executeCycle->getExecuteCount());
  EXPECT_EQ(0u, in_->lapTimer->getLAPCycle());
  Run(kCode + 5, 1);  // PUSH XWA: 1 byte and 1 access
  EXPECT_EQ(1u, in_->executeCycle->getExecuteCount());
  EXPECT_EQ(2u, in_->executeCycle->getExecuteCycle());
  EXPECT_EQ(2u, in_->lapTimer->getLAPCycle());
  Run(kCode, 2);
  EXPECT_EQ(3u, in_->executeCycle->getExecuteCount());
  EXPECT_EQ(9u, in_->executeCycle->getExecuteCycle());
  in_->lapTimer->reset();
  Run(kCode, 1);
  EXPECT_EQ(5u, in_->lapTimer->getLAPCycle());
}

TEST_F(VornCore, IdenticalRunsLogIdenticalRecords) {
  Address call = Assemble(kCode, {"LD XSP,0x3000", "LD BC,3"});
  char loop[40];
  std::snprintf(loop, sizeof loop, "DJNZ BC,0x%X", call);
  Assemble(Assemble(call, {"CALL 0xFE0100"}), {loop, "HALT"});
  Assemble(0xFE0100, {"PUSH XWA", "INC 1,A", "POP XWA", "RET"});
  in_->configuration->setLogger(true);
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> logs;
  for (int i = 0; i < 2; ++i) {
    in_->executionLog->clear();
    in_->executeCycle->reset();
    in_->programCounter->reset();  // the same registers each time
    Run(kCode, 1000);
    logs.push_back(isstest::ReadExecutionPart(in_->executionLog->getLogHeader()));
  }
  ASSERT_EQ(2u + 3 * 6 + 1, logs[0].size());
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(std::make_pair(0u, kCode), logs[0][0]);
  EXPECT_EQ(0xFE0100u, logs[0][3].second);
}

// A data access is traced with the PC of the instruction that made it.
TEST_F(VornCore, DataAccessesNameTheirInstruction) {
  in_->traceManager->setMode(2);
  in_->traceManager->setTraceWriteMode(1);
  Bytes(0x2000, {0x5A});
  Assemble(kCode, {"LD XHL,0x2000", "LD A,(XHL)", "LD (XHL+),A"});
  Run(kCode, 3);
  const TraceInfo* read = in_->traceManager->getTraceInfo(0);
  const TraceInfo* write = in_->traceManager->getTraceInfo(1);
  ASSERT_NE(nullptr, read);
  ASSERT_NE(nullptr, write);
  EXPECT_EQ(16u, read->type);
  EXPECT_EQ(0x2000u, read->value1);
  EXPECT_EQ(0x5Au, read->value2);
  EXPECT_EQ(kCode + 5, read->value4);
  EXPECT_EQ(17u, write->type);
  EXPECT_EQ(kCode + 7, write->value4);
}

TEST_F(VornCore, ResetState) {
  Bytes(kResetVectorAddress, {0x40, 0x00, 0xFE, 0x12});
  SetR("XWA", 0x1234);
  SetR("SR", 0x0300);
  in_->programCounter->reset();
  EXPECT_EQ(0xFE0040u, in_->programCounter->read());  // 24 bits of the word
  EXPECT_EQ(kResetSR, R("SR"));
  EXPECT_EQ(0x3000u, R("XSP"));
  EXPECT_EQ(0u, R("XWA"));
  EXPECT_EQ(0u, R("XIZ"));
  EXPECT_EQ(0u, R("INTNEST"));
}

TEST_F(VornCore, ControllerSourcesByLevelAndMask) {
  auto* ic = dynamic_cast<InterruptController*>(in_->controllerMap->find("InterruptController"));
  ASSERT_NE(nullptr, ic);
  const int source = 22;
  const InterruptInfo* info = ic->getInterruptInfo(source);
  ASSERT_NE(nullptr, info);
  ASSERT_NE(0u, info->priorityRegister);
  Bytes(kVectorBase + 4 * source, {0x00, 0x03, 0xFE, 0x00});
  Bytes(0xFE0300, {0x07});  // RETI
  std::uint8_t level = static_cast<std::uint8_t>(3 << info->bit);
  in_->memoryMap->writeNoRestriction(info->priorityRegister, &level, 1);
  EXPECT_EQ(3, ic->getLevel(source));
  Assemble(kCode, {"LD XSP,0x3000", "EI 4", "NOP", "EI 3", "NOP"});
  Run(kCode, 2);
  ic->raise(source);
  Continue(1);  // level 3 under mask 4: stays pending
  EXPECT_EQ(kCode + 8, in_->programCounter->read());
  EXPECT_TRUE(ic->isPending(source));
  Continue(1);  // EI 3, then taken before the next instruction, which is the RETI
  Continue(1);
  EXPECT_FALSE(ic->isPending(source));
  EXPECT_EQ(0xFE000Au, in_->programCounter->read());
  EXPECT_EQ(0x3000u, R("XSP"));
  EXPECT_EQ(3u, (R("SR") >> 12) & 7);  // the mask RETI brought back

  // Inside the handler the mask is the level plus one.
  ic->raise(source);
  Bytes(0xFE0300, {0x00, 0x07});
  Run(kCode + 10, 1);  // taken before the NOP there; the handler's NOP runs
  EXPECT_EQ(0xFE0301u, in_->programCounter->read());
  EXPECT_EQ(4u, (R("SR") >> 12) & 7);
  EXPECT_EQ(0x3000u - 6, R("XSP"));
  EXPECT_EQ(kCode + 10, Mem(0x2FFC, 4));
}

// The highest level first; among equal levels the lower source number.
TEST_F(VornCore, ArbitrationByLevelThenNumber) {
  auto* ic = dynamic_cast<InterruptController*>(in_->controllerMap->find("InterruptController"));
  ASSERT_NE(nullptr, ic);
  auto setLevel = [&](int source, int level) {
    const InterruptInfo* info = ic->getInterruptInfo(source);
    std::uint8_t v = 0;
    in_->memoryMap->readNoRestriction(info->priorityRegister, &v, 1);
    v = static_cast<std::uint8_t>((v & ~(7 << info->bit)) | level << info->bit);
    in_->memoryMap->writeNoRestriction(info->priorityRegister, &v, 1);
  };
  setLevel(22, 3);
  setLevel(23, 3);
  setLevel(24, 5);
  ic->raise(23);
  ic->raise(22);
  ic->raise(24);
  ic->raise(3);  // SWI3: non-maskable
  std::vector<int> order;
  InterruptController::Pending p;
  while (ic->take(p)) order.push_back(p.source);
  EXPECT_EQ((std::vector<int>{3, 24, 22, 23}), order);
}

// VornD2's 8-bit timer 0 (run bit 5 of 0x100, compare 0x102, source 21)
// and pair 0 (bit 6, mode field 1 in 0x104, compare word 0x102, source 22).
TEST_F(VornCore, TimersCountCyclesAndRaiseTheirSources) {
  auto* ic = dynamic_cast<InterruptController*>(in_->controllerMap->find("InterruptController"));
  auto* timers = dynamic_cast<TimerControllerVorn*>(in_->controllerMap->find("TimerController"));
  ASSERT_NE(nullptr, timers);
  Address a = Assemble(kCode, {"LD A,10", "LD (0x102),A", "LD A,0x20"});
  a = Bytes(a, {0xF1, 0x00, 0x01, 0x41});  // LD (0x0100),A: 4 bytes, 1 store
  Bytes(a, {0, 0, 0, 0, 0, 0});
  Run(kCode, 4 + 4);  // 5 + 4 cycles counted
  EXPECT_TRUE(timers->isRunning(0));
  EXPECT_FALSE(timers->isRunning(1));
  EXPECT_EQ(9u, timers->getCount(0));
  EXPECT_FALSE(ic->isPending(21));
  Continue(1);
  EXPECT_TRUE(ic->isPending(21));
  EXPECT_EQ(0u, timers->getCount(0));
  ic->clear(21);

  // The pair: mode 1 stops the 8-bit timers of the pair.
  Assemble(kCode, {"LD WA,300", "LD (0x102),WA", "LD A,0x40", "LD (0x104),A", "LD (0x100),A"});
  Run(kCode, 5);
  EXPECT_FALSE(timers->isRunning(0));
  EXPECT_FALSE(timers->isRunning(1));
  EXPECT_TRUE(timers->isRunning(16));
  std::uint32_t before = timers->getCount(16);
  Bytes(kCode, {0x68, 0xFE});  // JR $: 2 cycles a round
  Run(kCode, (300 - before + 1) / 2);
  EXPECT_TRUE(ic->isPending(22));
  EXPECT_FALSE(ic->isPending(21));
  Assemble(kCode, {"LD A,0", "LD (0x100),A"});
  Run(kCode, 2);
  EXPECT_FALSE(timers->isRunning(16));
  EXPECT_EQ(0u, timers->getCount(16));
}

TEST_F(VornCore, StoresDropDecodedInstructions) {
  Assemble(kCode, {"LD A,1"});
  Run(kCode, 1);
  EXPECT_EQ(1u, R("A"));
  Assemble(kCode, {"LD A,2"});  // the debugger's write
  Run(kCode, 1);
  EXPECT_EQ(2u, R("A"));
  // A program store into code in RAM.
  Bytes(0x1100, {0x21, 0x01, 0x05});  // LD A,1 in its short form; HALT
  Run(0x1100, 1);
  EXPECT_EQ(1u, R("A"));
  Assemble(kCode, {"LD A,9", "LD (0x1101),A", "HALT"});
  Run(kCode, 3);
  EXPECT_EQ(9u, Mem(0x1101, 1));
  EXPECT_EQ(kCode + 7, in_->programCounter->read());
  Run(0x1100, 1);
  EXPECT_EQ(9u, R("A"));
}

// A program store into an instruction that an unwatched run has gone
// through before, and that the run takes next: it runs as stored.  The
// first run stores elsewhere, so every instruction is known runnable when
// the second begins; its fourth pass rewrites the number of the loop's LD.
TEST_F(VornCore, AStoreReachesAnInstructionTheRunTakesNext) {
  const iss::Address start = 0x1100;
  const iss::Address loop = Assemble(start, {"LD XIX,(0x1200)", "LD B,0"});
  const iss::Address number = Assemble(loop, {"LD A,0x5A"}) - 1;  // the number it loads
  ASSERT_EQ(0x5Au, Mem(number, 1));
  const iss::Address skip = Assemble(number + 1, {"INC 1,B", "CP B,4"});
  char over[40], back[40];
  const iss::Address store = skip + 2;  // after JR NZ over the store
  const iss::Address test = Assemble(store, {"LD (XIX),B"});
  std::snprintf(over, sizeof over, "JR NZ,0x%X", test);
  ASSERT_EQ(store, Assemble(skip, {over}));
  std::snprintf(back, sizeof back, "JR NZ,0x%X", loop);
  Assemble(test, {"CP B,5", back, "HALT"});
  auto where = [&](iss::Address a) {
    const std::uint8_t b[4] = {std::uint8_t(a), std::uint8_t(a >> 8), std::uint8_t(a >> 16), 0};
    in_->memoryMap->writeNoRestriction(0x1200, b, 4);
  };
  where(0x1300);
  Run(start, 100);
  EXPECT_EQ(0x5Au, R("A"));
  where(number);
  Run(start, 100);
  EXPECT_EQ(4u, R("A"));
  EXPECT_EQ(4u, Mem(number, 1));
}

// Two instructions that run as one step: a program store over the second
// one's number is seen at its next pass, whether a later instruction
// stores it (the first one begins too far before the store to be dropped
// with the second) or the first one of the two.  The first run stores
// elsewhere, so that the second is an unwatched one from its start; XHL
// sums what LD XWA loaded in five passes, the store its number's high half.
TEST_F(VornCore, AStoreReachesTheSecondOfTwoInstructionsRunAsOne) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> before, after;  // around LD XWA,0x12345678
    std::uint32_t sum;
  };
  const Case cases[] = {
      {"stored later",
       {"LD XBC,0x11111111"},
       {"ADD XHL,XWA", "INC 1,DE", "LD (XIX),DE"},
       0x12345678u + ((1u + 2 + 3 + 4) << 16) + 4 * 0x5678u},
      {"stored by the first", {"LD (XIX),DE"}, {"ADD XHL,XWA", "INC 1,DE"}, ((1u + 2 + 3 + 4) << 16) + 5 * 0x5678u}};
  const iss::Address start = 0x1100;  // in RAM
  for (bool recording : {false, true})
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << k.what << (recording ? ", the trace recording" : ""));
      in_->traceManager->setMode(0);
      in_->traceManager->setTraceWriteMode(recording ? 1 : 0);
      const iss::Address loop = Assemble(start, {"LD XIX,(0x1200)", "LD DE,0", "LD XHL,0"});
      const iss::Address after = Assemble(Assemble(loop, k.before), {"LD XWA,0x12345678"});
      ASSERT_EQ(0x1234u, Mem(after - 2, 2));
      char back[40];
      std::snprintf(back, sizeof back, "JR NZ,0x%X", loop);
      Assemble(Assemble(after, k.after), {"CP DE,5", back, "HALT"});
      auto where = [&](iss::Address a) {
        const std::uint8_t b[4] = {std::uint8_t(a), std::uint8_t(a >> 8), std::uint8_t(a >> 16), 0};
        in_->memoryMap->writeNoRestriction(0x1200, b, 4);
      };
      where(0x1300);
      Run(start, 100);
      EXPECT_EQ(5u * 0x12345678u, R("XHL"));
      where(after - 2);  // the number's high half
      Run(start, 100);
      EXPECT_EQ(5u, R("DE"));
      EXPECT_EQ(k.sum, R("XHL"));
      EXPECT_EQ(recording, in_->traceManager->getTraceCount() != 0);
    }
}

// A compare runs with the jump after it as one step; a program store that
// rewrites the jump (its target, its condition, or into another
// instruction) in the middle of a loop is seen at the jump's next pass,
// also a store of its last byte alone, which leaves the long compare
// before it as it was.  The first run stores elsewhere, so that the second
// is an unwatched one from its start.  XDE counts the passes from 0x10000,
// C those the rewritten jump sent to `other`.
TEST_F(VornCore, AStoreRewritesTheJumpACompareRunsWith) {
  struct Case {
    const char* what;
    const char* line;  // what the store makes of the jump, to `other` or the loop's start
    bool toOther;
    bool byte;  // a store of the jump's second byte alone; a word store at the jump
    std::uint32_t passes, c;
  };
  const Case cases[] = {{"another target", "JR NZ,0x%X", true, false, 8, 5},
                        {"another target, its byte alone", "JR NZ,0x%X", true, true, 8, 5},
                        {"another condition", "JR Z,0x%X", false, false, 3, 0},
                        {"no jump", "INC 1,C", false, false, 3, 1}};
  const iss::Address start = 0x1100;  // in RAM
  auto where = [&](iss::Address a) {
    const std::uint8_t b[4] = {std::uint8_t(a), std::uint8_t(a >> 8), std::uint8_t(a >> 16), 0};
    in_->memoryMap->writeNoRestriction(0x1200, b, 4);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const iss::Address loop = Assemble(start, {"LD XIX,(0x1200)", "LD XDE,0x10000", "LD C,0"});
    // The program with the store writing `bytes`; answers where the jump
    // and `other` lie.
    auto lay = [&](std::uint32_t bytes) {
      char value[40], over[40], back[40], again[40];
      std::snprintf(value, sizeof value, k.byte ? "LD A,0x%X" : "LD WA,0x%X", k.byte ? bytes >> 8 : bytes);
      std::snprintf(back, sizeof back, "JR NZ,0x%X", loop);
      std::snprintf(again, sizeof again, "JR 0x%X", loop);
      const iss::Address test = Assemble(loop, {"INC 1,XDE", value, "CP XDE,0x10003"});
      const iss::Address skip = Assemble(test + 2, {k.byte ? "LD (XIX),A" : "LD (XIX),WA"});
      std::snprintf(over, sizeof over, "JR NZ,0x%X", skip);  // over the store
      EXPECT_EQ(test + 2, Assemble(test, {over}));
      const iss::Address at = Assemble(skip, {"CP XDE,0x10008"});
      const iss::Address other = Assemble(Assemble(at, {back}), {"HALT"});
      Assemble(other, {"INC 1,C", again});
      return std::make_pair(at, other);
    };
    // Numbers of the same forms first, then the replacement's bytes.
    const auto [jump, other] = lay(0x1234);
    char line[40];
    std::snprintf(line, sizeof line, k.line, k.toOther ? other : loop);
    ASSERT_EQ(jump + 2, Assemble(jump, {line}));
    const std::uint32_t bytes = Mem(jump, 2);
    ASSERT_EQ(std::make_pair(jump, other), lay(bytes));
    where(0x1300);
    Run(start, 1000);
    EXPECT_EQ(0x10008u, R("XDE"));
    EXPECT_EQ(0u, R("C"));
    where(k.byte ? jump + 1 : jump);
    Run(start, 1000);
    EXPECT_EQ(0x10000 + k.passes, R("XDE"));
    EXPECT_EQ(k.c, R("C"));
    EXPECT_EQ(bytes, Mem(jump, 2)) << "the store";
  }
}

// The same for a store that ends its 4 KB page and rewrites the number of
// an instruction of the next page (far enough for the store to keep its own
// decoded copy), once in each round of a loop.
TEST_F(VornCore, AStoreAtAPageEndReachesTheNextPagesInstruction) {
  const std::initializer_list<const char*> head = {"INC 1,C", "LD (0x2009),C"};  // LD A,n's number
  const iss::Address length = Assemble(0x1800, head) - 0x1800;
  const iss::Address loop = 0x2000 - length;
  ASSERT_EQ(0x2000u, Assemble(loop, head));
  ASSERT_EQ(0x2008u, Assemble(0x2000, {"NOP", "NOP", "NOP", "NOP", "NOP", "NOP", "NOP", "NOP"}));
  ASSERT_EQ(0x200Au, Assemble(0x2008, {"LD A,0x77"}));
  char back[40];
  std::snprintf(back, sizeof back, "DJNZ 0x%X", loop);
  Assemble(0x200A, {"ADD W,A", back, "HALT"});
  // Rounds enough for quiet batches to take the store in most of them.
  constexpr std::uint32_t kRounds = 200;
  SetR("B", kRounds);
  SetR("C", 0);
  SetR("W", 0);
  Run(loop, 100000);
  EXPECT_EQ((kRounds * (kRounds + 1) / 2) & 0xFF, R("W")) << "1 + 2 + ... + 200, each number as stored";
  EXPECT_EQ(kRounds, Mem(0x2009, 1));
  EXPECT_EQ(std::vector<std::uint8_t>{kKindHalt}, MessageKinds());
}

// What an earlier run found about the areas (the instruction lies in
// memory, the data address too) is asked again once the areas change.
TEST_F(VornCore, AreaChangesReachInstructionsAlreadyRun) {
  Bytes(0x1100, {0x21, 0x01});  // LD A,1 in RAM
  const iss::Address store = Assemble(kCode, {"LD XHL,0x1200"});
  const iss::Address end = Assemble(store, {"LD (XHL),A", "LD A,(XHL)"});
  Run(0x1100, 1);
  Run(kCode, 3);
  EXPECT_EQ(1u, Mem(0x1200, 1));
  EXPECT_EQ(end, in_->programCounter->read());

  iss::CreateMemoryAreaInfo rom{200, 200, 0x1200, 0x10, 1, 0, 0};  // behind the RAM area in the list
  ASSERT_EQ(0, in_->memoryMap->createMemoryArea(&rom));
  iss::MemoryArea* ram = in_->memoryMap->findArea(0x1100);
  ASSERT_NE(nullptr, ram);
  const iss::CreateMemoryAreaInfo kept{ram->getNumber(),
                                       ram->getNumber(),
                                       ram->getStart(),
                                       ram->getSize(),
                                       ram->getAttribute(),
                                       ram->getSecondAttribute(),
                                       0};
  ASSERT_EQ(0, in_->memoryMap->deleteMemoryArea(kept.number));
  // 0x1200 now lies in the program area: the store is refused, the PC stays.
  Run(kCode, 2);
  EXPECT_EQ(std::vector<std::uint8_t>{kKindDataError}, MessageKinds());
  EXPECT_EQ(store, in_->programCounter->read());
  // 0x1100 lies in no area: the cached instruction is not fetched.
  Run(0x1100, 1);
  EXPECT_EQ((std::vector<std::uint8_t>{kKindDataError, kKindFetchError}), MessageKinds());
  EXPECT_EQ(0x1100u, in_->programCounter->read());
  ASSERT_EQ(0, in_->memoryMap->createMemoryArea(&kept));
  Run(0x1100, 1);
  EXPECT_EQ(0x1102u, in_->programCounter->read());
}

// A mapping table set between runs makes the aliases of pages a run
// already stored to name one storage: for stores at an address, at a
// register, with an index and by the stack (the page a register's accesses
// went to before is not kept past it).
TEST_F(VornCore, AMappingTableReachesPagesARunUsedBefore) {
  const std::vector<std::vector<const char*>> bodies = {{"LD (0x2100),A"},
                                                        {"LD XHL,0x2100", "LD (XHL),A"},
                                                        {"LD XIX,0x2000", "LD BC,0x100", "LD (XIX+BC),A"},
                                                        {"LD XIY,0x20F0", "LD (XIY+0x10),A"},
                                                        {"LD XSP,0x2102", "PUSH WA"}};
  for (const auto& body : bodies) {
    SCOPED_TRACE(testing::Message() << "storing by " << body.back());
    disconnectSimulator();
    in_ = connectSimulator("VornD2", 0);
    ASSERT_NE(nullptr, in_);
    const iss::Address loop = Assemble(kCode, {"LD D,100"});  // past the first batch
    char djnz[40];
    std::snprintf(djnz, sizeof djnz, "DJNZ D,0x%X", loop);
    iss::Address at = loop;
    for (const char* line : body) at = Assemble(at, {line});
    Assemble(at, {"INC 1,A", djnz, "HALT"});
    SetR("A", 0x10);
    Run(kCode, 1000);
    EXPECT_EQ(0x73u, Mem(0x2100, 1));
    const iss::MemoryMappingTable alias{0x2000, 0x1000, {0x1000, 0xFFFFFFFFu, 0, 0, 0}};
    in_->memoryMap->setMappingTable(&alias, 1);
    SetR("A", 0x40);
    Run(kCode, 1000);
    EXPECT_EQ(0xA3u, Mem(0x1100, 1));
    EXPECT_EQ(0xA3u, Mem(0x2100, 1));
  }
}

// Over every first and second byte the decoder accepts, only the
// instructions the interpreter does not carry stop with kind 9.
TEST_F(VornCore, OnlyUnsupportedInstructionsStopAsReserved) {
  const vorn::TableSet& set = vorn::DeviceTables(0);
  int decodable = 0, reserved = 0;
  for (int b0 = 0; b0 < 256; ++b0) {
    for (int b1 = 0; b1 < 256; ++b1) {
      std::uint8_t code[vorn::kMaxInstructionLength] = {
          static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(b1), 0x10, 0x00, 0x00, 0x00, 0x00};
      vorn::Instruction ins;
      if (!vorn::Decode(set, 1, kCode, code, ins)) continue;
      ++decodable;
      int m = ins.mnemonic;
      bool unsupported = m == 27 || m == 86 || m == 53 || m == 54;  // PAA, MULA, NORMAL, MAX
      in_->memoryMap->writeNoRestriction(kCode, code, sizeof code);
      for (const char* r : {"XWA", "XDE", "XHL", "XIX", "XIY", "XIZ"}) SetR(r, 0x1800);
      SetR("XBC", 1);
      SetR("XSP", 0x2000);
      SetR("SR", kResetSR);
      in_->messageLog->clear();
      ASSERT_EQ(0, in_->execution->executeStepAddress(1, kCode));
      auto m9 = MessageKinds();
      bool stopped = !m9.empty() && m9.back() == kKindReserved;
      if (stopped) ++reserved;
      EXPECT_EQ(unsupported, stopped) << std::hex << b0 << " " << b1;
    }
  }
  EXPECT_GT(decodable, 10000);
  EXPECT_GT(reserved, 0);
}

// Everything a run leaves behind that the program or the front can see.
struct RunResult {
  std::vector<std::uint32_t> registers;
  std::vector<std::uint8_t> memory;
  std::vector<std::pair<iss::Address, std::uint32_t>> stops;  // PC and execute count at each stop
  std::vector<std::vector<std::uint32_t>> stopRegisters;      // the registers as read at each stop
  std::uint64_t cycles = 0, lap = 0;
  std::vector<std::string> outputs;
  std::vector<std::uint8_t> kinds;
  std::vector<std::uint32_t> causes;  // the stop reason's causes at each stop
  // The trace's frames by slot (type, address, value, count, PC, size,
  // trigger), its count and its next slot.
  std::vector<std::array<std::uint32_t, 7>> frames;
  std::uint32_t traceCount = 0, traceNext = 0;
  bool operator==(const RunResult&) const = default;
};

// Where RunRandom sets break points.
enum { kBreaksNone, kBreaksSpread, kBreaksAtCompares };

// How a run's trace records: mode -1 records nothing.
struct TraceSetting {
  int mode = -1;
  bool fullBreak = false, overWrite = true;
};

// A loop that adds words and stores its sum, rewrites the immediate of an
// instruction it runs next (the decoded copy must go), pushes and pops,
// writes the console and halts; with break points at the subroutine.
class VornCoreRuns : public VornCore {
 protected:
  RunResult RunProgram(bool logger, bool breaks, bool interrupt, TraceSetting trace = {}) {
    disconnectSimulator();
    in_ = connectSimulator("VornD2", 0);
    EXPECT_NE(nullptr, in_);
    outputs_.clear();
    in_->output->setMessageFunction(&VornCoreRuns::Collect, this);
    const Address sub = 0xFE0200, patch = 0x2400;  // patch in RAM
    Address loop =
        Assemble(kCode, {"LD XSP,0x3000", "LD XHL,0x1000", "LD BC,40", "LD XDE,0", "LD XIX,0", "LD XIZ,0x1A00"});
    char djnz[40];
    std::snprintf(djnz, sizeof djnz, "DJNZ BC,0x%X", loop);
    Assemble(Assemble(loop, {"CALL 0xFE0200", "CALL 0x2400", djnz}),
             {"LD A,0x4F", "LD (0x0FF0),A", "LD A,0x4B", "LD (0x0FF0),A", "LD A,10", "LD (0x0FF0),A", "HALT"});
    const Address add = Assemble(sub, {"LD WA,(XHL+)", "EXTZ XWA"});
    Assemble(add, {"ADD XDE,XWA", "LD (0x2800),XDE", "PUSH XDE", "POP XIY", "LD (XIZ+BC),E", "PUSHW (XIZ+BC)",
                   "SRA 3,WA", "RLC 9,WA", "POP WA", "RET"});
    // patch, a hundred times over: LD A,n; ADD XIX,XWA; LD (patch + the offset of n),A;
    // DJNZ to the LD just rewritten (in its own page); RET
    const Address again = Assemble(patch, {"LD IY,100"});
    Address after = Assemble(again, {"LD A,0x5A"});
    int offset = -1;
    for (Address a = again; a < after; ++a)
      if (Mem(a, 1) == 0x5A) offset = static_cast<int>(a - again);
    EXPECT_GE(offset, 0);
    char store[40], djnzAgain[40];
    std::snprintf(store, sizeof store, "LD (0x%X),A", again + static_cast<Address>(offset));
    std::snprintf(djnzAgain, sizeof djnzAgain, "DJNZ IY,0x%X", again);
    Assemble(after, {"EXTZ WA", "EXTZ XWA", "ADD XIX,XWA", "INC 3,A", store, djnzAgain, "RET"});
    std::vector<std::uint8_t> data(160);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + 5);
    in_->memoryMap->writeNoRestriction(0x1000, data.data(), static_cast<int>(data.size()));
    in_->configuration->setLogger(logger);
    Arm(trace);
    if (breaks) {
      EXPECT_EQ(0, in_->breakPointList->addBreakPoint(new BreakPoint(1, add)));
    }
    RunResult r;
    in_->programCounter->write(kCode);
    for (int run = 0; run < 200; ++run) {
      if (interrupt && run == 1) {
        auto* interrupts = dynamic_cast<InterruptController*>(in_->controllerMap->find("InterruptController"));
        EXPECT_NE(nullptr, interrupts);
        if (interrupts) {
          const Address vector = interrupts->getVector(1), handler = 0xFE0400;
          Assemble(handler, {"LD (0x2900),XSP", "RETI"});
          const std::uint8_t to[4] = {0x00, 0x04, 0xFE, 0x00};
          in_->memoryMap->writeNoRestriction(vector, to, 4);
          interrupts->raise(1);
        }
      }
      Continue(run % 2 ? 0 : 37);
      r.stops.push_back({in_->programCounter->read(), in_->executeCycle->getExecuteCount()});
      r.stopRegisters.push_back(Registers());
      r.causes.push_back(in_->execution->getStopReason().causes);
      if (in_->execution->getStopReason().causes & (StopReason::kHalt | StopReason::kFault)) break;
    }
    Gather(r);
    return r;
  }
  void Arm(const TraceSetting& t) {
    if (t.mode < 0) return;
    iss::TraceManager& trace = *in_->traceManager;
    trace.setMode(t.mode);
    trace.setFullBreak(t.fullBreak);
    trace.setOverWrite(t.overWrite);
    trace.setTraceWriteMode(1);
  }
  std::vector<std::uint32_t> Registers() const {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < in_->registerMap->getCount(); ++i) values.push_back(in_->registerMap->get(i)->read());
    return values;
  }
  void Gather(RunResult& r) {
    r.registers = Registers();
    r.memory.resize(0x2000);
    in_->memoryMap->readNoRestriction(0x1000, r.memory.data(), static_cast<int>(r.memory.size()));
    r.cycles = in_->executeCycle->getExecuteCycle();
    r.lap = in_->lapTimer->getLAPCycle();
    for (const auto& o : outputs_) r.outputs.push_back(std::to_string(o.number) + ":" + o.text);
    r.kinds = MessageKinds();
    const iss::TraceManager& trace = *in_->traceManager;
    r.traceCount = trace.getTraceCount();
    r.traceNext = trace.getWritePosition();
    for (std::uint32_t k = 0; k < trace.getTraceCount(); ++k) {
      const iss::TraceInfo* f = trace.getTraceInfo(k);
      if (f)
        r.frames.push_back({f->type, f->value1, f->value2, f->value3, f->value4, f->accessSize, f->trigger ? 1u : 0u});
    }
  }

  // A program of random lines from a list of loads, arithmetic, stack,
  // bank, flag and flow instructions on registers and RAM, run four times
  // over and ending in a HALT or a refused store; run in pieces.  The
  // program starts at origin.  With memoryCompares, half the compares
  // before a jump read memory.  The programs call two subroutines, at
  // called and calledToo.  With pairs, most lines are of the forms that run
  // two in a row as one step, so that such runs of them are many.  With
  // atPageEnds, the base registers and the stack start by the end of a
  // page (some of them odd) and some lines move XIX, XIY or XIZ over to
  // the other page, so that accesses by one register go to two pages by
  // turns, cross a page's end and are misaligned.  With breaks
  // kBreaksSpread, six break points lie over the program (at an
  // instruction's first byte or within one); with kBreaksAtCompares, at
  // the compares that come before a jump and at those jumps, by turns.
  // With timer, the program first starts the 16-bit timer
  // pair, which then counts every cycle of the run without reaching its
  // end.
  RunResult RunRandom(unsigned seed, bool logger, Address origin = kCode, bool memoryCompares = false,
                      Address called = 0xFE8000, Address calledToo = 0xFE7000, TraceSetting trace = {},
                      bool pairs = false, bool atPageEnds = false, int breaks = kBreaksNone, bool timer = false) {
    disconnectSimulator();
    in_ = connectSimulator("VornD2", 0);
    EXPECT_NE(nullptr, in_);
    outputs_.clear();
    in_->output->setMessageFunction(&VornCoreRuns::Collect, this);
    std::mt19937 random(seed);
    auto pick = [&random](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::vector<std::string> bytes = {"A", "W", "B", "C", "D", "E", "H", "L"};
    const std::vector<std::string> words = {"WA", "BC", "DE", "HL"};
    const std::vector<std::string> longs = {"XWA", "XBC", "XDE", "XHL"};
    const std::vector<std::string> memory = {"(XIX)",    "(XIX+6)", "(XIY+)", "(-XIZ)", "(XIX-2)", "(0x1F00)",
                                             "(0x2FF0)", "(XIY)",   "(XIZ+)", "(-XIY)", "(XIX+A)", "(XIY+C)"};
    const std::vector<std::string> based = {"(XIX)", "(XIX+6)", "(XIX-2)", "(XIY)", "(XIZ+0x21)", "(XSP+2)"};
    const std::vector<std::string> alu = {"ADD", "ADC", "SUB", "SBC", "CP", "AND", "OR", "XOR"};
    const std::vector<std::string> conditions = {"Z",  "NZ", "C",   "NC",  "MI", "PL", "OV",  "NOV",
                                                 "LT", "GE", "ULE", "UGT", "LE", "GT", "ULT", "UGE"};
    const std::vector<std::string> shifts = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
    auto reg = [&](int size) { return pick(size == 1 ? bytes : size == 2 ? words : longs); };
    auto imm = [&](int size) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%X",
                    static_cast<unsigned>(random() & (size == 1   ? 0xFF
                                                      : size == 2 ? 0xFFFF
                                                                  : 0x7FFFFFFF)));
      return std::string(text);
    };
    char first[16], second[16];
    std::snprintf(first, sizeof first, "0x%X", called);
    std::snprintf(second, sizeof second, "0x%X", calledToo);
    // Loads, arithmetic, extensions, stack and memory at a register and
    // displacement, of the sizes compiled code gives them.
    auto paired = [&]() -> std::string {
      const int size = 2 << (random() % 2);
      switch (random() % 12) {
        case 0:
          return "LD " + reg(size) + "," + pick(based);
        case 1:
          return "LD " + pick(based) + "," + reg(size);
        case 2:
          return "ADD " + reg(size) + "," + (size == 4 && random() % 2 ? imm(4) : reg(size));
        case 3:
          return "AND " + reg(4) + "," + imm(4);
        case 4:
          return std::string(random() % 2 ? "EXTS " : "EXTZ ") + reg(4);
        case 5:
          return "INC " + std::to_string(1 + random() % 8) + "," + reg(size);
        case 6:
          return "SRA " + std::to_string(random() % 16) + "," + reg(2);
        case 7:
          return "XOR " + reg(2) + "," + pick(based);
        case 8:
          return "ADD " + pick(based) + "," + reg(4);
        case 9:
          return "PUSH " + reg(size);
        case 10:
          return "PUSHW " + pick(based);
        default: {
          const int width = 1 << (random() % 3);
          return "LD " + reg(width) + "," + (random() % 2 ? reg(width) : imm(width));
        }
      }
    };
    auto line = [&]() -> std::string {
      const int size = 1 << (random() % 3);
      if (atPageEnds && random() % 8 == 0) return "XOR " + pick({"XIX", "XIY", "XIZ"}) + ",0x3FFC";
      if (pairs && random() % 4) return paired();
      switch (random() % 23) {
        case 0:
          return "LD " + reg(size) + "," + (random() % 2 ? reg(size) : imm(size));
        case 1:
          return "LD " + reg(size) + "," + pick(memory);
        case 2:
          return "LD " + pick(memory) + "," + reg(size);
        case 3:
        case 4:
          return pick(alu) + " " + reg(size) + "," + (random() % 2 ? reg(size) : imm(size));
        case 5:
          return pick(alu) + " " + reg(size) + "," + pick(memory);
        case 6:
          return pick(alu) + " " + pick(memory) + "," + (random() % 2 ? reg(size) : imm(size));
        case 7:
          return std::string(random() % 2 ? "INC " : "DEC ") + std::to_string(1 + random() % 8) + "," + reg(size);
        case 8:
          return std::string(random() % 2 ? "EXTZ " : "EXTS ") + reg(size == 1 ? 2 : size);
        case 9:
          return std::string(random() % 2 ? "PUSH " : "POP ") + (random() % 4 ? reg(size == 1 ? 2 : size) : "SR");
        case 10:
          return pick({"LDF 1", "LDF 0", "INCF", "DECF", "NOP", "RCF", "SCF"});
        case 11:
          return "LD (0x0FF0)," + pick(bytes);
        case 12:
          return "CALL " + std::string(random() % 2 ? "" : pick(conditions) + ",") + first;
        case 13:
          return random() % 2 ? "LD " + pick(memory) + "," + imm(1) : "LDW " + pick(memory) + "," + imm(2);
        case 14:
          return "SCC " + pick(conditions) + "," + reg(size == 4 ? 2 : size);  // byte or word
        case 15:
          return "CALL " + std::string(random() % 2 ? "" : pick(conditions) + ",") + second;
        case 16:
          return random() % 2 ? "PUSH F" : "POP F";
        case 17:
          return pick(shifts) + " " + std::to_string(random() % 16) + "," + reg(size);
        case 18:
          return std::string(size == 1 ? "PUSHB " : "PUSHW ") + (random() % 2 ? pick(memory) : imm(size == 1 ? 1 : 2));
        default:
          return "INC 1," + reg(1) + "";
      }
    };
    // The subroutines: a conditional return, then a plain one.
    Assemble(called, {"ADD WA,BC", "RET Z", "INC 2,XWA", "PUSH XBC", "POP XDE", "RET"});
    const std::string subReturn = "RET " + pick(conditions);
    Assemble(calledToo, {"SUB A,B", subReturn.c_str(), "INC 1,A", "RET"});
    const Address begin =
        timer ? Assemble(origin, {"LD WA,0", "LD (0x102),WA", "LD A,0x40", "LD (0x104),A", "LD (0x100),A"}) : origin;
    const Address start = atPageEnds ? Assemble(begin, {"LD XSP,0x2006", "LD XIX,0x1FFE", "LD XIY,0x1FFB",
                                                        "LD XIZ,0x2003", "LD A,4", "LD (0x1010),A"})
                                     : Assemble(begin, {"LD XSP,0x2F00", "LD XIX,0x1800", "LD XIY,0x1C00",
                                                        "LD XIZ,0x2800", "LD A,4", "LD (0x1010),A"});
    Address at = start;
    std::vector<std::pair<Address, Address>> compareJumps;  // where each compare before a jump and its jump are
    for (int i = 0; i < 160; ++i) {
      if (pairs && random() % 8 == 0) {
        // a byte store at XIX with a word index that keeps it in RAM
        char index[24], store[32];
        std::snprintf(index, sizeof index, "LD BC,0x%X", static_cast<unsigned>(random() % 0x400));
        std::snprintf(store, sizeof store, "LD (XIX+BC),0x%X", static_cast<unsigned>(random() & 0xFF));
        at = Assemble(at, {index, store});
        continue;
      }
      if (random() % (memoryCompares ? 5 : 10) == 0) {
        // a conditional jump over the next line, or a short DJNZ loop
        unsigned char code[48] = {};
        int length = 0;
        const std::string next = line();
        EXPECT_EQ(0, vorntest::LineAssembler().assemble(1, next.c_str(), 0, code, &length)) << next;
        char jump[48];
        unsigned kind = random() % 5;
        if (memoryCompares && kind != 4 && random() % 2) kind = 4;  // most of them a compare and a jump
        switch (kind) {
          case 0:
            std::snprintf(jump, sizeof jump, "JR %s,0x%X", pick(conditions).c_str(), at + 2 + length);
            at = Assemble(Assemble(at, {jump}), {next.c_str()});
            break;
          case 4: {
            // a compare just before the jump over the next line
            const int size = 1 << (random() % 3);
            std::string compare = "CP " + reg(size) + "," + (random() % 2 ? reg(size) : imm(size));
            if (memoryCompares && random() % 2) {
              // mostly a register and a displacement, the other forms alone
              const std::string m = random() % 3 ? pick(based) : pick(memory);
              compare = size == 4 || random() % 2 ? "CP " + reg(size) + "," + m
                                                  : std::string(size == 1 ? "CPB " : "CPW ") + m + "," + imm(size);
            }
            const Address jumpAt = Assemble(at, {compare.c_str()});
            compareJumps.push_back({at, jumpAt});
            std::snprintf(jump, sizeof jump, "JR %s,0x%X", pick(conditions).c_str(), jumpAt + 2 + length);
            at = Assemble(Assemble(jumpAt, {jump}), {next.c_str()});
            break;
          }
          case 1: {
            // a loop counted in B or in BC
            const bool word = random() % 2;
            Address loop = Assemble(at, {word ? "LD BC,3" : "LD B,3"});
            std::snprintf(jump, sizeof jump, word ? "DJNZ BC,0x%X" : "DJNZ 0x%X", loop);
            at = Assemble(Assemble(loop, {word ? "ADD XWA,XDE" : "ADD WA,DE"}), {jump});
            break;
          }
          case 2: {
            // JP or JRL over the next line; the jump's length is the same
            // for any target past the line
            const char* op = random() % 2 ? "JP" : "JRL";
            const std::string cc = pick(conditions);
            std::snprintf(jump, sizeof jump, "%s %s,0x%X", op, cc.c_str(), at + 16);
            unsigned char jumpCode[48] = {};
            int jumpLength = 0;
            EXPECT_EQ(0, vorntest::LineAssembler().assemble(1, jump, static_cast<int>(at), jumpCode, &jumpLength))
                << jump;
            std::snprintf(jump, sizeof jump, "%s %s,0x%X", op, cc.c_str(), at + jumpLength + length);
            at = Assemble(Assemble(at, {jump}), {next.c_str()});
            break;
          }
          default:
            at = Assemble(at, {(std::string("CALR ") + second).c_str()});
            break;
        }
        continue;
      }
      const std::string text = line();
      at = Assemble(at, {text.c_str()});
    }
    // Four passes: the later ones run decoded instructions.
    char again[40];
    std::snprintf(again, sizeof again, "JP NZ,0x%X", start);
    at = Assemble(at, {"LD A,(0x1010)", "DEC 1,A", "LD (0x1010),A", again, random() % 2 ? "HALT" : "LD (0xFE0010),A"});
    for (Address sub : {called, calledToo}) EXPECT_TRUE(sub >= at || sub < origin) << "a subroutine amid the program";
    std::vector<std::uint8_t> data(0x2000);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    in_->memoryMap->writeNoRestriction(0x1000, data.data(), static_cast<int>(data.size()));
    in_->configuration->setLogger(logger);
    Arm(trace);
    for (int i = 1; breaks == kBreaksSpread && i <= 6; ++i)
      EXPECT_EQ(0, in_->breakPointList->addBreakPoint(new BreakPoint(i, origin + (at - origin) * i / 7)));
    for (std::size_t i = 1; breaks == kBreaksAtCompares && i < compareJumps.size(); i += 2) {
      const Address where = i % 4 == 1 ? compareJumps[i].second : compareJumps[i].first;
      EXPECT_EQ(0, in_->breakPointList->addBreakPoint(new BreakPoint(static_cast<int>(i), where)));
    }
    RunResult r;
    in_->programCounter->write(origin);
    for (int run = 0; run < 100; ++run) {
      // pieces that end amid the interpreter's own loop, and runs to the end
      Continue(run < 60 ? (run % 2 ? 61 : 23) : 0);
      r.stops.push_back({in_->programCounter->read(), in_->executeCycle->getExecuteCount()});
      r.stopRegisters.push_back(Registers());
      r.causes.push_back(in_->execution->getStopReason().causes);
      if (in_->execution->getStopReason().causes & (StopReason::kHalt | StopReason::kFault)) break;
    }
    Gather(r);
    return r;
  }
};

// A run with nothing watching it takes the interpreter's own loop; with
// the logger on, every instruction takes the core's.  Both leave the same.
TEST_F(VornCoreRuns, AnUnwatchedRunEndsAsAWatchedOne) {
  for (bool breaks : {false, true})
    for (bool interrupt : {false, true}) {
      SCOPED_TRACE(testing::Message() << "break points " << breaks << ", interrupt " << interrupt);
      const RunResult quiet = RunProgram(false, breaks, interrupt);
      const RunResult watched = RunProgram(true, breaks, interrupt);
      EXPECT_EQ(quiet, watched);
      EXPECT_EQ((std::vector<std::string>{"1:OK"}), quiet.outputs);
      EXPECT_GE(quiet.stops.size(), breaks ? 40u : 2u);
      EXPECT_EQ(interrupt, quiet.memory[0x1900] != 0xCD) << "the handler's store";
      EXPECT_NE(0u, quiet.cycles);
    }
}

// Random programs leave the same registers, memory, counts, console lines
// and stops whether a run is watched or not.
TEST_F(VornCoreRuns, RandomProgramsEndAlikeWatchedOrNot) {
  int long_runs = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const RunResult quiet = RunRandom(seed, false);
    const RunResult watched = RunRandom(seed, true);
    EXPECT_EQ(quiet, watched);
    if (quiet.stops.back().second > 600) ++long_runs;
  }
  EXPECT_GT(long_runs, 20) << "most programs run to their end";
}

// The same where a program runs on from one 4 KB page into the next, in
// straight lines and by its jumps.
TEST_F(VornCoreRuns, RandomProgramsAcrossAPageEndEndAlike) {
  constexpr Address kOrigin = kCode + 0x1000 - 0x100;
  int crossed = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const RunResult quiet = RunRandom(seed, false, kOrigin);
    const RunResult watched = RunRandom(seed, true, kOrigin);
    EXPECT_EQ(quiet, watched);
    if (quiet.stops.back().second > 600) ++crossed;
  }
  EXPECT_GT(crossed, 20) << "most programs run past the page's end";
}

// The same with the subroutines in the page of the calls.
TEST_F(VornCoreRuns, RandomProgramsCallingInTheirPageEndAlike) {
  int long_runs = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const RunResult quiet = RunRandom(seed, false, kCode, false, kCode + 0xF00, kCode + 0xE00);
    const RunResult watched = RunRandom(seed, true, kCode, false, kCode + 0xF00, kCode + 0xE00);
    EXPECT_EQ(quiet, watched);
    if (quiet.stops.back().second > 600) ++long_runs;
  }
  EXPECT_GT(long_runs, 20) << "most programs run to their end";
}

// The same with compares of memory before the jumps.
TEST_F(VornCoreRuns, RandomProgramsComparingMemoryEndAlike) {
  int long_runs = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const RunResult quiet = RunRandom(seed, false, kCode, true);
    const RunResult watched = RunRandom(seed, true, kCode, true);
    EXPECT_EQ(quiet, watched);
    if (quiet.stops.back().second > 600) ++long_runs;
  }
  EXPECT_GT(long_runs, 20) << "most programs run to their end";
}

// The same with runs of the forms that go two at a time, in one page and
// across a page's end, and with calls in the page.
TEST_F(VornCoreRuns, RandomProgramsInPairsEndAlike) {
  struct Layout {
    const char* what;
    Address origin, called, calledToo;
  };
  const Layout layouts[] = {{"in a page", kCode, 0xFE8000, 0xFE7000},
                            {"across a page's end", kCode + 0x1000 - 0x100, 0xFE8000, 0xFE7000},
                            {"calling in the page", kCode, kCode + 0xF00, kCode + 0xE00}};
  for (const Layout& l : layouts) {
    int long_runs = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE(testing::Message() << l.what << ", seed " << seed);
      const RunResult quiet = RunRandom(seed, false, l.origin, seed % 3 == 0, l.called, l.calledToo, {}, true);
      const RunResult watched = RunRandom(seed, true, l.origin, seed % 3 == 0, l.called, l.calledToo, {}, true);
      EXPECT_EQ(quiet, watched);
      if (quiet.stops.back().second > 600) ++long_runs;
    }
    EXPECT_GT(long_runs, 15) << l.what << ": most programs run to their end";
  }
}

// The same with the base registers and the stack by a page's end, moved
// between two pages as the programs run.
TEST_F(VornCoreRuns, RandomProgramsByAPageEndEndAlike) {
  int long_runs = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const bool pairs = seed % 2 == 0;
    const RunResult quiet = RunRandom(seed, false, kCode, seed % 3 == 0, 0xFE8000, 0xFE7000, {}, pairs, true);
    const RunResult watched = RunRandom(seed, true, kCode, seed % 3 == 0, 0xFE8000, 0xFE7000, {}, pairs, true);
    EXPECT_EQ(quiet, watched);
    if (quiet.stops.back().second > 600) ++long_runs;
  }
  EXPECT_GT(long_runs, 20) << "most programs run to their end";
}

// A run whose trace records takes the interpreter's own loop as well; the
// logger sends it through the core's.  Both leave the same frames in the
// same slots (execution, data and I/O frames by the mode, the counts and
// PCs they carry), and a trace that breaks when full stops both at the
// same instruction.
TEST_F(VornCoreRuns, ATracedRunRecordsAsTheCoresLoop) {
  const TraceSetting settings[] = {{0, false, true}, {1, false, true},  {2, false, true}, {3, false, true},
                                   {4, false, true}, {5, false, true},  {7, false, true}, {0, true, true},
                                   {1, true, true},  {0, false, false}, {1, true, false}};
  for (const TraceSetting& t : settings)
    for (bool breaks : {false, true})
      for (bool interrupt : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mode " << t.mode << ", full break " << t.fullBreak << ", overwrite "
                                        << t.overWrite << ", break points " << breaks << ", interrupt " << interrupt);
        const RunResult quiet = RunProgram(false, breaks, interrupt, t);
        const RunResult watched = RunProgram(true, breaks, interrupt, t);
        EXPECT_EQ(quiet, watched);
        const bool executions = t.mode != 2 && t.mode != 4 && t.mode != 6;
        if (executions) {
          EXPECT_EQ(8192u, quiet.traceCount) << "the program fills the trace";
        }
        EXPECT_NE(0u, quiet.traceCount);
        const bool fullStop = std::any_of(quiet.causes.begin(), quiet.causes.end(),
                                          [](std::uint32_t c) { return (c & StopReason::kTraceFull) != 0; });
        EXPECT_EQ(t.fullBreak && executions, fullStop);
      }
}

// Random programs leave the same frames in either loop, in the modes with
// and without data frames, and stop alike at break points amid their
// recording chains: with only execution or only data frames, with a
// trace that breaks when it fills, with one that keeps its first frames,
// and with runs of the forms that go two at a time.
TEST_F(VornCoreRuns, RandomProgramsWithBreakPointsTraceAlike) {
  const TraceSetting settings[] = {
      {0, false, true}, {1, false, true}, {2, false, true}, {0, true, true}, {0, false, false}};
  for (const TraceSetting& t : settings) {
    int broke = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "mode " << t.mode << ", full break " << t.fullBreak << ", overwrite "
                                      << t.overWrite << ", seed " << seed);
      const bool pairs = seed % 2 == 0;
      const RunResult quiet =
          RunRandom(seed, false, kCode, seed % 3 == 0, 0xFE8000, 0xFE7000, t, pairs, false, kBreaksSpread);
      const RunResult watched =
          RunRandom(seed, true, kCode, seed % 3 == 0, 0xFE8000, 0xFE7000, t, pairs, false, kBreaksSpread);
      EXPECT_EQ(quiet, watched);
      EXPECT_FALSE(quiet.frames.empty());
      broke += static_cast<int>(std::count_if(quiet.causes.begin(), quiet.causes.end(),
                                              [](std::uint32_t c) { return (c & StopReason::kBreakPoint) != 0; }));
    }
    EXPECT_GT(broke, 20) << "mode " << t.mode << ": the runs stop at break points";
  }
}

// Random programs leave the same frames in either loop, in the modes with
// and without data frames.
TEST_F(VornCoreRuns, RandomProgramsTraceAlike) {
  for (int mode : {0, 1, 3})
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", seed " << seed);
      const TraceSetting t{mode, false, true};
      const RunResult quiet = RunRandom(seed, false, kCode, seed % 2 == 0, 0xFE8000, 0xFE7000, t);
      const RunResult watched = RunRandom(seed, true, kCode, seed % 2 == 0, 0xFE8000, 0xFE7000, t);
      EXPECT_EQ(quiet, watched);
      EXPECT_FALSE(quiet.frames.empty());
    }
}

// Random programs that compare before most of their jumps leave the same
// frames in either loop and stop alike at break points at those compares
// and jumps, in the modes with and without data frames.
TEST_F(VornCoreRuns, RandomProgramsWithBreakPointsAtTheirComparesTraceAlike) {
  for (int mode : {0, 1, 2, 3}) {
    int broke = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", seed " << seed);
      const TraceSetting t{mode, false, true};
      const RunResult quiet =
          RunRandom(seed, false, kCode, true, 0xFE8000, 0xFE7000, t, seed % 2 == 0, false, kBreaksAtCompares);
      const RunResult watched =
          RunRandom(seed, true, kCode, true, 0xFE8000, 0xFE7000, t, seed % 2 == 0, false, kBreaksAtCompares);
      EXPECT_EQ(quiet, watched);
      EXPECT_FALSE(quiet.frames.empty());
      broke += static_cast<int>(std::count_if(quiet.causes.begin(), quiet.causes.end(),
                                              [](std::uint32_t c) { return (c & StopReason::kBreakPoint) != 0; }));
    }
    EXPECT_GT(broke, 40) << "mode " << mode << ": the runs stop at break points";
  }
}

// The same with the timer pair counting, where each instruction runs
// alone, recording or not, and with break points amid them.
TEST_F(VornCoreRuns, RandomProgramsWithATimerRunningEndAndTraceAlike) {
  const TraceSetting settings[] = {{-1, false, true}, {0, false, true}, {1, false, true}, {2, false, true}};
  for (const TraceSetting& t : settings)
    for (unsigned seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(testing::Message() << "mode " << t.mode << ", seed " << seed);
      const bool pairs = seed % 2 == 0;
      const int breaks = seed % 3 != 0 ? kBreaksSpread : kBreaksNone;
      const RunResult quiet =
          RunRandom(seed, false, kCode, seed % 3 == 0, 0xFE8000, 0xFE7000, t, pairs, false, breaks, true);
      auto* timers = dynamic_cast<TimerControllerVorn*>(in_->controllerMap->find("TimerController"));
      ASSERT_NE(nullptr, timers);
      auto* interrupts = dynamic_cast<InterruptController*>(in_->controllerMap->find("InterruptController"));
      ASSERT_NE(nullptr, interrupts);
      EXPECT_TRUE(timers->isRunning(16)) << "the timer counts to the end";
      EXPECT_FALSE(interrupts->isPending(22)) << "without reaching its end";
      const RunResult watched =
          RunRandom(seed, true, kCode, seed % 3 == 0, 0xFE8000, 0xFE7000, t, pairs, false, breaks, true);
      EXPECT_EQ(quiet, watched);
      EXPECT_EQ(t.mode >= 0, !quiet.frames.empty());
    }
}

}  // namespace
