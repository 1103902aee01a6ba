// The dispatch kit on a pure dispatch interface: a class that implements
// IDispatch through ordinary (non-virtual) members described by its own
// table, as an application object does.
#include "oleaut/dispkit.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "com/comptr.h"
#include "com/server.h"
#include "ole_test_util.h"
#include "oleaut/invoke.h"

using oletest::Show;
using oletest::Text;

namespace {

constexpr IID IID_ITestApplication = zc::MakeGuid("{5D1A7E20-0B3C-4E8F-9A61-7C2B3D4E5F60}");

class CTestApp : public zc::ComClass<CTestApp, zo::DispatchImpl<IDispatch, CTestApp>> {
 public:
  HRESULT get_Visible(VARIANT_BOOL* v) {
    *v = visible_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_Visible(VARIANT_BOOL v) {
    visible_ = v != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_HelpFilePath(BSTR* path) {
    *path = SysAllocString(u"C:\\Zelt\\Help\\Zelt.chm");
    return S_OK;
  }
  // An indexed property: Setting(name) = value.
  HRESULT get_Setting(BSTR name, VARIANT* value) {
    VariantInit(value);
    auto it = settings_.find(zo::AnsiFromBstr(name));
    return it == settings_.end() ? S_OK : VariantCopy(value, &it->second);
  }
  HRESULT put_Setting(BSTR name, VARIANT value) {
    settings_[zo::AnsiFromBstr(name)] = value;
    return S_OK;
  }
  HRESULT Throw(LONG kind) {
    if (kind == 1) throw std::bad_alloc();
    throw std::runtime_error("escaped");
  }

 private:
  bool visible_ = true;
  std::map<std::string, CComVariant> settings_;
};

const zo::DispatchTable& DispatchTableOf(CTestApp*) {
  static const zo::DispatchTable table(
      "ITestApplication", IID_ITestApplication,
      {
          zo::PropGet<&CTestApp::get_Visible, VT_BOOL | VT_BYREF>("Visible"),
          zo::PropPut<&CTestApp::put_Visible, VT_BOOL>("Visible"),
          zo::PropGet<&CTestApp::get_HelpFilePath, VT_BSTR | VT_BYREF>("HelpFilePath"),
          zo::PropGet<&CTestApp::get_Setting, VT_BSTR, VT_VARIANT | VT_BYREF>("Setting", {"name"}),
          zo::PropPut<&CTestApp::put_Setting, VT_BSTR, VT_VARIANT>("Setting", {"name"}),
          zo::Method<&CTestApp::Throw, VT_I4>("Throw"),
      });
  return table;
}

// An in/out text: records what came in, frees it and gives another.
class CTitled : public zc::ComClass<CTitled, zo::DispatchImpl<IDispatch, CTitled>> {
 public:
  HRESULT Retitle(BSTR* text) {
    seen = *text ? zo::AnsiFromBstr(*text) : "<null>";
    SysFreeString(*text);
    *text = SysAllocString(u"new title");
    return S_OK;
  }
  std::string seen;
};

const zo::DispatchTable& DispatchTableOf(CTitled*) {
  static const zo::DispatchTable table("ITitled", IID_ITestApplication,
                                       {zo::Method<&CTitled::Retitle, VT_BSTR | VT_BYREF>("Retitle")});
  return table;
}

TEST(DispatchKit, AnEmptyHolderBringsANullValueToAnInOutParameter) {
  zc::ComPtr<IDispatch> app;
  ASSERT_EQ(CTitled::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&app)), S_OK);
  auto* raw = static_cast<CTitled*>(app.Get());
  struct Case {
    CComVariant held;
    const char* seen;
  };
  const Case cases[] = {{CComVariant(), "<null>"}, {CComVariant(5), "5"}, {Text("old"), "old"}};
  for (const Case& c : cases) {
    CComVariant holder = c.held;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &holder;
    ASSERT_EQ(zo::Invoke(app.Get(), "Retitle", DISPATCH_METHOD, {ref}), S_OK);
    EXPECT_EQ(raw->seen, c.seen);
    EXPECT_EQ(Show(holder), "BSTR \"new title\"");
  }
}

// A method that lets its caller's last reference go meanwhile (a wait that
// handles sent messages reaching the code that drops it) still runs to its
// end on a live object, which goes once the call returns.
class CDropped : public zc::ComClass<CDropped, zo::DispatchImpl<IDispatch, CDropped>> {
 public:
  void FinalRelease() { *gone = true; }
  HRESULT Drop(LONG* after) {
    holder->Reset();
    *after = *gone ? -1 : value;  // its own member, read after the drop
    return S_OK;
  }
  zc::ComPtr<IDispatch>* holder = nullptr;
  bool* gone = nullptr;
  LONG value = 42;
};

const zo::DispatchTable& DispatchTableOf(CDropped*) {
  static const zo::DispatchTable table("IDropped", IID_ITestApplication,
                                       {zo::Method<&CDropped::Drop, VT_I4 | VT_BYREF>("Drop")});
  return table;
}

TEST(DispatchKit, AnObjectLivesThroughACallThatDropsItsLastReference) {
  zc::ComPtr<IDispatch> held;
  ASSERT_EQ(CDropped::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&held)), S_OK);
  bool gone = false;
  auto* raw = static_cast<CDropped*>(held.Get());
  raw->holder = std::addressof(held);
  raw->gone = &gone;
  IDispatch* target = held.Get();  // the caller's pointer, its reference in held
  LONG after = 0;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &after;
  EXPECT_EQ(zo::Invoke(target, "Drop", DISPATCH_METHOD, {ref}), S_OK);
  EXPECT_EQ(after, 42) << "the object was alive through the call";
  EXPECT_TRUE(gone) << "and went when it returned";
}

