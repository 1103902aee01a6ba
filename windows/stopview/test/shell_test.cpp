// The add-in's connection, its objects by name, the notifications and the
// window service's entry of debug items, release and warning members.
#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "stopview_support.h"
#include "ui/zui.h"
#include "win/handles.h"
#include "win/registry.h"

namespace svtest {
namespace {

bool Has(const std::vector<std::string>& log, const std::string& prefix) {
  for (const std::string& entry : log)
    if (entry.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST_F(StopViewTest, ATargetWithoutKindThreeGetsTheTwoSharedCommandsAndLosesThemAtDisconnection) {
  events_->unusableKinds = {3};
  ASSERT_EQ(S_OK, Connect());
  EXPECT_TRUE(Has(host_->registrations, "AddCommand Set &Hardware Break 39162 1 7"));
  EXPECT_TRUE(Has(host_->registrations, "AddCommand Set &Software Break 39163 1 7"));
  EXPECT_FALSE(Has(host_->registrations, "AddCommand Set &Real-time Break"));
  ASSERT_FALSE(host_->categories.empty());
  EXPECT_EQ("Breakpoint", host_->categories.back().first);
  EXPECT_EQ((std::vector<LONG>{39162, 39163}), host_->categories.back().second);
  Disconnect();
  EXPECT_EQ((std::vector<LONG>{39162, 39163}), host_->removedCommands);
}

TEST_F(StopViewTest, ALaterConnectionRegistersNoBitmapButTheCommandMenuCategoryAndKeys) {
  ASSERT_EQ(S_OK, Connect(false));
  EXPECT_FALSE(Has(host_->registrations, "SetBitmapInfo"));
  EXPECT_TRUE(Has(host_->registrations, "AddCommand &Breakpoint... 39310 1 7"));
  EXPECT_TRUE(Has(host_->registrations, "InsertMenu View 0 1024 39310"));
  EXPECT_TRUE(Has(host_->registrations, "SetCommandCategory View 39310 1 7"));
  EXPECT_TRUE(Has(host_->registrations, "AddKeyBinding"));
  EXPECT_NE(std::string::npos, host_->registrations.back().find("SetCommandCategory Breakpoint")) << "shared last";
}

TEST_F(StopViewTest, AHostWithoutTheScriptHostRefusesTheAddin) {
  host_->SetObject("CueHost.Service", nullptr);
  EXPECT_EQ(S_FALSE, Connect());
}

TEST_F(StopViewTest, TheObjectsComeByNameFromTheirClassFactories) {
  ASSERT_EQ(S_OK, Connect());
  for (const char* name : {"StopView.Service", "StopView.eventenable", "StopView.BreakMap",
                           "StopView.EventDialogService", "StopView.Version"}) {
    CComBSTR text(name);
    zc::ComPtr<IDispatch> object;
    EXPECT_EQ(S_OK, command_->get_Object(text, object.GetAddressOf()));
    EXPECT_TRUE(object) << name;
  }
  CComBSTR other("StopView.Other");
  IDispatch* none = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, command_->get_Object(other, &none));
  EXPECT_EQ(nullptr, none);
  // Made through the class table: the add-in's class is activatable.
  zc::ComPtr<stopview::IBreakMap> made;
  EXPECT_EQ(S_OK, CoCreateInstance(stopview::CLSID_BreakMap, nullptr, CLSCTX_INPROC_SERVER, stopview::IID_IBreakMap,
                                   reinterpret_cast<void**>(made.GetAddressOf())));
}

// The value of a key under HKCR (empty when there is none).
std::string ClassKey(const std::string& path, const char* value = nullptr) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  char text[512] = {};
  DWORD size = sizeof text - 1;
  const LONG rc = RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::string(text) : std::string();
}

// The event dialog service keeps its old ProgID; the others take the library's.
TEST_F(StopViewTest, RegistrationKeepsTheEventDialogServicesOwnProgId) {
  ASSERT_EQ(S_OK, zc::ServerRegister(stopview::kStopViewServer, &stopview::kStopViewServer));
  const std::string id = zc::FormatGuid(stopview::CLSID_EventDialogService);
  const std::string progId = "BreakPoint.EventDialogService";
  EXPECT_EQ(id, ClassKey(progId + "\\CLSID"));
  EXPECT_EQ(id, ClassKey(progId + ".1\\CLSID"));
  EXPECT_EQ(progId + ".1", ClassKey(progId + "\\CurVer"));
  EXPECT_FALSE(ClassKey(progId).empty());
  EXPECT_EQ(ClassKey(progId), ClassKey(progId + ".1"));
  EXPECT_EQ(ClassKey(progId), ClassKey("CLSID\\" + id));
  EXPECT_EQ(progId + ".1", ClassKey("CLSID\\" + id + "\\ProgID"));
  EXPECT_EQ(progId, ClassKey("CLSID\\" + id + "\\VersionIndependentProgID"));
  EXPECT_EQ("Both", ClassKey("CLSID\\" + id + "\\InprocServer32", "ThreadingModel"));
  EXPECT_FALSE(ClassKey("CLSID\\" + id + "\\InprocServer32").empty());
  EXPECT_EQ(zc::FormatGuid(stopview::LIBID_StopView), ClassKey("CLSID\\" + id + "\\TypeLib"));
  EXPECT_EQ("", ClassKey("StopView.EventDialogService\\CLSID"));
  EXPECT_EQ(zc::FormatGuid(stopview::CLSID_BreakMap), ClassKey("StopView.BreakMap\\CLSID"));
}

// The presence query, in the two forms other windows send it.
TEST_F(StopViewTest, ThePresenceQueryIsAnsweredThroughATokenOrAReference) {
  ASSERT_EQ(S_OK, Connect());
  VARIANT_BOOL flag = VARIANT_FALSE;
  auto query = [&](LONG number, VARIANT second) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG i = 0;
    CComVariant first(number);
    SafeArrayPutElement(array, &i, &first);
    i = 1;
    SafeArrayPutElement(array, &i, &second);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = array;
    EXPECT_EQ(S_OK, Notify(0x2700, v));
    SafeArrayDestroy(array);
  };
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_BOOL;
  byRef.pboolVal = &flag;
  query(1, byRef);
  EXPECT_EQ(VARIANT_FALSE, flag) << "another number is ignored";
  query(0, byRef);
  EXPECT_EQ(VARIANT_TRUE, flag);
  flag = VARIANT_FALSE;
  const std::uint32_t token = zw::TokenFromPointer(&flag);
  query(0, U4(token));
  EXPECT_EQ(VARIANT_TRUE, flag);
  zw::ReleasePointerToken(token);
}

struct KeyCase {
  bool shift, ctrl, running;
  LONG kind;
};

class StopViewKeys : public StopViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StopViewKeys, TheKeysHeldChooseTheKindOfALineBreak) {
  const KeyCase c = GetParam();
  ASSERT_EQ(S_OK, Connect());
  events_->running = c.running;
  events_->settableWhileRunning = true;
  zui::SetKeyState(VK_SHIFT, c.shift);
  zui::SetKeyState(VK_CONTROL, c.ctrl);
  auto item = DebugItem({{"Attribute", 2},
                         {"SourceLineNumber", 5},
                         {"EndSourceLineNumber", 5},
                         {"SlipLineNumber", 1},
                         {"OverloadFunction", 0}},
                        {{"SourceFile", "main.c"}});
  EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(item.Get()));
  zui::SetKeyState(VK_SHIFT, false);
  zui::SetKeyState(VK_CONTROL, false);
  EXPECT_TRUE(events_->Called("AddLineBreak main.c 5 " + std::to_string(c.kind) + " 1")) << events_->calls.back();
}

