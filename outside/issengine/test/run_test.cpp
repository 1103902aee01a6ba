// Execution, break points, events, trigger actions and logs.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine_support.h"
#include "testkit/sandbox.h"
#include "win/registry.h"

using namespace iss;

namespace {

class RunTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    in_ = connectSimulator("VornD2", 0);
    ASSERT_NE(nullptr, in_);
    std::vector<std::uint8_t> zeros(0x100, 0);
    in_->memoryMap->writeNoRestriction(0xFE0000, zeros.data(), static_cast<int>(zeros.size()));
    in_->configuration->setLogger(true);
  }
  void TearDown() override {
    disconnectSimulator();
    zt::SandboxTest::TearDown();
  }
  InstanceInfo* in_ = nullptr;
};

struct RunEnd {
  std::mutex m;
  std::condition_variable cv;
  int calls = 0;
  std::thread::id thread;
  static void Callback(void* p) {
    auto* self = static_cast<RunEnd*>(p);
    std::lock_guard<std::mutex> hold(self->m);
    ++self->calls;
    self->thread = std::this_thread::get_id();
    self->cv.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return calls > 0; });
  }
};

TEST_F(RunTest, StepLogsEachInstruction) {
  std::uint32_t t = in_->executeCycle->getExecuteCount();
  ASSERT_EQ(0, in_->execution->executeStepAddress(3, 0xFE0000));
  EXPECT_EQ(0xFE0003u, in_->programCounter->read());
  EXPECT_EQ(3u, in_->executeCycle->getExecuteCount());
  EXPECT_EQ(3u, in_->executeCycle->getExecuteCycle());  // a cycle a byte
  auto records = isstest::ReadExecutionPart(in_->executionLog->getLogHeader());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> want = {{t, 0xFE0000}, {t + 1, 0xFE0001}, {t + 2, 0xFE0002}};
  EXPECT_EQ(want, records);
  EXPECT_EQ(Execution::kStopped, in_->execution->getStatus());
}

TEST_F(RunTest, LoggerOffWritesNoRecords) {
  in_->configuration->setLogger(false);
  in_->execution->executeStepAddress(2, 0xFE0000);
  EXPECT_TRUE(isstest::ReadExecutionPart(in_->executionLog->getLogHeader()).empty());
}

TEST_F(RunTest, FreeRunStopsAtBreakPoint) {
  ASSERT_EQ(0, in_->breakPointList->addBreakPoint(new BreakPoint(1, 0xFE0010)));
  EXPECT_NE(0, in_->breakPointList->addBreakPoint(new BreakPoint(1, 0xFE0020)));  // number in use
  in_->programCounter->write(0xFE0000);
  RunEnd end;
  ASSERT_EQ(0, in_->execution->executeThread(&RunEnd::Callback, &end));
  end.Wait();
  in_->execution->join();
  EXPECT_EQ(1, end.calls);
  EXPECT_NE(std::this_thread::get_id(), end.thread);
  EXPECT_EQ(Execution::kStopped, in_->execution->getStatus());
  EXPECT_EQ(0xFE0010u, in_->programCounter->read());
  EXPECT_EQ(StopReason::kBreakPoint, in_->execution->getStopReason().causes);
  EXPECT_EQ(1, in_->execution->getStopReason().breakPoint);
  // a run starting on the break point leaves it
  in_->execution->setStepBudget(1);
  RunEnd again;
  ASSERT_EQ(0, in_->execution->executeThread(&RunEnd::Callback, &again));
  again.Wait();
  in_->execution->join();
  EXPECT_EQ(0xFE0011u, in_->programCounter->read());
  EXPECT_EQ(StopReason::kStep, in_->execution->getStopReason().causes);
  in_->execution->clearStopReason();
  EXPECT_EQ(0u, in_->execution->getStopReason().causes);
}

class StuckStepper : public IStepper {
 public:
  void reset(InstanceInfo&) override {}
  std::uint32_t step(InstanceInfo&) override { return 1; }
  bool acceptInterrupt(InstanceInfo&, Address, int) override { return false; }
  Address getPC() const override { return 0x1234; }
  void setPC(Address) override {}
};

