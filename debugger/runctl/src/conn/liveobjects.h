// The debugger server's objects as the running add-in bound them, and the
// small COM steps every caller of them takes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "win/handles.h"

namespace runctl::conn {

// The objects the add-in bound (each may be null).
struct LiveObjects {
  IDispatch* manager = nullptr;
  IDispatch* execution = nullptr;
  IDispatch* target = nullptr;
  IDispatch* memory = nullptr;
  IDispatch* kavel = nullptr;
  IDispatch* event = nullptr;
  IDispatch* registers = nullptr;
  IDispatch* omf = nullptr;
};

// A counted copy of the bound objects.
class LiveObjectSet {
 public:
  explicit LiveObjectSet(const LiveObjects& objects);
  ~LiveObjectSet();
  LiveObjectSet(const LiveObjectSet&) = delete;
  LiveObjectSet& operator=(const LiveObjectSet&) = delete;

 protected:
  LiveObjects objects_;
};

// A text that a 32-bit-valued slot carries: a handle-table token of a
// BSTR, valid while the object lives.
class TextToken {
 public:
  explicit TextToken(const std::string& text) : text_(text), token_(zw::TokenFromPointer(text_.m_str)) {}
  ~TextToken() { zw::ReleasePointerToken(token_); }
  TextToken(const TextToken&) = delete;
  TextToken& operator=(const TextToken&) = delete;
  LONG value() const { return static_cast<LONG>(token_); }

 private:
  CComBSTR text_;
  std::uint32_t token_;
};

// The processor definition's number of the manager (null: none); fallback
// when it has none.
LONG ManagerConfigInt(IDispatch* manager, const std::string& section, const std::string& key, LONG fallback);
// The texts of an array VARIANT (BSTR or VARIANT elements, also by reference).
std::vector<std::string> ArrayTexts(const VARIANT& value);
// A VARIANT of the type that holds value in member.
template <class Member, class T>
VARIANT VariantOf(VARTYPE type, Member VARIANT::*member, T value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  v.*member = value;
  return v;
}
// A VT_UI4 VARIANT.
VARIANT UI4Value(ULONG value);
// A VT_ARRAY | VT_UI4 list of the values (VT_EMPTY when it cannot be made);
// the caller clears it.
VARIANT UI4ListVariant(const std::vector<ULONG>& values);
// Asks call for a list of 32-bit handles through the VT_BYREF|VT_ARRAY|VT_UI4
// VARIANT the command objects fill, and appends them.
HRESULT AskHandleList(const std::function<HRESULT(VARIANT)>& call, std::vector<ULONG>& handles);
// The target's bytes at the address through the memory command
// (IMemoryCommand::ReadMemoryArrayEx); false when they cannot be read.
bool ReadTargetMemoryBytes(IDispatch* memory, ULONG address, ULONG count, std::vector<BYTE>& bytes);
// A named function of a command object's IDebugCommon with the argument:
// DISP_E_UNKNOWNNAME when the object is missing or no module knows the
// name.
HRESULT CallNamedFunction(IDispatch* object, const std::string& name, const VARIANT& argument, VARIANT* result);
// The same, with the result's 32-bit value.
HRESULT CallNamedFunction(IDispatch* object, const std::string& name, const VARIANT& argument, LONG& value);

}  // namespace runctl::conn
