// The module object: one module of the loaded program, bound by name,
// address or record token, and answering S_FALSE once the program it was
// bound under is gone.
#pragma once

#include <cstdint>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

class OMod;

// X(kind, name, parameters, dispatch types)
#define ZELT_SYMSTORE_OMFMODULE_MEMBERS(X)                                                              \
  X(Method, AttachByName, (BSTR name), (VT_BSTR))                                                       \
  X(Method, AttachByAddress, (LONG address), (VT_I4))                                                   \
  X(Method, GetName, (BSTR * name), (VT_BSTR | VT_BYREF))                                               \
  X(Method, GetToolVersion, (LONG * version), (VT_I4 | VT_BYREF))                                       \
  X(Method, GetSourcePath, (BSTR * path), (VT_BSTR | VT_BYREF))                                         \
  X(Method, GetMainSource, (IDispatch * *source), (VT_DISPATCH | VT_BYREF))                             \
  X(Method, ContainsAddress, (LONG address), (VT_I4))                                                   \
  X(Method, GetVariableNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                               \
  X(Method, GetStaticNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                                 \
  X(Method, GetAllVariableNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                            \
  X(Method, GetConstantNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                               \
  X(Method, GetFunctionNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                               \
  X(Method, GetFunctionNamesFiltered, (VARIANT * names), (VT_VARIANT | VT_BYREF))                       \
  X(Method, GetFunctionList, (VARIANT * names), (VT_VARIANT | VT_BYREF))                                \
  X(Method, GetSymbol, (LONG address, IDispatch * *symbol), (VT_I4, VT_DISPATCH | VT_BYREF))            \
  X(Method, GetFunction, (LONG address, IDispatch * *function), (VT_I4, VT_DISPATCH | VT_BYREF))        \
  X(Method, GetSymbolByName, (BSTR name, IDispatch * *symbol), (VT_BSTR, VT_DISPATCH | VT_BYREF))       \
  X(Method, GetFunctionInModule, (BSTR name, IDispatch * *function), (VT_BSTR, VT_DISPATCH | VT_BYREF)) \
  X(Method, SetHandle, (LONG handle), (VT_I4))                                                          \
  X(Method, GetSectionIndexes, (VARIANT * indexes), (VT_VARIANT | VT_BYREF))                            \
  X(Method, GetStartAddress, (LONG * address), (VT_I4 | VT_BYREF))                                      \
  X(Method, GetMappedStaticNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))

namespace symstore {

struct IOmfModule : public IDispatch {
  ZELT_SYMSTORE_OMFMODULE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IOmfModule() = default;
};

inline constexpr IID IID_IOmfModule = zc::MakeGuid("{1D7658B1-00BF-11D4-A138-080090000179}");
inline constexpr CLSID CLSID_OmfModule = zc::MakeGuid("{1D7658B2-00BF-11D4-A138-080090000179}");

}  // namespace symstore

ZC_DECLARE_INTERFACE(symstore::IOmfModule, IDispatch, symstore::IID_IOmfModule);

namespace symstore {

const zo::DispatchTable& DispatchTableOf(IOmfModule*);

class COmfModule : public zc::ComClass<COmfModule, zo::DispatchImpl<IOmfModule>, zc::SupportErrorInfoImpl<IOmfModule>> {
 public:
  ZELT_SYMSTORE_OMFMODULE_MEMBERS(ZO_LIST_OVERRIDE)

  // The bound record while the program it came from is loaded (call with
  // the reader lock held); null otherwise.
  OMod* Bound();

 private:
  HRESULT Bind(OMod* module);

  OMod* m_handle = nullptr;
  std::int32_t m_stamp = 0;
  std::uint32_t m_start = 0xFFFFFFFF;
};

}  // namespace symstore
