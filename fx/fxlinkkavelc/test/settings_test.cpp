// The Kavel/C target-settings object on a target double: value checks, the
// requests each setting sends, the profile and the definition's texts.
#include <gtest/gtest.h>

#include "dbgfunc/mapentry.h"
#include "kaveltarget.h"
#include "kavelworld.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace kaveltest {
namespace {

// Each test gets a new world, target and object. A test puts its configuration, profile and target
// answers in place first and then calls Start, because Initialize reads them. TearDown drops the
// world explicitly, so it goes before the target and the object, which live until the fixture
// itself is destroyed.
class KavelSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<KavelWorld>();
    target = std::make_unique<KavelFakeTarget>();
  }
  void TearDown() override { world.reset(); }
  // Connects the target and initialises the object.
  void Start() {
    // The partners are reached through a free function and not through the fixture, so the target
    // has to be handed over here before Initialize looks for one.
    fxlinkkavelc::ThePartners().SetTarget(target.get());
    // A fatal assertion leaves only Start, not the test that called it, so a failed Initialize
    // shows up here first and the test's own expectations still run.
    ASSERT_EQ(object.Initialize(), S_OK);
    // Initialize sends requests and notifications of its own. Dropping them lets each test compare
    // whole logs and counts from zero.
    target->log.clear();
    world->log.clear();
    world->host->ClearNotifications();
  }

  std::unique_ptr<KavelWorld> world;
  std::unique_ptr<KavelFakeTarget> target;
  fxlinkkavelc::CTargetFunctionKavelc object;
};

TEST_F(KavelSettingsTest, VoltageOutsideItsRangeIsRefusedAndTheDefaultReadsNegated) {
  Start();
  // 99 and 5501 lie one step outside the accepted 100 to 5500, and -2 shows that -1 is not
  // accepted merely for being negative. The refusal is S_FALSE, which is a success code, so a
  // caller testing with FAILED would not notice it.
  for (LONG refused : {99L, 5501L, -2L}) EXPECT_EQ(object.SetVoltage(refused), S_FALSE) << refused;
  EXPECT_TRUE(target->Calls("SetVoltage").empty());
  EXPECT_EQ(object.SetVoltage(100), S_OK);
  EXPECT_EQ(object.SetVoltage(5500), S_OK);
  // The first number of the request is 1 for an explicit voltage and 0 for the default one, as the
  // -1 case below shows.
  EXPECT_EQ(target->Calls("SetVoltage"), (std::vector<std::string>{"SetVoltage 1 100", "SetVoltage 1 5500"}));
  LONG volts = 0;
  EXPECT_EQ(object.GetVoltage(&volts), S_OK);
  EXPECT_EQ(volts, 5500);
  EXPECT_EQ(object.SetVoltage(-1), S_OK);
  EXPECT_EQ(target->log.back(), "SetVoltage 0 -1");
  EXPECT_EQ(object.GetVoltage(&volts), S_OK);
  // The default does not read back as the -1 that was set: it comes back as a negated voltage,
  // which a caller can tell from an explicit 3300 by its sign.
  EXPECT_EQ(volts, -3300);
}

TEST_F(KavelSettingsTest, ClockPassesUnknownValuesAndARefusalKeepsTheOldOne) {
  Start();
  // The clock has no range check like the voltage: 5 goes to the target unchanged and becomes the
  // kept value.
  EXPECT_EQ(object.SetClock(5), S_OK);
  EXPECT_EQ(target->Calls("SetSystemClock"), (std::vector<std::string>{"SetSystemClock 5"}));
  SHORT clock = 0;
  object.GetClock(&clock);
  EXPECT_EQ(clock, 5);
  // From here the target double answers -3, which SetClock turns into a failure code. The value is
  // kept only after the target has accepted it, so the getter still gives 5 and not 1.
  target->answer = -3;
  EXPECT_EQ(object.SetClock(1), static_cast<HRESULT>(0x80049103));
  object.GetClock(&clock);
  EXPECT_EQ(clock, 5);
}

