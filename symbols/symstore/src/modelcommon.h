// What the Omf object's look-ups and the model objects share: the reader
// lock held for a scope, the loaded reader, and the tokens that stand for
// model records where a 32-bit value crosses COM.
#pragma once

#include <cstdint>

#include "com/server.h"
#include "oleaut/bstr.h"
#include "symbols/omf.h"
#include "symstore/module.h"

namespace symstore {

class ReaderHold {
 public:
  ReaderHold() { LockReader(); }
  ~ReaderHold() { UnlockReader(); }
  ReaderHold(const ReaderHold&) = delete;
  ReaderHold& operator=(const ReaderHold&) = delete;
};

// The current reader when it holds a program (call with the lock held).
inline Omf* LoadedReader() {
  Omf* reader = CurrentReader();
  return reader && reader->IsLoaded() ? reader : nullptr;
}

// What a token stands for: a token of one kind never binds an object of
// another.
enum ModelRecordKind { kModuleRecord = 0, kTypeRecord, kFunctionRecord, kSymbolRecord };

// A token for a record of the current load (0 for null or nothing
// loaded); the same record gets the same token during one load.  Call
// with the lock held.
std::uint32_t ModelRecordToken(const void* record, ModelRecordKind kind = kModuleRecord);
// The record of a token issued during the current load for a record of
// that kind; null for any other value, a token of an earlier load included.
void* ModelRecordOfToken(std::uint32_t token, ModelRecordKind kind = kModuleRecord);

}  // namespace symstore

namespace symstore {

// Where a function or symbol is defined: the path of the module's main
// source and the line of the statement at the start of the outermost
// function (line 1 when none).  E_FAIL without a module.  Call with the
// lock held.
HRESULT DefinitionOf(OMod* module, OFun* function, BSTR* text, LONG* line);

}  // namespace symstore

namespace symstore {

// A text answer: S_FALSE without a text, E_OUTOFMEMORY when the BSTR
// cannot be made.
inline HRESULT ModelTextOut(BSTR* out, const char* text) {
  if (!text) return S_FALSE;
  *out = zo::BstrFromAnsi(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A new model object of class T bound by attach; the attach's answer in hr.
template <class T, class Attach>
zc::ComPtr<zc::ComObject<T>> AttachedModelObject(HRESULT& hr, Attach attach) {
  zc::ComPtr<zc::ComObject<T>> object = zc::MakeObject<T>();
  hr = object ? attach(*object) : E_OUTOFMEMORY;
  return object;
}

// The same, handed out as IDispatch when the attach answered S_OK;
// otherwise the attach's answer and no object.
template <class T, class Attach>
HRESULT HandOutAttached(IDispatch** out, Attach attach) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = S_OK;
  auto object = AttachedModelObject<T>(hr, attach);
  if (hr != S_OK) return hr;
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

}  // namespace symstore
