// A partner service bound by name through the host (IApplication::Object)
// and queried for its interface; null when the host is not connected or
// has no such service.  The caller releases it.
#pragma once

#include "addin/addin.h"
#include "oleaut/bstr.h"

namespace zaddin {

template <class Interface>
Interface* HostService(const char* name, const IID& iid) {
  IApplication* app = State().app;
  if (!app) return nullptr;
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = nullptr;
  const HRESULT hr = app->get_Object(text, &object);
  SysFreeString(text);
  if (FAILED(hr) || !object) return nullptr;
  Interface* typed = nullptr;
  if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&typed)))) typed = nullptr;
  object->Release();
  return typed;
}

}  // namespace zaddin
