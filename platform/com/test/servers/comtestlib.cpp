// ComTestLib: an in-process server written with the kit.  Classes
// "Connect" and "Command" as an add-in has them, "Inner" (aggregatable,
// free-threaded) and "Solo" (not aggregatable, apartment-threaded).
#include "com/server.h"
#include "comtest.h"
#include "win/text.h"

namespace {

class CConnect : public zc::ComClass<CConnect, ITestConnect, zc::SupportErrorInfoImpl<ITestConnect>> {
 public:
  ~CConnect() {
    if (app_) app_->Release();
  }
  HRESULT QueryServerType(BSTR* type) override {
    if (!type) return E_POINTER;
    *type = SysAllocString(u"ADDIN");
    return S_OK;
  }
  HRESULT OnConnection(IUnknown* app, LONG cookie) override {
    if (!app) return S_FALSE;
    app->AddRef();
    if (app_) app_->Release();
    app_ = app;
    cookie_ = cookie;
    return S_OK;
  }
  HRESULT OnDisconnection() override {
    if (app_) app_->Release();
    app_ = nullptr;
    return S_OK;
  }
  HRESULT Fail(HRESULT hr, LPCOLESTR description) override {
    return zc::ReportError(hr, zw::FromWide(description ? description : u""), IID_ITestConnect, "ComTestLib.Connect",
                           "ComTestLib.chm", 4711);
  }

 private:
  IUnknown* app_ = nullptr;
  LONG cookie_ = -1;
};

class CCommand : public zc::ComClass<CCommand, ITestCommand2> {
 public:
  HRESULT OnNotify(LONG id, LONG* answer) override {
    if (!answer) return E_POINTER;
    *answer = id + 1;
    return id == 4110 ? S_FALSE : S_OK;
  }
  HRESULT Twice(LONG value, LONG* answer) override {
    if (!answer) return E_POINTER;
    *answer = 2 * value;
    return S_OK;
  }
};

class CInner : public zc::ComClass<CInner, ITestInner> {
 public:
  HRESULT GetValue(LONG* value) override {
    if (!value) return E_POINTER;
    *value = value_;
    return S_OK;
  }
  HRESULT SetValue(LONG value) override {
    value_ = value;
    return S_OK;
  }

 private:
  LONG value_ = 7;
};

class CSolo : public zc::ComClass<CSolo, ITestInner> {
 public:
  static constexpr bool kAggregatable = false;
  HRESULT GetValue(LONG* value) override {
    if (!value) return E_POINTER;
    *value = 1;
    return S_OK;
  }
  HRESULT SetValue(LONG) override { return E_NOTIMPL; }
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(CLSID_TestConnect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_TestCommand, "Command"),
    zc::ClassOf<CInner>(CLSID_TestInner, "Inner").Threading("Free"),
    zc::ClassOf<CSolo>(CLSID_TestSolo, "Solo").Threading("Apartment").Description("A lone object"),
};

}  // namespace

const zc::ServerInfo kComTestLib =
    zc::MakeServerInfo("ComTestLib", LIBID_ComTestLib, kClasses, "ComTestLib 1.0 Type Library");
ZC_SERVER_MODULE(kComTestLib)

// Live objects of this library (for the tests' balance checks).
extern "C" ZC_EXPORT LONG ComTestLib_ObjectCount() { return zc::ThisModuleCounts().objects.load(); }
