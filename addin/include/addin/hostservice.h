// What an add-in holds of others and offers of its own: partner services
// bound by name through the host, and its objects offered by name.
#pragma once

#include "addin/addin.h"
#include "oleaut/bstr.h"

namespace zaddin {

// A partner service bound by name through the host (IApplication::Object)
// and queried for its interface; null when the host is not connected or
// has no such service.  The caller releases it.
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

// Makes an object of Class, offers it by name (see OfferObject) and
// answers it as Interface with the caller's reference; null on failure.
template <class Class, class Interface>
Interface* MakeOffered(const char* name) {
  Interface* object = nullptr;
  if (FAILED(Class::CreateComObject(nullptr, zc::IidOf<Interface>(), reinterpret_cast<void**>(&object))) || !object)
    return nullptr;
  OfferObject(name, object);
  return object;
}

// Releases a held pointer and clears it.
template <class T>
void DropHeld(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

}  // namespace zaddin
