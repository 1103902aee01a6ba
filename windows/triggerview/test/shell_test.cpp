// The add-in's connection, its objects by name, the notifications and the
// service's window, script, warning and forwarding members.
#include <string>
#include <vector>

#include "oleaut/ccomvariant.h"
#include "triggerview_support.h"
#include "ui/msgbox.h"
#include "win/handles.h"

namespace tvtest {
namespace {

// Drives the add-in through a fake host: it connects, sends notifications and calls service
// members, then reads the host's log, the add-in's state, the message box log or the recorded
// dialog calls. Starting picks the log entries that begin with a prefix and keeps their order. The
// tests share no state with one another, but within a test the steps build on each other, since
// the host keeps its records and settings across a disconnect.
std::vector<std::string> Starting(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& entry : log)
    if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
  return out;
}

TEST_F(TriggerViewTest, TheFirstConnectionRegistersTheBitmapsTheWindowCommandAndTheNineOthers) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(1u, host_->bitmaps.size());
  EXPECT_EQ(8254, host_->bitmaps[0].small);
  EXPECT_EQ(8255, host_->bitmaps[0].large);
  EXPECT_EQ((std::vector<LONG>{39324}), host_->bitmaps[0].ids);
  EXPECT_EQ((std::vector<std::string>{"AddCommand &Event... 39324 1 7"}),
            Starting(host_->registrations, "AddCommand &Event"));
  ASSERT_EQ(1u, host_->menuItems.size());
  EXPECT_EQ("View", host_->menuItems[0].path);
  EXPECT_EQ(1024, host_->menuItems[0].flags);
  EXPECT_EQ(39324, host_->menuItems[0].id);
  ASSERT_EQ(2u, host_->categories.size());
  EXPECT_EQ("View", host_->categories[0].first);
  EXPECT_EQ((std::vector<LONG>{39324}), host_->categories[0].second);
  EXPECT_EQ("Event", host_->categories[1].first);
  const std::vector<LONG> nine{39175, 39517, 39518, 39519, 39464, 39465, 39458, 39332, 39466};
  // The ids are compared as a whole list, so their order counts as well as their presence.
  EXPECT_EQ(nine, host_->categories[1].second);
  for (LONG id : nine) {
    bool outOfMenu = false;
    // An entry has to begin with AddCommand and contain the id followed by 0 7; the window command
    // above is registered with 1 7 instead.
    for (const std::string& r : host_->registrations)
      if (r.find(" " + std::to_string(id) + " 0 7") != std::string::npos && r.rfind("AddCommand", 0) == 0)
        outOfMenu = true;
    EXPECT_TRUE(outOfMenu) << id;
  }
  Disconnect();
  ASSERT_EQ(S_OK, Connect(false));
  // The host's list is not emptied by the disconnect, so a count still at 1 means that the second
  // connection added nothing.
  EXPECT_EQ(1u, host_->bitmaps.size()) << "a later connection sets no bitmaps";
}

TEST_F(TriggerViewTest, ARefusedBitmapOrWindowCommandOrAMissingServerOrScriptHostRefusesTheAddin) {
  for (const char* refusal : {"SetBitmapInfo", "AddCommand 39324"}) {
    host_->refusedRegistrations = {refusal};
    // S_FALSE is a success code, so a check with SUCCEEDED would take a refused connection for a
    // good one; the value itself has to be compared.
    EXPECT_EQ(S_FALSE, Connect()) << refusal;
    Disconnect();
  }
  host_->refusedRegistrations.clear();
  host_->SetObject("CueHost.Service", nullptr);
  EXPECT_EQ(S_FALSE, Connect());
  Disconnect();
  // The service is put back first, so that the missing script host is the single cause of the last
  // refusal.
  host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  host_->SetObject("PilotHubLib.EventCommand", nullptr);
  EXPECT_EQ(S_FALSE, Connect());
}