TEST_F(KavelSettingsTest, TheCurrentFlashModeSendsNothingAndFiresNothing) {
  // The mode is put on the target before Start, so the object already stands at 2 when the first
  // request arrives.
  target->brix.mode = 2;
  Start();
  EXPECT_EQ(object.SetFlashMode(2), S_OK);
  EXPECT_TRUE(target->Calls("SetFlashMode").empty());
  EXPECT_TRUE(world->Sent(0x2402).empty());
  EXPECT_EQ(object.SetFlashMode(4), S_OK);
  EXPECT_EQ(target->Calls("SetFlashMode"), (std::vector<std::string>{"SetFlashMode 4"}));
  // Only the real change from 2 to 4 is announced, once, with the new mode as the first value.
  ASSERT_EQ(world->Sent(0x2402).size(), 1u);
  EXPECT_EQ(world->Sent(0x2402)[0].firstValue, 4u);
}

TEST_F(KavelSettingsTest, FlashSize96GivesOneFixedArea) {
  target->brix.size = 96;
  Start();
  VARIANT areas;
  VariantInit(&areas);
  ASSERT_EQ(object.GetFlashAreaList(&areas), S_OK);
  ASSERT_EQ(areas.vt, VT_ARRAY | VT_UI4);
  std::vector<ULONG> bounds;
  // The area is returned flat, as two neighbouring elements holding its bounds, so a list of one
  // area has the indexes 0 and 1. The upper bound checked below proves that no further pair
  // follows.
  for (LONG i = 0; i < 2; ++i) {
    ULONG v = 0;
    SafeArrayGetElement(areas.parray, &i, &v);
    bounds.push_back(v);
  }
  LONG hi = 0;
  SafeArrayGetUBound(areas.parray, 1, &hi);
  EXPECT_EQ(hi, 1);
  EXPECT_EQ(bounds, (std::vector<ULONG>{0x1000, 0x1FFFF}));
  // Clearing frees the array and leaves the variant empty, so that it can be handed to the second
  // call without leaking the first result.
  VariantClear(&areas);
  // A size of 0 yields a failure and not an empty list. Start runs again so that the object takes
  // the changed size from the target.
  target->brix.size = 0;
  Start();
  EXPECT_EQ(object.GetFlashAreaList(&areas), static_cast<HRESULT>(0x8004FF00));
}

TEST_F(KavelSettingsTest, MemoryStyleChoosesTheDefinitionFileAndIsAnnounced) {
  // Both styles have a file configured, so the missing load for style 80 below comes from the
  // style itself and not from a missing entry.
  world->SetConfig("ConfigFile", "MemoryStyle96", "kc96.def");
  world->SetConfig("ConfigFile", "MemoryStyle80", "kc80.def");
  struct Case {
    const char* style;
    const char* loaded;  // "" none
    unsigned long announced;
  };
  // "0x60" is read as hexadecimal, 6 * 16 = 96, and picks the entry for style 96. An empty style
  // counts as 0 and loads nothing, yet it is announced like the others.
  for (const Case& c : {Case{"80", "", 80}, Case{"0x60", "kc96.def", 96}, Case{"", "", 0}}) {
    world->SetMemoryStyle(c.style);
    world->log.clear();
    world->host->ClearNotifications();
    // Start is not used here because it clears the log and the notifications of Initialize, and
    // those are what this test examines.
    fxlinkkavelc::ThePartners().SetTarget(target.get());
    ASSERT_EQ(object.Initialize(), S_OK);
    const std::vector<std::string> loads = world->Calls("LoadProcessorConfig");
    if (*c.loaded)
      EXPECT_EQ(loads, (std::vector<std::string>{std::string("LoadProcessorConfig ") + c.loaded})) << c.style;
    else
      EXPECT_TRUE(loads.empty()) << c.style;
    ASSERT_EQ(world->Sent(0x2405).size(), 1u);
    EXPECT_EQ(world->Sent(0x2405)[0].firstType, VT_I2);
    EXPECT_EQ(world->Sent(0x2405)[0].firstValue, c.announced);
  }
}

