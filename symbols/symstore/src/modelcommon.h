// What the Omf object's look-ups and the model objects share: the reader
// lock held for a scope, the loaded reader, and the tokens that stand for
// model records where a 32-bit value crosses COM.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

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

// The attaches the look-ups use, for any model object that has them.
inline auto AttachAt(LONG address) {
  return [address](auto& object) { return object.AttachByAddress(address); };
}

// A new object of class T attached at address, handed out while holds()
// (asked under the reader lock); S_FALSE and no object otherwise.
template <class T, class Holds>
HRESULT HandOutAttachedAt(IDispatch** out, Holds holds, LONG address) {
  {
    ReaderHold hold;
    if (!holds()) {
      if (out) *out = nullptr;
      return S_FALSE;
    }
  }
  return HandOutAttached<T>(out, AttachAt(address));
}
inline auto AttachNamed(BSTR name) {
  return [name](auto& object) { return object.AttachByName(name); };
}

inline void ClearAnswer(BSTR* out) { *out = nullptr; }
inline void ClearAnswer(VARIANT* out) { VariantInit(out); }

// An answer of a new object of class T bound by attach: out cleared
// (E_POINTER without it), the attach's answer unless that is S_OK, else
// what ask(object, out) answers.
template <class T, class Out, class Attach, class Ask>
HRESULT AskAttached(Out* out, Attach attach, Ask ask) {
  if (!out) return E_POINTER;
  ClearAnswer(out);
  HRESULT hr = S_OK;
  auto object = AttachedModelObject<T>(hr, attach);
  return hr == S_OK ? std::invoke(ask, *object, out) : hr;
}

}  // namespace symstore

namespace symstore {

// What the model objects keep of their record: the record and the stamp of
// the load it was bound under.  Binding S_FALSE leaves nothing bound (null
// record or nothing loaded).  Call with the lock held.
template <class Record>
HRESULT BindToLoad(Record* record, Record*& handle, std::int32_t& stamp) {
  handle = nullptr;
  Omf* reader = LoadedReader();
  if (!record || !reader) return S_FALSE;
  handle = record;
  stamp = reader->GetLoadStamp();
  return S_OK;
}

// The bound record while the load it came from is current; null otherwise.
template <class Record>
Record* OfCurrentLoad(Record* handle, std::int32_t stamp) {
  Omf* reader = LoadedReader();
  return handle && reader && reader->GetLoadStamp() == stamp ? handle : nullptr;
}

// The same, forgetting the record for good once nothing is loaded.
template <class Record>
Record* OfCurrentLoadOrForget(Record*& handle, std::int32_t stamp) {
  if (!LoadedReader()) handle = nullptr;
  return OfCurrentLoad(handle, stamp);
}

// A new object of class T bound to the record (null: an unbound object),
// handed out as IDispatch.
template <class T, class Record>
HRESULT NewBoundObject(Record* record, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto object = zc::MakeObject<T>();
  if (!object) return E_OUTOFMEMORY;
  {
    ReaderHold hold;
    object->Bind(record);
  }
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

// The frame of the model objects' answers, under the reader lock with the
// record that record() gives (the object's Bound() unless named):
// E_POINTER without out, out cleared, S_FALSE without a record.
// Any answer: what answer(record, *out) answers.
template <class Record, class T, class Answer>
HRESULT RecordAnswer(Record record, T* out, std::type_identity_t<T> cleared, Answer answer) {
  if (!out) return E_POINTER;
  *out = cleared;
  ReaderHold hold;
  auto* bound = record();
  return bound ? answer(bound, *out) : S_FALSE;
}
template <class Self, class T, class Answer>
HRESULT BoundAnswer(Self& self, T* out, std::type_identity_t<T> cleared, Answer answer) {
  return RecordAnswer([&self] { return self.Bound(); }, out, cleared, answer);
}

// A number: out = value(record), S_OK.
template <class Record, class T, class Value>
HRESULT RecordValue(Record record, T* out, std::type_identity_t<T> cleared, Value value) {
  return RecordAnswer(record, out, cleared, [&](auto* bound, T& answer) {
    answer = value(bound);
    return S_OK;
  });
}
template <class Self, class T, class Value>
HRESULT BoundValue(Self& self, T* out, std::type_identity_t<T> cleared, Value value) {
  return RecordValue([&self] { return self.Bound(); }, out, cleared, value);
}

// A text: the text value(record) answers, S_FALSE for null.
template <class Record, class Text>
HRESULT RecordText(Record record, BSTR* out, Text text) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ReaderHold hold;
  auto* bound = record();
  return bound ? ModelTextOut(out, text(bound)) : S_FALSE;
}
template <class Self, class Text>
HRESULT BoundText(Self& self, BSTR* out, Text text) {
  return RecordText([&self] { return self.Bound(); }, out, text);
}

// A test: S_OK when there is a record and test(record) holds.
template <class Record, class Test>
HRESULT RecordTest(Record record, Test test) {
  ReaderHold hold;
  auto* bound = record();
  return bound && test(bound) ? S_OK : S_FALSE;
}
template <class Self, class Test>
HRESULT BoundTest(Self& self, Test test) {
  return RecordTest([&self] { return self.Bound(); }, test);
}

// A list as a VARIANT array: fill(list) under the lock answers false for
// S_FALSE (no record, or the reader has no list).
template <class List, class Fill>
HRESULT ListOut(VARIANT* out, Fill fill) {
  if (!out) return E_POINTER;
  VariantInit(out);
  List list;
  {
    ReaderHold hold;
    if (!fill(list)) return S_FALSE;
  }
  int failed = 0;
  if constexpr (std::is_same_v<List, CStringArray>)
    failed = StringListToVariant(list, *out);
  else
    failed = DWordListToVariant(list, *out);
  return failed == 0 ? S_OK : S_FALSE;
}

// A list of the bound record: fill(record, list) under the lock; S_FALSE
// without a record or when fill answers false.
template <class List, class Self, class Fill>
HRESULT BoundList(Self& self, VARIANT* out, Fill fill) {
  return ListOut<List>(out, [&](List& list) {
    auto* bound = self.Bound();
    return bound && fill(*bound, list);
  });
}

}  // namespace symstore
