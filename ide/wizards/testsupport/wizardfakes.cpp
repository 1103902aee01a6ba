#include "wizardfakes.h"

#include <cstdio>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/variant.h"
#include "win/text.h"

namespace wiztest {

std::string LogText(const VARIANT& value) {
  const VARIANT* v = &value;
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
  switch (v->vt) {
    case VT_EMPTY:
    case VT_NULL:
      return "";
    case VT_BSTR:
      return zo::AnsiFromBstr(v->bstrVal);
    case VT_BSTR | VT_BYREF:
      return v->pbstrVal ? zo::AnsiFromBstr(*v->pbstrVal) : "";
    case VT_BOOL:
      return v->boolVal ? "TRUE" : "FALSE";
    default: {
      CComVariant copy;
      if (FAILED(VariantChangeType(&copy, v, 0, VT_BSTR)) || !copy.bstrVal) return "?";
      return zo::AnsiFromBstr(copy.bstrVal);
    }
  }
}

void SetOutText(VARIANT* arg, const std::string& text) {
  if (!arg) return;
  if (arg->vt == (VT_BSTR | VT_BYREF) && arg->pbstrVal) {
    SysFreeString(*arg->pbstrVal);
    *arg->pbstrVal = zo::BstrFromAnsi(text.c_str());
  } else if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal) {
    VariantClear(arg->pvarVal);
    arg->pvarVal->vt = VT_BSTR;
    arg->pvarVal->bstrVal = zo::BstrFromAnsi(text.c_str());
  }
}

void SetOutLong(VARIANT* arg, LONG value) {
  if (!arg) return;
  if (arg->vt == (VT_I4 | VT_BYREF) && arg->plVal) {
    *arg->plVal = value;
  } else if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal) {
    VariantClear(arg->pvarVal);
    arg->pvarVal->vt = VT_I4;
    arg->pvarVal->lVal = value;
  }
}

void ScriptedObject::Answer(const std::string& member, HRESULT hr, bool value) {
  On(member, [hr, value](std::vector<VARIANT*>&, VARIANT* result) {
    if (result) {
      result->vt = VT_BOOL;
      result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return hr;
  });
}

void ScriptedObject::AnswerText(const std::string& member, const std::string& text) {
  On(member, [text](std::vector<VARIANT*>&, VARIANT* result) {
    if (result) {
      result->vt = VT_BSTR;
      result->bstrVal = zo::BstrFromAnsi(text.c_str());
    }
    return S_OK;
  });
}

HRESULT ScriptedObject::QueryInterface(REFIID riid, void** ppv) {
  bool known = riid == IID_IUnknown || riid == IID_IDispatch;
  for (const IID& iid : interfaces_) known = known || iid == riid;
  if (known) {
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT ScriptedObject::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT ScriptedObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  for (UINT i = 0; i < count; ++i) {
    const std::string name = zo::AnsiFromBstr(names[i]);
    DISPID id = 0;
    for (size_t n = 0; n < names_.size(); ++n)
      if (zw::EqualNoCase(names_[n], name)) id = static_cast<DISPID>(n + 1);
    if (!id) {
      names_.push_back(name);
      id = static_cast<DISPID>(names_.size());
    }
    ids[i] = i == 0 ? id : static_cast<DISPID>(i - 1);
  }
  return S_OK;
}

HRESULT ScriptedObject::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) {
  if (id < 1 || static_cast<size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
  const std::string& name = names_[static_cast<size_t>(id - 1)];
  std::vector<VARIANT*> args;
  const UINT n = params ? params->cArgs : 0;
  for (UINT i = 0; i < n; ++i) args.push_back(&params->rgvarg[n - 1 - i]);
  std::string line = prefix_ + name + "(";
  for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + LogText(*args[i]);
  line += ")";
  if (log_) log_->push_back(line);
  if (result) VariantInit(result);
  auto it = handlers_.find(name);
  if (it != handlers_.end()) return it->second(args, result);
  if (result) {
    result->vt = VT_BOOL;
    result->boolVal = VARIANT_TRUE;
  }
  return S_OK;
}

HRESULT FakeApp::QueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == zaddin::IID_IApplication) {
    *ppv = static_cast<zaddin::IApplication*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT FakeApp::get_Object(BSTR name, IDispatch** result) {
  *result = nullptr;
  auto it = objects_.find(zo::AnsiFromBstr(name));
  if (it == objects_.end()) return S_OK;
  *result = it->second;
  return S_OK;
}

HRESULT FakeApp::OpenFile(BSTR path, LONG mode, LONG* result) {
  if (log_) log_->push_back("OpenFile(" + zo::AnsiFromBstr(path) + ", " + std::to_string(mode) + ")");
  if (result) *result = 1;
  return S_OK;
}

HRESULT FakeApp::CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(id));
  if (log_)
    log_->push_back("CallNotify(" + std::string(code) + ", " + LogText(v1) + ", " + LogText(v2) + ", " +
                    std::to_string(mode) + ")");
  if (result) *result = 1;
  return S_OK;
}

std::string Joined(const CallLog& log) {
  std::string out;
  for (const std::string& line : log) out += line + "\n";
  return out;
}

}  // namespace wiztest