TEST_F(RunTest, StopFromAnotherThreadEndsTheRun) {
  in_->execution->setStepper(std::make_unique<StuckStepper>());
  RunEnd end;
  ASSERT_EQ(0, in_->execution->executeThread(&RunEnd::Callback, &end));
  EXPECT_NE(0, in_->execution->executeStepAddress(1, 0));  // refused while running
  std::thread stopper([&] { in_->execution->stop(); });
  stopper.join();
  end.Wait();
  in_->execution->join();
  EXPECT_EQ(1, end.calls);
  EXPECT_EQ(Execution::kStopped, in_->execution->getStatus());
  EXPECT_EQ(StopReason::kStopRequest, in_->execution->getStopReason().causes);
}

TEST_F(RunTest, AddressEventBreakAction) {
  EventInfoAddress info{1, isstest::Equal(0xFE0008)};
  in_->synchronous->lock();
  ASSERT_NE(0, in_->eventManager->createEvent(5, 2, &info));
  std::uint32_t token = 0;
  ASSERT_NE(0, in_->triggerActionManager->createUserTriggerAction(0, 8, new CreateTriggerActionInfo, &token));
  ASSERT_NE(0, in_->eventManager->linkTriggerAction(5, 0));
  in_->synchronous->unlock();
  EXPECT_EQ(in_->triggerActionManager->get(0), zw::PointerFromToken(token));
  EXPECT_LE(in_->eventManager->deleteEvent(77), 0);

  in_->programCounter->write(0xFE0000);
  RunEnd end;
  ASSERT_EQ(0, in_->execution->executeThread(&RunEnd::Callback, &end));
  end.Wait();
  in_->execution->join();
  EXPECT_EQ(0xFE0008u, in_->programCounter->read());
  EXPECT_EQ(StopReason::kEvent, in_->execution->getStopReason().causes);
  EXPECT_EQ(5, in_->execution->getStopReason().event);
  auto messages = isstest::ReadMessagePart(in_->messageLog->getLog());
  int breaks = 0;
  for (const auto& m : messages) breaks += m.kind == 22;
  EXPECT_EQ(1, breaks);
}

TEST_F(RunTest, PassCountAndOnOffActions) {
  // third pass through 0xFE0002 switches the logger off (kind 9, value 0)
  EventInfoAddress info{3, isstest::Equal(0xFE0002)};
  ASSERT_NE(0, in_->eventManager->createEvent(1, 2, &info));
  auto* off = new CreateTriggerActionOnOffInfo;
  off->on = 0;
  ASSERT_NE(0, in_->triggerActionManager->createUserTriggerAction(4, 9, off, nullptr));
  ASSERT_NE(0, in_->eventManager->linkTriggerAction(1, 4));
  for (int i = 0; i < 2; ++i) in_->execution->executeStepAddress(4, 0xFE0000);
  EXPECT_TRUE(in_->configuration->getLogger());
  in_->execution->executeStepAddress(4, 0xFE0000);
  EXPECT_FALSE(in_->configuration->getLogger());
  auto messages = isstest::ReadMessagePart(in_->messageLog->getLog());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(24, messages.back().kind);
  EXPECT_EQ(0xFE0002u, messages.back().pc);
}

TEST_F(RunTest, InterruptActionRaisesSource) {
  auto* raise = new CreateTriggerActionInterruptInfo;
  raise->source = 21;
  ASSERT_NE(0, in_->triggerActionManager->createUserTriggerAction(7, 1, raise, nullptr));
  auto* ic = dynamic_cast<InterruptController*>(in_->controllerMap->find("InterruptController"));
  in_->triggerActionManager->execute(7);
  EXPECT_TRUE(ic->isPending(21));
  auto* clear = new CreateTriggerActionInterruptInfo;
  clear->source = 21;
  ASSERT_NE(0, in_->triggerActionManager->createUserTriggerAction(8, 11, clear, nullptr));
  in_->triggerActionManager->execute(8);
  EXPECT_FALSE(ic->isPending(21));
  auto messages = isstest::ReadMessagePart(in_->messageLog->getLog());
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(27, messages[0].kind);
  EXPECT_EQ(21u, messages[0].a);  // "Trigger Interrupt (%d) occurred at %d"
  EXPECT_EQ(28, messages[1].kind);
  auto* transfer = new CreateTriggerActionTransferInfo;
  transfer->v[0] = 0x1000;
  transfer->v[1] = 0x2000;
  ASSERT_NE(0, in_->triggerActionManager->createUserTriggerAction(9, 7, transfer, nullptr));
  in_->triggerActionManager->execute(9);
  ASSERT_NE(0, in_->triggerActionManager->createUserTriggerAction(10, 12, new CreateTriggerActionConnectInfo, nullptr));
  in_->triggerActionManager->execute(10);  // connects nothing: no message
  messages = isstest::ReadMessagePart(in_->messageLog->getLog());
  ASSERT_EQ(3u, messages.size());
  EXPECT_EQ(30, messages[2].kind);
  EXPECT_EQ(0x1000u, messages[2].a);
  EXPECT_EQ(0x2000u, messages[2].b);
  EXPECT_EQ(0, in_->triggerActionManager->createUserTriggerAction(356, 8, nullptr, nullptr));
}

