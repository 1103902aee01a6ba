// The Kavel/C tuning function: the stream settings and their profile text,
// the list operations, the start checks and the stream run on the clock.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "kavelworld.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"

namespace kaveltest {
namespace {

// Adds stream helpers to the shared tuning fixture. Init is separate from the set-up so that a
// test can place its configuration first, and a test that needs a running target clears `stopped`
// itself.
class KavelTuning : public KavelTuningTest {
 protected:
  void Init() { ASSERT_EQ(tuning->Initialize(), S_OK); }
  HRESULT Stream(LONG interval, const std::string& data, LONG repeat, SHORT* error) {
    fxcfake::Text text(data);
    return tuning->SetTrigger(interval, text, repeat, error);
  }
  // Reduces the write log to the values alone: "WriteValue 1 v 2" gives "2", the text after the
  // last blank. Writes with another leading number, such as the one made when a direct run stops,
  // are left out.
  std::vector<std::string> StreamWrites() {
    std::vector<std::string> out;
    for (const std::string& line : Writes())
      if (line.rfind("WriteValue 1 ", 0) == 0) out.push_back(line.substr(line.rfind(' ') + 1));
    return out;
  }
};

TEST_F(KavelTuning, StreamDataIsCheckedBeforeItIsKept) {
  Init();
  std::string many;
  // Builds "0,1,...,256", which is 257 values. That is refused for its length with 266, while
  // "1,2,x" is short enough and fails on its last value with 267.
  for (int i = 0; i < 257; ++i) many += (i ? "," : "") + std::to_string(i);
  SHORT error = 0;
  EXPECT_EQ(Stream(10, many, 0, &error), static_cast<HRESULT>(0x80049100));
  EXPECT_EQ(error, 266);
  EXPECT_EQ(Stream(10, "1,2,x", 0, &error), static_cast<HRESULT>(0x80049100));
  EXPECT_EQ(error, 267);
  // The pointer starts as a value that is not null, so the null found afterwards was written by
  // the getter. It also shows that neither refused text was kept.
  BSTR kept = reinterpret_cast<BSTR>(1);
  tuning->GetTriggerText(&kept);
  EXPECT_EQ(kept, nullptr);
  // A line break separates values just as a comma does, and the profile stores them joined by "!"
  // on one line.
  EXPECT_EQ(Stream(10, "1\r\n2.5", 1, &error), S_OK);
  EXPECT_EQ(error, 0);
  tuning->SaveProfile();
  EXPECT_EQ(world->Profile("Tuning", "StreamData"), "1!2.5");
}

// A decimal-comma numeric locale: an installed one, else one compiled into
// the sandbox; false when neither can be had.
bool KavelCommaLocale(const std::string& folder) {
  // The first locale that can be set wins. The call changes the numeric locale of the whole
  // process, so the caller has to restore it.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name)) return true;
  const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  // A status other than 0 covers both a missing tool and a failed build, and the test then goes on
  // without a comma locale.
  if (std::system(command.c_str()) != 0) return false;
  // The variable is needed only while the next call searches for the new locale, and it is removed
  // right after so that later searches are not led into the sandbox.
  setenv("LOCPATH", folder.c_str(), 1);
  const bool made = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  return made;
}

TEST_F(KavelTuning, StreamTextIsWrittenAndReadWithAPointWhateverTheLocale) {
  Init();
  // A null name only asks for the current locale. The answer is copied because later calls of
  // setlocale may overwrite the returned text.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const bool comma = KavelCommaLocale(world->sandbox->tempDir());
  if (comma) {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5");  // the locale is in effect
  }
  SHORT error = 0;
  // The interval is held in tenths, so 25 is written as "2.5". With a comma locale in effect,
  // plain formatting would give "2,5", and that comma would look like the one between interval and
  // repeat.
  ASSERT_EQ(Stream(25, "1", 1, &error), S_OK);
  tuning->SaveProfile();
  EXPECT_EQ(world->Profile("Tuning", "Stream"), "2.5,1");
  // 0.35 is 3.5 tenths, and the fraction is cut off, which gives 3. A reader that followed the
  // locale would stop at the point and give 0.
  world->SetProfile("Tuning", "Stream", "0.35,0");
  ASSERT_EQ(tuning->LoadProfile(), S_OK);
  LONG interval = 0;
  SHORT repeat = 1;
  tuning->GetTriggerMode(&interval);
  tuning->GetTriggerOption(&repeat);
  EXPECT_EQ(interval, 3);
  EXPECT_EQ(repeat, 0);
  // The old locale is put back before the skip, which leaves the test at once. The checks above
  // have run even then, though under a locale with a decimal point.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!comma) GTEST_SKIP() << "no decimal-comma locale can be had";
}

TEST_F(KavelTuning, MalformedStreamTextsReadAsZero) {
  Init();
  // These cover text that is no number, empty parts, a lone sign, "nan", and 1e400, which is
  // beyond the range of a double.
  for (const char* text : {"x,1", ",", "1e400,2", "-", "nan,0"}) {
    world->SetProfile("Tuning", "Stream", text);
    ASSERT_EQ(tuning->LoadProfile(), S_OK) << text;
    // The start value -5 is not among the accepted results, so the getter must have written. The
    // largest LONG is allowed beside 0 because an overflowing number may be clamped.
    LONG interval = -5;
    tuning->GetTriggerMode(&interval);
    EXPECT_TRUE(interval == 0 || interval == 2147483647) << text << " " << interval;
  }
}

TEST_F(KavelTuning, PointLinesEndAtTheFirstMissingOneWhateverMaxnumSays) {
  Init();
  world->SetProfile("Tuning", "Maxnum", "2147483647");
  world->SetProfile("Tuning", "0", "a,1,5");
  world->SetProfile("Tuning", "1", "b,0,6");
  ASSERT_EQ(tuning->LoadProfile(), S_OK);
  EXPECT_EQ(tuning->Data().points.size(), 2u);
}

TEST_F(KavelTuning, AnUnresolvedPointIsNotAddedAndAnUnlistedOneNotRemoved) {
  Init();
  auto* lost = NewPoint("nowhere", 1, "1");
  // The point is scripted to fail its check with 268. That code reaches the caller through
  // `result`, beside the failure of the call, and the list stays empty.
  lost->checkError = 268;
  SHORT result = 0;
  EXPECT_EQ(tuning->AddTuningInfo(Token(lost), &result), static_cast<HRESULT>(0x80049000));
  EXPECT_EQ(result, 268);
  EXPECT_TRUE(tuning->Data().points.empty());
  // This point is never added, so removing it fails with a code different from that of a failed
  // addition.
  auto* other = NewPoint("v", 0, "1");
  EXPECT_EQ(tuning->RemoveTuningInfo(Token(other), &result), static_cast<HRESULT>(0x80049200));
  VARIANT list;
  VariantInit(&list);
  EXPECT_EQ(tuning->GetTuningInfoList(&list), S_OK);
  // An empty list is returned as an empty variant with S_OK, not as an array of length zero, so a
  // caller must look at the type before it touches the array.
  EXPECT_EQ(list.vt, VT_EMPTY);
}

TEST_F(KavelTuning, StartsCountThePointsThatAreOn) {
  Init();
  world->stopped = false;
  SHORT result = 0;
  ASSERT_EQ(tuning->AddTuningInfo(Token(NewPoint("a", 1, "1")), &result), S_OK);
  // "Maxnum" 0 (the default) lets no point be on for a direct or event run.
  EXPECT_EQ(tuning->StartStopTuning(1, &result), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(result, 270);
  // Adding a second point that is on still succeeds. Only the start is refused, here for the
  // stream run with 260, and none of the refused starts has written anything to the target.
  ASSERT_EQ(tuning->AddTuningInfo(Token(NewPoint("b", 1, "2")), &result), S_OK);
  EXPECT_EQ(tuning->StartStopTuning(3, &result), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(result, 260);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(KavelTuning, AStreamWritesOneValueATickAndStopsAfterTheLast) {
  Init();
  world->stopped = false;
  SHORT result = 0;
  ASSERT_EQ(tuning->AddTuningInfo(Token(NewPoint("v", 1, "0")), &result), S_OK);
  ASSERT_EQ(Stream(10, "1,2,3", 0, &result), S_OK);
  EXPECT_EQ(tuning->CanStartTuning(3), S_OK);
  ASSERT_EQ(tuning->StartStopTuning(3, &result), S_OK);
  SHORT state = 0;
  tuning->GetTuningStatus(&state);
  EXPECT_EQ(state, 3);
  // The interval 10 stands for one second. Nothing is written at the start or after 999
  // milliseconds, and the next millisecond brings the first value.
  Tick(999);
  EXPECT_TRUE(StreamWrites().empty());
  Tick(1);
  Tick();
  Tick();
  EXPECT_EQ(StreamWrites(), (std::vector<std::string>{"1", "2", "3"}));
  const std::size_t before = Notices().size();
  // The run does not end with the last value but on the tick after it, which writes nothing,
  // returns the state to 0, gives up the timer and sends a single notice.
  Tick();
  EXPECT_EQ(StreamWrites().size(), 3u);
  tuning->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(tuning->Timer(), 0u);
  ASSERT_EQ(Notices().size(), before + 1);
  EXPECT_EQ(Notices().back(), 3);
}

TEST_F(KavelTuning, ARepeatedStreamStartsAgainAndSkipsEmptyValues) {
  Init();
  world->stopped = false;
  SHORT result = 0;
  ASSERT_EQ(tuning->AddTuningInfo(Token(NewPoint("v", 1, "0")), &result), S_OK);
  // An empty value still takes up its tick: the ticks give 1, nothing, 3, and then 1 again because
  // the stream repeats.
  ASSERT_EQ(Stream(10, "1,,3", 1, &result), S_OK);
  ASSERT_EQ(tuning->StartStopTuning(3, &result), S_OK);
  Tick();
  EXPECT_EQ(StreamWrites(), (std::vector<std::string>{"1"}));
  Tick();
  EXPECT_EQ(StreamWrites(), (std::vector<std::string>{"1"}));
  Tick();
  Tick();
  EXPECT_EQ(StreamWrites(), (std::vector<std::string>{"1", "3", "1"}));
  // The target's stop ends the stream.
  VARIANT none;
  VariantInit(&none);
  tuning->OnDebugEvent(0x2011, none, none);
  EXPECT_EQ(tuning->Timer(), 0u);
  // A further tick after the stop must add nothing, which shows that the timer is really gone and
  // not merely reported as 0.
  Tick();
  EXPECT_EQ(StreamWrites().size(), 3u);
}

TEST_F(KavelTuning, AStreamOfIntervalZeroIsRefusedWithoutATimer) {
  Init();
  world->stopped = false;
  SHORT result = 0;
  ASSERT_EQ(tuning->AddTuningInfo(Token(NewPoint("v", 1, "0")), &result), S_OK);
  // A profile without "Stream" gives interval 0.
  world->SetProfile("Tuning", "StreamData", "1,2");
  ASSERT_EQ(tuning->LoadProfile(), S_OK);
  ASSERT_EQ(tuning->AddTuningInfo(Token(NewPoint("v", 1, "0")), &result), S_OK);
  LONG interval = -1;
  tuning->GetTriggerMode(&interval);
  EXPECT_EQ(interval, 0);
  // The data "1,2" was loaded, but the interval is 0, so the start is refused before a timer
  // exists and the state stays at 0.
  EXPECT_EQ(tuning->StartStopTuning(3, &result), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(tuning->Timer(), 0u);
  SHORT state = 9;
  tuning->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
}

TEST_F(KavelTuning, ADirectRunStaysOnAndWritesAChangedValueAtOnce) {
  world->SetConfig("Tuning", "Direct", "1");
  // Without this limit a direct start with a point that is on would be refused, since the default
  // of 0 allows none.
  world->SetConfig("Tuning", "Maxnum", "2");
  Init();
  world->stopped = false;
  SHORT result = 0;
  auto* point = NewPoint("v", 1, "4");
  const ULONG token = Token(point);
  ASSERT_EQ(tuning->AddTuningInfo(token, &result), S_OK);
  EXPECT_EQ(tuning->CanStartTuning(1), S_OK);
  ASSERT_EQ(tuning->StartStopTuning(1, &result), S_OK);
  SHORT state = 0;
  tuning->GetTuningStatus(&state);
  EXPECT_EQ(state, 1);
  // The start writes the setting first and then the value. Later changes during the run write the
  // setting alone.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"WriteSetting 1 v", "WriteValue 1 v 4"}));
  Writes().clear();
  fxcfake::Text seven("7");
  EXPECT_EQ(tuning->RenameTuningInfo(token, seven, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"WriteSetting 1 v"}));
  Writes().clear();
  // So is a replaced point's new setting.
  EXPECT_EQ(tuning->ReplaceTuningInfo(token, Token(NewPoint("v", 1, "9")), &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"WriteSetting 1 v"}));
  Writes().clear();
  // The same call that started the run also ends it. The last write carries 9, the value of the
  // replacing point, so the run follows the replacement and not the point it began with.
  ASSERT_EQ(tuning->StartStopTuning(1, &result), S_OK);
  tuning->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"WriteValue 4 v 9"}));
}

// The event points of the default trigger are those set on the target with
// that trigger: only they are switched off for an event run's check and its
// stop, switched on again after the check, and named by a change notice.
TEST_F(KavelTuning, OnlyTheDefaultTriggersEventPointsAreSwitched) {
  world->SetConfig("Tuning", "Maxnum", "2");
  world->SetConfig("Tuning", "DefaultTrigger", "2");
  // Event 1 qualifies; 2 has another trigger, 3 is no event point, 4 is not set.
  struct Event {
    bool point, set;
    SHORT trigger;
  };
  const std::map<ULONG, Event> events = {
      {1, {true, true, 2}}, {2, {true, true, 0}}, {3, {false, true, 2}}, {4, {true, false, 2}}};
  using dbgfake::ScriptArgs;
  using dbgfake::ScriptedObject;
  dbgfake::ScriptedObject& m = *world->manager;
  m.members["GetEventItems"] = [&events](ScriptArgs& a) {
    // The list has to be asked for by reference to an array of ULONG, and another argument type
    // gets an error from this double.
    if (a[0]->vt != (VT_BYREF | VT_ARRAY | VT_UI4)) return E_INVALIDARG;
    SAFEARRAY* list = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(events.size()));
    LONG i = 0;
    for (const auto& e : events) {
      ULONG number = e.first;
      SafeArrayPutElement(list, &i, &number);
      ++i;
    }
    *a[0]->pparray = list;
    return S_OK;
  };
  // Looks up the event whose number is the first argument. The three queries below each hold a
  // copy of it, and an unknown number throws from the map instead of passing as an ordinary event.
  auto event = [&events](ScriptArgs& a) { return events.at(static_cast<ULONG>(ScriptedObject::Number(*a[0]))); };
  m.members["IsEventPoint"] = [event](ScriptArgs& a) { return event(a).point ? S_OK : S_FALSE; };
  m.members["IsItemSet"] = [event](ScriptArgs& a) { return event(a).set ? S_OK : S_FALSE; };
  m.members["GetEventTrigger"] = [event](ScriptArgs& a) {
    *a[1]->piVal = event(a).trigger;
    return S_OK;
  };
  // Each entry is the event number followed by its new state, so "1 0" means that event 1 was
  // switched off.
  std::vector<std::string> switched;
  m.members["SetEventsEnabled"] = [&switched](ScriptArgs& a) {
    switched.push_back(std::to_string(ScriptedObject::Number(*a[0])) + " " +
                       std::to_string(ScriptedObject::Number(*a[1])));
    return S_OK;
  };
  Init();
  SHORT result = 0;
  auto* point = NewPoint("v", 1, "4");
  ASSERT_EQ(tuning->AddTuningInfo(Token(point), &result), S_OK);
  ASSERT_EQ(tuning->StartStopTuning(2, &result), S_OK);
  VARIANT none;
  VariantInit(&none);
  // The event starts the check of the run: event 1 goes off and on again, and the run remains in
  // state 2. The start itself has switched nothing, since these two entries are all there is.
  tuning->OnDebugEvent(0x2022, none, none);
  EXPECT_EQ(switched, (std::vector<std::string>{"1 0", "1 1"}));
  SHORT state = 0;
  tuning->GetTuningStatus(&state);
  EXPECT_EQ(state, 2);
  switched.clear();
  // The host double does not consent by default. The call still returns S_OK, so only the result
  // of 1 tells a declined stop from a carried-out one.
  EXPECT_EQ(tuning->StartStopTuning(2, &result), S_OK);  // declined
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(switched.empty());
  world->host->consent = true;
  EXPECT_EQ(tuning->StartStopTuning(2, &result), S_OK);
  EXPECT_EQ(result, 0);
  // A stop leaves the event point off, in contrast to the check, which switches it on again.
  EXPECT_EQ(switched, (std::vector<std::string>{"1 0"}));
  // A run that cannot start again after the check still gives the event
  // points back.
  ASSERT_EQ(tuning->StartStopTuning(2, &result), S_OK);
  switched.clear();
  // The write fails from now on, so the run cannot resume after its check and ends in state 0.
  point->writeAnswer = E_FAIL;
  tuning->OnDebugEvent(0x2022, none, none);
  EXPECT_EQ(switched, (std::vector<std::string>{"1 0", "1 1"}));
  tuning->GetTuningStatus(&state);
  EXPECT_EQ(state, 0);
  world->host->ClearNotifications();
  // The first list holds only events that do not qualify and gives no notice. The second also
  // holds event 1, so both changes together give the single notice 269.
  for (const std::vector<ULONG>& changed : {std::vector<ULONG>{2, 3, 4}, std::vector<ULONG>{2, 1}}) {
    // The variant owns the array and frees it at the end of each pass.
    CComVariant numbers;
    numbers.vt = VT_ARRAY | VT_UI4;
    numbers.parray = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(changed.size()));
    for (LONG i = 0; i < static_cast<LONG>(changed.size()); ++i)
      SafeArrayPutElement(numbers.parray, &i, const_cast<ULONG*>(&changed[static_cast<std::size_t>(i)]));
    tuning->OnDebugEvent(0x2030, none, numbers);
  }
  EXPECT_EQ(Notices(), std::vector<long>{269});
}

TEST_F(KavelTuning, WhichRunsMayStartFollowsTheTargetAndTheModes) {
  // The stream mode is switched off, so run 3 is refused for a stopped and for a running target
  // alike. What remains is the event run on a stopped target and the direct run on a running one.
  world->SetConfig("Tuning", "Stream", "0");
  Init();
  world->stopped = true;
  EXPECT_EQ(tuning->CanStartTuning(1), S_FALSE);
  EXPECT_EQ(tuning->CanStartTuning(2), S_OK);
  EXPECT_EQ(tuning->CanStartTuning(3), S_FALSE);
  EXPECT_EQ(tuning->CanStartTuning(4), S_FALSE);
  world->stopped = false;
  EXPECT_EQ(tuning->CanStartTuning(1), S_OK);
  EXPECT_EQ(tuning->CanStartTuning(2), S_FALSE);
  EXPECT_EQ(tuning->CanStartTuning(3), S_FALSE);
  // A number that names no run gets S_FALSE like a run that is not possible now, not an error.
  EXPECT_EQ(tuning->CanStartTuning(9), S_FALSE);
}

}  // namespace
}  // namespace kaveltest
