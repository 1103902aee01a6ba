// Events, sequences, trigger links and actions, Command, trace and RAM trace.
#include <cstring>

#include "engine_support.h"
#include "front_support.h"
#include "win/handles.h"

extern "C" {
int AddEvent(int id, const std::int32_t* request, int passCount, simfront::Status* status);
int AddEventQuor2(int id, const void* description, simfront::Status* status);
int DeleteEvent(int id, simfront::Status* status);
int DeleteEventQuor(int id, simfront::Status* status);
int SetSeq(int id, int count, const int* events, simfront::Status* status);
int ClearSeq(int id, simfront::Status* status);
int SetTrigger(int number, int action, int flag, int count, const int* events, int value, simfront::Status* status);
int SetTriggerQuor(int key, int event, int action, int ignored, simfront::Status* status);
int ClearTrigger(int number, simfront::Status* status);
int ClearTriggerQuor(int key, simfront::Status* status);
int Command(int code, void* request, void** reply, simfront::Status* status);
int SetTraceMode(int ignored, int mode, simfront::Status* status);
int GetTraceMode(int ignored, int* mode, simfront::Status* status);
int SetTraceCollectionMode(int ignored, const std::int32_t* settings, simfront::Status* status);
int GetTraceCollectionMode(int ignored, std::int32_t* settings, simfront::Status* status);
int GetTraceStatus(int ignored, std::int32_t* first, std::int32_t* last, std::int32_t* full, std::int32_t* mark,
                   simfront::Status* status);
int GetTraceEx(int ignored, int frame, int count, int a, int b, int mask, void* output, simfront::Status* status);
int ControlTrace(int ignored, int operation, simfront::Status* status);
int StepAddress(int count, simfront::Word address, simfront::Status* status);
int SetRamTrace(int count, const std::int32_t* ids, const simfront::Word* addresses, simfront::Status* status);
int GetRamTraceEx2(int count, const std::int32_t* ids, std::int32_t* got, std::int32_t* idsOut, unsigned char* values,
                   unsigned char* valid, unsigned char* changed, unsigned char* cleared, simfront::Status* status);
}

