// The event lists: item kinds, lookups by item, position, name and
// address, the list queries, free numbers and the creating operations.
#include "fixture.h"

#include "oleaut/ccomvariant.h"

namespace {

using fxtest::EventFixture;
using fxtest::FakeEventInfo;
using fxtrigger::kEvent;
using fxtrigger::kHard;
using fxtrigger::kRSoft;
using fxtrigger::kSoft;

constexpr HRESULT kNoItem = static_cast<HRESULT>(0x80049300);

using ListsTest = EventFixture;

TEST_F(ListsTest, ASparseListGivesItsEntriesAndFreePositions) {
  auto a = MakeEvent(kSoft), b = MakeEvent(kHard);
  const ULONG itemA = SeedAt(0, a.Get());
  const ULONG itemB = SeedAt(2, b.Get());
  ASSERT_EQ(fn->m_Events.Size(), 3u);

  auto [hr, items] = ListOf([&](VARIANT list) { return fn->GetEventItems(list); });
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(items, (std::vector<ULONG>{itemA, itemB}));
  EXPECT_EQ(ListOf([&](VARIANT list) { return fn->GetEventItems(list); }, VT_ARRAY | VT_UI4).first, E_INVALIDARG);
  EXPECT_EQ(ListOf([&](VARIANT list) { return fn->GetEventItems(list); }, VT_BYREF | VT_ARRAY | VT_I4).first,
            E_INVALIDARG);

  struct Case {
    LONG position;
    HRESULT result;
    ULONG item;
  };
  const Case cases[] = {
      {0, S_OK, itemA}, {1, S_FALSE, 0}, {2, S_OK, itemB}, {5, S_FALSE, 0xFFFFFFFF}, {-1, S_FALSE, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    ULONG item = 77;
    EXPECT_EQ(fn->GetEventAt(c.position, &item), c.result) << c.position;
    EXPECT_EQ(item, c.item) << c.position;
  }
  EXPECT_EQ(fn->IndexOfEvent(itemB), 2);
  EXPECT_EQ(fn->IndexOfEvent(0x4242), -1);

  // A new event takes the free position.
  auto c = MakeEvent(kEvent);
  const ULONG itemC = Seed(c.Get());
  EXPECT_EQ(fn->IndexOfEvent(itemC), 1);
}

TEST_F(ListsTest, ItemKinds) {
  struct Case {
    LONG type;
    SHORT group;
    LONG kind;  // requested kind, for types other than 0 to 3
    bool plain;
    LONG expected;
  };
  const Case cases[] = {
      {kSoft, 1, -1, false, 0},  {kHard, 0, -1, false, 1},  {kEvent, 1, -1, false, 2},  {kRSoft, 1, -1, false, 3},
      {kSoft, -1, -1, false, 8}, {kHard, -1, -1, false, 8}, {kRSoft, -1, -1, false, 8}, {kEvent, -1, -1, false, 9},
      {-1, 1, kEvent, true, 9},  {-1, 1, kSoft, true, 8},   {-1, 1, kSoft, false, 9},
  };
  for (const Case& c : cases) {
    auto event = MakeEvent(c.type, c.group);
    event->d.Kind = c.kind;
    if (c.plain) {
      event->d.AddressCondition = 1;
      event->d.Trigger = 0;
      event->d.StatusValue = 64;
    }
    const ULONG item = Seed(event.Get());
    LONG kind = -5;
    EXPECT_EQ(fn->GetItemKind(item, &kind), S_OK);
    EXPECT_EQ(kind, c.expected) << "type " << c.type << " group " << c.group;
  }
  LONG kind = -5;
  for (LONG type : {4, 5, 6}) {
    EXPECT_EQ(fn->GetItemKind(SeedConnection(type, 0), &kind), S_OK);
    EXPECT_EQ(kind, type);
  }
  EXPECT_EQ(fn->GetItemKind(SeedSeqClear(), &kind), S_OK);
  EXPECT_EQ(kind, 7);
  for (ULONG unknown : {0u, 0xFFFFFFFFu, 0x7777u}) {
    kind = 5;
    EXPECT_EQ(fn->GetItemKind(unknown, &kind), kNoItem);
    EXPECT_EQ(kind, -1);
  }
}

TEST_F(ListsTest, AnItemKeptAfterItsEntryLeftNamesNothing) {
  auto a = MakeEvent(kSoft);
  const ULONG item = Seed(a.Get());
  fn->m_Events.Vacate(0);
  LONG kind = 0;
  EXPECT_EQ(fn->GetItemKind(item, &kind), kNoItem);
  EXPECT_EQ(kind, -1);
  IUnknown* copy = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(fn->CopyItem(item, &copy), kNoItem);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(fn->MoveEventToLine(item, 3), kNoItem);
  EXPECT_EQ(fn->IsUngroupedEvent(item), E_INVALIDARG);
  // The same object stored again gets a new item.
  const ULONG again = Seed(a.Get());
  EXPECT_NE(again, item);
  EXPECT_EQ(fn->GetItemKind(again, &kind), S_OK);
  EXPECT_EQ(fn->GetItemKind(item, &kind), kNoItem);
}

TEST_F(ListsTest, NamesAreFoundExactlyAndConnectionNamesAreFreeWithoutCase) {
  auto event = MakeEvent(kEvent, 1, "x");
  const ULONG eventItem = Seed(event.Get());
  const ULONG sameName = SeedConnection(6, 256, {}, "x");
  const ULONG other = SeedConnection(6, 257, {}, "seq");

  LONG item = 1234;
  EXPECT_EQ(fn->GetItemByName(CComBSTR(""), &item), S_FALSE);
  EXPECT_EQ(item, 1234);
  EXPECT_EQ(fn->GetItemByName(CComBSTR("x"), &item), S_OK);
  EXPECT_EQ(static_cast<ULONG>(item), eventItem);
  EXPECT_EQ(fn->GetItemByName(CComBSTR("X"), &item), S_FALSE);
  EXPECT_EQ(item, -1);
  EXPECT_EQ(fn->GetItemByName(CComBSTR("seq"), &item), S_OK);
  EXPECT_EQ(static_cast<ULONG>(item), other);

  EXPECT_FALSE(fn->IsConnectionNameFree("X", 0));
  EXPECT_TRUE(fn->IsConnectionNameFree("X", sameName));
  EXPECT_TRUE(fn->IsConnectionNameFree("", 0));
  EXPECT_TRUE(fn->IsConnectionNameFree("y", 0));

  CComBSTR name;
  EXPECT_EQ(fn->GetConnectionName(other, &name.m_str), S_OK);
  EXPECT_EQ(name.ToAnsi(), "seq");
  EXPECT_EQ(fn->GetConnectionName(eventItem, &name.m_str), kNoItem);
}

TEST_F(ListsTest, FreeNumbers) {
  SeedConnection(6, 256);
  SeedConnection(6, 258);
  SeedConnection(4, 0);
  SeedConnection(4, 1);
  SeedConnection(5, 1);
  EXPECT_EQ(fn->NextFreeSequenceId(), 257);
  EXPECT_EQ(fn->NextFreeConnectionId(4), 2);
  EXPECT_EQ(fn->NextFreeConnectionId(5), 0);
  EXPECT_EQ(fn->NextFreeConnectionId(6), 0);

  for (SHORT index : {3, 0, 1}) {
    auto event = MakeEvent(kHard);
    event->d.EventIndex = index;
    Seed(event.Get());
  }
  EXPECT_EQ(fn->NextFreeEventIndex(kHard), 2);
  EXPECT_EQ(fn->NextFreeEventIndex(kSoft), 0);
  auto ungrouped = MakeEvent(kHard, -1);
  ungrouped->d.EventIndex = 2;
  Seed(ungrouped.Get());
  EXPECT_EQ(fn->NextFreeEventIndex(kHard), 2);
  auto second = MakeEvent(kHard);
  second->d.EventIndex = 2;
  Seed(second.Get());
  EXPECT_EQ(fn->NextFreeEventIndex(kHard), 4);

  fn->m_Connections.Clear();
  EXPECT_EQ(fn->NextFreeSequenceId(), 256);
}

TEST_F(ListsTest, MembersAndTopLevelItems) {
  auto a = MakeEvent(kEvent), b = MakeEvent(kEvent), c = MakeEvent(kEvent), d = MakeEvent(kHard);
  const ULONG itemA = Seed(a.Get()), itemB = Seed(b.Get()), itemC = Seed(c.Get()), itemD = Seed(d.Get());
  const ULONG connection = SeedConnection(4, 0, {b.Get(), a.Get()});
  const ULONG lonely = SeedConnection(5, 0, {c.Get()});
  c->d.ConnectionKind = 0;

  auto [hr, members] = ListOf([&](VARIANT list) { return fn->GetConnectionMembers(connection, list); });
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(members, (std::vector<ULONG>{itemB, itemA}));
  EXPECT_EQ(ListOf([&](VARIANT list) { return fn->GetConnectionMembers(lonely, list); }).first, E_INVALIDARG);
  EXPECT_EQ(ListOf([&](VARIANT list) { return fn->GetConnectionMembers(itemA, list); }).first, kNoItem);
  EXPECT_EQ(ListOf([&](VARIANT list) { return fn->GetConnectionMembers(connection, list); }, VT_UI4).first,
            E_INVALIDARG);

  auto [topResult, top] = ListOf([&](VARIANT list) { return fn->GetTopLevelItems(list); });
  EXPECT_EQ(topResult, S_OK);
  EXPECT_EQ(top, (std::vector<ULONG>{connection, lonely, itemC, itemD}));
  EXPECT_EQ(ListOf([&](VARIANT list) { return fn->GetTopLevelItems(list); }, VT_I4).first, E_INVALIDARG);
}

TEST_F(ListsTest, PlainExecutionEventsAndUngroupedOnes) {
  struct Case {
    SHORT addressCondition, dataCondition, trigger;
    LONG passCount, status;
    bool allListed;
    HRESULT expected;
  };
  const Case cases[] = {
      {1, 0, 0, 1, 64, false, S_OK},    {1, 0, 0, 0, 128, false, S_OK},   {1, 0, 0, 1, 0, false, S_OK},
      {1, 0, 0, 1, 0, true, S_FALSE},   {5, 0, 0, 1, 64, false, S_FALSE}, {1, 1, 0, 1, 64, false, S_FALSE},
      {1, 0, 0, 2, 64, false, S_FALSE}, {1, 0, 3, 1, 64, false, S_FALSE}, {1, 0, 0, 1, 2, false, S_FALSE},
  };
  for (const Case& c : cases) {
    fn->m_EventStatusNames = c.allListed ? std::vector<std::string>{"Execute", "all"} : std::vector<std::string>{};
    auto event = MakeEvent(kEvent);
    event->d.AddressCondition = c.addressCondition;
    event->d.DataCondition = c.dataCondition;
    event->d.Trigger = c.trigger;
    event->d.PassCount = c.passCount;
    event->d.StatusValue = c.status;
    // An object outside the lists is judged as well.
    const ULONG loose = zw::TokenFromPointer(static_cast<pilothub::IEventInfo*>(event.Get()));
    EXPECT_EQ(fn->IsPlainExecutionEventInfo(loose), c.expected) << c.status << " " << c.passCount;
    zw::ReleasePointerToken(loose);
  }
  EXPECT_EQ(fn->IsPlainExecutionEventInfo(0), S_FALSE);
  EXPECT_EQ(fn->IsPlainExecutionEventInfo(SeedSeqClear()), S_FALSE);

  auto grouped = MakeEvent(kSoft, 1), ungrouped = MakeEvent(kSoft, -1);
  EXPECT_EQ(fn->IsUngroupedEvent(Seed(ungrouped.Get())), S_OK);
  EXPECT_EQ(fn->IsUngroupedEvent(Seed(grouped.Get())), S_FALSE);
  EXPECT_EQ(fn->IsUngroupedEvent(SeedConnection(4, 0)), E_INVALIDARG);
}

TEST_F(ListsTest, NewEventsAtAnAddressRange) {
  manager->configInts["Event/AddressCompare"] = 2;
  EXPECT_EQ(fn->AddEventPointAtRange(0x1000, 0x1010, 0), static_cast<HRESULT>(0x80049000));
  EXPECT_TRUE(fxtest::DataObjectClasses::Created().empty());
  EXPECT_TRUE(fn->added.empty());

  fn->addResult = static_cast<HRESULT>(0x80049400);
  EXPECT_EQ(fn->AddEventPointAtRange(0x1000, 0x1000, 7), static_cast<HRESULT>(0x80049400));
  ASSERT_EQ(fn->added.size(), 1u);
  const auto& single = fn->added[0]->d;
  EXPECT_EQ(single.Kind, kEvent);
  EXPECT_EQ(single.AddressCondition, 1);
  EXPECT_EQ(single.Trigger, 7);
  EXPECT_EQ(single.AddressS.ToAnsi(), "0x00001000");

  manager->configInts["Event/AddressCompare"] = 3;
  fn->addResult = S_OK;
  EXPECT_EQ(fn->AddEventPointAtRange(0x1000, 0x1010, 0), S_OK);
  ASSERT_EQ(fn->added.size(), 2u);
  const auto& range = fn->added[1]->d;
  EXPECT_EQ(range.AddressCondition, 5);
  EXPECT_EQ(range.AddressSValue, 0x1000);
  EXPECT_EQ(range.AddressEValue, 0x1010);
  EXPECT_EQ(range.AddressE.ToAnsi(), "0x00001010");

  EXPECT_EQ(fn->AddBreakAtAddress(0x2000, kHard), S_OK);
  ASSERT_EQ(fn->added.size(), 3u);
  const auto& hard = fn->added[2]->d;
  EXPECT_EQ(hard.Kind, kHard);
  EXPECT_EQ(hard.AddressCondition, 1);
  EXPECT_EQ(hard.Trigger, 0);
  EXPECT_EQ(hard.AddressS.ToAnsi(), "0x00002000");
  // Each was made from the defaults; the lists keep no reference of theirs.
  EXPECT_EQ(std::count(fxtest::DataLog().begin(), fxtest::DataLog().end(), "SetDefault"), 3);
  EXPECT_EQ(fn->m_Events.Size(), 0u);

  fxtest::DataObjectClasses::FailNext() = E_OUTOFMEMORY;
  EXPECT_EQ(fn->AddBreakAtAddress(0x2000, kSoft), E_OUTOFMEMORY);
}

TEST_F(ListsTest, MovingAnEventAppliesAChangedCopy) {
  auto event = MakeEvent(kSoft);
  event->d.LineS = 10;
  event->d.LineE = 10;
  event->d.AddressCondition = 1;
  event->d.SourceFile = "main.c";
  const ULONG item = Seed(event.Get());

  EXPECT_EQ(fn->MoveEventToLines(item, 20, 25), S_OK);
  ASSERT_EQ(fn->applied.size(), 1u);
  EXPECT_EQ(fn->applied[0].first, item);
  const auto& moved = fn->applied[0].second->d;
  EXPECT_EQ(moved.LineS, 20);
  EXPECT_EQ(moved.LineE, 25);
  EXPECT_EQ(moved.AddressCondition, 5);
  EXPECT_EQ(moved.SourceFile.ToAnsi(), "main.c");
  EXPECT_EQ(event->d.LineS, 10);

  EXPECT_EQ(fn->MoveEventToLines(item, 30, 30), S_OK);
  EXPECT_EQ(fn->applied[1].second->d.AddressCondition, 1);

  EXPECT_EQ(fn->MoveEventToLine(item, 40), S_OK);
  const auto& line = fn->applied[2].second->d;
  EXPECT_EQ(line.LineS, 40);
  EXPECT_EQ(line.LineE, 10);
  EXPECT_EQ(line.AddressCondition, 1);

  EXPECT_EQ(fn->MoveEventToLines(SeedConnection(4, 0), 1, 2), kNoItem);
}

TEST_F(ListsTest, CopiesOfEveryItemKind) {
  auto event = MakeEvent(kHard, 1, "brk");
  const ULONG eventItem = Seed(event.Get());
  const ULONG sequence = SeedConnection(6, 300, {event.Get(), event.Get()}, "s");
  const ULONG seqClear = SeedSeqClear();

  IUnknown* copy = nullptr;
  EXPECT_EQ(fn->CopyItem(eventItem, &copy), S_OK);
  zc::ComPtr<pilothub::IEventInfo> eventCopy;
  ASSERT_EQ(copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&eventCopy)), S_OK);
  copy->Release();
  CComBSTR name;
  eventCopy->get_Name(&name.m_str);
  EXPECT_EQ(name.ToAnsi(), "brk");
  EXPECT_NE(static_cast<void*>(eventCopy.Get()), static_cast<void*>(static_cast<pilothub::IEventInfo*>(event.Get())));

