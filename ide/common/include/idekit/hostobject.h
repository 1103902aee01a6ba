// An interface of an object the host application offers by name.
#pragma once

#include "addin/addin.h"
#include "oleaut/bstr.h"

namespace idekit {

// The object's interface iid (the caller releases it); null without an
// application, without such an object or when the object lacks it.
template <class Interface>
Interface* HostObject(zaddin::IApplication* app, const char* name, REFIID iid) {
  if (!app) return nullptr;
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = nullptr;
  app->get_Object(text, &object);
  SysFreeString(text);
  if (!object) return nullptr;
  Interface* answer = nullptr;
  if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&answer)))) answer = nullptr;
  object->Release();
  return answer;
}

}  // namespace idekit