TEST_F(KavelSettingsTest, IoDataWritesItsLowThreeBits) {
  Start();
  // 0x0D is 1101 in binary. Its low three bits are 101, so the byte written is 05, while the
  // getter still returns the full 0x0D.
  EXPECT_EQ(object.SetIoData(0x0D), S_OK);
  ASSERT_EQ(world->Calls("WriteMemoryArray").size(), 1u);
  EXPECT_EQ(world->Calls("WriteMemoryArray")[0], "WriteMemoryArray 0 0 05");
  SHORT kept = 0;
  object.GetIoData(&kept);
  EXPECT_EQ(kept, 0x0D);
}

TEST_F(KavelSettingsTest, StatusLinesAskForTheFieldsTheirItemsName) {
  world->SetConfig("Emulator Status", "DispCnt", "4");
  // The third entry is the count of items after it. Items 0x801 and 0x80A give the fields 1 and 10
  // from their low byte, and 0x205 gives none. Disp3 adds 3 from 0x803, and the empty Disp1 and
  // the absent Disp2 add nothing, which makes the request "100 1 10 3".
  world->SetConfig("Emulator Status", "Disp0", "a,b,3,0x801,0x205,0x80A");
  world->SetConfig("Emulator Status", "Disp1", "");
  // A count beyond the items present takes the items present.
  world->SetConfig("Emulator Status", "Disp3", "c,d,9,0x803");
  Start();
  EXPECT_EQ(object.UpdateEmulatorStatus(100), S_OK);
  EXPECT_EQ(target->log, (std::vector<std::string>{"SetStatusRequest 100 1 10 3", "ReadStatusData"}));
  target->log.clear();
  // A value of 0 sends a request without fields and reads no status data afterwards.
  EXPECT_EQ(object.UpdateEmulatorStatus(0), S_OK);
  EXPECT_EQ(target->log, (std::vector<std::string>{"SetStatusRequest 0"}));
}

TEST_F(KavelSettingsTest, StatusLinesWithoutFieldsSendNothing) {
  world->SetConfig("Emulator Status", "DispCnt", "2");
  // Neither 0x205 nor 0x300 names a field, and the next line stops before its count. With no field
  // left the update answers S_FALSE and does not even send an empty request.
  world->SetConfig("Emulator Status", "Disp0", "a,b,2,0x205,0x300");
  world->SetConfig("Emulator Status", "Disp1", "only,two");
  Start();
  EXPECT_EQ(object.UpdateEmulatorStatus(100), S_FALSE);
  EXPECT_TRUE(target->log.empty());
}

TEST_F(KavelSettingsTest, ATargetWithoutAKavelCommandSetIsRefused) {
  // The double offers only status and execution here. Initialize still succeeds on such a target,
  // and the refusal comes from each setting when it is called.
  target->kinds = {kTetherStatus, kTetherExecution};
  Start();
  constexpr HRESULT kRefused = static_cast<HRESULT>(0x8004FF00);
  EXPECT_EQ(object.SetClock(1), kRefused);
  EXPECT_EQ(object.SetOperationMode(1), kRefused);
  EXPECT_EQ(object.SetVoltage(1000), kRefused);
  EXPECT_EQ(object.SetBreakDivider(1), kRefused);
  EXPECT_EQ(object.SetResetDisable(2, 1), kRefused);
  EXPECT_EQ(object.UpdateEmulatorStatus(100), kRefused);
  EXPECT_EQ(object.SetMapErrorAction(1), kRefused);
  // Without a target the value is kept for the next profile load.
  fxlinkkavelc::ThePartners().SetTarget(nullptr);
  // A missing target is treated differently from an unsuitable one: the same call that was refused
  // above now succeeds, and the getter returns the new value.
  EXPECT_EQ(object.SetClock(2), S_OK);
  SHORT clock = 0;
  object.GetClock(&clock);
  EXPECT_EQ(clock, 2);
}

