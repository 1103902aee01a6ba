/*
 * Checks the tuning object from outside, through its public calls, the debug events it is sent and
 * the profile it writes. Most tests add points by token, start a run by type (1 writes once, 2
 * waits for an event, 3 streams) and then compare the write log, the status, the error number and
 * the 0x2060 notices. The fixture's clock paces streams, so no test waits for real time. The
 * host's notices and the point log pile up over a test, and tests clear them just before the step
 * they look at.
 */
#include "dbgfunc/dbgfunction.h"
#include "fxcalib_testing.h"
#include "oleaut/bstr.h"
#include "win/module.h"

namespace fxcalibtest {
namespace {

using Text = fxcfake::Text;

// Goes through the built library and its export, not the linked class. The kind is matched without
// regard to case, and another module's kind gets null.
TEST(FxCalibModule, AnswersTheTuningKindOnly) {
  HMODULE module = LoadLibraryA(ZELT_FXCALIB);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(get);
  EXPECT_NE(get("tuningfunction"), nullptr);
  EXPECT_EQ(get("CoverageFunction"), nullptr);
}

// Five points of mode 1 are one more than the reported limit of 4, and the write is refused with
// 258. With nine points and a configured MaxNum of 8 the number becomes 270, while the reported
// limit stays 4.
TEST_F(FxCalibTest, WriteOnceRespectsTheLimit) {
  for (int i = 0; i < 5; ++i) {
    SHORT error = 0;
    ASSERT_EQ(object->AddTuningInfo(Token(NewPoint("v" + std::to_string(i), 1, "1")), &error), S_OK);
  }
  SHORT error = 0;
  EXPECT_EQ(object->StartStopTuning(1, &error), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(error, 258);
  for (int i = 5; i < 9; ++i) object->AddTuningInfo(Token(NewPoint("v" + std::to_string(i), 1, "1")), &error);
  manager->SetConfig("Tuning", "MaxNum", "8");
  EXPECT_EQ(object->StartStopTuning(1, &error), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(error, 270);
  SHORT limit = 0;
  object->GetTuningPointLimit(&limit);
  EXPECT_EQ(limit, 4);
}

// Point b has mode 0 and is left out, and the setting numbers count the written points only, so c
// gets 2 and not 3.
TEST_F(FxCalibTest, WriteOnceWritesSettingsThenValues) {
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("a", 1, "5")), &error);
  object->AddTuningInfo(Token(NewPoint("b", 0, "6")), &error);
  object->AddTuningInfo(Token(NewPoint("c", 1, "7")), &error);
  PointLog().clear();
  EXPECT_EQ(object->StartStopTuning(1, &error), S_OK);
  // The order matters: all settings, then all values with command 1, then command 3 for each
  // point, which clears its set mark.
  EXPECT_EQ(PointLog(), (std::vector<std::string>{"WriteSetting 1 a", "WriteSetting 2 c", "WriteValue 1 a 5",
                                                  "WriteValue 1 c 7", "WriteValue 3 a 5", "WriteValue 3 c 7"}));
  SHORT state = 9;
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
  // Taking the value from a after a good run shows that values are looked at on each start.
  points[0]->hasValue = false;
  EXPECT_EQ(object->StartStopTuning(1, &error), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(error, 259);
}

// Each value is a full round of setting, value and command 3. The fourth tick finds no value left,
// and by then the status is back to 0 and the timer is gone.
TEST_F(FxCalibTest, StreamOfThreeValuesRunsOnceAndStops) {
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("s", 1, "0")), &error);
  ASSERT_EQ(object->SetTrigger(10, Text("1, 2,3"), 0, &error), S_OK);
  host->ClearNotifications();
  PointLog().clear();
  ASSERT_EQ(object->StartStopTuning(3, &error), S_OK);
  SHORT state = 0;
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 3);
  for (int i = 0; i < 4; ++i) Tick();
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(PointLog(), (std::vector<std::string>{"WriteSetting 1 s", "WriteValue 1 s 1", "WriteValue 3 s 1",
                                                  "WriteSetting 1 s", "WriteValue 1 s 2", "WriteValue 3 s 2",
                                                  "WriteSetting 1 s", "WriteValue 1 s 3", "WriteValue 3 s 3"}));
  // Two notices of kind 3 for the whole run; the single values send none.
  EXPECT_EQ(Notices(), (std::vector<long>{3, 3}));
  EXPECT_EQ(object->Timer(), 0u);
}

