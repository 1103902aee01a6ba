// VARIANT: conversions, copies, clearing and CComVariant.
#include <gtest/gtest.h>

#include <functional>

#include "ole_test_util.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/enumvariant.h"
#include "oleaut/safearray.h"

using oletest::Show;
using oletest::Text;

namespace {

CComVariant Bool(bool b) { return CComVariant(b); }
CComVariant R8(double d) { return CComVariant(d); }
CComVariant Cy(LONGLONG scaled) {
  CY c;
  c.int64 = scaled;
  return CComVariant(c);
}
CComVariant Null() {
  CComVariant v;
  v.vt = VT_NULL;
  return v;
}
CComVariant Error(SCODE s) { return CComVariant(static_cast<LONG>(s), VT_ERROR); }

struct ChangeCase {
  const char* what;
  std::function<CComVariant()> from;
  USHORT flags;
  VARTYPE to;
  HRESULT hr;
  const char* shown;  // the result when hr is S_OK
};

TEST(VariantChangeType, FollowsTheWindowsRules) {
  const ChangeCase cases[] = {
      {"I4 to text", [] { return CComVariant(123); }, 0, VT_BSTR, S_OK, "BSTR \"123\""},
      {"negative I4 to text", [] { return CComVariant(-5); }, 0, VT_BSTR, S_OK, "BSTR \"-5\""},
      {"text to I4", [] { return Text("12"); }, 0, VT_I4, S_OK, "I4 12"},
      {"text with blanks and sign", [] { return Text("  -42 "); }, 0, VT_I4, S_OK, "I4 -42"},
      {"text with plus", [] { return Text("+7"); }, 0, VT_I4, S_OK, "I4 7"},
      {"hexadecimal text", [] { return Text("&H1F"); }, 0, VT_I4, S_OK, "I4 31"},
      {"hexadecimal bits of a negative I2", [] { return Text("&HFFFF"); }, 0, VT_I2, S_OK, "I2 -1"},
      {"octal text", [] { return Text("&O17"); }, 0, VT_I4, S_OK, "I4 15"},
      {"text with a fraction rounds half to even", [] { return Text("2.5"); }, 0, VT_I4, S_OK, "I4 2"},
      {"text with an exponent", [] { return Text("1e3"); }, 0, VT_I4, S_OK, "I4 1000"},
      {"non-numeric text", [] { return Text("x"); }, 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {"empty text", [] { return Text(""); }, 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {"number followed by letters", [] { return Text("12x"); }, 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {"two signs", [] { return Text("--1"); }, 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {"text beyond I4", [] { return Text("2147483648"); }, 0, VT_I4, DISP_E_OVERFLOW, nullptr},
      {"text at I4's bottom", [] { return Text("-2147483648"); }, 0, VT_I4, S_OK, "I4 -2147483648"},
      {"text beyond UI1", [] { return Text("256"); }, 0, VT_UI1, DISP_E_OVERFLOW, nullptr},
      {"true to text", [] { return Bool(true); }, 0, VT_BSTR, S_OK, "BSTR \"-1\""},
      {"false to text", [] { return Bool(false); }, 0, VT_BSTR, S_OK, "BSTR \"0\""},
      {"true to text, alphabetic", [] { return Bool(true); }, VARIANT_ALPHABOOL, VT_BSTR, S_OK, "BSTR \"True\""},
      {"false to text, alphabetic", [] { return Bool(false); }, VARIANT_ALPHABOOL, VT_BSTR, S_OK, "BSTR \"False\""},
      {"\"true\" to BOOL", [] { return Text("true"); }, 0, VT_BOOL, S_OK, "BOOL -1"},
      {"\" FALSE \" to BOOL", [] { return Text(" FALSE "); }, 0, VT_BOOL, S_OK, "BOOL 0"},
      {"\"0\" to BOOL", [] { return Text("0"); }, 0, VT_BOOL, S_OK, "BOOL 0"},
      {"\"5\" to BOOL", [] { return Text("5"); }, 0, VT_BOOL, S_OK, "BOOL -1"},
      {"\"maybe\" to BOOL", [] { return Text("maybe"); }, 0, VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
      {"true to I4", [] { return Bool(true); }, 0, VT_I4, S_OK, "I4 -1"},
      {"true to UI1 keeps the bits", [] { return Bool(true); }, 0, VT_UI1, S_OK, "UI1 255"},
      {"I4 2 to BOOL", [] { return CComVariant(2); }, 0, VT_BOOL, S_OK, "BOOL -1"},
      {"2.5 to I4", [] { return R8(2.5); }, 0, VT_I4, S_OK, "I4 2"},
      {"3.5 to I4", [] { return R8(3.5); }, 0, VT_I4, S_OK, "I4 4"},
      {"-2.5 to I4", [] { return R8(-2.5); }, 0, VT_I4, S_OK, "I4 -2"},
      {"-3.5 to I4", [] { return R8(-3.5); }, 0, VT_I4, S_OK, "I4 -4"},
      {"2.4999 to I4", [] { return R8(2.4999); }, 0, VT_I4, S_OK, "I4 2"},
      {"-0.6 to I4", [] { return R8(-0.6); }, 0, VT_I4, S_OK, "I4 -1"},
      {"1e10 to I4", [] { return R8(1e10); }, 0, VT_I4, DISP_E_OVERFLOW, nullptr},
      {"I4 300 to UI1", [] { return CComVariant(300); }, 0, VT_UI1, DISP_E_OVERFLOW, nullptr},
      {"I4 -1 to UI4", [] { return CComVariant(-1); }, 0, VT_UI4, DISP_E_OVERFLOW, nullptr},
      {"I4 70000 to I2", [] { return CComVariant(70000); }, 0, VT_I2, DISP_E_OVERFLOW, nullptr},
      {"empty to text", [] { return CComVariant(); }, 0, VT_BSTR, S_OK, "BSTR \"\""},
      {"empty to I4", [] { return CComVariant(); }, 0, VT_I4, S_OK, "I4 0"},
      {"empty to BOOL", [] { return CComVariant(); }, 0, VT_BOOL, S_OK, "BOOL 0"},
      {"null to I4", [] { return Null(); }, 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {"null to text", [] { return Null(); }, 0, VT_BSTR, DISP_E_TYPEMISMATCH, nullptr},
      {"error to I4", [] { return Error(DISP_E_PARAMNOTFOUND); }, 0, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {"I4 to error", [] { return CComVariant(1); }, 0, VT_ERROR, DISP_E_TYPEMISMATCH, nullptr},
      {"0.1 to text", [] { return R8(0.1); }, 0, VT_BSTR, S_OK, "BSTR \"0.1\""},
      {"1e20 to text", [] { return R8(1e20); }, 0, VT_BSTR, S_OK, "BSTR \"1E+20\""},
      {"1/3 to text, 15 digits", [] { return R8(1.0 / 3); }, 0, VT_BSTR, S_OK, "BSTR \"0.333333333333333\""},
      {"R4 1.5 to text", [] { return CComVariant(1.5f); }, 0, VT_BSTR, S_OK, "BSTR \"1.5\""},
      {"text to R8", [] { return Text("-1.25E2"); }, 0, VT_R8, S_OK, "R8 -125"},
      {"currency to text", [] { return Cy(125000); }, 0, VT_BSTR, S_OK, "BSTR \"12.5\""},
      {"currency 12.5 to I4, half to even", [] { return Cy(125000); }, 0, VT_I4, S_OK, "I4 12"},
      {"R8 to currency", [] { return R8(1.23456); }, 0, VT_CY, S_OK, "CY 12346"},
      {"date zero to text", [] { return CComVariant(0.0, VT_DATE); }, 0, VT_BSTR, S_OK, "BSTR \"12/30/1899\""},
      {"date and time to text", [] { return CComVariant(37623.75, VT_DATE); }, 0, VT_BSTR, S_OK,
       "BSTR \"1/2/2003 6:00:00 PM\""},
      {"text to date", [] { return Text("1/2/2003 6:00:00 PM"); }, 0, VT_DATE, S_OK, "DATE 37623.75"},
      {"ISO text to date", [] { return Text("2003-01-02"); }, 0, VT_DATE, S_OK, "DATE 37623"},
      {"bad date text", [] { return Text("2/30/2003"); }, 0, VT_DATE, DISP_E_TYPEMISMATCH, nullptr},
      {"to a by-reference type", [] { return CComVariant(1); }, 0, VT_BYREF | VT_I4, DISP_E_BADVARTYPE, nullptr},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    CComVariant src = c.from();
    CComVariant dest;
    EXPECT_EQ(VariantChangeType(&dest, &src, c.flags, c.to), c.hr);
    if (c.hr == S_OK) {
      EXPECT_EQ(Show(dest), c.shown);
    } else {
      EXPECT_EQ(dest.vt, VT_EMPTY) << "a failed conversion leaves the destination alone";
    }
  }
}

TEST(VariantChangeType, FollowsReferencesAndConvertsInPlace) {
  LONG n = 42;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &n;
  CComVariant text;
  ASSERT_EQ(VariantChangeType(&text, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Show(text), "BSTR \"42\"");

  CComVariant inner = Text("7");
  VARIANT varRef;
  VariantInit(&varRef);
  varRef.vt = VT_BYREF | VT_VARIANT;
  varRef.pvarVal = &inner;
  CComVariant number;
  ASSERT_EQ(VariantChangeType(&number, &varRef, 0, VT_I4), S_OK);
  EXPECT_EQ(Show(number), "I4 7");
  EXPECT_EQ(Show(inner), "BSTR \"7\"") << "the referenced value stays";

  // In place: the old text is freed (the asan build sees a leak otherwise);
  // a failure keeps it.
  CComVariant v = Text("31");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(Show(v), "I4 31");
  CComVariant bad = Text("x");
  EXPECT_EQ(VariantChangeType(&bad, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Show(bad), "BSTR \"x\"");
}

TEST(VariantChangeType, ObjectsConvertThroughTheirDefaultProperty) {
  CComVariant value = Text("17");
  oletest::ValueObject object(value);
  {
    CComVariant v(static_cast<IDispatch*>(&object));
    CComVariant out;
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(Show(out), "I4 17");
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Show(out), "BSTR \"17\"");
    EXPECT_EQ(VariantChangeType(&out, &v, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);

    // Dispatch <-> unknown is a QueryInterface: one more reference each.
    CComVariant unk;
    ASSERT_EQ(VariantChangeType(&unk, &v, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(unk.vt, VT_UNKNOWN);
    EXPECT_EQ(object.refs(), 3u);
    CComVariant back;
    ASSERT_EQ(VariantChangeType(&back, &unk, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(object.refs(), 4u);
  }
  EXPECT_EQ(object.refs(), 1u) << "every reference taken was released";
}

TEST(VariantCopy, CopiesDeeplyAndClearReleases) {
  CComVariant value = Text("v");
  oletest::ValueObject object(value);
  {
    CComVariant a = Text("hello");
    CComVariant b;
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(a.bstrVal, b.bstrVal) << "the text is duplicated";
    EXPECT_EQ(Show(b), "BSTR \"hello\"");

    CComVariant d(static_cast<IDispatch*>(&object));
    EXPECT_EQ(object.refs(), 2u);
    ASSERT_EQ(VariantCopy(&b, &d), S_OK) << "the old text of b is freed";
    EXPECT_EQ(object.refs(), 3u);

    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG i = 1;
    ASSERT_EQ(SafeArrayPutElement(psa, &i, CComBSTR(u"x").m_str), S_OK);
    CComVariant arr;
    arr.vt = VT_ARRAY | VT_BSTR;
    arr.parray = psa;
    CComVariant arrCopy(arr);
    ASSERT_NE(arrCopy.parray, psa);
    BSTR got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(arrCopy.parray, &i, &got), S_OK);
    EXPECT_EQ(CComBSTR(got), CComBSTR(u"x"));
    SysFreeString(got);

    // A locked array is not destroyed by VariantClear.
    ASSERT_EQ(SafeArrayLock(psa), S_OK);
    EXPECT_EQ(VariantClear(&arr), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(arr.vt, VT_ARRAY | VT_BSTR);
    ASSERT_EQ(SafeArrayUnlock(psa), S_OK);
  }
  EXPECT_EQ(object.refs(), 1u);
}

TEST(VariantCopy, ByReferenceCopiesPointerAndCopyIndFollowsIt) {
  CComVariant target = Text("deep");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &target;
  CComVariant shallow;
  ASSERT_EQ(VariantCopy(&shallow, &ref), S_OK);
  EXPECT_EQ(shallow.vt, VT_BYREF | VT_VARIANT);
  EXPECT_EQ(shallow.pvarVal, &target);

  CComVariant deep;
  ASSERT_EQ(VariantCopyInd(&deep, &ref), S_OK);
  EXPECT_EQ(Show(deep), "BSTR \"deep\"");
  EXPECT_NE(deep.bstrVal, target.bstrVal);

  BSTR s = SysAllocString(u"by ref");
  VARIANT bref;
  VariantInit(&bref);
  bref.vt = VT_BYREF | VT_BSTR;
  bref.pbstrVal = &s;
  ASSERT_EQ(VariantCopyInd(&bref, &bref), S_OK) << "in place";
  EXPECT_EQ(Show(bref), "BSTR \"by ref\"");
  VariantClear(&bref);
  SysFreeString(s);

  VARIANT loop;
  VariantInit(&loop);
  loop.vt = VT_BYREF | VT_VARIANT;
  loop.pvarVal = &ref;  // a reference to a reference to a VARIANT
  EXPECT_EQ(VariantCopyInd(&deep, &loop), E_INVALIDARG);

  VARIANT junk;
  VariantInit(&junk);
  junk.vt = 0x7F;
  EXPECT_EQ(VariantClear(&junk), DISP_E_BADVARTYPE);
}

TEST(CComVariant, HoldsTypedValuesAndOwnsThem) {
  EXPECT_EQ(Show(CComVariant(true)), "BOOL -1");
  EXPECT_EQ(Show(CComVariant(static_cast<SHORT>(-3))), "I2 -3");
  EXPECT_EQ(Show(CComVariant(static_cast<SHORT>(-1), VT_BOOL)), "BOOL -1");
  EXPECT_EQ(Show(CComVariant(7u)), "UI4 7");
  EXPECT_EQ(Show(CComVariant(static_cast<BYTE>(200))), "UI1 200");
  EXPECT_EQ(Show(CComVariant(DISP_E_PARAMNOTFOUND, VT_ERROR)), "ERROR 80020004");
  EXPECT_EQ(Show(CComVariant(u"wide")), "BSTR \"wide\"");
  EXPECT_EQ(Show(CComVariant("narrow")), "BSTR \"narrow\"");

  CComVariant a("text");
  CComVariant b = a;
  EXPECT_TRUE(b == a);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  ASSERT_EQ(b.ChangeType(VT_BOOL), DISP_E_TYPEMISMATCH);
  b = 5;
  EXPECT_EQ(Show(b), "I4 5");
  ASSERT_EQ(b.ChangeType(VT_BSTR), S_OK);
  EXPECT_EQ(Show(b), "BSTR \"5\"");

  VARIANT raw;
  VariantInit(&raw);
  ASSERT_EQ(a.Detach(&raw), S_OK);
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(Show(raw), "BSTR \"text\"");
  CComVariant c;
  ASSERT_EQ(c.Attach(&raw), S_OK);
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_EQ(Show(c), "BSTR \"text\"");
  CComVariant moved(std::move(c));
  EXPECT_EQ(c.vt, VT_EMPTY);
  EXPECT_EQ(Show(moved), "BSTR \"text\"");
}

TEST(EnumVariant, WalksCopiesOfItsItems) {
  CComVariant items[] = {CComVariant(1), Text("two"), CComVariant(3)};
  IEnumVARIANT* e = nullptr;
  ASSERT_EQ(zo::CreateEnumVariant(items, 3, &e), S_OK);
  items[1] = 2;  // the enumerator kept its own copy

  VARIANT got[2];
  ULONG fetched = 0;
  ASSERT_EQ(e->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(Show(got[0]), "I4 1");
  EXPECT_EQ(Show(got[1]), "BSTR \"two\"");
  VariantClear(&got[0]);
  VariantClear(&got[1]);

  IEnumVARIANT* clone = nullptr;
  ASSERT_EQ(e->Clone(&clone), S_OK);
  ASSERT_EQ(e->Next(2, got, &fetched), S_FALSE) << "only one item was left";
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(Show(got[0]), "I4 3");
  VariantClear(&got[0]);
  EXPECT_EQ(e->Skip(1), S_FALSE);

  ASSERT_EQ(clone->Next(1, got, nullptr), S_OK) << "the clone kept the position";
  EXPECT_EQ(Show(got[0]), "I4 3");
  VariantClear(&got[0]);
  ASSERT_EQ(clone->Reset(), S_OK);
  ASSERT_EQ(clone->Skip(2), S_OK);
  ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(Show(got[0]), "I4 3");
  VariantClear(&got[0]);
  clone->Release();
  e->Release();
}

}  // namespace
