// Lists, numbers, colours, whole-word search and the SAFEARRAY converters.
#include "kitbag/convert.h"

#include <gtest/gtest.h>

#include "kbg_test_util.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "win/error.h"
#include "win/text.h"

namespace {

kbgtest::Strs Split(const char* text, int* separators = nullptr) {
  kbgtest::Arr items{"stale"};
  int n = StringToArray(text, items);
  if (separators) *separators = n;
  return kbgtest::Vec(items);
}

// A by-value VARIANT holding an array.
VARIANT Holding(SAFEARRAY* psa, VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | vt;
  v.parray = psa;
  return v;
}

}  // namespace

TEST(KbgLists, SplitDropsEmptyItemsAndCountsSeparators) {
  struct Case {
    const char* text;
    kbgtest::Strs items;
    int separators;
  };
  const Case cases[] = {
      {"a;;b;", {"a", "b"}, 3},     {"a", {"a"}, 0}, {"", {}, 0}, {";;", {}, 2},
      {" a ; b", {" a ", " b"}, 1},  // items are not trimmed
  };
  for (const Case& c : cases) {
    int n = -1;
    EXPECT_EQ(Split(c.text, &n), c.items) << c.text;
    EXPECT_EQ(n, c.separators) << c.text;
  }
  EXPECT_TRUE(Split(nullptr).empty());
}

TEST(KbgLists, JoinAppendsAndSearchIgnoresCase) {
  CString text = "x;";
  EXPECT_TRUE(ArrayToString(text, kbgtest::Arr{"a", "", "b"}));
  EXPECT_EQ(text, "x;a;;b;");
  kbgtest::Arr list{"Main.c", "util.C", "main.c"};
  EXPECT_EQ(SearchArrayByString("MAIN.C", list), 0);
  EXPECT_EQ(SearchArrayByString("util.c", list), 1);
  EXPECT_EQ(SearchArrayByString("other", list), -1);
  EXPECT_EQ(SearchArrayByString(nullptr, list), -1);
}