namespace fronttest {
namespace {

// An AddEvent request: condition codes, values 1 and 2, selector.
std::vector<std::int32_t> EventRequest(int first, int second, std::int32_t v1, std::int32_t v2, std::int32_t selector) {
  std::vector<std::int32_t> r(13, 0);
  r[0] = first, r[1] = second, r[3] = v1, r[4] = v2, r[9] = selector;
  return r;
}

class EventsTest : public FrontTest {
 protected:
  // A Command block: code and a 32-bit argument, or the trigger-action record.
  std::vector<std::uint8_t> Block(int code, std::uint32_t argument = 0) {
    std::vector<std::uint8_t> b(4 + simfront::kTriggerActionRecordSize, 0);
    b[2] = static_cast<std::uint8_t>(code), b[3] = static_cast<std::uint8_t>(code >> 8);
    std::memcpy(b.data() + 4, &argument, 4);
    return b;
  }
  static void Put16(std::vector<std::uint8_t>& b, int at, int v) {
    b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  static void Put32(std::vector<std::uint8_t>& b, int at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
  int Send(std::vector<std::uint8_t>& block, simfront::RequestReply** reply) {
    void* out = nullptr;
    int r = Command(0, block.data(), &out, &status_);
    *reply = static_cast<simfront::RequestReply*>(out);
    return r;
  }
};

TEST_F(EventsTest, AddEventByTypeSelector) {
  struct Case {
    std::int32_t selector;
    int result, kind;
  } cases[] = {{0x40, 0, 2},    {0x80, 0, 2}, {0, 0, 3},       {0xFFFF, 0, 3},
               {0x20001, 0, 0}, {2, 0, 1},    {0x20000, 0, 1}, {0x1FF40 & 0x2FFFF, -35, -1},
               {0x41, -35, -1}};
  int id = 1;
  for (const Case& c : cases) {
    // The second condition code 4 is invalid here: only the address event ignores it.
    auto req = EventRequest(2, c.kind == 2 ? 4 : 0, 0x1000, 0x1FFF, c.selector);
    EXPECT_EQ(c.result, AddEvent(id, req.data(), 0, &status_)) << std::hex << c.selector;
    iss::Event* e = in_->eventManager->getEvent(id);
    if (c.kind < 0) {
      EXPECT_EQ(nullptr, e);
    } else {
      ASSERT_NE(nullptr, e) << c.selector;
      EXPECT_EQ(c.kind, e->getKind());
      // The condition records are packed: the checks compare copies, never
      // references to their fields.
      EXPECT_EQ(1u, std::uint32_t{e->first.cls});  // code 2: v != B
      EXPECT_EQ(2u, std::uint32_t{e->first.operation});
      EXPECT_EQ(0x1000u, std::uint32_t{e->first.b});
      EXPECT_EQ(1u, e->passCount);
    }
    ++id;
  }
  // Pass counts count from one more; an invalid condition makes nothing.
  auto req = EventRequest(0, 0, 0x10, 0, 0x40);
  ASSERT_EQ(0, AddEvent(50, req.data(), 4, &status_));
  EXPECT_EQ(5u, in_->eventManager->getEvent(50)->passCount);
  req = EventRequest(4, 0, 0x10, 0, 0x40);
  EXPECT_EQ(-35, AddEvent(51, req.data(), 0, &status_));
  EXPECT_EQ(nullptr, in_->eventManager->getEvent(51));
  EXPECT_EQ(0, DeleteEventQuor(50, &status_));
  EXPECT_EQ(-35, DeleteEvent(50, &status_));
}

TEST_F(EventsTest, RegisterEventsByTableRow) {
  std::uint8_t d[simfront::kQuorEventRecordSize] = {};
  d[0] = 4;
  d[15] = 0;  // equal
  d[3] = 22;  // row 22: "A"
  std::uint32_t v6 = 0x5A;
  std::memcpy(d + 25, &v6, 4);
  ASSERT_EQ(0, AddEventQuor2(7, d, &status_));
  iss::Event* e = in_->eventManager->getEvent(7);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(4, e->getKind());
  EXPECT_EQ("A", e->registerName);
  EXPECT_EQ(0x5Au, std::uint32_t{e->first.a});
  d[3] = 218 & 0xFF;
  d[4] = 0;
  EXPECT_EQ(-35, AddEventQuor2(8, d, &status_));
}

TEST_F(EventsTest, SequencesNeedTwoEvents) {
  const int ids[] = {1, 2};
  EXPECT_EQ(-35, SetSeq(30, 1, ids, &status_));
  EXPECT_EQ(nullptr, in_->eventManager->getEvent(30));
  ASSERT_EQ(0, SetSeq(30, 2, ids, &status_));
  EXPECT_EQ(5, in_->eventManager->getEvent(30)->getKind());
  EXPECT_EQ(0, ClearSeq(30, &status_));
  EXPECT_EQ(-35, ClearSeq(30, &status_));
}

TEST_F(EventsTest, ClearTriggerRemovesEveryLinkOfItsNumber) {
  for (int id : {1, 2, 3, 4}) {
    auto req = EventRequest(0, 0, kCode + id, 0, 0x40);
    ASSERT_EQ(0, AddEvent(id, req.data(), 0, &status_));
  }
  const int events[] = {1, 2, 3};
  ASSERT_EQ(0, SetTrigger(5, 8, 0, 3, events, 0, &status_));
  ASSERT_EQ(0, SetTriggerQuor(6 << 16, 4, 8, 0, &status_));
  ASSERT_EQ(4u, session_->triggerLinks().size());
  EXPECT_EQ(5u << 16 | 2, session_->triggerLinks()[2].key);
  // A gap at the second key.
  ASSERT_EQ(0, ClearTriggerQuor(5 << 16 | 1, &status_));
  EXPECT_EQ(-35, ClearTriggerQuor(5 << 16 | 1, &status_));
  ASSERT_EQ(0, ClearTrigger(5, &status_));
  ASSERT_EQ(1u, session_->triggerLinks().size());
  EXPECT_EQ(6u << 16, session_->triggerLinks()[0].key);
  for (int id : {1, 2, 3}) EXPECT_EQ(-1, in_->eventManager->getEvent(id)->getTriggerAction()) << id;
  EXPECT_EQ(8, in_->eventManager->getEvent(4)->getTriggerAction());
  // A link to a missing event fails; the links before it stay.
  const int mixed[] = {1, 99};
  EXPECT_EQ(-35, SetTrigger(7, 8, 0, 2, mixed, 0, &status_));
  EXPECT_EQ(2u, session_->triggerLinks().size());
  // An event gone since: the link goes and the answer is -35.
  ASSERT_EQ(0, DeleteEvent(4, &status_));
  EXPECT_EQ(-35, ClearTriggerQuor(6 << 16, &status_));
  ASSERT_EQ(0, ClearTrigger(-1, &status_));
  EXPECT_TRUE(session_->triggerLinks().empty());
}

// The stop-cause request: the core's causes and the event whose break
// action (system action 0) stopped the run, a hardware break's negative
// 16-bit number among them; ClearTrigger takes that number's links.
TEST_F(EventsTest, TheStopCauseNamesTheEventThatBroke) {
  Bytes(kCode, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  auto stopCause = [this] {
    auto block = Block(simfront::command::kStopCause);
    simfront::RequestReply* reply = nullptr;
    EXPECT_EQ(0, Send(block, &reply));
    if (!reply) return ~0u;
    EXPECT_EQ(simfront::command::kStopCause, reply->code);
    const std::uint32_t value = reply->value;
    delete reply;
    return value;
  };
  EXPECT_EQ(0u, stopCause());
  const std::int16_t hard = static_cast<std::int16_t>(0x8003);
  auto req = EventRequest(1, 0, kCode + 3, 0, 0);
  ASSERT_EQ(0, AddEvent(hard, req.data(), 0, &status_));
  const int events[] = {hard};
  ASSERT_EQ(0, SetTrigger(hard, 0, 0, 1, events, 0, &status_));
  ASSERT_EQ(0, StepAddress(5, kCode, &status_));
  EXPECT_EQ(kCode + 3, in_->programCounter->read());
  EXPECT_EQ(iss::StopReason::kEvent | 0x8003u << 16, stopCause());
  ASSERT_EQ(0, StepAddress(1, kCode, &status_));
  EXPECT_EQ(iss::StopReason::kStep | 0xFFFFu << 16, stopCause());
  ASSERT_EQ(0, ClearTrigger(hard, &status_));
  EXPECT_TRUE(session_->triggerLinks().empty());
  EXPECT_EQ(-1, in_->eventManager->getEvent(hard)->getTriggerAction());
  // A reset forgets the cause.
  ASSERT_EQ(0, StepAddress(1, kCode, &status_));
  in_->execution->requestBreak(iss::StopReason::kBreak);
  session_->reset();
  EXPECT_EQ(0u, stopCause());
}

// Flag 1 of SetTrigger links the events as one AND group.
TEST_F(EventsTest, SetTriggerWithFlagOneMakesAnAndGroup) {
  for (int id : {3, 4, 5}) {
    auto req = EventRequest(1, 0, kCode + id, 0, 0x40);
    ASSERT_EQ(0, AddEvent(id, req.data(), 0, &status_));
  }
  const int both[] = {3, 4}, alone[] = {5};
  ASSERT_EQ(0, SetTrigger(7, 0, 1, 2, both, 0, &status_));
  ASSERT_EQ(0, SetTrigger(8, 0, 0, 1, alone, 0, &status_));
  EXPECT_NE(0u, in_->eventManager->getEvent(3)->andGroup);
  EXPECT_EQ(in_->eventManager->getEvent(3)->andGroup, in_->eventManager->getEvent(4)->andGroup);
  EXPECT_EQ(0u, in_->eventManager->getEvent(5)->andGroup);
  ASSERT_EQ(0, ClearTrigger(7, &status_));
  EXPECT_EQ(0u, in_->eventManager->getEvent(3)->andGroup);
}

TEST_F(EventsTest, CommandsOnTriggerActions) {
  // A user action 100 (break) and the handle area from entry 100 on.
  auto create = Block(simfront::command::kCreateTriggerAction);
  Put16(create, 4, 100);
  Put16(create, 6, 5);
  simfront::RequestReply* reply = nullptr;
  ASSERT_EQ(0, Send(create, &reply));
  EXPECT_EQ(nullptr, reply);
  ASSERT_NE(nullptr, in_->triggerActionManager->get(100));
  EXPECT_EQ(8, in_->triggerActionManager->get(100)->getKind());
  auto handles = Block(simfront::command::kTriggerActionHandles);
  ASSERT_EQ(0, Send(handles, &reply));
  ASSERT_NE(nullptr, reply);
  EXPECT_EQ(260, reply->code);
  auto* entry = static_cast<std::uint32_t*>(zw::PointerFromToken(reply->value));
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(in_->triggerActionManager->get(100), zw::PointerFromToken(entry[0]));
  delete reply;

  // The core's "no such object" comes back as 1, in the result and the reply.
  auto execute = Block(simfront::command::kExecuteTriggerAction, 200);
  EXPECT_EQ(1, Send(execute, &reply));
  ASSERT_NE(nullptr, reply);
  EXPECT_EQ(258, reply->code);
  EXPECT_EQ(1u, reply->value);
  delete reply;
  auto unknown = Block(300);
  EXPECT_EQ(-35, Send(unknown, &reply));
  EXPECT_EQ(nullptr, reply);
  // System actions exist from the connection on.
  EXPECT_NE(nullptr, in_->triggerActionManager->get(3));
  EXPECT_TRUE(in_->triggerActionManager->get(3)->isSystem());
  EXPECT_EQ(17, in_->triggerActionManager->get(3)->getKind());
}

TEST_F(EventsTest, RecordCountsPastTheRecordMakeNothing) {
  struct Case {
    int kind, sub, countAt, count, result;
  } cases[] = {
      {2, 1, 28, 100, 0},  {2, 1, 28, 101, -35},  {2, 1, 28, -1, -35},  // list pairs from byte 32
      {11, 0, 12, 409, 0}, {11, 0, 12, 410, -35},                       // connect values from byte 14
  };
  for (const Case& c : cases) {
    auto create = Block(simfront::command::kCreateTriggerAction);
    Put16(create, 4, 40);
    Put16(create, 6, c.kind);
    if (c.countAt == 28) {
      create[4 + 12] = static_cast<std::uint8_t>(c.sub);
      Put32(create, 4 + c.countAt, static_cast<std::uint32_t>(c.count));
    } else {
      Put16(create, 4 + c.countAt, c.count);
    }
    simfront::RequestReply* reply = nullptr;
    EXPECT_EQ(c.result, Send(create, &reply)) << c.kind << " " << c.count;
    EXPECT_EQ(c.result == 0, in_->triggerActionManager->get(40) != nullptr);
    delete reply;
    in_->triggerActionManager->deleteTriggerAction(40);
  }
}

TEST_F(EventsTest, LoggingAndProgramLoad) {
  auto on = Block(simfront::command::kLoggingOn);
  simfront::RequestReply* reply = nullptr;
  ASSERT_EQ(0, Send(on, &reply));
  EXPECT_TRUE(in_->configuration->getLogger());
  std::string path = "C:\\Work\\a.abs";
  const std::uint32_t token = zw::TokenFromPointer(path.data());
  auto load = Block(simfront::command::kProgramLoaded, token);
  ASSERT_EQ(0, Send(load, &reply));
  zw::ReleasePointerToken(token);
  EXPECT_TRUE(session_->programLoaded());
  EXPECT_EQ(0, std::memcmp(in_->executionLog->getLogHeader() + 8, path.c_str(), path.size() + 1));
  auto off = Block(simfront::command::kLoggingOff);
  ASSERT_EQ(0, Send(off, &reply));
  EXPECT_FALSE(in_->configuration->getLogger());
  std::vector<int> kinds;
  for (const auto& r : isstest::ReadMessagePart(in_->messageLog->getLog()))
    if (r.kind == 37 || r.kind == 38) kinds.push_back(r.kind);
  EXPECT_EQ(std::vector<int>({37, 37, 38}), kinds);
}

TEST_F(EventsTest, TraceModesAndCollection) {
  int mode = 0;
  for (int m : {0x0100, 0x0201, 0x0204, 0x0301, 0x0302, 0x0303}) {
    ASSERT_EQ(0, SetTraceMode(0, m, &status_));
    ASSERT_EQ(0, GetTraceMode(0, &mode, &status_));
    EXPECT_EQ(m, mode);
  }
  EXPECT_EQ(0, SetTraceMode(0, 0x0205, &status_));  // nothing
  EXPECT_EQ(0, SetTraceMode(0, 0x0005, &status_));
  GetTraceMode(0, &mode, &status_);
  EXPECT_EQ(0x0303, mode);
  EXPECT_EQ(-32, SetTraceMode(0, 0x0401, &status_));

  std::int32_t settings[9] = {4, 0, 0, 10};
  EXPECT_EQ(-32, SetTraceCollectionMode(0, settings, &status_));
  EXPECT_EQ(11u, in_->traceManager->getDelaySteps());
  std::int32_t back[9] = {4 | 8 | 32};
  EXPECT_EQ(-32, GetTraceCollectionMode(0, back, &status_));
  EXPECT_EQ(10, back[3]);
  EXPECT_EQ(0, back[4]);
  EXPECT_EQ(1, back[6]);
}

TEST_F(EventsTest, TraceFramesOfSteps) {
  Bytes(kCode, {0x00, 0x00, 0x00});
  ASSERT_EQ(0, SetTraceMode(0, 0x0201, &status_));
  ASSERT_EQ(0, StepAddress(3, kCode, &status_));
  std::int32_t first = -1, last = -1, full = -1, mark = -1;
  ASSERT_EQ(0, GetTraceStatus(0, &first, &last, &full, &mark, &status_));
  EXPECT_EQ(-1, last) << "nothing recorded before the trace is switched on";
  ASSERT_EQ(0, ControlTrace(0, 1, &status_));
  ASSERT_EQ(0, StepAddress(3, kCode, &status_));
  ASSERT_EQ(0, GetTraceStatus(0, &first, &last, &full, &mark, &status_));
  EXPECT_EQ(0, first);
  EXPECT_EQ(2, last);
  EXPECT_EQ(0, full);
  std::uint8_t out[3 * 10] = {};
  ASSERT_EQ(0, GetTraceEx(0, 0, 3, 0, 0, 1 | 2 | 32, out, &status_));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(kCode + k, isstest::Word(out + 10 * k)) << k;
    EXPECT_EQ(0x100C0u, isstest::Word(out + 10 * k + 4));
    EXPECT_EQ(0, out[10 * k + 8] | out[10 * k + 9]);
  }
  // A trace without room has no frames.
  in_->traceManager->configure(0);
  EXPECT_EQ(-35, GetTraceEx(0, 0, 1, 0, 0, 1, out, &status_));
  ASSERT_EQ(0, GetTraceStatus(0, &first, &last, &full, &mark, &status_));
  EXPECT_EQ(-1, last);
}

TEST_F(EventsTest, RamTraceMarksChangesOnce) {
  Bytes(kRam, {0x00, 0x7E});
  const std::int32_t ids[] = {3, 9};
  const simfront::Word addresses[] = {kRam, kRam + 1};
  ASSERT_EQ(0, SetRamTrace(2, ids, addresses, &status_));
  for (int round = 0; round < 2; ++round) {
    std::int32_t got = 0, idsOut[2] = {};
    unsigned char values[2] = {}, valid[1] = {}, changed[1] = {}, cleared[1] = {0xFF};
    ASSERT_EQ(0, GetRamTraceEx2(2, ids, &got, idsOut, values, valid, changed, cleared, &status_));
    EXPECT_EQ(2, got);
    EXPECT_EQ(0x7E, values[1]);
    EXPECT_EQ(9, idsOut[1]);
    EXPECT_EQ(3, valid[0]);
    EXPECT_EQ(round == 0 ? 2 : 0, changed[0]) << round;
    EXPECT_EQ(0, cleared[0]);
  }
  const std::int32_t unknown[] = {4};
  std::int32_t got = 0, idsOut[1] = {};
  unsigned char values[1] = {}, valid[1] = {}, changed[1] = {}, cleared[1] = {};
  EXPECT_EQ(-33, GetRamTraceEx2(1, unknown, &got, idsOut, values, valid, changed, cleared, &status_));
}

}  // namespace
}  // namespace fronttest