std::vector<std::uint32_t> StreamWrites(InstanceInfo* in, TriggerActionManager& actions, int id, int times,
                                        Address address, int unit) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < times; ++i) {
    std::uint32_t marker = 0xEE;
    in->memoryMap->writeNoRestriction(address, &marker, unit);
    actions.execute(id);
    std::uint32_t v = 0;
    in->memoryMap->readNoRestriction(address, &v, unit);
    out.push_back(v);
  }
  return out;
}

TEST_F(RunTest, StreamActionsWriteTheirValues) {
  TriggerActionManager& actions = *in_->triggerActionManager;
  auto* list = new CreateTriggerActionStreamListInfo;
  list->s1 = 2, list->v1 = 0x1200;
  list->pairs = {{0x1234, 2}, {0x55, 0}};
  ASSERT_NE(0, actions.createUserTriggerAction(20, 3, list, nullptr));
  // each value as often as its pair says; past the end nothing more (0xEE stays)
  EXPECT_EQ((std::vector<std::uint32_t>{0x1234, 0x1234, 0x55, 0xEE}), StreamWrites(in_, actions, 20, 4, 0x1200, 2));
  ASSERT_NE(0, actions.resetTriggerAction(20));
  EXPECT_EQ((std::vector<std::uint32_t>{0x1234}), StreamWrites(in_, actions, 20, 1, 0x1200, 2));

  const std::uint8_t bytes[] = {7, 8, 9};
  in_->memoryMap->writeNoRestriction(0x1300, bytes, 3);
  auto* memory = new CreateTriggerActionStreamMemoryInfo;
  memory->s1 = 1, memory->s2 = 1, memory->v1 = 0x1210, memory->v3 = 0x1300, memory->v4 = 3;
  ASSERT_NE(0, actions.createUserTriggerAction(21, 4, memory, nullptr));
  // repeating: starts again after the last value
  EXPECT_EQ((std::vector<std::uint32_t>{7, 8, 9, 7}), StreamWrites(in_, actions, 21, 4, 0x1210, 1));

  auto* random = new CreateTriggerActionStreamRandomInfo;
  random->s1 = 1, random->v1 = 0x1220, random->v[0] = 99, random->v[1] = 10, random->v[2] = 12;
  ASSERT_NE(0, actions.createUserTriggerAction(22, 5, random, nullptr));
  for (std::uint32_t v : StreamWrites(in_, actions, 22, 20, 0x1220, 1)) {
    EXPECT_GE(v, 10u);
    EXPECT_LE(v, 12u);
  }
  // message 29 carries the value written
  auto messages = isstest::ReadMessagePart(in_->messageLog->getLog());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(29, messages[0].kind);
  EXPECT_EQ(0x1234u, messages[0].a);
}