TEST(KbgNumbers, A2HReadsHexAfterPrefixElseDecimal) {
  struct Case {
    const char* text;
    int length;
    BOOL ok;
    DWORD value;
  };
  const Case cases[] = {
      {"0x1G", 4, FALSE, 0xFFFFFFFFu},
      {"12ab", 4, TRUE, 12},
      {"0xff", 4, TRUE, 0xFF},
      {"0X7fFf", 6, TRUE, 0x7FFF},
      {"0x12", 3, TRUE, 0x1},          // only length-2 digits are read
      {"0x1", 8, FALSE, 0xFFFFFFFFu},  // the text ends before the length does
      {"  -5", 4, TRUE, static_cast<DWORD>(-5)},
      {"abc", 3, TRUE, 0},
      {"99999999999", 11, TRUE, 0x7FFFFFFFu},
  };
  for (const Case& c : cases) {
    DWORD v = 1234;
    EXPECT_EQ(KbgA2H(c.text, c.length, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(KbgNumbers, StringToRgbTakesLowBytesOfThreeItems) {
  EXPECT_EQ(StringToRGB("0xFF;0x80"), 0x000080FFu);
  EXPECT_EQ(StringToRGB("1;2;3"), 0x00030201u);
  EXPECT_EQ(StringToRGB("255;0;256;7"), 0x000000FFu);
  EXPECT_EQ(StringToRGB(""), 0u);
  EXPECT_EQ(StringToRGB("0xZZ;1"), 0x000001FFu);  // a bad item reads as 0xFFFFFFFF
}

TEST(KbgFindWordTest, WholeWordsRespectWordCharactersAndWideCharacters) {
  struct Case {
    const char* text;
    const char* word;
    BOOL whole;
    BOOL found;
  };
  const Case cases[] = {
      {"x abc", "abc", TRUE, TRUE},
      {"xabc", "abc", TRUE, FALSE},
      {"xabc", "abc", FALSE, TRUE},
      {"abc_d", "abc", TRUE, FALSE},
      {"abc.d", "abc", TRUE, TRUE},
      {"a1 abc1 abc", "abc", TRUE, TRUE},
      {"abcabc", "abc", TRUE, FALSE},
      {"", "abc", FALSE, FALSE},
      {"abc", "", TRUE, FALSE},
      // A word next to a double-byte character counts as whole.
      {"\xE3\x81\x82"
       "abc\xE3\x81\x84",
       "abc", TRUE, TRUE},
      {"x\xE3\x81\x82y", "\xE3\x81\x82", TRUE, TRUE},
  };
  for (const Case& c : cases) EXPECT_EQ(KbgFindWord(c.text, c.word, c.whole), c.found) << c.text << " / " << c.word;
}

TEST(KbgFindWordTest, NeverMatchesInsideADoubleByteCharacter) {
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  // 0x83 0x41 is one character whose trail byte is 'A'.
  EXPECT_FALSE(KbgFindWord("\x83\x41", "A", FALSE));
  EXPECT_FALSE(KbgFindWord("\x83\x41\x83\x41", "A", FALSE));
  EXPECT_TRUE(KbgFindWord("\x83\x41x \x83\x41 A", "A", TRUE));
  // After a double-byte character and single bytes the byte before counts.
  EXPECT_FALSE(KbgFindWord("\x83\x41xA", "A", TRUE));
  EXPECT_TRUE(KbgFindWord("\x83\x41x.A", "A", TRUE));
  EXPECT_TRUE(
      KbgFindWord("\x83\x41"
                  "A",
                  "A", TRUE));
  EXPECT_TRUE(
      KbgFindWord("\x83\x41"
                  "A",
                  "A", FALSE));
  zw::SetActiveCodePage(0);
}

TEST(KbgVariants, StringsAndNumbersAlsoByReferenceOthersRefused) {
  CComBSTR text("h\xC3\xA9llo");
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text;
  CString out;
  EXPECT_TRUE(VariantTOCString(&v, out));
  EXPECT_EQ(out, "h\xC3\xA9llo");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &text.m_str;
  out.Empty();
  EXPECT_TRUE(VariantTOCString(ref, out));
  EXPECT_EQ(out, "h\xC3\xA9llo");

  LONG n = 0;
  EXPECT_FALSE(VariantTOI4(&v, n));
  VARIANT num;
  VariantInit(&num);
  num.vt = VT_I4;
  num.lVal = -7;
  EXPECT_TRUE(VariantTOI4(num, n));
  EXPECT_EQ(n, -7);
  LONG target = 42;
  num.vt = VT_I4 | VT_BYREF;
  num.plVal = &target;
  EXPECT_TRUE(VariantTOI4(&num, n));
  EXPECT_EQ(n, 42);
  out = "kept";
  EXPECT_FALSE(VariantTOCString(&num, out));
  EXPECT_EQ(out, "kept");

  // An array of strings is not a string, although its low bits say VT_BSTR.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 1);
  VARIANT arr = Holding(psa, VT_BSTR);
  EXPECT_FALSE(VariantTOCString(&arr, out));
  VARIANT ints = Holding(SafeArrayCreateVector(VT_I4, 0, 1), VT_I4);
  EXPECT_FALSE(VariantTOI4(&ints, n));
  VariantClear(&arr);
  VariantClear(&ints);
}

TEST(KbgSafeArrays, StringListRoundTripThroughTheTransferVariant) {
  VARIANT v;
  ASSERT_TRUE(InitStringSafeArray(&v));
  EXPECT_EQ(v.vt, VT_BYREF | VT_ARRAY | VT_BSTR);
  ASSERT_NE(v.pparray, nullptr);
  EXPECT_EQ(*v.pparray, nullptr);
  const kbgtest::Arr items{"a", "", "\xE3\x81\x82;b"};
  ASSERT_TRUE(StringArrayToSafeArray(&v, items));
  SAFEARRAY* psa = *v.pparray;
  ASSERT_NE(psa, nullptr);
  LONG lo = -1, hi = -1;
  SafeArrayGetLBound(psa, 1, &lo);
  SafeArrayGetUBound(psa, 1, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
  kbgtest::Arr back{"stale"};
  ASSERT_TRUE(SafeArrayToStringArray(&v, back));
  EXPECT_EQ(kbgtest::Vec(back), kbgtest::Vec(items));
  // The reader destroyed the array and forgot it.
  EXPECT_EQ(*v.pparray, nullptr);
  ASSERT_TRUE(SafeArrayToStringArray(&v, back));
  EXPECT_TRUE(back.IsEmpty());
}

TEST(KbgSafeArrays, WritersRefuseAVariantWithoutAPlaceForTheArray) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = nullptr;
  EXPECT_FALSE(StringArrayToSafeArray(&v, kbgtest::Arr{"a"}));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DWordArrayToSafeArray(&v, kbgtest::DwArr{1}));
  EXPECT_FALSE(DimStringArrayToSafeArray(&v, kbgtest::Arr{"a;"}));
  EXPECT_FALSE(DimStringArrayToSafeArrayORG(nullptr, kbgtest::Arr{"a;"}));
  EXPECT_EQ(v.vt, VT_BSTR);
}

TEST(KbgSafeArrays, DWordArrayIsAVectorOfUI4) {
  VARIANT v;
  InitStringSafeArray(&v);
  ASSERT_TRUE(DWordArrayToSafeArray(&v, kbgtest::DwArr{7, 0xFFFFFFFFu}));
  SAFEARRAY* psa = *v.pparray;
  VARTYPE vt = 0;
  SafeArrayGetVartype(psa, &vt);
  EXPECT_EQ(vt, VT_UI4);
  LONG i = 1;
  DWORD value = 0;
  SafeArrayGetElement(psa, &i, &value);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  SafeArrayDestroy(psa);
}

TEST(KbgSafeArrays, TwoDimensionalTableRoundTripKeepsEmptyCells) {
  const kbgtest::Arr rows{"a;;c;", "d;e;f;"};
  VARIANT v;
  InitStringSafeArray(&v);
  ASSERT_TRUE(DimStringArrayToSafeArray(&v, rows));
  SAFEARRAY* psa = *v.pparray;
  ASSERT_EQ(SafeArrayGetDim(psa), 2u);
  LONG index[2] = {1, 2};
  BSTR cell = nullptr;
  SafeArrayGetElement(psa, index, &cell);
  EXPECT_EQ(zo::AnsiFromBstr(cell), "f");
  SysFreeString(cell);
  // The reader takes the array held directly in the VARIANT.
  VARIANT held = Holding(psa, VT_BSTR);
  CStringArray back;
  ASSERT_TRUE(SafeArrayToDimStringArray(&held, back));
  EXPECT_EQ(kbgtest::Vec(back), kbgtest::Vec(rows));
  EXPECT_EQ(held.vt, VT_EMPTY);
}

TEST(KbgSafeArrays, ShortRowOrNoRowsFailWithoutStoringAnything) {
  VARIANT v;
  InitStringSafeArray(&v);
  EXPECT_FALSE(DimStringArrayToSafeArray(&v, kbgtest::Arr{}));
  EXPECT_FALSE(DimStringArrayToSafeArray(&v, kbgtest::Arr{"a;b;", "c;"}));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(*v.pparray, nullptr);
  // Extra cells of later rows are dropped.
  ASSERT_TRUE(DimStringArrayToSafeArray(&v, kbgtest::Arr{"a;", "b;c;"}));
  VARIANT held = Holding(*v.pparray, VT_BSTR);
  CStringArray back;
  SafeArrayToDimStringArray(&held, back);
  EXPECT_EQ(kbgtest::Vec(back), (kbgtest::Strs{"a;", "b;"}));
}

TEST(KbgSafeArrays, RowsOfStringArraysRoundTrip) {
  const kbgtest::Arr rows{"a;b;", "", "c;;"};
  VARIANT v;
  InitStringSafeArray(&v);
  ASSERT_TRUE(DimStringArrayToSafeArrayORG(&v, rows));
  SAFEARRAY* outer = *v.pparray;
  VARTYPE vt = 0;
  SafeArrayGetVartype(outer, &vt);
  EXPECT_EQ(vt, VT_VARIANT);
  LONG i = 0;
  VARIANT first;
  VariantInit(&first);
  SafeArrayGetElement(outer, &i, &first);
  EXPECT_EQ(first.vt, VT_ARRAY | VT_BSTR);
  VariantClear(&first);
  CStringArray back;
  ASSERT_TRUE(SafeArrayToDimStringArrayORG(&v, back));
  EXPECT_EQ(kbgtest::Vec(back), kbgtest::Vec(rows));
  EXPECT_EQ(*v.pparray, nullptr);
}

TEST(KbgSafeArrays, ReaderStartsAtTheLowerBoundAndConvertsVariants) {
  SAFEARRAYBOUND b{2, 1};
  SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 1, &b);
  VARIANT e;
  VariantInit(&e);
  e.vt = VT_I4;
  e.lVal = 12;
  LONG i = 1;
  SafeArrayPutElement(psa, &i, &e);
  e.vt = VT_BSTR;
  e.bstrVal = SysAllocString(u"x");
  i = 2;
  SafeArrayPutElement(psa, &i, &e);
  VariantClear(&e);
  VARIANT v = Holding(psa, VT_VARIANT);
  CStringArray back;
  ASSERT_TRUE(SafeArrayToStringArray(&v, back));
  EXPECT_EQ(kbgtest::Vec(back), (kbgtest::Strs{"12", "x"}));
}

TEST(KbgSafeArrays, ReaderRefusesArraysOfOtherShapes) {
  SAFEARRAYBOUND b[2] = {{1, 0}, {1, 0}};
  VARIANT twoDims = Holding(SafeArrayCreate(VT_BSTR, 2, b), VT_BSTR);
  kbgtest::Arr out{"stale"};
  EXPECT_FALSE(SafeArrayToStringArray(&twoDims, out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(twoDims.vt, VT_EMPTY);  // consumed all the same
  VARIANT ints = Holding(SafeArrayCreateVector(VT_I4, 0, 2), VT_I4);
  EXPECT_FALSE(SafeArrayToStringArray(&ints, out));
  VARIANT oneDim = Holding(SafeArrayCreateVector(VT_BSTR, 0, 2), VT_BSTR);
  EXPECT_FALSE(SafeArrayToDimStringArray(&oneDim, out));
}
