// SAFEARRAY: dimensions and bounds, element copies, locks, Redim, Copy.
#include "oleaut/safearray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ole_test_util.h"
#include "win/text.h"

using oletest::Show;

namespace {

std::string Utf8(BSTR s) { return zo::AnsiFromBstr(s, CP_UTF8); }

std::string GetText(SAFEARRAY* psa, std::vector<LONG> index) {
  BSTR s = nullptr;
  HRESULT hr = SafeArrayGetElement(psa, index.data(), &s);
  if (FAILED(hr)) return "error";
  std::string out = Utf8(s);
  SysFreeString(s);
  return out;
}

HRESULT PutText(SAFEARRAY* psa, std::vector<LONG> index, const std::string& text) {
  CComBSTR s(text);
  return SafeArrayPutElement(psa, index.data(), s.m_str);
}

TEST(SafeArray, TwoDimensionsOfTextWithLowerBounds) {
  // 3 rows from 0, 4 columns from 1: addressed as {row, column}.
  SAFEARRAYBOUND bounds[2] = {{3, 0}, {4, 1}};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), sizeof(BSTR));
  VARTYPE vt = VT_EMPTY;
  ASSERT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);
  EXPECT_TRUE(psa->fFeatures & FADF_BSTR);

  LONG lo = -9, hi = -9;
  ASSERT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
  ASSERT_EQ(SafeArrayGetLBound(psa, 2, &lo), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 2, &hi), S_OK);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 4);
  EXPECT_EQ(SafeArrayGetLBound(psa, 3, &lo), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(psa, 0, &lo), DISP_E_BADINDEX);
  // The descriptor keeps the bounds last dimension first.
  EXPECT_EQ(psa->rgsabound[0].cElements, 4u);
  EXPECT_EQ(psa->rgsabound[0].lLbound, 1);
  EXPECT_EQ(psa->rgsabound[1].cElements, 3u);

  for (LONG r = 0; r <= 2; ++r)
    for (LONG c = 1; c <= 4; ++c)
      ASSERT_EQ(PutText(psa, {r, c}, "r" + std::to_string(r) + "c" + std::to_string(c)), S_OK);
  for (LONG r = 0; r <= 2; ++r)
    for (LONG c = 1; c <= 4; ++c) EXPECT_EQ(GetText(psa, {r, c}), "r" + std::to_string(r) + "c" + std::to_string(c));

  // Storage is column-major: the first dimension varies fastest.
  BSTR* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(Utf8(data[0]), "r0c1");
  EXPECT_EQ(Utf8(data[1]), "r1c1");
  EXPECT_EQ(Utf8(data[3]), "r0c2");
  EXPECT_EQ(Utf8(data[11]), "r2c4");
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);

  // Outside the bounds, in either dimension.
  for (std::vector<LONG> bad : std::vector<std::vector<LONG>>{{3, 1}, {-1, 1}, {0, 0}, {0, 5}})
    EXPECT_EQ(PutText(psa, bad, "x"), DISP_E_BADINDEX) << bad[0] << "," << bad[1];

  // Replacing an element frees the text it held; destroying frees them all
  // (run under the asan preset to see it).
  ASSERT_EQ(PutText(psa, {1, 2}, "again"), S_OK);
  EXPECT_EQ(GetText(psa, {1, 2}), "again");
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

// The shapes lists take across COM: rows of cells in a 2-D array of BSTR
// (cell j of row i at (i, j)), read back row by row by the first index.
TEST(SafeArray, RowsOfCellsRoundTrip) {
  const std::vector<std::vector<std::string>> rows = {{"a", "b", "c"}, {"d", "e", "f"}};
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, bounds);
  ASSERT_NE(psa, nullptr);
  for (LONG i = 0; i < 2; ++i)
    for (LONG j = 0; j < 3; ++j) ASSERT_EQ(PutText(psa, {i, j}, rows[i][j]), S_OK);

  CComVariant v;
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = psa;
  std::vector<std::string> joined;
  LONG lo1, hi1, lo2, hi2;
  ASSERT_EQ(SafeArrayGetLBound(v.parray, 1, &lo1), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(v.parray, 1, &hi1), S_OK);
  ASSERT_EQ(SafeArrayGetLBound(v.parray, 2, &lo2), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(v.parray, 2, &hi2), S_OK);
  for (LONG i = lo1; i <= hi1; ++i) {
    std::string row;
    for (LONG j = lo2; j <= hi2; ++j) row += GetText(v.parray, {i, j}) + ";";
    joined.push_back(row);
  }
  EXPECT_EQ(joined, (std::vector<std::string>{"a;b;c;", "d;e;f;"}));
}  // VariantClear destroys the array and its texts

