// The host's find-and-jump object as a window's find request hands it
// over, read by DISPID: 1 the jump type, 2 backwards, 3 the text, 4 whole
// words, 5 match case.
#pragma once

#include <string>

#include "com/server.h"
#include "oleaut/bstr.h"
#include "zelt/editjump.h"

namespace dbgfake {

class FakeEditJump : public zc::ComClass<FakeEditJump, IDispatch> {
 public:
  LONG jumpType = 0, prev = 0, wordOnly = 0, matchCase = 0;
  std::string text;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (!result) return E_POINTER;
    if (id == 3) {
      result->vt = VT_BSTR;
      result->bstrVal = zo::BstrFromAnsi(text);
      return S_OK;
    }
    const LONG values[] = {0, jumpType, prev, 0, wordOnly, matchCase};
    if (id < 1 || id > 5) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_I2;
    result->iVal = static_cast<SHORT>(values[id]);
    return S_OK;
  }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != zelt::IID_IEditJump) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
};

}  // namespace dbgfake
