// The memory map: adding, naming, changing and removing areas, and the
// queries over them.
#include <gtest/gtest.h>

#include <cstdint>

#include "fxbase_testing.h"

namespace fxbasetest {
namespace {

// Runs the map operations of mem() and compares the list it keeps with the SetMap and ClearMap
// calls logged by the target and the notifications received by the host. Entries are addressed by
// token: TokenAt gives the token now held by a list position, and a token stops working once its
// entry is deleted. Tests about stale entries therefore take the token before the deletion. Since
// a freed position can be filled again, position and token must not be treated as the same
// identity.
class MemoryMapTest : public FxBaseTest {};

// ERAM and ERAM1 are taken, so the unnamed eram area becomes ERAM2. No area is called UROM yet, so
// the urom one gets the bare name without a number.
TEST_F(MemoryMapTest, AnUnnamedAreaGetsTheFirstFreeNameOfItsAttribute) {
  ASSERT_EQ(Add("ERAM", "0x1000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("ERAM1", "0x2000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("", "0x3000", "0x100", "eram"), S_OK);
  EXPECT_EQ(Name(TokenAt(2)), "ERAM2");
  ASSERT_EQ(Add("", "0x4000", "0x100", "urom"), S_OK);
  EXPECT_EQ(Name(TokenAt(3)), "UROM");
  EXPECT_EQ(target().Count("SetMap"), 4);
}

TEST_F(MemoryMapTest, AddingNotifiesWithTheNewEntryUnlessALoadIsPending) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  // Fatal on purpose: the next line indexes element 0.
  ASSERT_EQ(host().Notifications().size(), 1u);
  const auto& n = host().Notifications()[0];
  EXPECT_EQ(n.id, 0x2022);
  EXPECT_EQ(n.firstType, VT_UI4);
  EXPECT_EQ(n.firstValue, 0u);
  EXPECT_EQ(n.secondValue, TokenAt(0));
  // A pending load silences the notification only; the area itself is still added, and the count
  // stays at the one from before.
  manager().loadPending = -1;
  ASSERT_EQ(Add("B", "0x2000", "0x100", "eram"), S_OK);
  EXPECT_EQ(host().Notifications().size(), 1u);
}

TEST_F(MemoryMapTest, ARemovedPositionIsReusedWithItsMapNumber) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("B", "0x2000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("C", "0x3000", "0x100", "eram"), S_OK);
  // Taken before the deletion, because afterwards the position can only lead to the new entry's
  // token.
  const ULONG b = TokenAt(1);
  // A VT_UI2 variant selects by zero-based position; a VT_UI4 one, as used in the next test,
  // selects by token.
  CComVariant index(static_cast<USHORT>(1));
  EXPECT_EQ(mem().DeleteMapArea(index), S_OK);
  // Map numbers on the target start at 1, so position 1 is cleared as map 2, and the area that
  // reuses the position gets number 2 again.
  EXPECT_EQ(target().Count("ClearMap 2"), 1);
  ASSERT_EQ(Add("D", "0x4000", "0x100", "eram"), S_OK);
  EXPECT_EQ(Name(TokenAt(1)), "D");
  SHORT number = 0;
  mem().MapList()[1].info->get_AreaNumber(&number);
  EXPECT_EQ(number, 2);
  // The old entry's token names nothing any more.
  BSTR text = nullptr;
  EXPECT_EQ(mem().GetMapAreaName(b, &text), fxbase::kNotInList);
  EXPECT_EQ(text, nullptr);
  // The number text counts from zero: C at position 2 shows "(2)", although get_AreaNumber gave 2
  // for position 1.
  EXPECT_EQ(Text(TokenAt(2), &fxbase::CMemoryFunctionCommon::GetMapAreaNumberText), "(2)");
}

TEST_F(MemoryMapTest, EntryQueriesAnswerNotInListForAStaleToken) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("B", "0x2000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("C", "0x3000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("D", "0x4000", "0x100", "eram"), S_OK);
  EXPECT_EQ(Text(TokenAt(3), &fxbase::CMemoryFunctionCommon::GetMapAreaNumberText), "(3)");
  EXPECT_EQ(Text(TokenAt(3), &fxbase::CMemoryFunctionCommon::GetMapAreaStart), "0x4000");
  EXPECT_EQ(Text(TokenAt(3), &fxbase::CMemoryFunctionCommon::GetMapAreaSize), "0x100");
  EXPECT_EQ(Text(TokenAt(3), &fxbase::CMemoryFunctionCommon::GetMapAreaAttribute), "eram");
  EXPECT_EQ(Text(TokenAt(3), &fxbase::CMemoryFunctionCommon::GetMapAreaOptions), "0");
  const ULONG stale = TokenAt(0);
  CComVariant entry(stale, VT_UI4);
  ASSERT_EQ(mem().DeleteMapArea(entry), S_OK);
  BSTR text = nullptr;
  // A non-null marker, never dereferenced, so that the null check below proves the failing call
  // reset the output.
  IUnknown* unknown = reinterpret_cast<IUnknown*>(1);
  // Each getter is called through its member pointer with the same stale token, and all must give
  // the same error.
  for (auto get : {&fxbase::CMemoryFunctionCommon::GetMapAreaName, &fxbase::CMemoryFunctionCommon::GetMapAreaStart,
                   &fxbase::CMemoryFunctionCommon::GetMapAreaNumberText})
    EXPECT_EQ((mem().*get)(stale, &text), fxbase::kNotInList);
  EXPECT_EQ(mem().GetMappingInfoInterface(stale, &unknown), fxbase::kNotInList);
  EXPECT_EQ(unknown, nullptr);
  EXPECT_EQ(mem().DeleteMapArea(entry), fxbase::kNotInList);
  // These texts are well-formed, which leaves the token as the reason for the refusal. Token 0 is
  // treated like a stale one.
  fxfake::TokenText n("X"), s("0x1"), z("0x1"), a("eram"), o("0");
  EXPECT_EQ(mem().ModifyMapArea(stale, n.token(), s.token(), z.token(), a.token(), o.token()), fxbase::kNotInList);
  EXPECT_EQ(mem().ModifyMapArea(0, n.token(), s.token(), z.token(), a.token(), o.token()), fxbase::kNotInList);
}

TEST_F(MemoryMapTest, DeleteSelectorsAndTheirNotifications) {
  for (const char* start : {"0x1000", "0x2000", "0x3000"}) ASSERT_EQ(Add("", start, "0x100", "eram"), S_OK);
  host().ClearNotifications();
  // The value would be a valid position; it is the signed type VT_I4 that gets it refused.
  CComVariant wrong(static_cast<LONG>(1));
  EXPECT_EQ(mem().DeleteMapArea(wrong), E_INVALIDARG);
  CComVariant empty(static_cast<USHORT>(5));
  EXPECT_EQ(mem().DeleteMapArea(empty), fxbase::kNotInList);
  // An array of indices stops at its first failure.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI2, 0, 3);
  // The first 0 deletes position 0, the second finds it empty and ends the run, so position 2 is
  // never reached and two entries remain. The error is kMapDeleteFailed, not the kNotInList given
  // for a single empty position.
  USHORT values[3] = {0, 0, 2};
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(array, &i, &values[i]);
  VARIANT list;
  list.vt = VT_ARRAY | VT_UI2;
  list.parray = array;
  EXPECT_EQ(mem().DeleteMapArea(list), fxbase::kMapDeleteFailed);
  SafeArrayDestroy(array);
  EXPECT_EQ(Entries().size(), 2u);
  // Only the one successful deletion is announced; the refused selectors before it sent nothing.
  EXPECT_EQ(Notified(0x2022), std::vector<long>{1});
}

TEST_F(MemoryMapTest, RangeAndAddressQueries) {
  manager().SetConfig("MemoryMap", "myram", "uram");
  // LOW covers 0x000 to 0x17F and HIGH 0x180 to 0x27F, so they touch without a gap.
  ASSERT_EQ(Add("LOW", "0x000", "0x180", "eram"), S_OK);
  ASSERT_EQ(Add("HIGH", "0x180", "0x100", "myram"), S_OK);
  // 0x100 to 0x1FF lies across both areas and counts as mapped. 0x200 to 0x2FF runs past 0x27F,
  // and that tail is enough for the answer 1.
  EXPECT_EQ(mem().IsRangeUnmapped(0x100, 0x100), 0);
  EXPECT_EQ(mem().IsRangeUnmapped(0x200, 0x100), 1);
  EXPECT_EQ(mem().IsRangeUnmapped(0x10, 0x10), 0);
  SHORT type = 0;
  // S_FALSE with -1 is given both for an eram area and for an address in no area, so the result
  // alone does not tell the two apart.
  EXPECT_EQ(mem().GetAreaType(0x100, &type), S_FALSE);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(mem().GetAreaType(0x200, &type), S_OK);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(mem().GetAreaType(0x300, &type), S_FALSE);
  EXPECT_EQ(type, -1);
  // A later area over the same address does not change the first one's answer.
  ASSERT_EQ(Add("OVER", "0x100", "0x10", "myram"), S_OK);
  EXPECT_EQ(mem().GetAreaType(0x100, &type), S_FALSE);
  IUnknown* found = nullptr;
  // Two areas hold 0x100 to 0x10F, and here the later one, OVER, is found, whereas GetAreaType
  // above answers from the first.
  EXPECT_EQ(mem().FindMappingInfo(0x100, 0x10, &found), S_OK);
  // The returned pointer carries a token as its value; it is not an object and must not be called
  // or released.
  EXPECT_EQ(static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(found)), TokenAt(2));
  // 0x170 to 0x18F is fully mapped but split between LOW and HIGH. One area has to hold the whole
  // range, so the search fails and nulls the output.
  EXPECT_EQ(mem().FindMappingInfo(0x170, 0x20, &found), fxbase::kFailure);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(mem().IsRomArea(static_cast<LONG>(TokenAt(0))), 1);
  // The argument is an entry's token, not an address. 0 is the answer for a listed entry and 1 for
  // a number that is no entry.
  EXPECT_EQ(mem().IsAddressMapped(static_cast<LONG>(TokenAt(1))), 0);
  EXPECT_EQ(mem().IsAddressMapped(static_cast<LONG>(TokenAt(0))), 0);
  EXPECT_EQ(mem().IsAddressMapped(12345), 1);
  EXPECT_EQ(mem().IsWritableArea(static_cast<LONG>(TokenAt(0))), 1);
  EXPECT_EQ(mem().IsWritableArea(12345), 0);
  EXPECT_EQ(mem().IsFlashArea(0x100), 1);
}

