// Events on a Vorn program: data reads and writes with value and size
// conditions, the general kind, AND groups, sequence clears, and why each
// run ended.
#include <gtest/gtest.h>

#include <vector>

#include "vorn_support.h"

using namespace iss;
using vorntest::kCode;
using vorntest::RunDone;

namespace {

constexpr Address kVariable = 0x1100;

ConditionRecord Condition(std::uint32_t cls, std::uint32_t op, std::uint32_t size, std::uint32_t b, std::uint32_t c = 0,
                          std::uint32_t mask = 0) {
  return {cls, mask, b, c, op, size};
}

// The comparisons behind the front's condition codes (class, operator, size).
TEST(EventConditions, ClassesOperatorsAndMask) {
  struct Case {
    ConditionRecord condition;
    std::uint32_t value;
    bool match;
  };
  const Case cases[] = {
      {Condition(1, 0, 0, 5), 9, true},  // any
      {Condition(1, 1, 0, 5), 5, true},  // == B
      {Condition(1, 1, 0, 5), 6, false},
      {Condition(1, 2, 0, 5), 6, true},  // != B
      {Condition(1, 3, 0, 5), 5, true},  // >= B
      {Condition(1, 3, 0, 5), 4, false},
      {Condition(1, 5, 0, 5), 5, true},  // <= B
      {Condition(1, 5, 0, 5), 6, false},
      {Condition(2, 3, 5, 4, 8), 8, true},   // B <= v <= C
      {Condition(2, 3, 6, 4, 8), 8, false},  // B <= v < C
      {Condition(2, 4, 5, 4, 8), 4, false},  // B < v <= C
      {Condition(2, 3, 5, 4, 8), 3, false},
      {Condition(3, 6, 4, 4, 8), 9, true},  // v < B or v > C
      {Condition(3, 6, 4, 4, 8), 8, false},
      {Condition(3, 6, 3, 4, 8), 8, true},                  // v < B or v >= C
      {Condition(3, 5, 4, 4, 8), 4, true},                  // v <= B or v > C
      {Condition(1, 1, 0, 0x1234, 0, 0xFF), 0x12FF, true},  // the mask's bits do not count
      {Condition(1, 1, 0, 0x1234, 0, 0xFF), 0x1334, false},
      {Condition(0, 1, 0, 5), 5, false},  // no such class
      {Condition(1, 9, 0, 5), 5, false},  // no such operator
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.match, MatchCondition(c.condition, c.value))
        << c.condition.cls << "," << c.condition.operation << "," << c.condition.size << " " << c.value;
}

class VornEvents : public vorntest::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    // store 5 (byte), read the word, store 7 (byte), HALT
    at_.push_back(kCode);
    for (const char* line : {"LD A,5", "LD (0x1100),A", "LD WA,(0x1100)", "LD A,7", "LD (0x1100),A", "HALT"})
      at_.push_back(Assemble(at_.back(), {line}));
    Bytes(kVariable, {0, 0});
    ASSERT_NE(0, in_->triggerActionManager->createUserTriggerAction(0, 8, new CreateTriggerActionInfo, nullptr));
  }
  // A data or general event with a break action.
  void AddEvent(int id, int kind, ConditionRecord address, ConditionRecord value, std::uint8_t size = 0,
                std::uint32_t group = 0) {
    EventInfoGeneral info{1, size, address, value};
    ASSERT_NE(0, in_->eventManager->createEvent(id, kind, &info));
    ASSERT_NE(0, in_->eventManager->linkTriggerAction(id, 0, group));
  }
  // A free run from the program's start to its stop.
  void RunFree() {
    in_->programCounter->write(kCode);
    in_->execution->setStepBudget(100);
    ASSERT_EQ(0, in_->execution->executeStepAddress(0, kCode));
  }
  StopReason Reason() const { return in_->execution->getStopReason(); }
  std::vector<Address> at_;  // the instructions' addresses, then the end
};

// A store event stops after the storing instruction: the value is stored
// and the PC is on the next instruction.
TEST_F(VornEvents, AWriteEventWithAValueStopsAfterTheMatchingStore) {
  AddEvent(3, 1, isstest::Equal(kVariable), isstest::Equal(7));
  RunFree();
  EXPECT_EQ(at_[5], in_->programCounter->read());
  EXPECT_EQ(7u, Mem(kVariable, 1));
  EXPECT_EQ(StopReason::kDataEvent, Reason().causes);
  EXPECT_EQ(3, Reason().event);
}

// Which accesses each kind takes: reads, writes, sizes, the general kind.
TEST_F(VornEvents, EachKindTakesItsAccesses) {
  struct Case {
    const char* name;
    int kind;
    ConditionRecord value;
    std::uint8_t size;
    std::size_t stop;  // index into at_ of the PC at the stop
  };
  const Case cases[] = {
      {"a store", 1, isstest::Any(), 0, 2},
      {"a read", 0, isstest::Any(), 0, 3},
      {"a read of 5", 0, isstest::Equal(5), 0, 3},
      {"a read of 7: none", 0, isstest::Equal(7), 0, 6},
      {"a word store: none", 1, isstest::Any(), 2, 6},
      {"a word read", 0, isstest::Any(), 2, 3},
      {"any access", 3, isstest::Any(), 0, 2},
      {"any access of 7", 3, isstest::Equal(7), 0, 5},
  };
  for (const Case& c : cases) {
    in_->eventManager->deleteEventAll();
    Bytes(kVariable, {0, 0});
    AddEvent(4, c.kind, isstest::Equal(kVariable), c.value, c.size);
    RunFree();
    EXPECT_EQ(at_[c.stop], in_->programCounter->read()) << c.name;
    EXPECT_EQ(c.stop == 6 ? StopReason::kHalt : StopReason::kDataEvent, Reason().causes) << c.name;
  }
}

