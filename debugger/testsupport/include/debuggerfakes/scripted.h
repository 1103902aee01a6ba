// Scripted stand-ins of the debugger side for tests.
//
// ScriptedObject: an IDispatch whose members are scripted by name.
// Arguments reach the script in natural order; out parameters are VT_BYREF
// VARIANTs, filled through the Put helpers.  The object answers
// QueryInterface for every identity in `identities` with itself, and
// records the members called.  With `debugCommon` set it also answers
// IDebugCommon, a plain interface, whose GetFunctionIdByName and
// CallFunction run the members of those names.
//
// NewScriptedEventCommand: a ScriptedObject that, like the debugger server's
// event command, knows only the members of IEventCommand by name (and the
// one other name its dispatch table answers, "AddBreakAtLine").
//
// ScriptedServer: the debugger server's six command objects under their
// "PilotHubLib.*" names, each a ScriptedObject answering its interface,
// ready to be offered through a host's object lookup.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "com/server.h"
#include "dbgfunc/slots_event.h"
#include "debuggerfakes/commontearoff.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispatch.h"

namespace dbgfake {

using ScriptArgs = std::vector<VARIANT*>;
using Script = std::function<HRESULT(ScriptArgs& args)>;

class ScriptedObject : public zc::ComClass<ScriptedObject, IDispatch> {
 public:
  std::map<std::string, Script> members;
  std::vector<GUID> identities;
  bool debugCommon = false;
  // When not empty, the only names the object answers (scripted or not).
  std::set<std::string> known;
  std::vector<std::string> calls;
  VARIANT* result = nullptr;  // the running call's result (property gets)
  // A member answering DISP_E_EXCEPTION raises an exception with this
  // description (code E_FAIL).
  std::string exceptionText;

  // A member that fills its last parameter with a long and answers hr.
  void AnswerLong(const std::string& name, LONG value, HRESULT hr = S_OK) {
    members[name] = [value, hr](ScriptArgs& a) {
      if (!a.empty()) PutLong(*a.back(), value);
      return hr;
    };
  }
  void Answer(const std::string& name, HRESULT hr) {
    members[name] = [hr](ScriptArgs&) { return hr; };
  }
  int CallCount(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }

  // The Put helpers fill a typed out parameter or a VT_BYREF | VT_VARIANT
  // one (the form of callers that take whatever type a member declares).
  static void PutLong(VARIANT& out, LONG value) {
    if (out.vt == (VT_BYREF | VT_I4)) *out.plVal = value;
    if (out.vt == (VT_BYREF | VT_I2)) *out.piVal = static_cast<SHORT>(value);
    if (VARIANT* v = Held(out)) {
      v->vt = VT_I4;
      v->lVal = value;
    }
  }
  static void PutText(VARIANT& out, const char* text) {
    if (out.vt == (VT_BYREF | VT_BSTR)) *out.pbstrVal = zo::BstrFromAnsi(text);
    if (VARIANT* v = Held(out)) {
      v->vt = VT_BSTR;
      v->bstrVal = zo::BstrFromAnsi(text);
    }
  }
  static void PutObject(VARIANT& out, IDispatch* object) {
    if (out.vt == (VT_BYREF | VT_DISPATCH)) {
      if (object) object->AddRef();
      *out.ppdispVal = object;
    }
    if (VARIANT* v = Held(out)) {
      if (object) object->AddRef();
      v->vt = VT_DISPATCH;
      v->pdispVal = object;
    }
  }
  // The VARIANT a VT_BYREF | VT_VARIANT parameter holds, emptied.
  static VARIANT* Held(VARIANT& out) {
    if (out.vt != (VT_BYREF | VT_VARIANT) || !out.pvarVal) return nullptr;
    VariantClear(out.pvarVal);
    return out.pvarVal;
  }
  static std::string Text(const VARIANT& v) { return v.vt == VT_BSTR ? zo::AnsiFromBstr(v.bstrVal) : std::string(); }
  static LONG Number(const VARIANT& v) {
    switch (v.vt) {
      case VT_I4:
        return v.lVal;
      case VT_UI4:
        return static_cast<LONG>(v.ulVal);
      case VT_I2:
        return v.iVal;
      default:
        return 0;
    }
  }

