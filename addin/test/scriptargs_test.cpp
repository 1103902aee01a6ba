// Script arguments: the by-reference reader, the integer-argument test and
// the array builder's copies and object lifetimes.
#include "addin/scriptargs.h"

#include <gtest/gtest.h>

#include <string>

#include "com/server.h"
#include "oleaut/bstr.h"

namespace {

int g_live = 0;

class Counted : public zc::ComClass<Counted, IDispatch> {
 public:
  Counted() { ++g_live; }
  ~Counted() { --g_live; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

TEST(ScriptArgs, DerefFollowsOnlyAVariantReferenceThatPointsSomewhere) {
  CComVariant held(static_cast<LONG>(5));
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &held;
  EXPECT_EQ(&held, &zaddin::Deref(byRef));
  EXPECT_EQ(&held, &zaddin::Deref(held));
  byRef.pvarVal = nullptr;
  EXPECT_EQ(&byRef, &zaddin::Deref(byRef));
  LONG number = 0;
  VARIANT longRef;
  VariantInit(&longRef);
  longRef.vt = VT_BYREF | VT_I4;
  longRef.plVal = &number;
  EXPECT_EQ(&longRef, &zaddin::Deref(longRef));
}

TEST(ScriptArgs, CountsAndFlagsTakeTheSmallIntegerAndBooleanTypes) {
  const struct {
    VARTYPE vt;
    bool integer;
  } cases[] = {
      {VT_I2, true},     {VT_I4, true},     {VT_BOOL, true},
      {VT_UI1, true},    {VT_UINT, true},   {VT_I4 | VT_BYREF, true},
      {VT_I8, false},    {VT_R8, false},    {VT_BSTR, false},
      {VT_EMPTY, false}, {VT_ERROR, false}, {VT_VARIANT | VT_BYREF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.integer, zaddin::IsIntegerType(c.vt)) << "vt " << c.vt;
}

TEST(ScriptArgs, AnArrayHoldsCopiesInOrderAndKeepsItsObjectsAlive) {
  g_live = 0;
  CComVariant array;
  {
    zc::ComPtr<Counted> object = zc::MakeObject<Counted>();
    std::string text = "device";
    array = zaddin::VariantArray(
        {CComVariant(text), CComVariant(static_cast<LONG>(-3)), CComVariant(static_cast<IDispatch*>(object.Get()))});
    text = "changed";
  }
  ASSERT_EQ(VT_ARRAY | VT_VARIANT, array.vt);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(array.parray, 1, &lower);
  SafeArrayGetUBound(array.parray, 1, &upper);
  EXPECT_EQ(0, lower);
  EXPECT_EQ(2, upper);
  EXPECT_EQ(1, g_live);
  VARIANT* e = nullptr;
  ASSERT_EQ(S_OK, SafeArrayAccessData(array.parray, reinterpret_cast<void**>(&e)));
  EXPECT_EQ(VT_BSTR, e[0].vt);
  EXPECT_EQ("device", zo::AnsiFromBstr(e[0].bstrVal));
  EXPECT_EQ(VT_I4, e[1].vt);
  EXPECT_EQ(-3, e[1].lVal);
  EXPECT_EQ(VT_DISPATCH, e[2].vt);
  SafeArrayUnaccessData(array.parray);
  array.Clear();
  EXPECT_EQ(0, g_live);
}

}  // namespace