// An empty value still uses up its tick: five ticks over "4,,6" write 4, nothing, 6, 4, nothing.
// The ticks are 500 ms because the interval is 5.
TEST_F(FxCalibTest, EmptyValuesAreSkippedAndRepeatingStreamsWrap) {
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("s", 1, "0")), &error);
  ASSERT_EQ(object->SetTrigger(5, Text("4,,6"), 1, &error), S_OK);
  PointLog().clear();
  ASSERT_EQ(object->StartStopTuning(3, &error), S_OK);
  for (int i = 0; i < 5; ++i) Tick(500);
  std::vector<std::string> values;
  // Keeps the command 1 lines and cuts out the text after the last blank, which is the value.
  for (const std::string& line : PointLog())
    if (line.rfind("WriteValue 1", 0) == 0) values.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(values, (std::vector<std::string>{"4", "6", "4"}));
  // A repeating stream does not end by itself; the same call with type 3 that started it stops it.
  EXPECT_EQ(object->StartStopTuning(3, &error), S_OK);
  SHORT state = 9;
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
}

// SetTrigger is bypassed by loading the profile, which leaves a repeating stream with nothing to
// wrap to. One tick has to end it.
TEST_F(FxCalibTest, RepeatingStreamWithoutValuesStopsAtItsFirstTick) {
  manager->SetProfile("Tuning", "Stream", "1.0,1");  // repeating, and no trigger text
  ASSERT_EQ(object->LoadProfile(), S_OK);
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("s", 1, "0")), &error);
  ASSERT_EQ(object->StartStopTuning(3, &error), S_OK);
  SHORT option = 0;
  object->GetTriggerOption(&option);
  EXPECT_EQ(option, 1);
  Tick();
  SHORT state = 9;
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
}

// The log is cleared after Terminate, so a line in it could only come from a timer that outlived
// the call. The points are dropped as well.
TEST_F(FxCalibTest, TerminateStopsARunningStream) {
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("s", 1, "0")), &error);
  object->SetTrigger(10, Text("1,2"), 1, &error);
  ASSERT_EQ(object->StartStopTuning(3, &error), S_OK);
  EXPECT_EQ(object->Terminate(), S_OK);
  PointLog().clear();
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_TRUE(PointLog().empty());
  EXPECT_TRUE(object->Data().points.empty());
}

// The same rules as with the server's points, here against the double's number parser. "1.5"
// passes only when the values are tried as floating-point.
TEST_F(FxCalibTest, TriggerTextsAreChecked) {
  SHORT error = 0;
  std::string many;
  for (int i = 0; i < 257; ++i) many += (i ? "," : "") + std::to_string(i);
  EXPECT_EQ(object->SetTrigger(10, Text(many), 0, &error), static_cast<HRESULT>(0x80049100));
  EXPECT_EQ(error, 266);
  EXPECT_EQ(object->SetTrigger(10, Text("1,x2"), 0, &error), static_cast<HRESULT>(0x80049100));
  EXPECT_EQ(error, 267);
  EXPECT_EQ(object->SetTrigger(10, Text("1.5\r\n2"), 1, &error), S_OK);
  EXPECT_EQ(error, 0);
}

// A declined stop still returns S_OK; only error 1 and the unchanged status 2 tell the caller that
// tuning goes on. The manager's trigger events decide which answer comes.
TEST_F(FxCalibTest, DeclinedStopOfEventTuningKeepsItArmed) {
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("e", 1, "3")), &error);
  ASSERT_EQ(object->StartStopTuning(2, &error), S_OK);
  manager->tuningTriggerEvents = {0};
  EXPECT_EQ(object->StartStopTuning(2, &error), S_OK);
  EXPECT_EQ(error, 1);
  SHORT state = 0;
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 2);
  manager->tuningTriggerEvents.clear();
  EXPECT_EQ(object->StartStopTuning(2, &error), S_OK);
  EXPECT_EQ(error, 0);
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
}

// With event tuning on, a new point is still taken but switched to mode 0, and 264 reports that
// beside S_OK. Removing or renaming a listed point fails.
TEST_F(FxCalibTest, PointsWhileTuningRuns) {
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("e", 1, "3")), &error);
  ASSERT_EQ(object->StartStopTuning(2, &error), S_OK);
  FakeTuningInfo* late = NewPoint("late", 1, "1");
  EXPECT_EQ(object->AddTuningInfo(Token(late), &error), S_OK);
  EXPECT_EQ(error, 264);
  EXPECT_EQ(late->mode, 0);
  EXPECT_EQ(object->Data().points.size(), 2u);
  FakeTuningInfo* refused = NewPoint("bad", 1, "1");
  // A failed check keeps the point out of the list altogether, unlike the late point above.
  refused->checkError = 268;
  EXPECT_EQ(object->AddTuningInfo(Token(refused), &error), static_cast<HRESULT>(0x80049000));
  EXPECT_EQ(object->Data().points.size(), 2u);
  EXPECT_EQ(object->RemoveTuningInfo(Token(points[0].Get()), &error), static_cast<HRESULT>(0x80049200));
  EXPECT_EQ(error, 264);
  EXPECT_EQ(object->RenameTuningInfo(Token(points[0].Get()), Text("4"), &error), static_cast<HRESULT>(0x80049100));
}

