// The dispatch kit through a real server: OleTestLib.so, found through its
// generated type-library manifest and called by DISPID and by name.
#include <gtest/gtest.h>

#include <string>

#include "com/comptr.h"
#include "com/errorinfo.h"
#include "com/objbase.h"
#include "ole_test_util.h"
#include "oleaut/invoke.h"
#include "oleaut/typelib.h"
#include "oletest.h"
#include "testkit/sandbox.h"

using oletest::Show;
using oletest::Text;
using zc::ComPtr;

namespace {

class Dispatch : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    std::string error;
    ASSERT_EQ(lib_.Load(zt::TestBinDir() + "/OleTestLib.tlb", &error), S_OK) << error;
  }
  void TearDown() override {
    SetErrorInfo(0, nullptr);
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  ComPtr<IDispatch> Create(const char* coclass) {
    ComPtr<IDispatch> d;
    EXPECT_EQ(lib_.CreateInstance(coclass, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK) << coclass;
    return d;
  }
  // Invoke with raw DISPPARAMS (arguments already in rgvarg order).
  static HRESULT Raw(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> rgvarg, VARIANT* result,
                     UINT* argErr = nullptr, EXCEPINFO* excep = nullptr, std::vector<DISPID> named = {}) {
    DISPPARAMS p{rgvarg.data(), named.data(), static_cast<UINT>(rgvarg.size()), static_cast<UINT>(named.size())};
    if (result) VariantClear(result);  // Invoke takes it as an [out] VARIANT
    UINT err = 0xFFFF;
    HRESULT hr = d->Invoke(id, IID_NULL, 0, flags, &p, result, excep, &err);
    if (argErr) *argErr = err;
    return hr;
  }
  static DISPID Id(IDispatch* d, const char* name) {
    DISPID id = -99;
    zo::GetDispId(d, name, &id);
    return id;
  }

  zo::TypeLibrary lib_;
};

// An add-in's Connect object, found by coclass name and called as the host
// calls it: by DISPID and by name in any letter case.
TEST_F(Dispatch, ConnectObjectFromTheManifestAnswersByDispidAndName) {
  EXPECT_EQ(lib_.name(), "OleTestLib");
  ComPtr<IDispatch> connect = Create("connect");
  ASSERT_TRUE(connect);

  for (const char* spelling : {"OnConnection", "onconnection", "ONCONNECTION"})
    EXPECT_EQ(Id(connect.Get(), spelling), 1) << spelling;
  EXPECT_EQ(Id(connect.Get(), "OnDisconnection"), 2);
  EXPECT_EQ(Id(connect.Get(), "QueryServerType"), 3);

  CComVariant app(static_cast<IUnknown*>(connect.Get()));
  CComVariant result;
  // rgvarg holds the arguments last first: (pUnk, bFirst, lCookie).
  ASSERT_EQ(Raw(connect.Get(), 1, DISPATCH_METHOD, {CComVariant(5), CComVariant(true), app}, &result), S_OK);
  CComVariant cookie;
  ASSERT_EQ(zo::Invoke(connect.Get(), "cookie", DISPATCH_PROPERTYGET, {}, &cookie), S_OK);
  EXPECT_EQ(Show(cookie), "I4 5");
  // S_FALSE (bFirst not true) passes through as the member's answer.
  EXPECT_EQ(zo::Invoke(connect.Get(), u"OnConnection", DISPATCH_METHOD, {app, CComVariant(false), CComVariant(6)}),
            S_FALSE);

  // An [out] BSTR* through Invoke, and the same member through the vtable.
  BSTR type = nullptr;
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BYREF | VT_BSTR;
  out.pbstrVal = &type;
  ASSERT_EQ(zo::Invoke(connect.Get(), "QueryServerType", DISPATCH_METHOD, {out}), S_OK);
  EXPECT_EQ(CComBSTR(type), CComBSTR(u"ADDIN"));
  SysFreeString(type);
  ComPtr<oletest::IConnect> typed = connect.As<oletest::IConnect>();
  ASSERT_TRUE(typed);
  CComBSTR viaVtable;
  ASSERT_EQ(typed->QueryServerType(&viaVtable), S_OK);
  EXPECT_EQ(viaVtable, CComBSTR(u"ADDIN"));
  EXPECT_EQ(zo::Invoke(connect.Get(), "OnDisconnection", DISPATCH_METHOD), S_OK);
}

TEST_F(Dispatch, MissingOptionalArgumentArrivesAsParamNotFound) {
  ComPtr<IDispatch> probe = Create("Probe");
  CComVariant r;
  ASSERT_EQ(zo::Invoke(probe.Get(), "Describe", DISPATCH_METHOD, {}, &r), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"missing\"");
  ASSERT_EQ(zo::Invoke(probe.Get(), "Describe", DISPATCH_METHOD, {CComVariant(3)}, &r), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"vt=3\"");
  // A VARIANT parameter takes the argument as it is, references included.
  CComVariant inner(1);
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &inner;
  ASSERT_EQ(zo::Invoke(probe.Get(), "Describe", DISPATCH_METHOD, {ref}, &r), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"vt=16396\"");
}

TEST_F(Dispatch, ArgumentsAreConvertedAndFailuresNameTheArgument) {
  ComPtr<IDispatch> probe = Create("Probe");
  const DISPID add = Id(probe.Get(), "Add");
  ASSERT_EQ(add, 1);
  struct Case {
    const char* what;
    std::vector<CComVariant> args;  // natural order
    HRESULT hr;
    UINT argErr;  // rgvarg index, when hr names an argument
    const char* shown;
  };
  const Case cases[] = {
      {"text \"12\" for a long", {Text("12"), CComVariant(30)}, S_OK, 0, "I4 42"},
      {"R8 2.5 for a long", {CComVariant(2.5), CComVariant(0)}, S_OK, 0, "I4 2"},
      {"bool for a long", {CComVariant(true), CComVariant(1)}, S_OK, 0, "I4 0"},
      {"\"x\" as first argument", {Text("x"), CComVariant(1)}, DISP_E_TYPEMISMATCH, 1, nullptr},
      {"\"x\" as second argument", {CComVariant(1), Text("x")}, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"too large for a long", {CComVariant(1e12), CComVariant(1)}, DISP_E_OVERFLOW, 1, nullptr},
      {"one argument short", {CComVariant(1)}, DISP_E_BADPARAMCOUNT, 0xFFFF, nullptr},
      {"one argument too many",
       {CComVariant(1), CComVariant(2), CComVariant(3)},
       DISP_E_BADPARAMCOUNT,
       0xFFFF,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<VARIANT> rgvarg(c.args.rbegin(), c.args.rend());
    CComVariant r;
    UINT argErr = 0;
    EXPECT_EQ(Raw(probe.Get(), add, DISPATCH_METHOD, rgvarg, &r, &argErr), c.hr);
    if (c.hr == S_OK) {
      EXPECT_EQ(Show(r), c.shown);
    }
    if (c.hr == DISP_E_TYPEMISMATCH || c.hr == DISP_E_OVERFLOW) {
      EXPECT_EQ(argErr, c.argErr);
    }
  }
  CComVariant h;
  UINT argErr = 0;
  EXPECT_EQ(zo::Invoke(probe.Get(), "Half", DISPATCH_METHOD, {CComVariant(70000)}, &h, nullptr, &argErr),
            DISP_E_OVERFLOW);
  EXPECT_EQ(argErr, 0u);
  ASSERT_EQ(zo::Invoke(probe.Get(), "Negate", DISPATCH_METHOD, {Text("false")}, &h), S_OK);
  EXPECT_EQ(Show(h), "BOOL -1");
}

TEST_F(Dispatch, UnknownNamesAndMembers) {
  ComPtr<IDispatch> probe = Create("Probe");
  LPOLESTR names[2] = {const_cast<LPOLESTR>(u"NoSuchMember"), const_cast<LPOLESTR>(u"a")};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(probe->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);

  CComVariant r;
  EXPECT_EQ(Raw(probe.Get(), 999, DISPATCH_METHOD, {}, &r), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(zo::Invoke(probe.Get(), "Add", DISPATCH_PROPERTYPUT, {CComVariant(1)}), DISP_E_MEMBERNOTFOUND)
      << "a method cannot be put";
  EXPECT_EQ(zo::Invoke(probe.Get(), "Name", DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND) << "a property is no method";
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  UINT err;
  const IID someIid = zc::MakeGuid("{00000000-0000-0000-0000-000000000001}");
  EXPECT_EQ(probe->Invoke(1, someIid, 0, DISPATCH_METHOD, &none, &r, nullptr, &err), DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(zo::Invoke(probe.Get(), "Nothing", DISPATCH_METHOD), DISP_E_UNKNOWNNAME);
}

TEST_F(Dispatch, PropertyGetAndPutShareOneDispid) {
  ComPtr<IDispatch> probe = Create("Probe");
  const DISPID name = Id(probe.Get(), "Name");
  EXPECT_EQ(name, 3);
  EXPECT_EQ(Id(probe.Get(), "Fail"), 4) << "the put accessor took no DISPID of its own";
  ASSERT_EQ(zo::Invoke(probe.Get(), "Name", DISPATCH_PROPERTYPUT, {Text("first")}), S_OK);
  CComVariant r;
  ASSERT_EQ(zo::Invoke(probe.Get(), name, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"first\"");
  // Without the named DISPID_PROPERTYPUT the last argument is the value;
  // a number is converted to the property's text.
  ASSERT_EQ(Raw(probe.Get(), name, DISPATCH_PROPERTYPUT, {CComVariant(12)}, nullptr), S_OK);
  ASSERT_EQ(zo::Invoke(probe.Get(), name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &r), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"12\"");
}

TEST_F(Dispatch, NamedArgumentsGoToTheirParameters) {
  ComPtr<IDispatch> probe = Create("Probe");
  LPOLESTR names[3] = {const_cast<LPOLESTR>(u"join"), const_cast<LPOLESTR>(u"SECOND"), const_cast<LPOLESTR>(u"first")};
  DISPID ids[3];
  ASSERT_EQ(probe->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  // Join(second:="B", first:="A"): named arguments in any order.
  CComVariant r;
  ASSERT_EQ(Raw(probe.Get(), ids[0], DISPATCH_METHOD, {Text("B"), Text("A")}, &r, nullptr, nullptr, {1, 0}), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"AB\"");
  // One positional, one named.
  ASSERT_EQ(Raw(probe.Get(), ids[0], DISPATCH_METHOD, {Text("B"), Text("A")}, &r, nullptr, nullptr, {1}), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"AB\"");
  UINT argErr = 0;
  EXPECT_EQ(Raw(probe.Get(), ids[0], DISPATCH_METHOD, {Text("B")}, &r, &argErr, nullptr, {7}), DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(Raw(probe.Get(), ids[0], DISPATCH_METHOD, {Text("B")}, &r, nullptr, nullptr, {1}), DISP_E_PARAMNOTOPTIONAL);
  // The helper passes its arguments in natural order.
  ASSERT_EQ(zo::Invoke(probe.Get(), "Join", DISPATCH_METHOD, {Text("A"), Text("B")}, &r), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"AB\"");
}

TEST_F(Dispatch, ByReferenceArgumentsAreWrittenBack) {
  ComPtr<IDispatch> probe = Create("Probe");
  LONG n = 21;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &n;
  ASSERT_EQ(zo::Invoke(probe.Get(), "Twice", DISPATCH_METHOD, {ref}), S_OK);
  EXPECT_EQ(n, 42);

  // A script passes VT_BYREF | VT_VARIANT: converted in, written back.
  CComVariant holder = Text("8");
  VARIANT vref;
  VariantInit(&vref);
  vref.vt = VT_BYREF | VT_VARIANT;
  vref.pvarVal = &holder;
  ASSERT_EQ(zo::Invoke(probe.Get(), "Twice", DISPATCH_METHOD, {vref}), S_OK);
  EXPECT_EQ(Show(holder), "I4 16");

  UINT argErr = 9;
  EXPECT_EQ(zo::Invoke(probe.Get(), "Twice", DISPATCH_METHOD, {CComVariant(3)}, nullptr, nullptr, &argErr),
            DISP_E_TYPEMISMATCH)
      << "a value where a reference is needed";
  EXPECT_EQ(argErr, 0u);

  // [out] parameters start empty and come back typed.
  CComVariant first, second = Text("old text, freed by the write-back");
  VARIANT r1, r2;
  VariantInit(&r1);
  VariantInit(&r2);
  r1.vt = r2.vt = VT_BYREF | VT_VARIANT;
  r1.pvarVal = &first;
  r2.pvarVal = &second;
  ASSERT_EQ(zo::Invoke(probe.Get(), "GetPair", DISPATCH_METHOD, {r1, r2}), S_OK);
  EXPECT_EQ(Show(first), "I4 7");
  EXPECT_EQ(Show(second), "BSTR \"seven\"");
}

TEST_F(Dispatch, FailingMemberReportsItsErrorInfoThroughExcepInfo) {
  ComPtr<IDispatch> probe = Create("Probe");
  EXCEPINFO ei{};
  const HRESULT code = static_cast<HRESULT>(0x80040201);
  HRESULT hr =
      zo::Invoke(probe.Get(), "Fail", DISPATCH_METHOD, {CComVariant(code), Text("the disk is full")}, nullptr, &ei);
  EXPECT_EQ(hr, DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, code);
  EXPECT_EQ(zo::AnsiFromBstr(ei.bstrDescription), "the disk is full");
  EXPECT_EQ(zo::AnsiFromBstr(ei.bstrSource), "OleTestLib.Probe");
  EXPECT_EQ(zo::AnsiFromBstr(ei.bstrHelpFile), "OleTest.chm");
  EXPECT_EQ(ei.dwHelpContext, 42u);
  zo::ClearExcepInfo(&ei);

  // The error object is still there for the caller.
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  ASSERT_NE(info, nullptr);
  CComBSTR text;
  info->GetDescription(&text);
  EXPECT_EQ(text.ToAnsi(), "the disk is full");
  info->Release();

  // Without an EXCEPINFO the failure itself is answered.
  EXPECT_EQ(zo::Invoke(probe.Get(), "Fail", DISPATCH_METHOD, {CComVariant(E_ACCESSDENIED), Text("no")}),
            E_ACCESSDENIED);

  // An object that does not support error information gives only the code.
  SetErrorInfo(0, nullptr);
  ComPtr<IDispatch> command = Create("Command");
  hr = zo::Invoke(command.Get(), "Refuse", DISPATCH_METHOD, {CComVariant(E_FAIL)}, nullptr, &ei);
  EXPECT_EQ(hr, DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, E_FAIL);
  EXPECT_EQ(ei.bstrDescription, nullptr);
  zo::ClearExcepInfo(&ei);
}

TEST_F(Dispatch, CommandObjectTakesVariantsAsTheyCome) {
  ComPtr<IDispatch> command = Create("Command");
  // A named notification passes v1 as a reference to the host's VARIANT.
  CComVariant payload = Text("C:\\Work\\a.zws");
  VARIANT v1;
  VariantInit(&v1);
  v1.vt = VT_BYREF | VT_VARIANT;
  v1.pvarVal = &payload;
  EXPECT_EQ(zo::Invoke(command.Get(), "OnNotify", DISPATCH_METHOD, {CComVariant(4110), v1, CComVariant()}), S_FALSE)
      << "the veto passes through";
  CComVariant seen;
  ASSERT_EQ(zo::Invoke(command.Get(), "LastType", DISPATCH_PROPERTYGET, {}, &seen), S_OK);
  EXPECT_EQ(Show(seen), "I4 16396");

  // A parameterised property that answers an object, or none.
  CComVariant obj;
  ASSERT_EQ(zo::Invoke(command.Get(), "Object", DISPATCH_PROPERTYGET, {Text("OleTestLib.Probe")}, &obj), S_OK);
  ASSERT_EQ(obj.vt, VT_DISPATCH);
  ASSERT_NE(obj.pdispVal, nullptr);
  CComVariant sum;
  ASSERT_EQ(zo::Invoke(obj.pdispVal, "Add", DISPATCH_METHOD, {CComVariant(2), CComVariant(3)}, &sum), S_OK);
  EXPECT_EQ(Show(sum), "I4 5");
  ASSERT_EQ(zo::Invoke(command.Get(), "Object", DISPATCH_PROPERTYGET, {Text("OleTestLib.Nothing")}, &obj), S_OK);
  EXPECT_EQ(Show(obj), "DISPATCH null");
}

TEST_F(Dispatch, TypeInfoDescribesTheMembers) {
  ComPtr<IDispatch> probe = Create("Probe");
  UINT count = 0;
  ASSERT_EQ(probe->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(probe->GetTypeInfo(0, 0, &info), S_OK);
  ITypeInfo* none = nullptr;
  EXPECT_EQ(probe->GetTypeInfo(1, 0, &none), DISP_E_BADINDEX);

  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, oletest::IID_IProbe);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attr->cFuncs, 10) << "nine members, Name with two accessors";
  info->ReleaseTypeAttr(attr);

  CComBSTR name;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(name.ToAnsi(), "IProbe");

  BSTR names[4] = {};
  UINT got = 0;
  ASSERT_EQ(info->GetNames(Id(probe.Get(), "Join"), names, 4, &got), S_OK);
  ASSERT_EQ(got, 3u);
  EXPECT_EQ(zo::AnsiFromBstr(names[0]) + "," + zo::AnsiFromBstr(names[1]) + "," + zo::AnsiFromBstr(names[2]),
            "Join,first,second");
  for (UINT i = 0; i < got; ++i) SysFreeString(names[i]);

  FUNCDESC* fd = nullptr;
  ASSERT_EQ(info->GetFuncDesc(1, &fd), S_OK);  // Describe
  EXPECT_EQ(fd->memid, 2);
  EXPECT_EQ(fd->invkind, INVOKE_FUNC);
  EXPECT_EQ(fd->cParams, 1);
  EXPECT_EQ(fd->cParamsOpt, 1);
  EXPECT_EQ(fd->lprgelemdescParam[0].tdesc.vt, VT_VARIANT);
  EXPECT_EQ(fd->elemdescFunc.tdesc.vt, VT_BSTR);
  info->ReleaseFuncDesc(fd);
  EXPECT_EQ(info->GetFuncDesc(99, &fd), TYPE_E_ELEMENTNOTFOUND);
}

}  // namespace