TEST_F(MemoryMapTest, DuplicateAttributesChooseWhichAreaHoldsARange) {
  manager().SetConfig("MemoryMap", "DuplicateAttribute", "ramA,ramB");
  // The attribute list is configured before Initialize so that it is in place when the areas are
  // added.
  mem().Initialize();
  ASSERT_EQ(Add("A", "0x1000", "0x100", "ramA"), S_OK);
  ASSERT_EQ(Add("B", "0x1000", "0x100", "ramB"), S_OK);
  IUnknown* found = nullptr;
  ASSERT_EQ(mem().FindMappingInfo(0x1010, 4, &found), S_OK);
  EXPECT_EQ(static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(found)), TokenAt(0));
  // The key is matched without regard to case: RAMA switches off ramA, and the search moves on
  // from A to B.
  CComVariant key("RAMA"), off(static_cast<SHORT>(0));
  mem().SetMemoryItem(key, off);
  ASSERT_EQ(mem().FindMappingInfo(0x1010, 4, &found), S_OK);
  EXPECT_EQ(static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(found)), TokenAt(1));
  // An empty key applies the value to every listed attribute at once, which leaves neither A nor B
  // to be found.
  CComVariant all, none(static_cast<SHORT>(0));
  mem().SetMemoryItem(all, none);
  EXPECT_EQ(mem().FindMappingInfo(0x1010, 4, &found), fxbase::kFailure);
  // eram is not among the duplicate attributes, so an area with it is found although those are all
  // off.
  ASSERT_EQ(Add("C", "0x1000", "0x100", "eram"), S_OK);
  EXPECT_EQ(mem().FindMappingInfo(0x1010, 4, &found), S_OK);
  VARIANT names, values;
  VariantInit(&names);
  VariantInit(&values);
  EXPECT_EQ(mem().GetMemoryItem(&names, &values), S_OK);
  ASSERT_EQ(names.vt, VT_ARRAY | VT_BSTR);
  ASSERT_EQ(values.vt, VT_ARRAY | VT_I2);
  LONG upper = -1;
  SafeArrayGetUBound(names.parray, 1, &upper);
  // The upper bound is inclusive, so 1 means two names, ramA and ramB.
  EXPECT_EQ(upper, 1);
  VariantClear(&names);
  VariantClear(&values);
  CComVariant one("ramb"), value;
  mem().SetMemoryItem(one, CComVariant(static_cast<SHORT>(1)));
  EXPECT_EQ(mem().GetMemoryItem(&one, &value), S_OK);
  EXPECT_EQ(value.vt, VT_I2);
  EXPECT_EQ(value.iVal, 1);
}

