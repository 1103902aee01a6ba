// What an add-in holds of others and offers of its own: partner services
// bound by name through the host (BindHostObject), and its objects offered
// by name.
#pragma once

#include "addin/addin.h"
#include "addin/hostobject.h"

namespace zaddin {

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