TEST_F(RunTest, TransferConnectControlAndCallbackActions) {
  TriggerActionManager& actions = *in_->triggerActionManager;
  const std::uint8_t bytes[] = {1, 2, 3, 4};
  in_->memoryMap->writeNoRestriction(0x1400, bytes, 4);
  auto* transfer = new CreateTriggerActionTransferInfo;
  transfer->b1 = 2, transfer->v[0] = 0x1400, transfer->v[1] = 0x1500, transfer->v[2] = 2;
  ASSERT_NE(0, actions.createUserTriggerAction(30, 7, transfer, nullptr));

  struct Calls {
    std::vector<std::vector<std::uint32_t>> seen;
    static void Note(void* user, int id, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
      static_cast<Calls*>(user)->seen.push_back({static_cast<std::uint32_t>(id), a, b, c});
    }
  } calls;
  actions.setCallback(&Calls::Note, &calls);
  auto* callback = new CreateTriggerActionCallbackInfo;
  callback->v1 = 1, callback->v2 = 2, callback->v3 = 3;
  ASSERT_NE(0, actions.createUserTriggerAction(31, 101, callback, nullptr));

  // connect runs 30 and 31 (and never itself)
  auto* connect = new CreateTriggerActionConnectInfo;
  connect->values = {30, 32, 31};
  ASSERT_NE(0, actions.createUserTriggerAction(32, 12, connect, nullptr));
  ASSERT_NE(0, actions.executeTriggerAction(32, 2, nullptr));
  std::uint8_t moved[4] = {};
  in_->memoryMap->readNoRestriction(0x1500, moved, 4);
  EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3, 4}), std::vector<std::uint8_t>(moved, moved + 4));
  ASSERT_EQ(1u, calls.seen.size());
  EXPECT_EQ((std::vector<std::uint32_t>{31, 1, 2, 3}), calls.seen[0]);

  // control: stop, restart and a stopped action does nothing
  auto* stop = new CreateTriggerActionControlInfo;
  stop->v1 = 0, stop->v2 = 31;
  ASSERT_NE(0, actions.createUserTriggerAction(33, 14, stop, nullptr));
  actions.execute(33);
  actions.execute(31);
  EXPECT_EQ(1u, calls.seen.size());
  ASSERT_NE(0, actions.restartTriggerAction(31));
  actions.execute(31);
  EXPECT_EQ(2u, calls.seen.size());
  ASSERT_NE(0, actions.stopUserTriggerActionAll());
  actions.execute(31);
  EXPECT_EQ(2u, calls.seen.size());
  ASSERT_NE(0, actions.resetUserTriggerActionAll());
  actions.execute(31);
  EXPECT_EQ(3u, calls.seen.size());

  ErrorStatus::reset();
  EXPECT_EQ(0, actions.executeTriggerAction(200, 2, nullptr));
  EXPECT_EQ(kErrorNoObject, ErrorStatus::getErrorCode());
  EXPECT_EQ(0, actions.stopTriggerAction(200));
  EXPECT_EQ(0, actions.restartTriggerAction(-1));
  EXPECT_EQ(0, actions.resetTriggerAction(356));
  actions.setCallback(nullptr, nullptr);
}

TEST_F(RunTest, ExecutionRingKeepsTheNewest) {
  ExecutionLog log(4);
  for (std::uint32_t i = 0; i < 11; ++i) log.write(i, 0x100 + i);
  const std::uint8_t* h = log.getLogHeader();
  EXPECT_EQ(6, h[6]);
  EXPECT_EQ(0, h[7]);
  EXPECT_EQ(280u, isstest::Word(h + 264));
  auto records = isstest::ReadExecutionPart(h);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> want = {{7, 0x107}, {8, 0x108}, {9, 0x109}, {10, 0x10A}};
  EXPECT_EQ(want, records);
  log.setAbsFileName("C:\\work\\prog.abs");
  EXPECT_STREQ("C:\\work\\prog.abs", reinterpret_cast<const char*>(h + 8));
}

TEST_F(RunTest, MessageRingWrapsAndStampsExecuteCount) {
  MessageLog log(3);
  log.setRelation(in_);
  in_->execution->executeStepAddress(2, 0xFE0000);
  for (std::uint32_t i = 0; i < 5; ++i) log.write(30 + i, i, 100 + i, 0);
  auto messages = isstest::ReadMessagePart(log.getLog());
  ASSERT_EQ(3u, messages.size());
  EXPECT_EQ(32, messages[0].kind);
  EXPECT_EQ(34, messages[2].kind);
  EXPECT_EQ(4u, messages[2].a);
  EXPECT_EQ(104u, messages[2].b);
  EXPECT_EQ(2u, messages[2].stamp);
  EXPECT_EQ(0xFE0002u, messages[2].pc);
}