// Renaming replaces the value, not the name. "zz" is no number, so the point loses its value and
// 259 is reported, yet the call returns S_OK and sends its notice.
TEST_F(FxCalibTest, RemoveAndRename) {
  SHORT error = 0;
  FakeTuningInfo* point = NewPoint("r", 0, "1");
  object->AddTuningInfo(Token(point), &error);
  host->ClearNotifications();
  EXPECT_EQ(object->RenameTuningInfo(Token(point), Text("zz"), &error), S_OK);
  EXPECT_EQ(error, 259);
  EXPECT_FALSE(point->hasValue);
  EXPECT_EQ(object->RenameTuningInfo(Token(point), Text("12"), &error), S_OK);
  EXPECT_EQ(point->value, "12");
  // Removing a point that was never added fails and sends no notice, so the two zeros come from
  // the renames.
  EXPECT_EQ(object->RemoveTuningInfo(Token(NewPoint("other", 0, "")), &error), static_cast<HRESULT>(0x80049200));
  EXPECT_EQ(Notices(), (std::vector<long>{0, 0}));
  EXPECT_EQ(object->RemoveTuningInfo(Token(point), &error), S_OK);
  EXPECT_EQ(Notices(), (std::vector<long>{0, 0, 1}));
}

// While the target runs, types 1 and 3 may start but type 2 may not.
TEST_F(FxCalibTest, CanStartByTypeAndState) {
  EXPECT_EQ(object->CanStartTuning(4), S_OK);
  manager->stopped = false;
  EXPECT_EQ(object->CanStartTuning(1), S_OK);
  EXPECT_EQ(object->CanStartTuning(3), S_OK);
  EXPECT_EQ(object->CanStartTuning(2), S_FALSE);
  manager->stopped = true;
  EXPECT_EQ(object->CanStartTuning(2), S_OK);
  VARIANT state, ref, empty;
  VariantInit(&empty);
  VariantInit(&state);
  state.vt = VT_I4;
  state.lVal = 6;
  VariantInit(&ref);
  // The state arrives as a reference to another VARIANT, so the handler has to follow pvarVal to
  // find the 6.
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &state;
  object->OnDebugEvent(0x2400, ref, empty);
  EXPECT_EQ(object->CanStartTuning(2), S_FALSE);
  object->OnDebugEvent(0x2000, empty, empty);
  EXPECT_EQ(object->CanStartTuning(2), S_OK);
  manager->SetConfig("Tuning", "Stream", "0");
  // The stream setting is read by Initialize, so the changed configuration needs a second call to
  // count.
  object->Initialize();
  EXPECT_EQ(object->CanStartTuning(4), S_FALSE);
}

// The interval 25 is stored as 2.5 together with the repeat option, and the line break in the
// trigger text becomes "!" so that the text fits one profile entry. Loading turns both back.
TEST_F(FxCalibTest, ProfileRoundTrip) {
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("p", 1, "9")), &error);
  object->SetTrigger(25, Text("1\r\n2"), 1, &error);
  EXPECT_EQ(object->SaveProfile(), S_OK);
  EXPECT_EQ(manager->Profile("Tuning", "Stream"), "2.5,1");
  EXPECT_EQ(manager->Profile("Tuning", "StreamData"), "1!2");
  EXPECT_EQ(manager->Profile("Tuning", "0"), "p,1,9");
  EXPECT_EQ(manager->Profile("Tuning", "MaxNum"), "1");
  // A second object proves that everything comes from the profile and nothing from the first one's
  // memory.
  auto other = std::make_unique<fxcalib::CTuningFunctionCmn>();
  other->Initialize();
  EXPECT_EQ(other->LoadProfile(), S_OK);
  LONG interval = 0;
  other->GetTriggerMode(&interval);
  EXPECT_EQ(interval, 25);
  BSTR text = nullptr;
  other->GetTriggerText(&text);
  EXPECT_EQ(zo::AnsiFromBstr(text), "1\r\n2");
  SysFreeString(text);
  VARIANT list;
  VariantInit(&list);
  EXPECT_EQ(other->GetTuningInfoList(&list), S_OK);
  EXPECT_EQ(list.vt, VT_ARRAY | VT_DISPATCH);
  VariantClear(&list);
}

