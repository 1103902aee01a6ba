// The event object between its fakes: the host application, the manager,
// the target object and the data-object classes, with helpers that seed
// the three lists.  The object stands in for the operations that other
// parts of the module bring by recording what it is asked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eventfunction.h"
#include "fakes.h"
#include "managercalls.h"
#include "frame.h"
#include "oleaut/safearray.h"
#include "win/handles.h"

namespace fxtest {

class RecordingEventFunction : public fxtrigger::CEventFunctionCommon {
 public:
  // AddEventInfo and ApplyEventSetting keep the objects they were given.
  std::vector<zc::ComPtr<FakeEventInfo>> added;
  std::vector<std::pair<ULONG, zc::ComPtr<FakeEventInfo>>> applied;
  std::vector<std::pair<ULONG, LONG>> enabled;  // SetEventsEnabled (item, enable)
  std::vector<ULONG> unsetItems;                // IsItemSet answers S_FALSE for these
  HRESULT addResult = S_OK;
  HRESULT enableResult = S_OK;
  std::vector<std::string> later;  // the later-part hooks called, in order

  HRESULT AddEventInfo(ULONG info) override {
    added.emplace_back(dynamic_cast<FakeEventInfo*>(static_cast<pilothub::IEventInfo*>(zw::PointerFromToken(info))));
    return addResult;
  }
  HRESULT ApplyEventSetting(ULONG event, ULONG settings) override {
    applied.emplace_back(
        event, dynamic_cast<FakeEventInfo*>(static_cast<pilothub::IEventInfo*>(zw::PointerFromToken(settings))));
    return S_OK;
  }
  HRESULT SetEventsEnabled(VARIANT list, LONG enable) override {
    enabled.emplace_back(list.vt == VT_UI4 ? list.ulVal : 0, enable);
    return enableResult;
  }
  HRESULT IsItemSet(ULONG item) override {
    for (ULONG unset : unsetItems)
      if (unset == item) return S_FALSE;
    return S_OK;
  }
  HRESULT ReadProcessorSettings() override {
    later.push_back("ReadProcessorSettings");
    return S_OK;
  }
  HRESULT LoadEventsFromProfile(BOOL running) override {
    later.push_back(running ? "LoadEventsFromProfile running" : "LoadEventsFromProfile");
    return S_OK;
  }
  HRESULT SaveEventsToProfile() override {
    later.push_back("SaveEventsToProfile");
    return S_OK;
  }
  void RecheckEvents() override { later.push_back("RecheckEvents"); }
  void ApplyTriggerOutTimeBeforeRun() override { later.push_back("ApplyTriggerOutTimeBeforeRun"); }
  // Breaks by their type, as the break queries answer.
  HRESULT IsSoftBreak(ULONG item) override { return TypeIs(item, fxtrigger::kSoft); }
  HRESULT IsHardBreak(ULONG item) override { return TypeIs(item, fxtrigger::kHard); }
  HRESULT IsRSoftBreak(ULONG item) override { return TypeIs(item, fxtrigger::kRSoft); }
  HRESULT TypeIs(ULONG item, LONG type) {
    pilothub::IEventInfo* event = FindEvent(item);
    LONG actual = -1;
    if (event) event->get_EventType(&actual);
    return event && actual == type ? S_OK : S_FALSE;
  }
  HRESULT GetEventImageIndex(ULONG item, LONG* image) override {
    if (!FindEvent(item)) return fxtrigger::kEventNoItem;
    *image = 51;
    return S_OK;
  }
  HRESULT GetMarkerImage(LONG image, SHORT state, LONG* converted) override {
    *converted = image * 10 + state;
    return S_OK;
  }
};

using fxtrigger::ItemArray;

class EventFixture : public ::testing::Test {
 public:
  // A new event of a type and group (Resolved), with a name.
  static zc::ComPtr<FakeEventInfo> MakeEvent(LONG type, SHORT group = 1, const char* name = nullptr) {
    auto event = zc::MakeObject<FakeEventInfo>();
    event->d.EventType = type;
    event->d.Resolved = group;
    if (name) event->d.Name = name;
    return zc::ComPtr<FakeEventInfo>(event.Get());
  }

 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<DataObjectClasses>();
    DataLog().clear();
    manager = zc::MakeObject<FakeManager>();
    host = zc::MakeObject<FakeApplication>();
    fxtrigger::KeepPartners(host.Get(), manager.Get());
    fxtrigger::KeepTarget(&target);
    fxtrigger::g_EventsDisabled = FALSE;
    fn = std::make_unique<RecordingEventFunction>();
  }
  void TearDown() override {
    fn.reset();
    fxtrigger::ForgetTarget();
    fxtrigger::DropPartners();
    classes_.reset();
    CoUninitialize();
  }