TEST_F(MemoryMapTest, ListsLeaveOutHiddenAttributesAndRefuseOtherTypes) {
  manager().SetConfig("MemoryMap", "HideAttribute", "secret");
  CComVariant zero(static_cast<LONG>(0)), empty;
  mem().OnDebugEvent(0x2405, zero, empty);
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("S", "0x2000", "0x100", "secret"), S_OK);
  SAFEARRAY* array = nullptr;
  VARIANT list;
  list.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  list.pparray = &array;
  ASSERT_EQ(mem().GetMappingInfoList(list), S_OK);
  ASSERT_NE(array, nullptr);
  LONG upper = -1, i = 0;
  ULONG token = 0;
  SafeArrayGetUBound(array, 1, &upper);
  SafeArrayGetElement(array, &i, &token);
  // An upper bound of 0 means one element: S is in the map but is left out of the list.
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(token, TokenAt(0));
  SafeArrayDestroy(array);
  list.vt = VT_I4;
  EXPECT_EQ(mem().GetMappingInfoList(list), E_INVALIDARG);
}

TEST_F(MemoryMapTest, ATargetRefusalLeavesTheListAsItWas) {
  target().setMapAnswer = -5;
  // The target's answer shows in the code: -5 gives 0x80049005 here, as -3 gives 0x80049203 when
  // clearing.
  EXPECT_EQ(Add("A", "0x1000", "0x100", "eram"), static_cast<HRESULT>(0x80049005));
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(host().Notifications().empty());
  target().setMapAnswer = 0;
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  const ULONG a = TokenAt(0);
  // Emptied so that the counts below cover only the calls made by Modify.
  target().log.clear();
  // Only the new start address is refused, so setting the old area at 0x1000 again can succeed.
  target().setMapAnswerAt[0x5000] = -7;
  EXPECT_EQ(Modify(a, "A", "0x5000", "0x100", "eram"), static_cast<HRESULT>(0x80049100));
  // The old area is on the target again and still in the map.
  EXPECT_EQ(Name(a), "A");
  EXPECT_EQ(target().Count("SetMap 1 0x1000"), 1);
  EXPECT_EQ(target().Count("ClearMap 1"), 1);
}

