// Recording fakes of the host and of ProjHub's partners for the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../../test/hostfake.h"
#include "addin/appstub.h"
#include "addin/interfaces.h"
#include "cuehost/service.h"
#include "logpane/service.h"
#include "logpane/servicestub.h"
#include "oleaut/bstr.h"

namespace projhubtest {

// A partner that offers only its interface id.
class FakePartner : public FakeCom<IDispatch> {
 public:
  // The id is handed to the base, so one class can stand in for any partner whose methods the test
  // does not call.
  explicit FakePartner(const IID& iid) : FakeCom<IDispatch>(iid) {}
};

// The host application: answers get_Object from a table and records what
// was asked.
class FakeApplication : public FakeCom<zaddin::ApplicationStub> {
 public:
  FakeApplication() : FakeCom<zaddin::ApplicationStub>(zaddin::IID_IApplication) {}
  // Borrowed pointers: the table takes no reference, so a test must keep its objects alive while
  // they are listed.
  std::map<std::string, IDispatch*> objects;
  std::vector<std::string> asked;
  HRESULT get_Object(BSTR name, IDispatch** result) override {
    // Recorded before the look-up, so names the host does not have appear too, and repeated
    // fetches appear once per request.
    asked.push_back(zo::AnsiFromBstr(name));
    *result = nullptr;
    auto it = objects.find(zo::AnsiFromBstr(name));
    // An unknown name or a NULL entry is answered with success and a NULL object, the case
    // HostObject hands on as NULL.
    if (it == objects.end() || !it->second) return S_OK;
    // The caller receives a counted pointer and releases it, so the reference is taken here on its
    // behalf.
    it->second->AddRef();
    *result = it->second;
    return S_OK;
  }
  std::vector<LONG> disconnected;
  HRESULT Disconnect(LONG cookie, LONG* result) override {
    disconnected.push_back(cookie);
    if (result) *result = 1;
    return S_OK;
  }
};

// The output window: records OutputMessage and the tabs it empties.
class FakeLogPane : public FakeCom<logpane::ServiceStub> {
 public:
  FakeLogPane() : FakeCom<logpane::ServiceStub>(logpane::IID_IService) {}
  std::vector<std::string> messages;
  std::vector<std::string> cleared;  // the tabs emptied, in order
  HRESULT BeginOutput(BSTR tab, LONG, LONG) override {
    cleared.push_back(zo::AnsiFromBstr(tab));
    return S_OK;
  }
  HRESULT OutputMessage(BSTR tab, LONG reserved, LONG code, BSTR text, BSTR module) override {
    // Eight hex digits and the terminator fit. ReportProjectError(5, "x") is recorded as the tab
    // name followed by "|0|40040005|x|ProjHub".
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    messages.push_back(zo::AnsiFromBstr(tab) + "|" + std::to_string(reserved) + "|" + hex + "|" +
                       zo::AnsiFromBstr(text) + "|" + zo::AnsiFromBstr(module));
    return S_OK;
  }
};

// The script host: records AddMessage.
class FakeCueHost : public FakeCom<cuehost::IService> {
 public:
  FakeCueHost() : FakeCom<cuehost::IService>(cuehost::IID_IService) {}
  std::vector<std::string> messages;
  std::vector<IID> classes;
  HRESULT AddMessage(const GUID* sourceClass, BSTR source, BSTR text, BSTR helpFile, LONG helpContext, LONG code,
                     VARIANT_BOOL show) override {
    // A NULL class is stored as an all-zero GUID, which keeps `classes` and `messages` the same
    // length, entry for entry.
    classes.push_back(sourceClass ? *sourceClass : GUID{});
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    // The order is source, text, help file, help context, code, show. ReportProjectError(5, "x")
    // passes no help file and gives "ProjHub|x|0|0|40040005|0".
    messages.push_back(zo::AnsiFromBstr(source) + "|" + zo::AnsiFromBstr(text) + "|" + (helpFile ? "help" : "0") + "|" +
                       std::to_string(helpContext) + "|" + hex + "|" + std::to_string(show));
    return S_OK;
  }
  // The remaining methods only satisfy the interface; they fail without recording anything or
  // touching their output parameters.
  HRESULT AddLogString(BSTR) override { return E_NOTIMPL; }
  HRESULT get_ScriptState(SHORT*) override { return E_NOTIMPL; }
  HRESULT GetLongValue(VARIANT, LONG*) override { return E_NOTIMPL; }
  HRESULT ClearOutput() override { return E_NOTIMPL; }
  HRESULT SaveOutput(BSTR) override { return E_NOTIMPL; }
  HRESULT StopScript(LONG) override { return E_NOTIMPL; }
  HRESULT Wait(ULONG) override { return E_NOTIMPL; }
  HRESULT get_BeepOnEnd(SHORT*) override { return E_NOTIMPL; }
  HRESULT put_BeepOnEnd(SHORT) override { return E_NOTIMPL; }
  HRESULT RunScriptFile(BSTR) override { return E_NOTIMPL; }
  HRESULT GetLogFilePath(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetCueFilePath(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetFullPathName(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetErrorText(LONG, BSTR*) override { return E_NOTIMPL; }
};

}  // namespace projhubtest