  // IDebugCommon's named calls, run as the members of their names.
  HRESULT GetFunctionIdByName(BSTR name, LONG* id) {
    VARIANT args[2];
    args[0].vt = VT_BSTR;
    args[0].bstrVal = name;
    args[1].vt = VT_BYREF | VT_I4;
    args[1].plVal = id;
    return Run("GetFunctionIdByName", {&args[0], &args[1]});
  }
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out) {
    VARIANT args[2];
    args[0].vt = VT_I4;
    args[0].lVal = id;
    args[1].vt = VT_BYREF | VT_VARIANT;
    args[1].pvarVal = out;
    return Run("CallFunction", {&args[0], &in, &args[1]});
  }

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (debugCommon && riid == pilothub::IID_IDebugCommon) {
      AddRef();
      *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
      return S_OK;
    }
    for (const GUID& g : identities)
      if (g == riid) {
        AddRef();
        *ppv = static_cast<IDispatch*>(this);
        return S_OK;
      }
    return E_NOINTERFACE;
  }

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      const std::string name = zo::AnsiFromWide(names[i]);
      const auto it = members.find(name);
      if (it == members.end() || (!known.empty() && known.count(name) == 0)) {
        ids[i] = DISPID_UNKNOWN;
        hr = DISP_E_UNKNOWNNAME;
        continue;
      }
      ids[i] = static_cast<DISPID>(std::distance(members.begin(), it)) + 1;
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* out, EXCEPINFO* excep, UINT*) override {
    result = out;
    if (id < 1 || static_cast<std::size_t>(id) > members.size()) return DISP_E_MEMBERNOTFOUND;
    auto it = std::next(members.begin(), id - 1);
    calls.push_back(it->first);
    ScriptArgs args;
    for (UINT i = params ? params->cArgs : 0; i > 0; --i) args.push_back(&params->rgvarg[i - 1]);
    const HRESULT hr = it->second(args);
    if (hr == DISP_E_EXCEPTION && excep) {
      *excep = EXCEPINFO{};
      excep->scode = E_FAIL;
      excep->bstrDescription = zo::BstrFromAnsi(exceptionText.c_str());
    }
    return hr;
  }

 private:
  HRESULT Run(const std::string& name, ScriptArgs args) {
    const auto it = members.find(name);
    if (it == members.end()) return DISP_E_MEMBERNOTFOUND;
    calls.push_back(name);
    return it->second(args);
  }
  NamedCallCommon<ScriptedObject> common_{*this};
};

inline zc::ComPtr<ScriptedObject> NewScripted() {
  auto made = zc::MakeObject<ScriptedObject>();
  return zc::ComPtr<ScriptedObject>(made.Get());
}

// An object whose members answer the given values (a debug item, say).
inline zc::ComPtr<ScriptedObject> NewScriptedValues(const std::map<std::string, CComVariant>& values) {
  zc::ComPtr<ScriptedObject> object = NewScripted();
  ScriptedObject* raw = object.Get();
  for (const auto& entry : values) {
    const CComVariant value = entry.second;
    object->members[entry.first] = [raw, value](ScriptArgs&) {
      if (raw->result) VariantCopy(raw->result, const_cast<CComVariant*>(&value));
      return S_OK;
    };
  }
  return object;
}

#define ZELT_SCRIPTED_EVENT_NAME(pos, slot, name, params, args, vts, dflt, empty) #name,
inline zc::ComPtr<ScriptedObject> NewScriptedEventCommand() {
  zc::ComPtr<ScriptedObject> object = NewScripted();
  object->known = {ZELT_EVENT_MEMBERS(ZELT_SCRIPTED_EVENT_NAME) "AddBreakAtLine"};
  return object;
}
#undef ZELT_SCRIPTED_EVENT_NAME

struct ScriptedServer {
  zc::ComPtr<ScriptedObject> manager = Make("{206E0F60-EA0B-11D3-8DA1-00A0C960D5B5}");
  zc::ComPtr<ScriptedObject> execution = Make("{936E60A6-B301-11D3-8DA1-00A0C960D5B5}");
  zc::ComPtr<ScriptedObject> registers = Make("{266F36C0-BA02-11D3-8DA1-00A0C960D5B5}");
  zc::ComPtr<ScriptedObject> events = MakeEvents();
  zc::ComPtr<ScriptedObject> memory = Make("{936E60A8-B301-11D3-8DA1-00A0C960D5B5}");
  zc::ComPtr<ScriptedObject> performance = Make("{936E60B4-B301-11D3-8DA1-00A0C960D5B5}");

  // The objects by their host names.
  std::vector<std::pair<std::string, IDispatch*>> Named() const {
    return {{"PilotHubLib.Manager", manager.Get()},           {"PilotHubLib.ExecutionCommand", execution.Get()},
            {"PilotHubLib.RegisterCommand", registers.Get()}, {"PilotHubLib.EventCommand", events.Get()},
            {"PilotHubLib.MemoryCommand", memory.Get()},      {"PilotHubLib.PerformanceCommand", performance.Get()}};
  }
  // A connected target (IsNotConnected answers S_OK while connected),
  // stopped (IsStopped answers S_OK while running).
  void Connected(bool connected = true) {
    manager->Answer("IsNotConnected", connected ? S_OK : S_FALSE);
    execution->Answer("IsStopped", S_FALSE);
  }

 private:
  static zc::ComPtr<ScriptedObject> Make(const char* iid) {
    auto object = NewScripted();
    object->identities = {zc::MakeGuid(iid)};
    return object;
  }
  static zc::ComPtr<ScriptedObject> MakeEvents() {
    auto object = NewScriptedEventCommand();
    object->identities = {zc::MakeGuid("{936E60AC-B301-11D3-8DA1-00A0C960D5B5}")};
    return object;
  }
};

}  // namespace dbgfake
