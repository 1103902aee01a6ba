// OleTestLib: an automation server written with the COM kit and the
// dispatch kit.  Classes "Connect", "Command" and "Probe".
#include <string>

#include "com/server.h"
#include "oleaut/bstr.h"
#include "oletest.h"

namespace oletest {
namespace {

class CConnect : public zc::ComClass<CConnect, zo::DispatchImpl<IConnect>, zc::SupportErrorInfoImpl<IConnect>> {
 public:
  ~CConnect() {
    if (app_) app_->Release();
  }
  HRESULT OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) override {
    if (!pUnk || bFirst != VARIANT_TRUE) return S_FALSE;
    pUnk->AddRef();
    if (app_) app_->Release();
    app_ = pUnk;
    cookie_ = lCookie;
    return S_OK;
  }
  HRESULT OnDisconnection() override {
    if (app_) app_->Release();
    app_ = nullptr;
    return S_OK;
  }
  HRESULT QueryServerType(BSTR* ppServerType) override {
    if (!ppServerType) return E_POINTER;
    *ppServerType = SysAllocString(u"ADDIN");
    return S_OK;
  }
  HRESULT get_Cookie(LONG* value) override {
    if (!value) return E_POINTER;
    *value = cookie_;
    return S_OK;
  }

 private:
  IUnknown* app_ = nullptr;
  LONG cookie_ = -1;
};

class CProbe : public zc::ComClass<CProbe, zo::DispatchImpl<IProbe>, zc::SupportErrorInfoImpl<IProbe>> {
 public:
  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    if (!sum) return E_POINTER;
    *sum = a + b;
    return S_OK;
  }
  HRESULT Describe(VARIANT value, BSTR* text) override {
    if (!text) return E_POINTER;
    std::string t =
        value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND ? "missing" : "vt=" + std::to_string(value.vt);
    *text = zo::BstrFromAnsi(t);
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    return name_.CopyTo(name);
  }
  HRESULT put_Name(BSTR name) override {
    name_ = static_cast<const OLECHAR*>(name);
    return S_OK;
  }
  HRESULT Fail(LONG code, BSTR description) override {
    return zc::ReportError(code, zo::AnsiFromBstr(description), IID_IProbe, "OleTestLib.Probe", "OleTest.chm", 42);
  }
  HRESULT Twice(LONG* value) override {
    if (!value) return E_POINTER;
    *value *= 2;
    return S_OK;
  }
  HRESULT GetPair(LONG* first, BSTR* second) override {
    if (!first || !second) return E_POINTER;
    *first = 7;
    *second = SysAllocString(u"seven");
    return S_OK;
  }
  HRESULT Join(BSTR first, BSTR second, BSTR* joined) override {
    if (!joined) return E_POINTER;
    CComBSTR s(first);
    s.Append(second);
    if (!s) s = u"";
    *joined = s.Detach();
    return S_OK;
  }
  HRESULT Half(SHORT value, SHORT* half) override {
    if (!half) return E_POINTER;
    *half = static_cast<SHORT>(value / 2);
    return S_OK;
  }
  HRESULT Negate(VARIANT_BOOL flag, VARIANT_BOOL* result) override {
    if (!result) return E_POINTER;
    *result = flag ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
  }

 private:
  CComBSTR name_;
};

class CCommand : public zc::ComClass<CCommand, zo::DispatchImpl<ICommand>> {
 public:
  HRESULT OnNotify(LONG lFunc, VARIANT v1, VARIANT) override {
    lastType_ = v1.vt;
    return lFunc == 4110 ? S_FALSE : S_OK;
  }
  HRESULT get_Object(BSTR bstrProgID, IDispatch** pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    std::string name = zo::AnsiFromBstr(bstrProgID);
    size_t dot = name.find('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    if (name == "Probe") return CProbe::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(pVal));
    return S_OK;
  }
  HRESULT get_LastType(LONG* vt) override {
    if (!vt) return E_POINTER;
    *vt = lastType_;
    return S_OK;
  }
  HRESULT Refuse(LONG code) override { return zc::ReportError(code, "refused", IID_ICommand); }

 private:
  LONG lastType_ = -1;
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CProbe>(CLSID_Probe, "Probe").Threading("Apartment"),
};

}  // namespace
}  // namespace oletest

const zc::ServerInfo kServer =
    zc::MakeServerInfo("OleTestLib", oletest::LIBID_OleTestLib, oletest::kClasses, "OleTestLib 1.0 Type Library", 1, 2);
ZC_SERVER_MODULE(kServer)