// The general kind on the PC stops before the instruction, as an address
// event does; one with a value condition waits for an access.
TEST_F(VornEvents, TheGeneralKindOnThePcStopsBeforeTheInstruction) {
  AddEvent(5, 3, isstest::Equal(at_[3]), isstest::Any());
  RunFree();
  EXPECT_EQ(at_[3], in_->programCounter->read());
  EXPECT_EQ(StopReason::kEvent, Reason().causes);
  EXPECT_EQ(5, Reason().event);
}

// A free run tests execution events at its first instruction too (the
// debugger steps off the PC first); a step passes them there.
TEST_F(VornEvents, AFreeRunStopsAtAnEventOnItsFirstInstructionAndAStepPasses) {
  EventInfoAddress place{1, isstest::Equal(at_[2])};
  ASSERT_NE(0, in_->eventManager->createEvent(8, 2, &place));
  ASSERT_NE(0, in_->eventManager->linkTriggerAction(8, 0));
  ASSERT_EQ(0, in_->execution->executeStepAddress(1, at_[2]));
  EXPECT_EQ(at_[3], in_->programCounter->read());
  EXPECT_EQ(StopReason::kStep, Reason().causes);
  in_->programCounter->write(at_[2]);
  RunDone done;
  ASSERT_EQ(0, in_->execution->executeThread(&RunDone::Callback, &done));
  done.Wait();
  in_->execution->join();
  EXPECT_EQ(at_[2], in_->programCounter->read());
  EXPECT_EQ(StopReason::kEvent, Reason().causes);
}

// An AND group fires only when all of its events are hit in one
// instruction: the store at at_[4] of 7, not the first store.
TEST_F(VornEvents, AnAndGroupFiresWhenItsEventsMeetInOneInstruction) {
  EventInfoAddress place{1, isstest::Equal(at_[4])};
  ASSERT_NE(0, in_->eventManager->createEvent(6, 2, &place));
  ASSERT_NE(0, in_->eventManager->linkTriggerAction(6, 0, 1));
  AddEvent(7, 1, isstest::Equal(kVariable), isstest::Any(), 0, 1);
  RunFree();
  EXPECT_EQ(at_[5], in_->programCounter->read());
  EXPECT_EQ(StopReason::kDataEvent, Reason().causes);
  EXPECT_EQ(6, Reason().event);
  // The store of 5 and the instruction at at_[4] never meet.
  in_->eventManager->deleteEvent(7);
  AddEvent(7, 1, isstest::Equal(kVariable), isstest::Equal(5), 0, 1);
  RunFree();
  EXPECT_EQ(at_[6], in_->programCounter->read());
  EXPECT_EQ(StopReason::kHalt, Reason().causes);
}

// A clearing event restarts the sequences its second list names.
TEST_F(VornEvents, ASequenceClearRestartsTheSequencesItNames) {
  EventInfoAddress a{1, isstest::Equal(at_[1])}, b{1, isstest::Equal(at_[4])}, clear{1, isstest::Equal(at_[2])};
  ASSERT_NE(0, in_->eventManager->createEvent(1, 2, &a));
  ASSERT_NE(0, in_->eventManager->createEvent(2, 2, &b));
  ASSERT_NE(0, in_->eventManager->createEvent(3, 2, &clear));
  EventInfoSequence steps{{1, 2}, {}};
  ASSERT_NE(0, in_->eventManager->createEvent(257, 5, &steps));
  ASSERT_NE(0, in_->eventManager->linkTriggerAction(257, 0));
  RunFree();
  EXPECT_EQ(at_[4], in_->programCounter->read());
  EXPECT_EQ(StopReason::kSequence, Reason().causes);
  EXPECT_EQ(257, Reason().event);
  EventInfoSequence others{{3}, {999}};
  ASSERT_NE(0, in_->eventManager->createEvent(1003, 6, &others));
  RunFree();
  EXPECT_EQ(at_[4], in_->programCounter->read()) << "a clear of other sequences";
  EventInfoSequence this_one{{3}, {257}};
  ASSERT_NE(0, in_->eventManager->createEvent(1003, 6, &this_one));
  RunFree();
  EXPECT_EQ(at_[6], in_->programCounter->read());
}

// The ends of a run that no event makes.
TEST_F(VornEvents, HaltFaultAndTraceFullAreReasons) {
  RunFree();
  EXPECT_EQ(at_[6], in_->programCounter->read());
  EXPECT_EQ(StopReason::kHalt, Reason().causes);
  ASSERT_EQ(0, in_->execution->executeStepAddress(1, 0x800000));  // no memory there
  EXPECT_EQ(StopReason::kFault, Reason().causes);
  ASSERT_EQ(0, in_->execution->executeStepAddress(2, kCode));
  EXPECT_EQ(StopReason::kStep, Reason().causes);
  // A trace of 8192 frames fills in the 8192nd instruction of a loop.
  Bytes(kCode, {0x68, 0xFE});  // JR $
  in_->traceManager->setMode(1);
  in_->traceManager->setTraceWriteMode(1);
  in_->traceManager->setFullBreak(true);
  in_->traceManager->clearTraceData();
  in_->execution->setStepBudget(20000);
  const std::uint32_t before = in_->executeCycle->getExecuteCount();
  ASSERT_EQ(0, in_->execution->executeStepAddress(0, kCode));
  EXPECT_EQ(StopReason::kTraceFull, Reason().causes);
  EXPECT_EQ(8192u, in_->executeCycle->getExecuteCount() - before);
}

}  // namespace