TEST_F(TriggerViewTest, TheCollectionComesByEitherNameAndOtherNamesGiveNothing) {
  ASSERT_EQ(S_OK, Connect());
  zc::ComPtr<IDispatch> full, plain, service;
  CComBSTR fullName("TriggerView.Events"), plainName("Events"), serviceName("triggerview.service");
  ASSERT_EQ(S_OK, command_->get_Object(fullName, full.GetAddressOf()));
  ASSERT_EQ(S_OK, command_->get_Object(plainName, plain.GetAddressOf()));
  ASSERT_TRUE(full);
  // Both names lead to the same object, not to two collections over the same events.
  EXPECT_EQ(full.Get(), plain.Get());
  zc::ComPtr<triggerview::IEvents> events;
  EXPECT_EQ(S_OK, full->QueryInterface(triggerview::IID_IEvents, reinterpret_cast<void**>(events.GetAddressOf())));
  // The name is passed in lower case, so this also shows that case does not matter in the lookup.
  EXPECT_EQ(S_OK, command_->get_Object(serviceName, service.GetAddressOf()));
  EXPECT_TRUE(service);
  CComBSTR other("TriggerView.Other");
  // The pointer starts with a value that is not null, so the check below shows that an unknown
  // name really writes null while still returning S_OK.
  IDispatch* none = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, command_->get_Object(other, &none));
  EXPECT_EQ(nullptr, none);
}

TEST_F(TriggerViewTest, TheDefaultReadTriggerNoticeShowsOnlyForOneWithoutAnEnabledPointOfThatTrigger) {
  ASSERT_EQ(S_OK, Connect());
  events_->configInts["DefaultTrigger/Read Data"] = 3;
  // Neither event stops the notice: the first has trigger 3 but is disabled, the second is enabled
  // but has trigger 1.
  dbgfake::TableEvent off = Point("(1) off", false);
  off.trigger = 3;
  dbgfake::TableEvent other = Point("(2) other");
  other.trigger = 1;
  events_->Add(1, off);
  events_->Add(2, other);
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_OK, Notify(0x2601, CComVariant(SHORT{0})));
  EXPECT_TRUE(zui::MessageBoxLog().empty()) << "0 shows nothing";
  EXPECT_EQ(S_OK, Notify(0x2601, CComVariant(SHORT{1})));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_NE(std::string::npos, zui::MessageBoxLog()[0].text.find("default trigger"));
  // An enabled event point with the trigger: nothing to say.
  events_->events[2].trigger = 3;
  // No answer is prepared because no box is expected. The log still held the earlier box, and the
  // check below counts on this call having emptied it.
  zt::AnswerMessageBoxes({});
  EXPECT_EQ(S_OK, Notify(0x2601, CComVariant(SHORT{1})));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(TriggerViewTest, TheTargetStatusSetsTheSuspendFlagOnSixAndClearsItOnSevenOnly) {
  ASSERT_EQ(S_OK, Connect());
  auto status = [&](LONG code) {
    VARIANT inner;
    VariantInit(&inner);
    inner.vt = VT_I4;
    inner.lVal = code;
    VARIANT v;
    VariantInit(&v);
    // The status comes as a variant that points to another variant. inner is a local, so the
    // pointer is good just for the duration of Notify.
    v.vt = VT_BYREF | VT_VARIANT;
    v.pvarVal = &inner;
    EXPECT_EQ(S_OK, Notify(0x2400, v));
    return triggerview::Addin().suspended.load();
  };
  // The order carries the test: 5 follows 6 to show that it leaves a set flag alone, and 8 follows
  // 7 to show that it does not set a cleared one.
  EXPECT_EQ(1, status(6));
  EXPECT_EQ(1, status(5));
  EXPECT_EQ(0, status(7));
  EXPECT_EQ(0, status(8));
}