  EXPECT_EQ(fn->CopyItem(sequence, &copy), S_OK);
  zc::ComPtr<pilothub::IEventConnectInfo> connectionCopy;
  ASSERT_EQ(copy->QueryInterface(pilothub::IID_IEventConnectInfo, reinterpret_cast<void**>(&connectionCopy)), S_OK);
  copy->Release();
  SHORT id = 0, count = 0;
  connectionCopy->get_Id(&id);
  connectionCopy->get_EventCount(&count);
  EXPECT_EQ(id, 300);
  EXPECT_EQ(count, 2);

  EXPECT_EQ(fn->CopyItem(seqClear, &copy), S_OK);
  zc::ComPtr<pilothub::ISeqClearInfo> seqClearCopy;
  EXPECT_EQ(copy->QueryInterface(pilothub::IID_ISeqClearInfo, reinterpret_cast<void**>(&seqClearCopy)), S_OK);
  copy->Release();

  fxtest::DataObjectClasses::FailNext() = E_OUTOFMEMORY;
  EXPECT_EQ(fn->CopyItem(eventItem, &copy), E_OUTOFMEMORY);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(ListsTest, TheTemporaryBreakIsClearedOnce) {
  EXPECT_EQ(fn->ClearTemporaryBreak(), S_OK);
  EXPECT_TRUE(fxtest::DataObjectClasses::Created().empty());
  EXPECT_TRUE(target.log.empty());

  fn->m_TempBreakKind = kSoft;
  fn->m_TempBreakNumber = 1;
  EXPECT_EQ(fn->ClearTemporaryBreak(), S_OK);
  EXPECT_EQ(fxtest::DataLog(), std::vector<std::string>{"Unregister 0 1 resolved"});
  EXPECT_EQ(fn->m_TempBreakNumber, 0xFFFF);
  EXPECT_EQ(fn->ClearTemporaryBreak(), S_OK);
  EXPECT_EQ(fxtest::DataLog().size(), 1u);
}

TEST_F(ListsTest, TheFirstHeldEventIsCopiedOnlyWithExtraEvents) {
  IUnknown* copy = nullptr;
  EXPECT_EQ(fn->CopyFirstHeldEvent(nullptr), E_INVALIDARG);
  fn->m_pHeldEvent1 = MakeEvent(kSoft, 1, "held");
  EXPECT_EQ(fn->CopyFirstHeldEvent(&copy), dbgfunc::kNotCarriedOut);
  fn->ResourceManager().SetExtraEvents(1);
  EXPECT_EQ(fn->CopyFirstHeldEvent(&copy), S_OK);
  ASSERT_NE(copy, nullptr);
  zc::ComPtr<pilothub::IEventInfo> event;
  ASSERT_EQ(copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&event)), S_OK);
  copy->Release();
  CComBSTR name;
  event->get_Name(&name.m_str);
  EXPECT_EQ(name.ToAnsi(), "held");
  fn->m_pHeldEvent1 = nullptr;
  EXPECT_EQ(fn->CopyFirstHeldEvent(&copy), dbgfunc::kNotCarriedOut);
}

