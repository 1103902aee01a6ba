// The event item: its value forms, conditions, width check, data type,
// number, the registration of a new event and the adoption of the handle
// the server announces, also from a script thread.
#include <thread>

#include "com/marshal.h"
#include "debuggerfakes/fakememory.h"
#include "eventitem.h"
#include "oleaut/ccomvariant.h"
#include "texts.h"
#include "triggerview_support.h"

namespace tvtest {
namespace {

// The target command's data width.
class TargetWidth : public zc::ComClass<TargetWidth, dbgfake::TargetCommandDefaults> {
 public:
  // Tests change it between two puts, as the width is asked for again each time. Both arguments of
  // GetConnectionType are ignored.
  LONG width = 32;
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT GetConnectionType(LONG, LONG* value) override {
    if (value) *value = width;
    return S_OK;
  }
};

// Drives one new item per test against the fake event table. A put either changes the item's
// setting, read back through Setting and Text, or is refused with a message, read through Codes.
class EventItemTest : public TriggerViewTest {
 protected:
  void SetUp() override {
    TriggerViewTest::SetUp();
    // Put at the host before Connect, so that the service can already find the target's data width
    // from then on.
    host_->SetObject("PilotHubLib.TargetCommand", static_cast<IDispatch*>(target_.Get()));
    ASSERT_EQ(S_OK, Connect());
    item_ = zc::MakeObject<triggerview::CEventItemAuto>();
    ASSERT_TRUE(item_ && item_->Info());
  }
  // Looks the setting up afresh on each call, because TargetSet can replace the object behind
  // Info. A reference obtained earlier must not be used after such a call.
  dbgfake::FakeEventInfo& Setting() { return *dynamic_cast<dbgfake::FakeEventInfo*>(item_->Info()); }
  // A field that was never set reads as an empty text.
  std::string Text(const char* name) { return Setting().texts[name]; }
  // Gives the messages since the start of the test, not just the latest, so an expected list grows
  // with each refusal.
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> codes;
    for (const auto& m : cue_->messages) codes.push_back(m.code);
    return codes;
  }
  zc::ComPtr<zc::ComObject<TargetWidth>> target_ = zc::MakeObject<TargetWidth>();
  zc::ComPtr<zc::ComObject<triggerview::CEventItemAuto>> item_;
};

// With this marshaler other apartments of the process get the direct pointer instead of a proxy,
// which suits an item that scripts use from their own threads.
TEST_F(EventItemTest, TheItemCarriesTheFreeThreadedMarshaler) {
  zc::ComPtr<IUnknown> marshal;
  EXPECT_EQ(S_OK, item_->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(marshal.GetAddressOf())));
  EXPECT_TRUE(marshal);
}

TEST_F(EventItemTest, AddressTextsStayAsGivenWhileNumbersTakeTheirFormats) {
  // "main" is the one text that can be evaluated. It is stored as typed and not as 0x00000100,
  // while a number such as 0x1000 becomes eight hex digits.
  cue_->expressions = {{"main", 0x100}};
  EXPECT_EQ(S_OK, item_->put_AddressS(CComVariant("main")));
  EXPECT_EQ("main", Text("AddressS"));
  EXPECT_EQ(S_OK, item_->put_AddressE(CComVariant(LONG{0x1000})));
  EXPECT_EQ("0x00001000", Text("AddressE"));
  EXPECT_EQ(S_OK, item_->put_DataS(CComVariant(LONG{0x1000})));
  EXPECT_EQ("0x00001000", Text("DataS"));
  // A text the script host cannot evaluate is refused with the field's message.
  EXPECT_EQ(E_FAIL, item_->put_AddressS(CComVariant("nothing")));
  EXPECT_EQ((std::vector<std::uint32_t>{0x410AA021}), Codes());
  // The refused put has left the earlier text in place.
  EXPECT_EQ("main", Text("AddressS"));
  // The getter gives the text, or the value when there is none.
  CComVariant start;
  EXPECT_EQ(S_OK, item_->get_AddressS(&start));
  ASSERT_EQ(VT_BSTR, start.vt);
  EXPECT_EQ("main", zo::AnsiFromBstr(start.bstrVal));
  // With the text emptied, the getter has to fall back on the number and returns it as VT_I4
  // instead of a string.
  Setting().texts["DataE"].clear();
  Setting().numbers["DataEValue"] = 77;
  CComVariant end;
  EXPECT_EQ(S_OK, item_->get_DataE(&end));
  EXPECT_EQ(VT_I4, end.vt);
  EXPECT_EQ(77, end.lVal);
}