TEST_F(TriggerViewTest, TheEventChangedNotificationKeepsTheHandleAndThePresenceQueryIsAnswered) {
  ASSERT_EQ(S_OK, Connect());
  VARIANT handle;
  VariantInit(&handle);
  handle.vt = VT_UI4;
  handle.ulVal = 42;
  // The handle travels in the second argument; the first is an empty variant.
  EXPECT_EQ(S_OK, Notify(0x2030, VARIANT{}, handle));
  EXPECT_EQ(42u, triggerview::Addin().latestEvent.load());
  VARIANT_BOOL present = VARIANT_FALSE;
  auto query = [&](LONG number) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG i = 0;
    CComVariant first(number);
    SafeArrayPutElement(array, &i, &first);
    VARIANT second;
    VariantInit(&second);
    second.vt = VT_BYREF | VT_BOOL;
    // The answer comes back through this pointer. SafeArrayPutElement copies the variant but not
    // the bool it points to, so a write by the add-in lands in present.
    second.pboolVal = &present;
    i = 1;
    SafeArrayPutElement(array, &i, &second);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = array;
    EXPECT_EQ(S_OK, Notify(0x2700, v));
    // v is not cleared, so the array is released here; present is not owned by it and stays valid.
    SafeArrayDestroy(array);
  };
  // Query 1 has to come first: present is not reset between the calls, and this one must leave it
  // at FALSE.
  query(1);
  EXPECT_EQ(VARIANT_FALSE, present);
  query(0);
  EXPECT_EQ(VARIANT_TRUE, present);
}

TEST_F(TriggerViewTest, TheForwardersCallStopViewsDialogsWithATrailingZeroOrAnswerNoInterface) {
  ASSERT_EQ(S_OK, Connect());
  VARIANT none;
  VariantInit(&none);
  // Stop view has not been offered yet, so the forwarders have nothing to call; the same calls are
  // made again after OfferStopView.
  EXPECT_EQ(E_NOINTERFACE, Service()->OpenEntryDialog(3));
  EXPECT_EQ(E_NOINTERFACE, Service()->OpenBreakReleaseDialog(&none));
  OfferStopView();
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, 2);
  for (LONG i = 0; i < 2; ++i) {
    ULONG h = static_cast<ULONG>(10 + i);
    SafeArrayPutElement(array, &i, &h);
  }
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_UI4;
  list.parray = array;
  // An answer other than S_OK shows that the forwarders pass on the dialog's result and do not
  // return a fixed one.
  dialogs_->answer = S_FALSE;
  EXPECT_EQ(S_FALSE, Service()->OpenEntryDialog(3));
  EXPECT_EQ(S_FALSE, Service()->OpenAndOrSetDialog(5, &list, 2, 1));
  EXPECT_EQ(S_FALSE, Service()->OpenSeqSetDialog(6, &list, &none, -1, 1));
  EXPECT_EQ(S_FALSE, Service()->OpenTriggerSetDialog(&none));
  // OpenEntryDialog(3) is recorded as Entry 3 0: the last 0 is added by the forwarder. The trigger
  // dialog gets no such zero, and the empty variant given to the sequence dialog shows as [].
  EXPECT_EQ((std::vector<std::string>{"Entry 3 0", "AndOr 5 10,11 2 1 0", "Seq 6 10,11 [] -1 1 0", "Trigger"}),
            dialogs_->calls);
  VARIANT result;
  VariantInit(&result);
  // This one returns S_OK although the prepared answer is still S_FALSE, and delivers its outcome
  // in the variant, here the number 1.
  EXPECT_EQ(S_OK, Service()->OpenBreakReleaseDialog(&result));
  EXPECT_EQ(VT_UI4, result.vt);
  EXPECT_EQ(1u, result.ulVal);
  // The variant owns the array, so clearing it frees both; the array must not be destroyed
  // separately.
  VariantClear(&list);
}

TEST_F(TriggerViewTest, TheWarningBoxNamesTheConnectionKindOrNothingForOtherTypes) {
  ASSERT_EQ(S_OK, Connect());
  std::vector<std::string> texts;
  // The hook reads the text while the box is still open and then closes it; without EndDialog the
  // service call would not return.
  zt::ModalHookScope hook([&](HWND dialog) {
    char text[256] = {};
    GetDlgItemTextA(dialog, 10097, text, sizeof text);
    texts.push_back(text);
    EndDialog(dialog, IDOK);
  });
  EXPECT_EQ(S_OK, Service()->OpenEventWarningDialog(1));
  EXPECT_EQ(S_OK, Service()->OpenEventWarningDialog(5));
  // Type 5 has no connection name, so two blanks are left where OR stands in the first text.
  EXPECT_EQ((std::vector<std::string>{"The events were taken out of the OR connection.",
                                      "The events were taken out of the  connection."}),
            texts);
}

}  // namespace
}  // namespace tvtest