TEST(SafeArray, ElementsAreCopiesAndReferencesAreCounted) {
  CComVariant value(1);
  oletest::ValueObject object(value);
  {
    SAFEARRAY* objs = SafeArrayCreateVector(VT_DISPATCH, 1, 2);
    LONG i = 2;
    ASSERT_EQ(SafeArrayPutElement(objs, &i, static_cast<IDispatch*>(&object)), S_OK);
    EXPECT_EQ(object.refs(), 2u);
    IDispatch* got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(objs, &i, &got), S_OK);
    EXPECT_EQ(got, &object);
    EXPECT_EQ(object.refs(), 3u);
    got->Release();
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(objs, &copy), S_OK);
    EXPECT_EQ(object.refs(), 3u);
    ASSERT_EQ(SafeArrayPutElement(objs, &i, nullptr), S_OK) << "replacing releases";
    EXPECT_EQ(object.refs(), 2u);
    EXPECT_EQ(SafeArrayDestroy(objs), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  }
  EXPECT_EQ(object.refs(), 1u);

  SAFEARRAY* vars = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  LONG z = 0;
  CComVariant text = oletest::Text("kept");
  ASSERT_EQ(SafeArrayPutElement(vars, &z, &text), S_OK);
  text = 0;     // the array holds its own copy
  VARIANT out;  // left uninitialised on purpose: GetElement fills it
  ASSERT_EQ(SafeArrayGetElement(vars, &z, &out), S_OK);
  EXPECT_EQ(Show(out), "BSTR \"kept\"");
  VariantClear(&out);
  VARTYPE vt;
  ASSERT_EQ(SafeArrayGetVartype(vars, &vt), S_OK);
  EXPECT_EQ(vt, VT_VARIANT);
  EXPECT_EQ(SafeArrayDestroy(vars), S_OK);

  SAFEARRAY* nums = SafeArrayCreateVector(VT_UI4, 0, 3);
  for (LONG k = 0; k < 3; ++k) {
    ULONG n = 0x80000000u + static_cast<ULONG>(k);
    ASSERT_EQ(SafeArrayPutElement(nums, &k, &n), S_OK);
  }
  ULONG* raw = nullptr;
  ASSERT_EQ(SafeArrayAccessData(nums, reinterpret_cast<void**>(&raw)), S_OK);
  EXPECT_EQ(raw[2], 0x80000002u);
  SafeArrayUnaccessData(nums);
  EXPECT_EQ(SafeArrayGetElemsize(nums), 4u);
  EXPECT_EQ(SafeArrayDestroy(nums), S_OK);
}

TEST(SafeArray, LocksGuardDestroyAndRedim) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 2);
  ASSERT_EQ(SafeArrayLock(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  SAFEARRAYBOUND nb{5, 0};
  EXPECT_EQ(SafeArrayRedim(psa, &nb), DISP_E_ARRAYISLOCKED);
  void* data;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  EXPECT_EQ(psa->cLocks, 2u);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  ASSERT_EQ(SafeArrayUnlock(psa), S_OK);
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

  EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &nb), nullptr);
}

TEST(SafeArray, RedimChangesTheLastDimensionAndKeepsElements) {
  SAFEARRAY* v = SafeArrayCreateVector(VT_BSTR, 1, 3);
  for (LONG i = 1; i <= 3; ++i) ASSERT_EQ(PutText(v, {i}, "s" + std::to_string(i)), S_OK);
  SAFEARRAYBOUND shrink{2, 1};
  ASSERT_EQ(SafeArrayRedim(v, &shrink), S_OK);  // "s3" is freed
  LONG hi;
  ASSERT_EQ(SafeArrayGetUBound(v, 1, &hi), S_OK);
  EXPECT_EQ(hi, 2);
  EXPECT_EQ(GetText(v, {2}), "s2");
  EXPECT_EQ(GetText(v, {3}), "error");
  SAFEARRAYBOUND grow{4, 0};
  ASSERT_EQ(SafeArrayRedim(v, &grow), S_OK);
  EXPECT_EQ(GetText(v, {0}), "s1") << "elements keep their places, the lower bound moved";
  EXPECT_EQ(GetText(v, {3}), "");
  EXPECT_EQ(SafeArrayDestroy(v), S_OK);

  SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  SAFEARRAY* m = SafeArrayCreate(VT_I4, 2, bounds);
  for (LONG r = 0; r < 2; ++r)
    for (LONG c = 0; c < 2; ++c) {
      LONG n = r * 10 + c;
      LONG idx[2] = {r, c};
      ASSERT_EQ(SafeArrayPutElement(m, idx, &n), S_OK);
    }
  SAFEARRAYBOUND cols{3, 0};
  ASSERT_EQ(SafeArrayRedim(m, &cols), S_OK);
  for (LONG r = 0; r < 2; ++r)
    for (LONG c = 0; c < 3; ++c) {
      LONG n = -1;
      LONG idx[2] = {r, c};
      ASSERT_EQ(SafeArrayGetElement(m, idx, &n), S_OK);
      EXPECT_EQ(n, c < 2 ? r * 10 + c : 0) << r << "," << c;
    }
  EXPECT_EQ(SafeArrayDestroy(m), S_OK);
}

TEST(SafeArray, CopyIsIndependent) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_EQ(PutText(a, {0}, "one"), S_OK);
  SAFEARRAY* b = nullptr;
  ASSERT_EQ(SafeArrayCopy(a, &b), S_OK);
  ASSERT_EQ(PutText(b, {0}, "changed"), S_OK);
  EXPECT_EQ(GetText(a, {0}), "one");
  EXPECT_EQ(GetText(b, {0}), "changed");
  VARTYPE vt;
  ASSERT_EQ(SafeArrayGetVartype(b, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);
  EXPECT_EQ(SafeArrayDestroy(a), S_OK);
  EXPECT_EQ(SafeArrayDestroy(b), S_OK);
}

}  // namespace