TEST_F(RunTest, DataLogRecordsLoggedStores) {
  _VarLogInfo var{};
  var.id = 3;
  var.address = 0x1000;
  var.size = 2;
  std::strcpy(var.variableName, "count");
  var.variableNameLength = 5;
  std::strcpy(var.functionName, "main");
  var.functionNameLength = 4;
  ASSERT_EQ(0, in_->dataLog->addSymbol(&var));
  ASSERT_EQ(1u, in_->dataLog->getLogSymbolList().size());
  EXPECT_STREQ("count", in_->dataLog->getLogSymbolList()[0]->getSymbolName());
  EXPECT_EQ(4, in_->dataLog->getLogSymbolList()[0]->getFunctionNameLength());
  EXPECT_EQ(0, in_->dataLog->getLogSymbolList()[0]->getFileNameLength());
  in_->programCounter->write(0xFE0004);
  in_->bus->write(0x1000, 0x1234, 2);
  in_->bus->write(0x1100, 0x55, 1);  // no symbol there
  const std::uint8_t* d = in_->dataLog->getLog();
  EXPECT_EQ(in_->dataLog->getLogSize(), isstest::Word(d));  // end counted from the part
  ASSERT_EQ(12u, isstest::Word(d + 4));
  ASSERT_EQ(12u, isstest::Word(d + 8));  // one record
  const std::uint8_t* r = d + 12;
  EXPECT_EQ(0xFE0004u, isstest::Word(r + 4));
  EXPECT_EQ(3, r[8] | r[9] << 8);
  EXPECT_EQ(2, r[11]);
  EXPECT_EQ(0x1000u, isstest::Word(r + 12));
  EXPECT_EQ(0xCDCDu, isstest::Word(r + 16));
  EXPECT_EQ(0x1234u, isstest::Word(r + 20));
  EXPECT_EQ(0, in_->dataLog->delSymbol(3));
  EXPECT_NE(0, in_->dataLog->delSymbol(3));
}

TEST_F(RunTest, SequenceFiresAfterItsEventsInOrder) {
  EventInfoAddress first{1, isstest::Equal(0xFE0003)}, second{1, isstest::Equal(0xFE0006)};
  ASSERT_NE(0, in_->eventManager->createEvent(1, 2, &first));
  ASSERT_NE(0, in_->eventManager->createEvent(2, 2, &second));
  EventInfoSequence too_short{{1}, {}};
  EXPECT_EQ(0, in_->eventManager->createEvent(10, 5, &too_short));
  EventInfoSequence sequence{{2, 1}, {}};  // second before first
  ASSERT_NE(0, in_->eventManager->createEvent(10, 5, &sequence));
  ASSERT_NE(0, in_->triggerActionManager->createUserTriggerAction(1, 8, nullptr, nullptr));
  ASSERT_NE(0, in_->eventManager->linkTriggerAction(10, 1));
  in_->execution->setStepBudget(40);
  in_->programCounter->write(0xFE0000);
  RunEnd end;
  ASSERT_EQ(0, in_->execution->executeThread(&RunEnd::Callback, &end));
  end.Wait();
  in_->execution->join();
  EXPECT_EQ(0xFE0000u + 40, in_->programCounter->read());  // 1 then 2 never completes {2, 1}
  EventInfoSequence inOrder{{1, 2}, {}};
  ASSERT_NE(0, in_->eventManager->createEvent(10, 5, &inOrder));  // keeps its link
  in_->programCounter->write(0xFE0000);
  RunEnd again;
  ASSERT_EQ(0, in_->execution->executeThread(&RunEnd::Callback, &again));
  again.Wait();
  in_->execution->join();
  EXPECT_EQ(0xFE0006u, in_->programCounter->read());
  EXPECT_EQ(StopReason::kSequence, in_->execution->getStopReason().causes);
  EXPECT_EQ(10, in_->execution->getStopReason().event);
  EXPECT_EQ(0, in_->eventManager->linkTriggerAction(99, 1));
}

TEST_F(RunTest, PendingInterruptIsTakenThroughItsVector) {
  const std::uint8_t vector[4] = {0x40, 0x00, 0xFE, 0x00};  // INTTA0 (21) at 0xFFFF54
  in_->memoryMap->writeNoRestriction(0xFFFF54, vector, 4);
  auto* ic = dynamic_cast<InterruptController*>(in_->controllerMap->find("InterruptController"));
  const InterruptInfo* info = ic->getInterruptInfo(21);  // level 3 in its priority register, mask 0
  std::uint8_t level = static_cast<std::uint8_t>(3 << info->bit);
  in_->memoryMap->writeNoRestriction(info->priorityRegister, &level, 1);
  in_->registerMap->write(16, "SR", 0x8800);
  ic->raise(21);
  in_->execution->executeStepAddress(1, 0xFE0000);
  EXPECT_EQ(0xFE0041u, in_->programCounter->read());
  EXPECT_FALSE(ic->isPending(21));
  auto records = isstest::ReadExecutionPart(in_->executionLog->getLogHeader());
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(0xFE0040u, records[0].second);
}

}  // namespace