INSTANTIATE_TEST_SUITE_P(Kinds, StopViewKeys,
                         ::testing::Values(KeyCase{true, false, false, 0}, KeyCase{true, false, true, 3},
                                           KeyCase{true, true, false, 1}, KeyCase{false, true, false, 2},
                                           KeyCase{false, false, false, 255}));

TEST_F(StopViewTest, DebugItemsBecomeRangesOrBreaksByTheirKindAndTheTarget) {
  ASSERT_EQ(S_OK, Connect());
  auto lines = DebugItem({{"Attribute", 2},
                          {"SourceLineNumber", 10},
                          {"EndSourceLineNumber", 12},
                          {"SlipLineNumber", 1},
                          {"OverloadFunction", 0}},
                         {{"SourceFile", "main.c"}});
  EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(lines.Get()));
  EXPECT_TRUE(events_->Called("AddLineRangeEvent main.c 10 12 0 1"));
  auto range = DebugItem({{"Attribute", 5}, {"Address", 0x100}, {"EndAddress", 0x1FF}, {"OverloadFunction", 0}});
  events_->configInts["Event/AddressCompare"] = 3;
  EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(range.Get()));
  EXPECT_TRUE(events_->Called("AddAddressRangeEvent 256 511 0"));
  events_->configInts["Event/AddressCompare"] = 2;
  EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(range.Get()));
  EXPECT_TRUE(events_->Called("AddAddressBreak 256 255"));
  // A kind the target cannot use ends the entry.
  events_->unusableKinds = {0};
  zui::SetKeyState(VK_SHIFT, true);
  EXPECT_EQ(static_cast<HRESULT>(0x80049000), Service()->EntryByPilotAgent(range.Get()));
  zui::SetKeyState(VK_SHIFT, false);
}

