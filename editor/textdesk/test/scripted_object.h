// The scripted debugger-side objects of the tests (debuggerfakes).
#pragma once

#include <vector>

#include "debuggerfakes/scripted.h"
#include "oleaut/safearray.h"

namespace textdesk_test {

using dbgfake::NewScripted;
using dbgfake::NewScriptedEventCommand;
using dbgfake::Script;
using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;
using dbgfake::ScriptedServer;

// Gives a VARIANT out parameter (by reference or not) the value, which it
// takes over.
inline void PutVariant(VARIANT& out, VARIANT value) {
  VARIANT* target = out.vt == (VT_BYREF | VT_VARIANT) ? out.pvarVal : &out;
  VariantClear(target);
  *target = value;
}

// Answers a list of handles as the event functions do: only into a
// VT_BYREF | VT_ARRAY | VT_UI4 argument, E_INVALIDARG for any other form.
inline HRESULT GiveHandles(VARIANT& arg, const std::vector<DWORD>& handles) {
  if (arg.vt != (VT_BYREF | VT_ARRAY | VT_UI4) || !arg.pparray) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(handles.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(handles.size()); ++i) {
    ULONG value = handles[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &value);
  }
  *arg.pparray = array;
  return S_OK;
}

// A VT_ARRAY | VT_I4 of the values (the call stack's frames, lines ...).
inline VARIANT ArrayOfHandles(const std::vector<LONG>& handles) {
  VARIANT v;
  v.vt = VT_ARRAY | VT_I4;
  v.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(handles.size()));
  for (LONG i = 0; i < static_cast<LONG>(handles.size()); ++i) {
    LONG h = handles[static_cast<std::size_t>(i)];
    SafeArrayPutElement(v.parray, &i, &h);
  }
  return v;
}

}  // namespace textdesk_test