TEST_F(EventItemTest, DataWiderThanTheTargetIsRefusedWithTheServersCode) {
  // Walks through the limits: 300 exceeds the 255 of 8 bits but fits 16, 70000 exceeds the 65535
  // of 16 bits, and 32 bits take 300, which is stored as 0x0000012c.
  target_->width = 8;
  EXPECT_EQ(E_FAIL, item_->put_DataS(CComVariant(LONG{300})));
  EXPECT_EQ((std::vector<std::uint32_t>{0x410A9E00}), Codes());
  EXPECT_EQ("", Text("DataS"));
  target_->width = 16;
  EXPECT_EQ(S_OK, item_->put_DataMask(CComVariant(LONG{300})));
  EXPECT_EQ(E_FAIL, item_->put_DataE(CComVariant(LONG{70000})));
  target_->width = 32;
  EXPECT_EQ(S_OK, item_->put_DataS(CComVariant(LONG{300})));
  EXPECT_EQ("0x0000012c", Text("DataS"));
}

TEST_F(EventItemTest, ConditionsAreTakenWithoutCaseUpToTheProcessorsLimit) {
  // The range condition has the number 5, so a limit of 4 refuses it and a limit of 5 takes it.
  // The setting keeps the number, and the getter returns the upper-case spelling whatever was
  // typed.
  events_->configInts["Event/AddressCompare"] = 4;
  CComBSTR range("s<=a<=e");
  EXPECT_EQ(E_FAIL, item_->put_AddressCondition(range));
  EXPECT_EQ((std::vector<std::uint32_t>{0x410AA024}), Codes());
  events_->configInts["Event/AddressCompare"] = 5;
  EXPECT_EQ(S_OK, item_->put_AddressCondition(range));
  EXPECT_EQ(5, Setting().numbers["AddressCondition"]);
  BSTR back = nullptr;
  EXPECT_EQ(S_OK, item_->get_AddressCondition(&back));
  EXPECT_EQ("S<=A<=E", triggerview::TakeText(back));
  CComBSTR data("S==D");
  EXPECT_EQ(E_FAIL, item_->put_DataCondition(data)) << "DataCompare 0 takes only --";
}

TEST_F(EventItemTest, DataTypeFourIsStoredAsThreeAndTheNumberIsTheTextInItsBrackets) {
  // The getter reverses the change, so a script reads back the 4 it wrote although the setting
  // holds 3.
  EXPECT_EQ(S_OK, item_->put_DataType(4));
  EXPECT_EQ(3, Setting().numbers["DataType"]);
  SHORT type = 0;
  EXPECT_EQ(S_OK, item_->get_DataType(&type));
  EXPECT_EQ(4, type);
  // The number is what stands between an opening bracket at the start and the first closing one:
  // "(12) y (z)" gives 12. Without the opening bracket, or with nothing inside, the getter still
  // succeeds but returns a null string.
  const struct {
    const char* caption;
    const char* number;
  } cases[] = {{"(3) x", "3"}, {"3)", nullptr}, {"()x", nullptr}, {"(12) y (z)", "12"}, {"no number", nullptr}};
  for (const auto& c : cases) {
    // The same handle gets a new caption in each round, so the item must be attached again to see
    // it.
    events_->events[9] = Point(c.caption);
    ASSERT_TRUE(item_->AttachEvent(9));
    BSTR number = nullptr;
    EXPECT_EQ(S_OK, item_->get_Number(&number));
    if (c.number)
      EXPECT_EQ(c.number, triggerview::TakeText(number)) << c.caption;
    else
      EXPECT_EQ(nullptr, number) << c.caption;
  }
}

TEST_F(EventItemTest, PassCountAboveTheMaximumAndAMaskOfAnotherKindAreRefused) {
  // The limit itself is allowed: 11 is refused, 10 is taken and also stored as text.
  events_->passCountMax = 10;
  EXPECT_EQ(E_FAIL, item_->put_PassCount(11));
  EXPECT_EQ(S_OK, item_->put_PassCount(10));
  EXPECT_EQ("10", Text("PassCountText"));
  LONG count = 0;
  EXPECT_EQ(S_OK, item_->get_PassCount(&count));
  EXPECT_EQ(10, count);
  EXPECT_EQ(E_FAIL, item_->put_AddressMask(CComVariant(LONG{1}))) << "no AddressMask key";
  events_->configInts["Event/AddressMask"] = 1;
  EXPECT_EQ(E_FAIL, item_->put_AddressMask(CComVariant(LONG{2})));
  EXPECT_EQ(S_OK, item_->put_AddressMask(CComVariant(LONG{3})));
  EXPECT_EQ(E_FAIL, item_->put_External(CComVariant(LONG{1}))) << "no External key";
  // One code per refusal, in the order of the calls: the pass count, the mask without its key, the
  // mask 2, and External without its key.
  EXPECT_EQ((std::vector<std::uint32_t>{0x4100A001, 0x410AA023, 0x410AA023, 0x410AA029}), Codes());
}

