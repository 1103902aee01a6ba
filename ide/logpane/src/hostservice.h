// A partner service of the host, fetched by name through
// IApplication::Object and queried for its interface; NULL when the host
// has none.  The caller releases it.
#pragma once

#include "addin/addin.h"
#include "oleaut/bstr.h"

namespace logpane {

template <class Interface>
Interface* HostService(const char* name, const IID& iid) {
  zaddin::IApplication* app = zaddin::State().app;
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

}  // namespace logpane