TEST_F(MemoryMapTest, ModifyReplacesTheEntryAndClearNotifiesOnce) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("B", "0x2000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Modify(TokenAt(0), "", "0x1800", "0x80", "eram"), S_OK);
  // The token is asked for again by position, as the one passed to Modify need not survive the
  // change. The empty name is filled in as for a new area.
  EXPECT_EQ(Name(TokenAt(0)), "ERAM");
  EXPECT_EQ(Text(TokenAt(0), &fxbase::CMemoryFunctionCommon::GetMapAreaStart), "0x1800");
  host().ClearNotifications();
  EXPECT_EQ(mem().ClearMemoryMap(), S_OK);
  EXPECT_TRUE(Entries().empty());
  // Two areas go but a single notification is sent.
  EXPECT_EQ(Notified(0x2022), std::vector<long>{1});
  EXPECT_TRUE(target().areas.empty());
}

TEST_F(MemoryMapTest, AFailedClearPutsTheEarlierAreasBack) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("B", "0x2000", "0x100", "eram"), S_OK);
  target().clearMapAnswer = -3;
  EXPECT_EQ(mem().ClearMemoryMap(), static_cast<HRESULT>(0x80049203));
  EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(MemoryMapTest, AttributeNamesComeFromTheTargetAsDefinitionKeys) {
  // eram is the value of the key EmuRAM, so the key is listed in its place; urom has no such key
  // and appears under its own name.
  manager().SetConfig("MemoryMap", "EmuRAM", "eram");
  manager().enableAttributes = "eram, urom";
  SAFEARRAY* array = nullptr;
  VARIANT names;
  names.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  names.pparray = &array;
  ASSERT_EQ(mem().GetAttributeNameList(names), S_OK);
  std::vector<std::string> got;
  LONG upper = -1;
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG i = 0; i <= upper; ++i) {
    BSTR b = nullptr;
    SafeArrayGetElement(array, &i, &b);
    got.push_back(zo::AnsiFromBstr(b));
    // SafeArrayGetElement hands out a copy of the string, which must be freed here;
    // SafeArrayDestroy frees only the array's own strings.
    SysFreeString(b);
  }
  SafeArrayDestroy(array);
  EXPECT_EQ(got, (std::vector<std::string>{"EmuRAM", "urom"}));
}

}  // namespace
}  // namespace fxbasetest