TEST_F(ListsTest, ShortageCandidates) {
  auto setHard = MakeEvent(kHard), unsetHard = MakeEvent(kHard), setPoint = MakeEvent(kEvent),
       member = MakeEvent(kEvent);
  unsetHard->d.Enabled = 0;
  const ULONG hardItem = Seed(setHard.Get());
  Seed(unsetHard.Get());
  const ULONG pointItem = Seed(setPoint.Get());
  Seed(member.Get());
  auto other = MakeEvent(kEvent);
  const ULONG connection = SeedConnection(4, 0, {member.Get(), other.Get()}, nullptr, 1);
  SeedConnection(5, 0, {}, nullptr, 0);

  auto ask = [&](VARTYPE type = VT_BYREF | VT_ARRAY | VT_UI4) {
    LONG detail = 55;
    auto result = ListOf([&](VARIANT list) { return fn->GetShortageCandidates(list, &detail); }, type);
    return std::make_tuple(result.first, result.second, detail);
  };

  EXPECT_EQ(fn->IsNoShortagePending(), S_OK);
  fn->m_ShortageKind = kHard;
  fn->m_ShortageDetail = -1;
  EXPECT_EQ(std::get<0>(ask(VT_UI4)), E_INVALIDARG);
  auto [hr, items, detail] = ask();
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(items, std::vector<ULONG>{hardItem});
  EXPECT_EQ(detail, -1);
  EXPECT_EQ(fn->m_ShortageKind, -1);
  EXPECT_EQ(fn->IsNoShortagePending(), S_FALSE);
  EXPECT_EQ(std::get<0>(ask()), dbgfunc::kNotCarriedOut);

  // Event points on a plain unit: the set connections, then the set points of no connection.
  fn->m_ShortageKind = kEvent;
  fn->m_ShortageDetail = 1;
  std::tie(hr, items, detail) = ask();
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(items, (std::vector<ULONG>{connection, pointItem}));
  EXPECT_EQ(detail, 1);

  // A shared pool with no event point set offers the hardware breaks.
  fn->ChooseResourceManager(2);
  setPoint->d.Enabled = 0;
  member->d.Enabled = 0;
  fn->m_Connections.Clear();
  fn->m_ShortageKind = kEvent;
  fn->m_ShortageDetail = -1;
  std::tie(hr, items, detail) = ask();
  EXPECT_EQ(items, std::vector<ULONG>{hardItem});

  // Sub-kinds: program-counter events, then the hardware breaks unless restricted.
  fn->ChooseResourceManager(1);
  setPoint->d.Enabled = 1;
  setPoint->d.StatusValue = 64;
  for (LONG restriction : {0, 2}) {
    manager->configInts["Event/Restriction"] = restriction;
    fn->m_ShortageKind = kEvent;
    fn->m_ShortageDetail = 0;
    std::tie(hr, items, detail) = ask();
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(items, (restriction == 2 ? std::vector<ULONG>{pointItem} : std::vector<ULONG>{pointItem, hardItem}));
    EXPECT_EQ(detail, 0);
  }

  fn->m_ShortageKind = kSoft;
  EXPECT_EQ(std::get<0>(ask()), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(fn->m_ShortageKind, kSoft);
}

TEST_F(ListsTest, MarkerImageOfTheEventsAtAnAddress) {
  LONG image = 0;
  EXPECT_EQ(fn->GetAddressMarkerImage(0x1000, &image), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(image, -1);

  auto single = MakeEvent(kSoft);
  single->d.AddressCondition = 1;
  single->d.AddressSValue = 0x1000;
  auto range = MakeEvent(kEvent);
  range->d.AddressCondition = 5;
  range->d.AddressSValue = 0x2000;
  range->d.AddressEValue = 0x2010;
  auto bySymbol = MakeEvent(kEvent);
  bySymbol->d.AddressCondition = 1;
  bySymbol->d.AddressType = 0;
  bySymbol->d.AddressSValue = 0x3000;
  Seed(single.Get());
  const ULONG rangeItem = Seed(range.Get());
  Seed(bySymbol.Get());

  // The recording object maps image 51 with a state s to 510 + s.
  struct Case {
    LONG address;
    HRESULT result;
    LONG image;
  };
  const Case cases[] = {{0x1000, S_OK, 509},
                        {0x2000, S_OK, 510},
                        {0x2010, S_OK, 511},
                        {0x2008, dbgfunc::kNotCarriedOut, -1},
                        {0x3000, dbgfunc::kNotCarriedOut, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(fn->GetAddressMarkerImage(c.address, &image), c.result) << std::hex << c.address;
    EXPECT_EQ(image, c.image) << std::hex << c.address;
  }

  // Code addresses that ignore bit 0.
  manager->targetInfoItem1 = 4096;
  EXPECT_EQ(fn->GetAddressMarkerImage(0x1001, &image), S_OK);
  manager->targetInfoItem1 = 0;
  EXPECT_EQ(fn->GetAddressMarkerImage(0x1001, &image), dbgfunc::kNotCarriedOut);

  // Several events at one address: the first found gives the marker.
  auto second = MakeEvent(kHard);
  second->d.AddressCondition = 1;
  second->d.AddressSValue = 0x2000;
  Seed(second.Get());
  ULONG item = 99;
  SHORT state = 0;
  EXPECT_TRUE(fn->FindEventsAtAddress(0x2000, &item, &state));
  EXPECT_EQ(state, 2);
  EXPECT_NE(item, 99u);
  EXPECT_NE(fn->FindEvent(item), nullptr);
  fn->unsetItems = {rangeItem};
  EXPECT_TRUE(fn->FindEventsAtAddress(0x2000, &item, &state));
  EXPECT_EQ(state, 4);
  EXPECT_EQ(fn->GetAddressMarkerImage(0x2000, &image), S_OK);
  EXPECT_EQ(image, 51 * 10 + 4);
}

TEST_F(ListsTest, SmallHelpers) {
  EXPECT_EQ(fxtrigger::FileNameOfPath("C:\\work\\src\\main.c"), "main.c");
  EXPECT_EQ(fxtrigger::FileNameOfPath("main.c"), "main.c");
  EXPECT_EQ(fxtrigger::FileNameOfPath("dir\\"), "");
  const std::pair<const char*, int> words[] = {{"soft", 0}, {"HARD", 1}, {"Event", 2}, {"rsoft", 3}, {"x", 0}, {"", 0}};
  for (auto [word, kind] : words) EXPECT_EQ(fxtrigger::KindFromText(word), kind) << word;

  EXPECT_TRUE(fn->AddressInRange(0x1000, 0x1000, 0x1010, FALSE));
  EXPECT_FALSE(fn->AddressInRange(0x1010, 0x1000, 0x1010, FALSE));
  EXPECT_TRUE(fn->AddressInRange(0x1010, 0x1000, 0x1010, TRUE));
  EXPECT_FALSE(fn->AddressInRange(0x0FFF, 0x1000, 0x1010, TRUE));
  EXPECT_TRUE(fn->AddressInRange(static_cast<LONG>(0x80000000), 0x1000, static_cast<LONG>(0x90000000), FALSE));
  manager->targetInfoItem1 = 5000;
  EXPECT_TRUE(fn->AddressInRange(0x1011, 0x1000, 0x1010, TRUE));
}

}  // namespace