TEST_F(KavelSettingsTest, PodOptionModeZeroLeavesThePodOptionSectionAlone) {
  // The "PodOption" switch of the "Connect" section is left unset, which counts as mode zero. The
  // profile still holds values, so the test can see that they are neither sent nor overwritten.
  world->SetProfile("PodOption", "Clock", "1");
  world->SetProfile("PodOption", "OperationMode", "2");
  world->SetProfile("PodOption", "Disable", "6");
  Start();
  ASSERT_EQ(object.LoadProfile(), S_OK);
  ASSERT_EQ(object.SaveProfile(), S_OK);
  EXPECT_TRUE(target->Calls("SetSystemClock").empty());
  EXPECT_TRUE(target->Calls("SetOpeMode").empty());
  EXPECT_TRUE(target->Calls("SetResetDisable").empty());
  EXPECT_EQ(world->Profile("PodOption", "Clock"), "1");
  EXPECT_EQ(world->Profile("PodOption", "PortSetting"), "<none>");
  EXPECT_EQ(world->Profile("PodOption", "CurrentVoltage"), "<none>");
  EXPECT_NE(world->Profile("SettingsKavel", "PoweronReset"), "<none>");
}

TEST_F(KavelSettingsTest, PodOptionsOfTheProfileAreSentThenTheTargetIsReset) {
  world->SetConfig("Connect", "PodOption", "1");
  // 6 is 4 + 2, and each set bit becomes a request of its own: "SetResetDisable 2 1" and then
  // "SetResetDisable 4 1".
  world->SetProfile("PodOption", "Disable", "6");
  world->SetProfile("PodOption", "Clock", "2");
  world->SetProfile("PodOption", "OperationMode", "1");
  world->SetProfile("PodOption", "PortSetting", "1");
  world->SetProfile("PodOption", "UseDefaultVoltage", "0");
  world->SetProfile("PodOption", "CurrentVoltage", "2500");
  Start();
  ASSERT_EQ(object.LoadProfile(), S_OK);
  // The order is part of the check and is not the order in which the profile was filled. The reset
  // comes last, after all the pod options have been sent.
  const std::vector<std::string> expected{
      "SetResetDisable 2 1", "SetResetDisable 4 1", "SetSystemClock 2", "SetOpeMode 1",
      "SetPortSetting 1",    "SetVoltage 1 2500",   "Reset 2"};
  std::vector<std::string> pod;
  // A find limited to position 0 returns 0 only for a line that begins with the word. The outer
  // test keeps lines beginning with "Set" or "Reset", and the inner one drops the interrupt mask
  // and the break divider, which are sent too but are no pod options.
  for (const std::string& line : target->log)
    if (line.rfind("Set", 0) == 0 || line.rfind("Reset", 0) == 0)
      if (line.rfind("SetInterruptMask", 0) && line.rfind("SetBreakDivider", 0) && line.rfind("GetEmulation", 0))
        pod.push_back(line);
  EXPECT_EQ(pod, expected);
  // Saving straight after loading must give back the same values: the two disable bits are joined
  // to 6 again.
  object.SaveProfile();
  EXPECT_EQ(world->Profile("PodOption", "Disable"), "6");
  EXPECT_EQ(world->Profile("PodOption", "CurrentVoltage"), "2500");
  EXPECT_EQ(world->Profile("PodOption", "UseDefaultVoltage"), "0");
}

}  // namespace
}  // namespace kaveltest

