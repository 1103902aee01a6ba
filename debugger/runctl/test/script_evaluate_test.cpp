// GoTo's address through the script host: its "EvalAddress" member when it
// has one, else its value conversion; failures pass through.
#include <gtest/gtest.h>

#include "cuehost/service.h"
#include "script/livehost.h"
#include "script_fakes.h"

namespace {

class ScriptHostDouble : public runctl_test::ScriptServiceDefaults {
 public:
  bool hasEvalAddress = false;
  HRESULT convertResult = S_OK;
  LONG converted = 0;
  ULONG evalAddress = 0;
  VARTYPE seenType = VT_EMPTY;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == cuehost::IID_IService) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
    if (!hasEvalAddress) return DISP_E_UNKNOWNNAME;
    ids[0] = 77;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != 77 || params->cArgs != 2 || params->rgvarg[0].vt != (VT_BYREF | VT_UI4)) return DISP_E_BADPARAMCOUNT;
    seenType = params->rgvarg[1].vt;
    *params->rgvarg[0].pulVal = evalAddress;
    return S_OK;
  }
  HRESULT GetLongValue(VARIANT value, LONG* result) override {
    seenType = value.vt;
    *result = converted;
    return convertResult;
  }
};

TEST(ScriptEvaluateTest, AddressFromEvalAddressOrTheValueConversion) {
  VARIANT expression;
  VariantInit(&expression);
  expression.vt = VT_I4;
  expression.lVal = 5;
  ULONG address = 0;
  EXPECT_EQ(runctl::script::EvaluateAddressWith(nullptr, expression, address), DISP_E_UNKNOWNINTERFACE);

  ScriptHostDouble host;
  // Without "EvalAddress" the value conversion answers.
  host.converted = 0x2000;
  EXPECT_EQ(runctl::script::EvaluateAddressWith(&host, expression, address), S_OK);
  EXPECT_EQ(address, 0x2000u);
  EXPECT_EQ(host.seenType, VT_I4);
  address = 9;
  host.convertResult = DISP_E_TYPEMISMATCH;
  EXPECT_EQ(runctl::script::EvaluateAddressWith(&host, expression, address), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(address, 9u);

  host.hasEvalAddress = true;
  host.evalAddress = 0x3456;
  host.seenType = VT_EMPTY;
  EXPECT_EQ(runctl::script::EvaluateAddressWith(&host, expression, address), S_OK);
  EXPECT_EQ(address, 0x3456u);
  EXPECT_EQ(host.seenType, VT_I4);
}

}  // namespace