TEST(DispatchKit, PureDispatchClassWithPropertiesByPosition) {
  zc::ComPtr<IDispatch> app;
  ASSERT_EQ(CTestApp::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&app)), S_OK);

  DISPID ids[4];
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(
        zo::GetDispId(app.Get(), std::vector<const char*>{"visible", "HelpFilePath", "SETTING", "Throw"}[i], &ids[i]),
        S_OK);
  EXPECT_EQ(std::vector<DISPID>(ids, ids + 4), (std::vector<DISPID>{1, 2, 3, 4}));

  CComVariant r;
  ASSERT_EQ(zo::Invoke(app.Get(), "Visible", DISPATCH_PROPERTYPUT, {CComVariant(0)}), S_OK) << "I4 0 becomes FALSE";
  ASSERT_EQ(zo::Invoke(app.Get(), "Visible", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(Show(r), "BOOL 0");

  ASSERT_EQ(zo::Invoke(app.Get(), "HelpFilePath", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"C:\\Zelt\\Help\\Zelt.chm\"");
  EXPECT_EQ(zo::Invoke(app.Get(), "HelpFilePath", DISPATCH_PROPERTYPUT, {Text("x")}), DISP_E_MEMBERNOTFOUND)
      << "a read-only property refuses setting";

  // The index comes first, the value last (DISPID_PROPERTYPUT).
  ASSERT_EQ(zo::Invoke(app.Get(), "Setting", DISPATCH_PROPERTYPUT, {Text("Font"), Text("Courier")}), S_OK);
  ASSERT_EQ(zo::Invoke(app.Get(), "Setting", DISPATCH_PROPERTYGET, {Text("Font")}, &r), S_OK);
  EXPECT_EQ(Show(r), "BSTR \"Courier\"");
  ASSERT_EQ(zo::Invoke(app.Get(), "Setting", DISPATCH_PROPERTYGET, {Text("Size")}, &r), S_OK);
  EXPECT_EQ(Show(r), "EMPTY");
  EXPECT_EQ(zo::Invoke(app.Get(), "Setting", DISPATCH_PROPERTYPUT, {Text("Font")}), DISP_E_BADPARAMCOUNT);

  // A C++ exception never crosses the interface.
  EXPECT_EQ(zo::Invoke(app.Get(), "Throw", DISPATCH_METHOD, {CComVariant(1)}), E_OUTOFMEMORY);
  EXPECT_EQ(zo::Invoke(app.Get(), "Throw", DISPATCH_METHOD, {CComVariant(2)}), E_UNEXPECTED);

  EXPECT_EQ(CTestApp::Table().MemberNames(), (std::vector<std::string>{"Visible", "HelpFilePath", "Setting", "Throw"}));
}

}  // namespace