namespace kaveltest {
namespace {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

TEST_F(KavelSettingsTest, AddressesTakeTheirExecuteOffsets) {
  world->SetConfig("Connect", "TargetKavelType", "1");
  world->SetConfig("Address", "ExecuteAddressOffset", "0x20000");
  world->SetConfig("Address", "EventExecuteAddressOffset", "0x10000");
  Start();
  // Start has already made calls on the manager, so its record is emptied for the MaskAddress
  // counts below.
  world->manager->calls.clear();
  LONG address = 0x1234;
  // Kind 2 takes the event offset, 0x1234 + 0x10000 = 0x11234, and is not masked. Kind 0 below
  // takes the execute offset, 0x1234 + 0x20000 = 0x21234, and is masked once.
  EXPECT_EQ(object.AdjustAddress(&address, 2), S_OK);
  EXPECT_EQ(address, 0x11234);
  EXPECT_EQ(world->manager->CallCount("MaskAddress"), 0);
  address = 0x1234;
  EXPECT_EQ(object.AdjustAddress(&address, 0), S_OK);
  EXPECT_EQ(address, 0x21234);
  EXPECT_EQ(world->manager->CallCount("MaskAddress"), 1);
  // Both offsets stay configured, so the unchanged address at the end depends on the target type
  // alone. Start has to run again for the new type to be read.
  world->SetConfig("Connect", "TargetKavelType", "5");
  Start();
  address = 0x1234;
  EXPECT_EQ(object.AdjustAddress(&address, 2), S_OK);
  EXPECT_EQ(address, 0x1234);
}

TEST_F(KavelSettingsTest, AResetVectorInAWrongAreaIsReportedOnce) {
  struct Case {
    const char* attribute;
    bool romArea;
    bool reported;
  };
  // The first case is reported whatever the letter case of its attribute might suggest about the
  // others: "iFrams" lies in a ROM area too and is accepted, and "eram" is no ROM area.
  for (const Case& c : {Case{"IROM", true, true}, Case{"iFrams", true, false}, Case{"eram", false, false}}) {
    SCOPED_TRACE(c.attribute);
    ScriptedObject& m = *world->manager;
    m.AnswerLong("GetResetVectorAddress", 0x100);
    // The lookup hands out entry 7, and the attribute query below refuses any other number, so the
    // object has to carry the found entry from one call to the other.
    m.members["FindMappingInfo"] = [](ScriptArgs& a) {
      *a[2]->ppunkVal = pilothub::MapEntryOut(7);
      return S_OK;
    };
    // The lambda takes its own copy of the text, because it stays installed on the manager after
    // this pass of the loop.
    const std::string attribute = c.attribute;
    m.members["GetMapAreaAttribute"] = [attribute](ScriptArgs& a) {
      if (ScriptedObject::Number(*a[0]) != 7) return E_INVALIDARG;
      ScriptedObject::PutText(*a[1], attribute.c_str());
      return S_OK;
    };
    m.Answer("IsRomArea", c.romArea ? S_OK : S_FALSE);
    Start();
    VARIANT none;
    VariantInit(&none);
    object.OnDebugEvent(0x2071, none, none);
    // The same event is sent twice to show that the message appears once. Start cleared the
    // world's log, so each case counts only its own messages.
    object.OnDebugEvent(0x2071, none, none);
    // The message number has its top bit set, so as a LONG it is negative, and the log shows it in
    // that signed decimal form.
    const std::vector<std::string> shown = world->Calls("ShowErrorMessage");
    if (c.reported)
      EXPECT_EQ(shown, (std::vector<std::string>{"ShowErrorMessage " + std::to_string(LONG(0xE1023200u)) + " IROM"}));
    else
      EXPECT_TRUE(shown.empty());
  }
}

TEST_F(KavelSettingsTest, ABootRomOfUnknownRangeSendsOffAndIsReportedOff) {
  Start();
  // No memory map is scripted, so the boot ROM's range is unknown. The target and the memory item
  // are both told 0, while the getter keeps the -2 that was asked for.
  EXPECT_EQ(object.SetBootRomAccess(-2), S_OK);
  EXPECT_EQ(target->Calls("GetEmulationInfo1"), (std::vector<std::string>{"GetEmulationInfo1 0"}));
  EXPECT_EQ(world->Calls("SetMemoryItem"), (std::vector<std::string>{"SetMemoryItem ibrom 0"}));
  SHORT kept = 0;
  object.GetBootRomAccess(&kept);
  EXPECT_EQ(kept, -2);
  ASSERT_EQ(world->Sent(0x2404).size(), 1u);
  EXPECT_EQ(world->Sent(0x2404)[0].firstType, VT_BOOL);
}

}  // namespace
}  // namespace kaveltest

