// The debug item in a host of the tests: a FakeHost that offers the
// scripted debugger server's objects and the windows' services the test
// puts in, and SymStore's model classes made by the test's scripts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/scripted.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilotagent/debugitem.h"

namespace agenttest {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;
using Scripted = zc::ComPtr<ScriptedObject>;

// A SymStore class whose new objects the test makes (none: creation fails).
class OmfClass : public zc::ComClass<OmfClass, IClassFactory> {
 public:
  std::function<Scripted()> make;
  int made = 0;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!make) return E_FAIL;
    Scripted object = make();
    if (!object) return E_FAIL;
    ++made;
    return object->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// An object that answers the named members with fixed values.
inline Scripted Object() { return dbgfake::NewScripted(); }

inline void AnswerText(ScriptedObject* o, const std::string& member, const std::string& text, HRESULT hr = S_OK) {
  o->members[member] = [text, hr](ScriptArgs& a) {
    if (!a.empty()) ScriptedObject::PutText(*a.back(), text.c_str());
    return hr;
  };
}
inline void AnswerObject(ScriptedObject* o, const std::string& member, IDispatch* object) {
  zc::ComPtr<IDispatch> held(object);
  o->members[member] = [held](ScriptArgs& a) {
    if (!held) return S_FALSE;
    ScriptedObject::PutObject(*a.back(), held.Get());
    return S_OK;
  };
}

// A member that fills its array argument (VT_BYREF | VT_ARRAY | VT_BSTR)
// with the texts; the texts are read when it is called.
inline dbgfake::Script AnswerTexts(const std::vector<std::string>& texts) {
  return [&texts](ScriptArgs& a) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
      BSTR text = zo::BstrFromAnsi(texts[static_cast<std::size_t>(i)]);
      SafeArrayPutElement(array, &i, text);
      SysFreeString(text);
    }
    *a[0]->pparray = array;
    return S_OK;
  };
}

class AgentTest : public ::testing::Test {
 protected:
  AgentTest() {
    CoInitialize(nullptr);
    host = zc::MakeObject<dbgfake::FakeHost>();
    for (const auto& [name, object] : server.Named()) host->SetObject(name, object);
    struct Kind {
      const char* name;
      const char* clsid;
    };
    for (const Kind& k : {Kind{"OmfSource", "{9B4B99D6-0917-11D4-A140-080090000179}"},
                          Kind{"OmfModule", "{1D7658B2-00BF-11D4-A138-080090000179}"},
                          Kind{"OmfFunction", "{4E762AF5-0386-11D4-A13A-080090000179}"},
                          Kind{"OmfSymbol", "{49545102-0513-11D4-A13D-080090000179}"},
                          Kind{"OmfSection", "{1D50AB02-00C3-11D4-A138-080090000179}"}}) {
      auto factory = zc::MakeObject<OmfClass>();
      DWORD cookie = 0;
      CoRegisterClassObject(zc::MakeGuid(k.clsid), factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
      classes[k.name] = factory;
      cookies.push_back(cookie);
    }
    zaddin::State().app = host.Get();
    EXPECT_EQ(S_OK, pilotagent::CreateDebugItem(pilotagent::IID_IDebuggerObject, reinterpret_cast<void**>(&item)));
  }
  ~AgentTest() override {
    if (item) item->Release();
    zaddin::State().app = nullptr;
    for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
    CoUninitialize();
  }

  // A loaded program: SymStore.Omf answers a file name.
  Scripted LoadProgram() {
    Scripted omf = Object();
    AnswerText(omf.Get(), "GetFileName", "C:\\w\\p\\main.abs");
    host->SetObject("SymStore.Omf", omf.Get());
    return omf;
  }
  // The class's new objects come from make.
  void Make(const std::string& kind, std::function<Scripted()> make) { classes[kind]->make = std::move(make); }
  // A service of another add-in, offered by the host.
  Scripted Service(const std::string& progId) {
    Scripted service = Object();
    host->SetObject(progId, service.Get());
    return service;
  }
  // A member that records its arguments as text ("AddItem m:v").
  static void Record(ScriptedObject* o, const std::string& member, std::vector<std::string>& log, HRESULT hr = S_OK) {
    o->members[member] = [member, &log, hr](ScriptArgs& a) {
      std::string entry = member;
      for (VARIANT* arg : a) {
        if (arg->vt & VT_BYREF) continue;
        entry += " " + (arg->vt == VT_BSTR ? ScriptedObject::Text(*arg) : std::to_string(ScriptedObject::Number(*arg)));
      }
      log.push_back(entry);
      return hr;
    };
  }

  LONG Long(const char* property) {
    CComVariant answer;
    if (FAILED(zo::Invoke(item, property, DISPATCH_PROPERTYGET, {}, &answer)) ||
        FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)))
      return -999;
    return answer.lVal;
  }
  std::string Text(const char* property) {
    CComVariant answer;
    if (FAILED(zo::Invoke(item, property, DISPATCH_PROPERTYGET, {}, &answer))) return "<failed>";
    if (answer.vt != VT_BSTR) return "<none>";
    return answer.bstrVal ? zo::AnsiFromBstr(answer.bstrVal) : "<null>";
  }
  static BSTR B(const char* text) { return zo::BstrFromAnsi(text); }

  dbgfake::ScriptedServer server;
  zc::ComPtr<dbgfake::FakeHost> host;
  std::map<std::string, zc::ComPtr<OmfClass>> classes;
  std::vector<DWORD> cookies;
  pilotagent::IDebuggerObject* item = nullptr;
};

// Frees the BSTR arguments of a call made in a test.
struct Texts {
  std::vector<BSTR> held;
  BSTR operator()(const char* text) {
    held.push_back(zo::BstrFromAnsi(text));
    return held.back();
  }
  ~Texts() {
    for (BSTR b : held) SysFreeString(b);
  }
};

}  // namespace agenttest
