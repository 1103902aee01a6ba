/*
 * Checks the code tables of each RTOS kind, the per-kind object lists of TrackData and the run
 * times summed from raw event lines. The tables are asked through CRTOS objects from MakeRtos, and
 * the same code can have a name in one kind and be "UNKNOWN" in another. Objects are made on first
 * request and kept sorted in a linked list. The run time classes keep state from line to line, so
 * the order in which lines are fed decides the result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "timeline/model.h"
#include "timeline/runtime.h"

namespace timeline {
namespace {

TEST(RtosTables, LookupsCountsAndUnknownCodes) {
  std::unique_ptr<CRTOS> quor(MakeRtos(kRtosQuor)), i4(MakeRtos(kRtosQuorI4)), vorn(MakeRtos(kRtosVorn)),
      unknown(MakeRtos(kRtosUnknown));
  // A null buffer of size 0 asks for the count alone.
  EXPECT_EQ(quor->GetServiceCallCodes(nullptr, 0), 130);
  EXPECT_EQ(vorn->GetServiceCallCodes(nullptr, 0), 120);
  EXPECT_EQ(i4->GetServiceCallCodes(nullptr, 0), 96);
  EXPECT_EQ(unknown->GetServiceCallCodes(nullptr, 0), 130);

  EXPECT_STREQ(quor->GetServiceCallName(-49), "CRE_SEM");
  EXPECT_EQ(quor->GetServiceCallKind(-49), 7);
  EXPECT_EQ(quor->GetServiceCallKind(-11), 14);  // DEF_EXC
  EXPECT_EQ(vorn->GetServiceCallKind(-11), -1);  // the Vorn class table has no exception handlers
  EXPECT_EQ(vorn->GetServiceCallKind(-137), -1);
  EXPECT_EQ(vorn->GetServiceCallKind(-113), 0);
  EXPECT_STREQ(vorn->GetServiceCallName(-71), "UNKNOWN");
  EXPECT_EQ(quor->GetServiceCallKind(-145), -1);  // ports have no kind
  EXPECT_EQ(i4->GetServiceCallKind(67), 15);
  EXPECT_STREQ(quor->GetServiceCallName(12345), "UNKNOWN");
  EXPECT_EQ(quor->GetServiceCallKind(12345), -1);

  int codes[100];
  EXPECT_EQ(i4->GetServiceCallCodes(codes, 100), 96);
  EXPECT_EQ(codes[0], 208);
  EXPECT_EQ(codes[95], 18);
  // The array is not initialised, so this 0 shows that the call itself writes one after the last
  // code when there is room.
  EXPECT_EQ(codes[96], 0);
  int few[3] = {9, 9, 9};
  // With a buffer smaller than the table the call returns the number of codes copied, not the
  // table's size.
  EXPECT_EQ(quor->GetErrorCodes(few, 3), 3);
  EXPECT_EQ(few[0], -255);

  EXPECT_FALSE(i4->IsOtherError(-49));
  EXPECT_FALSE(i4->IsOtherError(-50));
  EXPECT_TRUE(i4->IsOtherError(-17));
  EXPECT_FALSE(quor->IsOtherError(-86));
  EXPECT_STREQ(quor->GetErrorCodeName(-85), "E_TMOUT");
  EXPECT_STREQ(i4->GetTimeOutCodeName(-85), "E_TMOUT");
  EXPECT_STREQ(quor->GetTimeOutCodeName(-85), "UNKNOWN");
  EXPECT_STREQ(quor->GetOtherCodeName(3), "System Down");
  EXPECT_STREQ(i4->GetOtherCodeName(3), "UNKNOWN");
  EXPECT_STREQ(quor->GetSystemDownName(4), "Osmo_DWN_STK");
  for (int code : {-85, 0, 1, 2, 3, 5})
    for (auto* name : {vorn->GetErrorCodeName(code), vorn->GetOtherCodeName(code), vorn->GetSystemDownName(code)})
      EXPECT_STREQ(name, "UNKNOWN") << code;
  // Vorn has no error codes at all, so even -85, which Quor names E_TMOUT, counts as an other
  // error.
  EXPECT_EQ(vorn->GetErrorCodes(codes, 4), 0);
  EXPECT_TRUE(vorn->IsOtherError(-85));
}

TEST(TrackModel, ObjectsSortBySignedIdAndBadKeysMakeNothing) {
  TrackData data;
  // Read as signed, this id is -1, which is no object; kind 16 lies past the last kind. Both give
  // null and leave the store empty.
  EXPECT_EQ(FindOrCreateObject(&data, 0, 4294967295u), nullptr);
  EXPECT_EQ(FindOrCreateObject(&data, 16, 1), nullptr);
  EXPECT_EQ(data.objectStore.size(), 0u);
  // At the head, between two and at the end.
  for (std::uint32_t id : {5u, 0u, 4294967294u, 3u, 9u}) FindOrCreateObject(&data, 0, id);
  std::vector<std::string> names;
  for (TrackObject* o = data.pObjects[0]; o; o = o->pNext) names.push_back(o->name);
  // 4294967294 is -2 when signed, so it sorts before 0, yet the name prints it unsigned.
  EXPECT_EQ(names, (std::vector<std::string>{"Task(4294967294)", "Task(0)", "Task(3)", "Task(5)", "Task(9)"}));
  EXPECT_EQ(FindOrCreateObject(&data, 0, 5), FindOrCreateObject(&data, 0, 5));
  EXPECT_EQ(GetTrackObjectName(&data, 7, 3), "Sem(3)");
  EXPECT_EQ(GetTrackObjectName(&data, 20, 3), "Unknown");
  // An empty name means that this RTOS does not have the kind.
  EXPECT_EQ(KindDisplayName(kRtosVorn, 13), "");
  EXPECT_EQ(KindDisplayName(kRtosQuor, 15), "");
  EXPECT_EQ(KindDisplayName(kRtosQuorI4, 15), "Dataqueue");
  EXPECT_EQ(KindDisplayName(kRtosVorn, 10), "MemoryPool");
  EXPECT_EQ(KindDisplayName(kRtosQuor, 10), "Fixed-size MemoryPool");
}

TEST(RunTime, TaskTimesLeaveOutInterruptHandlers) {
  // Each line ends in its time. Task 1 runs from 1000 to 1500, which is 500. Task 2 runs from 1500
  // to 1700 and, after the interrupt handler, from 1800 to 2000, which is 400. The handler's 100
  // counts in the total of 1000 but for no task.
  const char* lines[] = {"6 0 1 0 0 1000", "6 1 2 0 0 1500", "7 9 4 0 0 1700", "1 0 -69 0 0 1800", "6 2 1 0 0 2000"};
  CTotalRunTimeOfEachTask plain;
  for (const char* line : lines) EXPECT_EQ(plain.ProcessLine(line), 0) << line;
  EXPECT_EQ(plain.GetTotalText(), " 1000 usec(100.0%)");
  EXPECT_EQ(plain.GetTaskText(2, 0), " 400 usec(40.0%)");
  EXPECT_EQ(plain.GetTaskText(1, 0), " 500 usec(50.0%)");
  EXPECT_EQ(plain.GetTaskText(7, 0), " 0 usec(0.0%)");
  EXPECT_EQ(plain.GetTaskText(1, 7), "");

  // Here a type 9 line ends the interrupt handler, where the plain class needs the call -69. The
  // plain class answers 1 to such a line.
  COsmoQuori4TotalRunTimeOfEachTask i4;
  CTotalRunTimeOfEachTask other;
  const char* i4Lines[] = {lines[0], lines[1], lines[2], "9 0 4 0 0 1800", lines[4]};
  for (const char* line : i4Lines) {
    EXPECT_EQ(i4.ProcessLine(line), 0) << line;
    int r = other.ProcessLine(line);
    EXPECT_EQ(r, std::string(line).rfind("9 ", 0) == 0 ? 1 : 0) << line;
  }
  EXPECT_EQ(i4.GetTotalText(), " 1000 usec(100.0%)");
  EXPECT_EQ(i4.GetTaskText(2, 0), " 400 usec(40.0%)");
  EXPECT_EQ(i4.GetTaskText(1, 0), " 500 usec(50.0%)");

  CTotalRunTimeOfEachTask s;
  EXPECT_EQ(s.GetTotalText(), "");
  // The sixth field, the time, is missing.
  EXPECT_EQ(s.ProcessLine("6 0 1 0 0"), -1);
  EXPECT_EQ(s.ProcessLine("11 3 0 0 0 \"a text\""), 3);
  EXPECT_EQ(s.ProcessLine("5 0 0 3 0 500"), 1);
  EXPECT_EQ(s.GetTotalText(), " 0 usec(0.0%)");  // timed lines but no scheduling
  // 400 is earlier than the 500 before it, which the result 2 reports.
  EXPECT_EQ(s.ProcessLine("6 0 1 0 0 400"), 2);  // earlier: applied all the same
  EXPECT_EQ(s.GetTaskText(1, 0), " 0 usec(0.0%)");
}

TEST(RunTime, LineFields) {
  // Fields count from 0 and a run of spaces separates once. A quoted text is one field, and the
  // last argument chooses whether its quotes are removed.
  EXPECT_EQ(GetLineField("1 2  3 4 5 \"a b\" x", 5, 0), "\"a b\"");
  EXPECT_EQ(GetLineField("1 2  3 4 5 \"a b\" x", 5, 1), "a b");
  EXPECT_EQ(GetLineField("1 2 3 4 5", 5, 0), "");
  EXPECT_EQ(GetLineField("1 2 3 4 5 77", 5, 0), "77");
  EXPECT_EQ(GetLineField("1 2 3 4 5 \"\"x\"\"", 5, 1), "x");
}

}  // namespace
}  // namespace timeline