// Event 7 is the trigger, so a change to it is reported as 269 once a point exists. A change to
// event 8 adds nothing to the notices.
TEST_F(FxCalibTest, EventChangesCollidingWithTheTrigger) {
  manager->tuningTriggerEvents = {7};
  VARIANT empty, events;
  VariantInit(&empty);
  VariantInit(&events);
  events.vt = VT_UI4;
  events.ulVal = 7;
  // Without a point nothing depends on the trigger: no notice.
  object->OnDebugEvent(0x2030, empty, events);
  EXPECT_TRUE(Notices().empty());
  SHORT error = 0;
  ASSERT_EQ(object->AddTuningInfo(Token(NewPoint("e", 1, "3")), &error), S_OK);
  // Adding the point sends a notice of its own, which would spoil the comparison below.
  host->ClearNotifications();
  object->OnDebugEvent(0x2030, empty, events);
  EXPECT_EQ(Notices(), std::vector<long>{269});
  events.ulVal = 8;
  object->OnDebugEvent(0x2030, empty, events);
  EXPECT_EQ(Notices(), std::vector<long>{269});
}

// Disconnecting stands for a manager that went away; the calls must answer an error and not touch
// the missing object.
TEST_F(FxCalibTest, MissingManagerIsAPointerError) {
  fxcalib::ThePartners().Disconnect();
  EXPECT_EQ(object->CanStartTuning(1), E_POINTER);
  EXPECT_EQ(object->Initialize(), E_POINTER);
}

}  // namespace
}  // namespace fxcalibtest

namespace fxcalibtest {
namespace {

// A second Initialize has to end the old timer too, or its ticks would go on writing after the
// reset.
TEST_F(FxCalibTest, InitializeStopsARunningStream) {
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("s", 1, "0")), &error);
  object->SetTrigger(10, Text("1,2"), 1, &error);
  ASSERT_EQ(object->StartStopTuning(3, &error), S_OK);
  ASSERT_EQ(object->Initialize(), S_OK);
  PointLog().clear();
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_TRUE(PointLog().empty());
  SHORT state = 9;
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
}

// The check result is changed after both points were accepted, so only a new check at event 0x2801
// can find it. The failing point is switched off but stays a point; the good one keeps mode 1.
TEST_F(FxCalibTest, LoadEndRechecksEveryPoint) {
  SHORT error = 0;
  FakeTuningInfo* good = NewPoint("good", 1, "1");
  FakeTuningInfo* gone = NewPoint("gone", 1, "1");
  object->AddTuningInfo(Token(good), &error);
  object->AddTuningInfo(Token(gone), &error);
  gone->checkError = 300;
  host->ClearNotifications();
  VARIANT empty;
  VariantInit(&empty);
  object->OnDebugEvent(0x2801, empty, empty);
  EXPECT_EQ(good->size, -1);
  EXPECT_EQ(good->mode, 1);
  EXPECT_EQ(gone->mode, 0);
  // The failing point's own number comes first, followed by one notice of kind 0.
  EXPECT_EQ(Notices(), (std::vector<long>{300, 0}));
}

// Adding points sends nothing while the manager reports a pending load. Event 0x2022 then brings
// the notice for the failing point alone.
TEST_F(FxCalibTest, NoticesWaitWhileALoadIsPending) {
  manager->loadPending = -1;
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("p", 0, "1")), &error);
  EXPECT_TRUE(Notices().empty());
  FakeTuningInfo* bad = NewPoint("bad", 1, "1");
  object->AddTuningInfo(Token(bad), &error);
  bad->checkError = 300;
  VARIANT empty;
  VariantInit(&empty);
  object->OnDebugEvent(0x2022, empty, empty);
  EXPECT_EQ(Notices(), std::vector<long>{300});
}

}  // namespace
}  // namespace fxcalibtest

namespace fxcalibtest {
namespace {

// A stream period of 0 would never pace the writes: the start is refused.
TEST_F(FxCalibTest, AStreamOfIntervalZeroIsRefusedWithoutATimer) {
  // The interval 0 passes SetTrigger, so the start is where it has to be caught.
  SHORT error = 0;
  object->AddTuningInfo(Token(NewPoint("s", 1, "0")), &error);
  ASSERT_EQ(object->SetTrigger(0, Text("1,2"), 0, &error), S_OK);
  EXPECT_EQ(object->StartStopTuning(3, &error), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(object->Timer(), 0u);
  SHORT state = 9;
  object->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
}

}  // namespace
}  // namespace fxcalibtest
