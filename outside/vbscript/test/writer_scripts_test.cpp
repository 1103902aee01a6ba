// The scripts the system's writers produce, run against scripted objects.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "engine_support.h"
#include "oleaut/safearray.h"

using namespace vbstest;

namespace {

std::string ReadTestData(const std::string& name) {
  std::ifstream in(std::string(ZELT_VBSCRIPT_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Members that hand out a further object answer `object` itself.
void ReturnsSelf(ScriptedObject& object, std::initializer_list<const char*> members) {
  for (auto* m : members) {
    Answer a;
    a.result.vt = VT_DISPATCH;
    a.result.pdispVal = &object;
    object.AddRef();
    object.SetAnswer(m, a);
  }
}

}  // namespace

TEST_F(EngineTest, EveryWriterFormRuns) {
  DIR* dir = opendir(ZELT_VBSCRIPT_TESTDATA);
  ASSERT_NE(dir, nullptr);
  int count = 0;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".zis") continue;
    ScriptRunner run;
    for (auto* item : {"Memory", "BreakPoints", "Watches", "Target", "DebuggerOption", "Trace", "Performances",
                       "Tunings", "Events", "Register"}) {
      ReturnsSelf(run.Object(item), {"Add", "AddAtLine", "AddAtAddress", "AddAtRange", "AddAtFunction", "AddSequence",
                                     "BreakMap", "MemoryMaps", "ProtectMemoryMaps", "AddressMaps"});
    }
    EXPECT_EQ(run.Run(ReadTestData(name)), S_OK) << name;
    for (auto& err : run.Errors()) ADD_FAILURE() << name << ":" << err.line << ": " << err.description;
    EXPECT_FALSE(run.Calls().empty()) << name;
    ++count;
  }
  closedir(dir);
  EXPECT_GE(count, 9);
}

TEST_F(EngineTest, EventSequenceScriptCallsInOrder) {
  ScriptRunner run;
  auto& events = run.Object("Events");
  auto event = MakeScriptedObject("Event", run.log);
  for (auto* m : {"Add", "AddSequence"}) {
    Answer a;
    a.result.vt = VT_DISPATCH;
    a.result.pdispVal = event.Get();
    event->AddRef();
    events.SetAnswer(m, a);
  }
  ASSERT_EQ(run.Run(ReadTestData("events_sequence.zis")), S_OK);
  auto calls = run.Calls();
  std::vector<std::string> names = run.Names();
  std::vector<std::string> expected = {"Events.DeleteAll",
                                       "Events.Add",
                                       "Event.AddressS",
                                       "Event.AddressCondition",
                                       "Event.Status",
                                       "Event.Trigger",
                                       "Event.PassCount",
                                       "Event.TargetSet",
                                       "Events.Add",
                                       "Event.DataS",
                                       "Event.DataCondition",
                                       "Event.Trigger",
                                       "Event.PassCount",
                                       "Event.Repeat",
                                       "Event.TargetSet",
                                       "Event.Enable",
                                       "Events.AddSequence",
                                       "Events.Add",
                                       "Event.AddressS",
                                       "Event.AddressCondition",
                                       "Event.PassCount",
                                       "Event.TargetSet",
                                       "Events.SequenceClearEvent",
                                       "Events.Add",
                                       "Event.PassCount",
                                       "Event.TargetSet"};
  EXPECT_EQ(names, expected);
  for (auto& c : calls) {
    if (c.member == "DataS") {
      EXPECT_EQ(Str(c.values[0]), "0x\"1\"");
    }
    if (c.member == "AddressS" || c.member == "PassCount") {
      EXPECT_EQ(c.flags, DISPATCH_PROPERTYPUT);
    }
    if (c.member == "AddSequence") {
      ASSERT_EQ(c.types.size(), 3u);
      EXPECT_EQ(c.types[0], VT_BYREF | VT_VARIANT);
      ASSERT_EQ(c.values[0].vt, VT_ARRAY | VT_VARIANT);
      LONG hi = -1;
      SafeArrayGetUBound(c.values[0].parray, 1, &hi);
      EXPECT_EQ(hi, 1);
      for (LONG i = 0; i <= 1; ++i) {
        CComVariant v;
        SafeArrayGetElement(c.values[0].parray, &i, &v);
        EXPECT_EQ(v.vt, VT_DISPATCH);
      }
      EXPECT_EQ(Str(c.values[1]), "t");
      EXPECT_EQ(Str(c.values[2]), "c");
    }
    if (c.member == "SequenceClearEvent") {
      ASSERT_EQ(c.types.size(), 2u);
      EXPECT_EQ(c.values[0].vt, VT_DISPATCH);
      EXPECT_EQ(c.values[1].vt, VT_DISPATCH);
    }
  }
}