namespace kaveltest {
namespace {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

// The memory command's area names and map: "ibrom" among the names, and an
// "ibrom" area of the map when `withArea`.
void KavelBootRomMap(ScriptedObject& m, bool named, bool withArea) {
  // The scripted members run after this function has returned, so they capture the flags by value.
  m.members["GetAttributeNameList"] = [named](ScriptArgs& a) {
    const char* names[] = {"eram", named ? "IBROM" : "irom"};
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
      // SafeArrayPutElement stores a copy of a string, so the local one is freed in each pass.
      BSTR b = zo::BstrFromAnsi(names[i]);
      SafeArrayPutElement(array, &i, b);
      SysFreeString(b);
    }
    *a[0]->pparray = array;
    return S_OK;
  };
  // Entries are numbered from 1: entry 1 is the "eram" area, and entry 2, the "ibrom" area, exists
  // only with `withArea`.
  m.members["GetMappingInfoList"] = [withArea](ScriptArgs& a) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, withArea ? 2 : 1);
    for (LONG i = 0; i < (withArea ? 2 : 1); ++i) {
      ULONG entry = static_cast<ULONG>(i + 1);
      SafeArrayPutElement(array, &i, &entry);
    }
    *a[0]->pparray = array;
    return S_OK;
  };
  // Builds a member that answers `first` for entry 1 and `second` for another entry. It keeps bare
  // pointers, which is enough because the callers pass literals.
  auto text = [](const char* first, const char* second) {
    return [first, second](ScriptArgs& a) {
      ScriptedObject::PutText(*a[1], ScriptedObject::Number(*a[0]) == 1 ? first : second);
      return S_OK;
    };
  };
  m.members["GetMapAreaAttribute"] = text("eram", "ibrom");
  m.members["GetMapAreaStart"] = text("0x0", "0x8000");
  m.members["GetMapAreaSize"] = text("0x100", "0x800");
}

TEST_F(KavelSettingsTest, TheBootRomProbeFollowsTheMemoryMap) {
  struct Case {
    bool named, withArea;
    SHORT access;
  };
  // Without the name the probe gives -1, with name and area 0, and with the name alone -2. The
  // name list spells it "IBROM" and the map "ibrom", so the comparison ignores case.
  for (const Case& c : {Case{false, false, -1}, Case{true, true, 0}, Case{true, false, -2}}) {
    SCOPED_TRACE(c.access);
    KavelBootRomMap(*world->manager, c.named, c.withArea);
    Start();
    SHORT access = 9;
    object.GetBootRomAccess(&access);
    EXPECT_EQ(access, c.access);
  }
  LONG start = 0, end = 0;
  // The last case left a map without the area. The map is replaced without another Start, so the
  // range is looked up at the call: 0x8000 + 0x800 - 1 = 0x87FF, an inclusive end.
  KavelBootRomMap(*world->manager, true, true);
  EXPECT_EQ(object.GetBootRomArea(&start, &end), S_OK);
  EXPECT_EQ(start, 0x8000);
  EXPECT_EQ(end, 0x87FF);
}

}  // namespace
}  // namespace kaveltest