TEST_F(EventItemTest, StatusAndTriggerTranslateThroughAutomationAndMustBeTheTargets) {
  // The left side is the script's word, the right side the target's name. "read" is stored as
  // "Read access" and read back as "read"; "break" leads through Break to trigger number 1.
  // "fetch" and "none" lead to nothing the target offers and are refused.
  WriteIni("[Automation]\nread=Read access\nbreak=Break\n");
  events_->statusNames = {"Read access", "Write access"};
  events_->triggers = {{"Break", 1}, {"Trace", 2}};
  CComBSTR read("read"), fetch("fetch"), brk("break"), none("none");
  EXPECT_EQ(S_OK, item_->put_Status(read));
  EXPECT_EQ("Read access", Text("Status"));
  BSTR back = nullptr;
  item_->get_Status(&back);
  EXPECT_EQ("read", triggerview::TakeText(back));
  EXPECT_EQ(E_FAIL, item_->put_Status(fetch));
  EXPECT_EQ(S_OK, item_->put_Trigger(brk));
  EXPECT_EQ(1, Setting().numbers["Trigger"]);
  item_->get_Trigger(&back);
  EXPECT_EQ("break", triggerview::TakeText(back));
  EXPECT_EQ(E_FAIL, item_->put_Trigger(none));
  EXPECT_EQ((std::vector<std::uint32_t>{0x410AA02B, 0x410AA02C}), Codes());
}

TEST_F(EventItemTest, ANewEventNormalisesItsConditionsBeforeItIsRegistered) {
  // Each row gives start, end, the condition set and the one registered. A range without an end
  // becomes 1, and without both addresses 0; condition 2 with both addresses becomes 5, while 7
  // stays. Condition 3 stays with a start and becomes 1 when only the end is given.
  const struct {
    const char *start, *end;
    SHORT given, registered;
  } cases[] = {{"main", "", 5, 1}, {"", "", 5, 0},  {"a", "b", 2, 5},
               {"a", "b", 7, 7},   {"a", "", 3, 3}, {"", "b", 3, 1}};
  for (const auto& c : cases) {
    auto item = zc::MakeObject<triggerview::CEventItemAuto>();
    auto* info = dynamic_cast<dbgfake::FakeEventInfo*>(item->Info());
    // Written straight into the setting, past the put methods, which would refuse texts like "a"
    // that can't be evaluated.
    info->texts["AddressS"] = c.start;
    info->texts["AddressE"] = c.end;
    info->numbers["AddressCondition"] = c.given;
    EXPECT_EQ(S_OK, item->TargetSet());
    EXPECT_EQ(c.registered, info->numbers["AddressCondition"]) << c.start << "/" << c.end << " " << c.given;
    EXPECT_EQ(0u, item->Number()) << "no notification: the item stays new";
  }
  EXPECT_EQ(6, events_->Count("AddEventInfo"));
}

TEST_F(EventItemTest, TheAnnouncedHandleIsAdoptedWithAFreshCopyOfTheRegisteredSetting) {
  dbgfake::TableEvent registered = Point("(7) main");
  registered.texts["AddressS"] = "main";
  events_->Add(7, registered);
  // The handle announced while the event is being registered; the item learns its number from that
  // notification and not from the call's result.
  newHandle_ = 7;
  // Kept for the comparison below alone, because TargetSet replaces this object.
  dbgfake::FakeEventInfo* working = &Setting();
  EXPECT_EQ(S_OK, item_->TargetSet());
  EXPECT_EQ(7u, item_->Number());
  ASSERT_TRUE(item_->Info());
  EXPECT_NE(working, item_->Info()) << "the working copy is replaced";
  EXPECT_EQ("main", Text("AddressS"));
  // The new setting was filled by one copy and by no other recorded call.
  EXPECT_EQ(std::vector<std::string>{"CopyFrom"}, Setting().calls);
  // An event that is set: its setting is changed and its enable state kept.
  events_->events[7].enabled = false;
  // Lets a change announce its event just as a registration does, so the same adoption runs a
  // second time. The disabled state has to survive it, hence the expected "EnableEvents 7 0".
  events_->onApplyEventSetting = [this](ULONG event) { events_->onAddEventInfo(event); };
  EXPECT_EQ(S_OK, item_->TargetSet());
  EXPECT_TRUE(events_->Called("CopyEventInfo 7"));
  EXPECT_TRUE(events_->Called("EnableEvents 7 0"));
  // A refused registration is reported and the item keeps its handle.
  events_->answers["CopyEventInfo"] = {static_cast<HRESULT>(0x80049123)};
  EXPECT_EQ(E_FAIL, item_->TargetSet());
  EXPECT_EQ(7u, item_->Number());
  // The message keeps the low half of the error: 0x80049123 is shown as 0x410A9123. It is the only
  // one, as the two successful calls reported nothing.
  EXPECT_EQ((std::vector<std::uint32_t>{0x410A9123}), Codes());
}

