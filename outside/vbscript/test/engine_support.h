// A fixture that registers the engine in the test's own registry and runs
// scripts against a recording site and scripted objects.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "com/objbase.h"
#include "oleaut/activscp.h"
#include "oleaut/bstr.h"
#include "scriptsite.h"
#include "testkit/sandbox.h"
#include "win/module.h"
#include "win/text.h"

namespace vbstest {

inline std::u16string Wide(const std::string& s) {
  BSTR b = zo::BstrFromAnsi(s, 65001);
  std::u16string r(b, SysStringLen(b));
  SysFreeString(b);
  return r;
}

inline HRESULT RegisterEngine() {
  HMODULE module = LoadLibraryA(ZELT_VBSCRIPT_MODULE);
  if (!module) return E_FAIL;
  auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
  return reg ? reg() : E_FAIL;
}

inline HRESULT CreateEngine(zc::ComPtr<IActiveScriptParse>& parse) {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID("VBScript", &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IActiveScriptParse, reinterpret_cast<void**>(&parse));
}

// One engine with a site; objects become named items under their names.
class ScriptRunner {
 public:
  ScriptRunner() : log(std::make_shared<CallLog>()), site(MakeRecordingSite()) { site->WatchLog(log); }
  // The logged calls hold the objects they were given and an answer may hold
  // its own object: both are let go, so that the objects end with the runner.
  ~ScriptRunner() {
    log->Clear();
    for (auto& item : objects)
      if (item.second) item.second->ForgetAnswers();
  }
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  ScriptedObject& Object(const std::string& name, bool strict = false) {
    auto& slot = objects[name];
    if (!slot) {
      slot = MakeScriptedObject(name, log, strict);
      site->AddItem(name, slot.Get());
      items.push_back(name);
    }
    return *slot.Get();
  }
  // An item the site refuses.
  void Refused(const std::string& name) { items.push_back(name); }

  HRESULT Run(const std::string& script) {
    zc::ComPtr<IActiveScriptParse> parse;
    HRESULT hr = CreateEngine(parse);
    if (FAILED(hr)) return hr;
    zc::ComPtr<IActiveScript> engine;
    hr = parse->QueryInterface(IID_IActiveScript, reinterpret_cast<void**>(&engine));
    if (FAILED(hr)) return hr;
    active = engine;
    if (FAILED(hr = parse->InitNew()) || FAILED(hr = engine->SetScriptSite(site.Get()))) return hr;
    for (auto& name : items) {
      std::u16string w = Wide(name);
      if (FAILED(hr = engine->AddNamedItem(w.c_str(), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE))) return hr;
    }
    if (FAILED(hr = engine->SetScriptState(SCRIPTSTATE_STARTED))) return hr;
    std::u16string text = Wide(script);
    EXCEPINFO ex{};
    hr = parse->ParseScriptText(text.c_str(), nullptr, nullptr, nullptr, 0, 1,
                                SCRIPTTEXT_ISVISIBLE | SCRIPTTEXT_ISPERSISTENT, nullptr, &ex);
    engine->Close();
    active = nullptr;
    return hr;
  }

  std::vector<Call> Calls() const { return log->Calls(); }
  std::vector<std::string> Names() const { return log->Names(); }
  std::vector<ReportedError> Errors() const { return site->Errors(); }

  std::shared_ptr<CallLog> log;
  zc::ComPtr<RecordingSite> site;
  std::map<std::string, zc::ComPtr<ScriptedObject>> objects;
  std::vector<std::string> items;
  zc::ComPtr<IActiveScript> active;  // while Run runs
};

class EngineTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(RegisterEngine(), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
};

inline std::string Str(const CComVariant& v) { return v.vt == VT_BSTR ? zo::AnsiFromBstr(v.bstrVal, 65001) : "?"; }

}  // namespace vbstest