  ULONG Seed(FakeEventInfo* event) { return fn->StoreEvent(event); }
  ULONG SeedAt(std::size_t position, FakeEventInfo* event) { return fn->m_Events.Put(position, event); }
  // A connection of a kind (4, 5, 6) with an id and members.
  ULONG SeedConnection(LONG type, SHORT id, std::vector<FakeEventInfo*> members = {}, const char* name = nullptr,
                       LONG registered = 0) {
    return fn->StoreConnection(MakeConnection(type, id, members, name, registered).Get());
  }
  static zc::ComPtr<FakeEventConnectInfo> MakeConnection(LONG type, SHORT id, std::vector<FakeEventInfo*> members = {},
                                                         const char* name = nullptr, LONG registered = 0) {
    auto connection = zc::MakeObject<FakeEventConnectInfo>();
    connection->connectType = type;
    connection->id = id;
    connection->registered = registered;
    if (name) connection->name = name;
    for (FakeEventInfo* member : members) {
      connection->events.push_back(static_cast<pilothub::IEventInfo*>(member));
      member->d.ConnectionKind = 1;
    }
    return zc::ComPtr<FakeEventConnectInfo>(connection.Get());
  }
  ULONG SeedSeqClear() { return fn->StoreSeqClear(zc::MakeObject<FakeSeqClearInfo>().Get()); }

  // The items of a list query: (result, items).
  template <class Query>
  std::pair<HRESULT, std::vector<ULONG>> ListOf(Query query, VARTYPE type = VT_BYREF | VT_ARRAY | VT_UI4) {
    SAFEARRAY* array = nullptr;
    VARIANT list;
    VariantInit(&list);
    list.vt = type;
    list.pparray = &array;
    const HRESULT hr = query(list);
    std::vector<ULONG> items;
    if (array) {
      LONG high = -1;
      SafeArrayGetUBound(array, 1, &high);
      for (LONG i = 0; i <= high; ++i) {
        ULONG value = 0;
        SafeArrayGetElement(array, &i, &value);
        items.push_back(value);
      }
      SafeArrayDestroy(array);
    }
    return {hr, items};
  }

  zc::ComPtr<zc::ComObject<FakeManager>> manager;
  zc::ComPtr<zc::ComObject<FakeApplication>> host;
  FakeTether target;
  std::unique_ptr<RecordingEventFunction> fn;

 private:
  std::unique_ptr<DataObjectClasses> classes_;
};

// The event object itself (no recording stand-ins) between the same fakes.
class EventObjectFixture : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    ev = std::make_unique<fxtrigger::CEventFunctionCommon>();
  }
  void TearDown() override {
    ev.reset();
    EventFixture::TearDown();
  }
  ULONG Keep(FakeEventInfo* event) { return ev->StoreEvent(event); }
  // A break of a type at an address, set on the target.
  ULONG KeepBreak(LONG type, LONG address, SHORT group = 1) {
    auto event = MakeEvent(type, group);
    event->d.AddressSValue = address;
    return Keep(event.Get());
  }
  ULONG KeepConnection(LONG type, SHORT id, std::vector<FakeEventInfo*> members = {}, const char* name = nullptr,
                       LONG registered = 0) {
    return ev->StoreConnection(MakeConnection(type, id, members, name, registered).Get());
  }
  // The notifications of a kind, in order.
  std::vector<FakeApplication::Notification> NotificationsOf(LONG id) const {
    std::vector<FakeApplication::Notification> found;
    for (const auto& n : host->notifications)
      if (n.id == id) found.push_back(n);
    return found;
  }

  std::unique_ptr<fxtrigger::CEventFunctionCommon> ev;
};

}  // namespace fxtest
