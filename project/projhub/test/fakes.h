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
#include "oleaut/bstr.h"

namespace projhubtest {

// A partner that offers only its interface id.
class FakePartner : public FakeCom<IDispatch> {
 public:
  explicit FakePartner(const IID& iid) : FakeCom<IDispatch>(iid) {}
};

// The host application: answers get_Object from a table and records what
// was asked.
class FakeApplication : public FakeCom<zaddin::ApplicationStub> {
 public:
  FakeApplication() : FakeCom<zaddin::ApplicationStub>(zaddin::IID_IApplication) {}
  std::map<std::string, IDispatch*> objects;
  std::vector<std::string> asked;
  HRESULT get_Object(BSTR name, IDispatch** result) override {
    asked.push_back(Ansi(name));
    *result = nullptr;
    auto it = objects.find(Ansi(name));
    if (it == objects.end() || !it->second) return S_OK;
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

// The output window: records OutputMessage.
class FakeLogPane : public FakeCom<logpane::IService> {
 public:
  FakeLogPane() : FakeCom<logpane::IService>(logpane::IID_IService) {}
  std::vector<std::string> messages;
  HRESULT OutputMessage(BSTR tab, LONG reserved, LONG code, BSTR text, BSTR module) override {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    messages.push_back(Ansi(tab) + "|" + std::to_string(reserved) + "|" + hex + "|" + Ansi(text) + "|" + Ansi(module));
    return S_OK;
  }
  HRESULT OpenWindow() override { return E_NOTIMPL; }
  HRESULT CloseWindow() override { return E_NOTIMPL; }
  HRESULT MoveWindow(SHORT, SHORT, SHORT, SHORT) override { return E_NOTIMPL; }
  HRESULT get_Docking(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_Docking(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_Zoomed(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_Iconic(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT AddTab(LONG, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT RemoveTab(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT ActivateTab(BSTR) override { return E_NOTIMPL; }
  HRESULT OutputLine(BSTR, BSTR, LONG, LONG, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT BeginOutput(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT ReservedMember(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT GoToLine(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT SaveTab(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetLineCount(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetLineTagFile(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetLineTagLine(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineTagOwner(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineTagType(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineMessageType(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineMessageCode(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetMarkedLine(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetMarkedLine(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT GetActiveTabName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GoToNextMessage() override { return E_NOTIMPL; }
  HRESULT GoToPreviousMessage() override { return E_NOTIMPL; }
  HRESULT HasJumpLines() override { return E_NOTIMPL; }
  HRESULT GetJumpLines(BSTR, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetJumpLinesOfFile(BSTR, VARIANT, VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT RegisterCustomEvent(LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT UnregisterCustomEvent(LONG) override { return E_NOTIMPL; }
};

// The script host: records AddMessage.
class FakeCueHost : public FakeCom<cuehost::IService> {
 public:
  FakeCueHost() : FakeCom<cuehost::IService>(cuehost::IID_IService) {}
  std::vector<std::string> messages;
  std::vector<IID> classes;
  HRESULT AddMessage(const GUID* sourceClass, BSTR source, BSTR text, BSTR helpFile, LONG helpContext, LONG code,
                     VARIANT_BOOL show) override {
    classes.push_back(sourceClass ? *sourceClass : GUID{});
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    messages.push_back(Ansi(source) + "|" + Ansi(text) + "|" + (helpFile ? "help" : "0") + "|" +
                       std::to_string(helpContext) + "|" + hex + "|" + std::to_string(show));
    return S_OK;
  }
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