TEST_F(StopViewTest, NoFreeResourceOpensTheReleaseAndRepeatsTheEntryWhenOneWasFreed) {
  ASSERT_EQ(S_OK, Connect());
  auto range = DebugItem({{"Attribute", 5}, {"Address", 0x100}, {"EndAddress", 0x100}, {"OverloadFunction", 0}});
  events_->answers["AddAddressBreak"] = {static_cast<HRESULT>(0x80049400), S_OK};
  events_->pending = true;
  events_->shortageAction = 0;  // released without a dialog
  events_->holders = {7};
  events_->events[7] = dbgfake::TableEvent{0, "(7)"};
  events_->freeing = {7};
  EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(range.Get()));
  EXPECT_EQ(2, events_->Count("AddAddressBreak"));
  EXPECT_TRUE(events_->Called("EnableEvents 7 0"));
}

TEST_F(StopViewTest, EntryAllowedOnlyWhileStoppedOrWhenTheTargetLetsEventsBeSetRunning) {
  ASSERT_EQ(S_OK, Connect());
  auto item = DebugItem({{"Attribute", 5}, {"Address", 0x100}, {"EndAddress", 0x100}, {"OverloadFunction", -1}});
  VARIANT_BOOL enable = VARIANT_FALSE;
  EXPECT_EQ(S_OK, Service()->EnableEntryByPilotAgent(item.Get(), &enable));
  EXPECT_EQ(VARIANT_TRUE, enable);
  events_->running = true;
  EXPECT_EQ(S_OK, Service()->EnableEntryByPilotAgent(item.Get(), &enable));
  EXPECT_EQ(VARIANT_FALSE, enable);
  events_->settableWhileRunning = true;
  EXPECT_EQ(S_OK, Service()->EnableEntryByPilotAgent(item.Get(), &enable));
  EXPECT_EQ(VARIANT_TRUE, enable);
  // A range on a target without range comparison.
  auto range = DebugItem({{"Attribute", 5}, {"Address", 0x100}, {"EndAddress", 0x1FF}, {"OverloadFunction", -1}});
  EXPECT_EQ(S_OK, Service()->EnableEntryByPilotAgent(range.Get(), &enable));
  EXPECT_EQ(VARIANT_FALSE, enable);
  auto plain = dbgfake::NewScripted();
  EXPECT_EQ(E_NOINTERFACE, Service()->EnableEntryByPilotAgent(plain.Get(), &enable));
}

TEST_F(StopViewTest, TheBreakWarningTakesOnlyHandles) {
  ASSERT_EQ(S_OK, Connect());
  CComVariant text("1");
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(static_cast<HRESULT>(0x8004FF00), Service()->OpenBreakWarningDialog(0, &text, &result));
  EXPECT_EQ(VT_UI4, result.vt);
  // A 16-bit value is no handle list (it would have been read as an array).
  VARIANT shortValue = I2(3);
  EXPECT_EQ(static_cast<HRESULT>(0x8004FF00), Service()->OpenBreakWarningDialog(0, &shortValue, &result));
  EXPECT_TRUE(events_->calls.empty());
  // Handles that need no confirmation go ahead without a dialog.
  VARIANT one = U4(4);
  EXPECT_EQ(S_OK, Service()->OpenBreakWarningDialog(0, &one, &result));
  EXPECT_EQ(1u, result.ulVal);
  EXPECT_TRUE(events_->Called("CheckEventsInUse 4"));
}

TEST_F(StopViewTest, TheBreakOptionsReachTheServer) {
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(S_OK, Service()->put_BreakServerOptionB(VARIANT_TRUE));
  EXPECT_EQ(0, events_->shortageAction);
  VARIANT_BOOL on = VARIANT_FALSE;
  Service()->get_BreakServerOptionB(&on);
  EXPECT_EQ(VARIANT_TRUE, on);
  EXPECT_EQ(S_OK, Service()->put_BreakServerOptionA(VARIANT_TRUE));
  EXPECT_TRUE(events_->Called("SelectEventResourceKind 1"));
  events_->answers["CanAddHardwareEvent"] = {S_FALSE};
  events_->calls.clear();
  EXPECT_EQ(S_OK, Service()->put_BreakServerOptionA(VARIANT_TRUE));
  EXPECT_TRUE(events_->calls.empty());
}

TEST_F(StopViewTest, TheReleaseResultIsSetOnlyWhenTheReleaseFreedAResource) {
  ASSERT_EQ(S_OK, Connect());
  CComVariant result;
  EXPECT_EQ(S_OK, Service()->OpenBreakReleaseDialog(&result));
  EXPECT_EQ(VT_UI4, result.vt);
  EXPECT_EQ(0u, result.ulVal);
}

}  // namespace
}  // namespace svtest