TEST_F(EventItemTest, AScriptThreadsRegistrationAdoptsTheHandleNotifiedDuringIt) {
  events_->Add(8, Point("(8) x"));
  newHandle_ = 8;
  // Starts as a failure, so S_OK can only come from the other thread. It is read after join, which
  // orders the two accesses.
  HRESULT hr = E_UNEXPECTED;
  std::thread script([&] {
    // COM has to be entered on each thread that uses it; this one joins the multithreaded
    // apartment, as a script's thread may.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    hr = item_->TargetSet();
    CoUninitialize();
  });
  // Waits without handling window messages, so TargetSet must finish, adoption included, without
  // help from this thread.
  script.join();
  EXPECT_EQ(S_OK, hr);
  EXPECT_EQ(8u, item_->Number());
}

TEST_F(EventItemTest, AnItemOfASequenceIgnoresEveryPutAndTargetSet) {
  // From here on the item belongs to a sequence, and its puts return S_OK without storing or
  // checking anything. Even the range condition passes quietly, though no AddressCompare is
  // configured. The empty puts, the missing AddEventInfo and the absence of messages prove it
  // together.
  item_->SetComboHandle(30);
  CComBSTR range("S<=A<=E"), name("n");
  EXPECT_EQ(S_OK, item_->put_AddressS(CComVariant(LONG{1})));
  EXPECT_EQ(S_OK, item_->put_DataS(CComVariant(LONG{1})));
  EXPECT_EQ(S_OK, item_->put_AddressCondition(range));
  EXPECT_EQ(S_OK, item_->put_PassCount(1000));
  EXPECT_EQ(S_OK, item_->put_Name(name));
  EXPECT_EQ(S_OK, item_->put_DataType(4));
  EXPECT_EQ(S_OK, item_->TargetSet());
  EXPECT_TRUE(Setting().puts.empty());
  EXPECT_EQ(0, events_->Count("AddEventInfo"));
  EXPECT_TRUE(cue_->messages.empty());
}

TEST_F(EventItemTest, TheRestrictionRefusesAccessStatusesForPlainTriggersWithTheLastFieldsMessage) {
  events_->configInts["Event/Restriction"] = 1;
  events_->triggers = {{"Break", 1}, {"Trace", 2}};
  events_->statusNames = {"Read"};
  CComBSTR trace("Trace"), read("Read"), brk("Break");
  // Both puts are accepted singly; the pair is judged in TargetSet. Status was put last here, so
  // the refusal carries the status message 0x410AA02B. In the final round the trigger was put
  // last, and the same kind of conflict gives 0x410AA02C.
  item_->put_Trigger(trace);
  item_->put_Status(read);
  EXPECT_EQ(E_FAIL, item_->TargetSet());
  item_->put_Trigger(brk);
  EXPECT_EQ(S_OK, item_->TargetSet()) << "break triggers may read";
  item_->put_Trigger(trace);
  EXPECT_EQ(E_FAIL, item_->TargetSet());
  EXPECT_EQ((std::vector<std::uint32_t>{0x410AA02B, 0x410AA02C}), Codes());
}

TEST_F(EventItemTest, RepeatIsTakenOnlyWhereTheProcessorHasIt) {
  // Without the Repeat key the put is refused, whatever the value.
  EXPECT_EQ(E_FAIL, item_->put_Repeat(VARIANT_TRUE));
  events_->configInts["Event/Repeat"] = 1;
  EXPECT_EQ(S_OK, item_->put_Repeat(VARIANT_FALSE));
  // The flag is stored on top of 16, giving 16 for off and 17 for on, so off can be told from a
  // field that was never set; the getter turns it back into a plain boolean.
  EXPECT_EQ(16, Setting().numbers["Repeat"]);
  VARIANT_BOOL repeat = VARIANT_TRUE;
  EXPECT_EQ(S_OK, item_->get_Repeat(&repeat));
  EXPECT_EQ(VARIANT_FALSE, repeat);
  EXPECT_EQ(S_OK, item_->put_Repeat(VARIANT_TRUE));
  EXPECT_EQ(17, Setting().numbers["Repeat"]);
}

}  // namespace
}  // namespace tvtest
