// What the fuzz targets of the debugger server's stored lines share: a data
// object made by its class name, a line read into it and written from it.
#pragma once

#include <string>

#include "com/comptr.h"
#include "oleaut/bstr.h"
#include "pilothub/dataobjects.h"

namespace phfuzz {

template <class I>
zc::ComPtr<I> NewDataObject(const char* name) {
  const pilothub::DataClass* c = pilothub::FindDataClass(name);
  zc::ComPtr<I> object;
  if (c) c->create(nullptr, zc::IidOf<I>(), reinterpret_cast<void**>(&object));
  return object;
}

template <class I>
std::string WrittenLine(I* object) {
  BSTR text = nullptr;
  object->Serialize(&text);
  std::string line = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return line;
}

template <class I>
void ReadLine(I* object, const std::string& line) {
  BSTR text = zo::BstrFromAnsi(line);
  object->Deserialize(text);
  SysFreeString(text);
}

}  // namespace phfuzz
