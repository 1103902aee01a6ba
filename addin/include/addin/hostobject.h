// A partner's object fetched by name through the host's
// IApplication::Object ("LogPane.Service" ...) and queried for one of its
// interfaces; NULL when the add-in is not connected, the host has no such
// object or the object lacks the interface.  The caller releases it.
#pragma once

#include "addin/addin.h"
#include "oleaut/bstr.h"

namespace zaddin {

template <class Interface>
Interface* BindHostObject(const char* name, const IID& iid) {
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
