// The module object: one module of the loaded program, bound by name,
// address or record token, and answering S_FALSE once the program it was
// bound under is gone.
#pragma once

#include <cstdint>

#include "com/server.h"
#include "oleaut/dispkit.h"

class OMod;

namespace symstore {

struct IOmfModule : public IDispatch {
  virtual HRESULT AttachByName(BSTR name) = 0;
  virtual HRESULT AttachByAddress(LONG address) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetToolVersion(LONG* version) = 0;
  virtual HRESULT GetSourcePath(BSTR* path) = 0;
  virtual HRESULT GetMainSource(IDispatch** source) = 0;
  virtual HRESULT ContainsAddress(LONG address) = 0;
  virtual HRESULT GetVariableNames(VARIANT* names) = 0;
  virtual HRESULT GetStaticNames(VARIANT* names) = 0;
  virtual HRESULT GetAllVariableNames(VARIANT* names) = 0;
  virtual HRESULT GetConstantNames(VARIANT* names) = 0;
  virtual HRESULT GetFunctionNames(VARIANT* names) = 0;
  virtual HRESULT GetFunctionNamesFiltered(VARIANT* names) = 0;
  virtual HRESULT GetFunctionList(VARIANT* names) = 0;
  virtual HRESULT GetSymbol(LONG address, IDispatch** symbol) = 0;
  virtual HRESULT GetFunction(LONG address, IDispatch** function) = 0;
  virtual HRESULT GetSymbolByName(BSTR name, IDispatch** symbol) = 0;
  virtual HRESULT GetFunctionInModule(BSTR name, IDispatch** function) = 0;
  virtual HRESULT SetHandle(LONG handle) = 0;
  virtual HRESULT GetSectionIndexes(VARIANT* indexes) = 0;
  virtual HRESULT GetStartAddress(LONG* address) = 0;
  virtual HRESULT GetMappedStaticNames(VARIANT* names) = 0;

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
  HRESULT AttachByName(BSTR name) override;
  HRESULT AttachByAddress(LONG address) override;
  HRESULT GetName(BSTR* name) override;
  HRESULT GetToolVersion(LONG* version) override;
  HRESULT GetSourcePath(BSTR* path) override;
  HRESULT GetMainSource(IDispatch** source) override;
  HRESULT ContainsAddress(LONG address) override;
  HRESULT GetVariableNames(VARIANT* names) override;
  HRESULT GetStaticNames(VARIANT* names) override;
  HRESULT GetAllVariableNames(VARIANT* names) override;
  HRESULT GetConstantNames(VARIANT* names) override;
  HRESULT GetFunctionNames(VARIANT* names) override;
  HRESULT GetFunctionNamesFiltered(VARIANT* names) override;
  HRESULT GetFunctionList(VARIANT* names) override;
  HRESULT GetSymbol(LONG address, IDispatch** symbol) override;
  HRESULT GetFunction(LONG address, IDispatch** function) override;
  HRESULT GetSymbolByName(BSTR name, IDispatch** symbol) override;
  HRESULT GetFunctionInModule(BSTR name, IDispatch** function) override;
  HRESULT SetHandle(LONG handle) override;
  HRESULT GetSectionIndexes(VARIANT* indexes) override;
  HRESULT GetStartAddress(LONG* address) override;
  HRESULT GetMappedStaticNames(VARIANT* names) override;

  // The bound record while the program it came from is loaded (call with
  // the reader lock held); null otherwise.
  OMod* Bound();

 private:
  HRESULT Bind(OMod* module);
  template <class Query>
  HRESULT NameList(VARIANT* names, Query query);

  OMod* m_handle = nullptr;
  std::int32_t m_stamp = 0;
  std::uint32_t m_start = 0xFFFFFFFF;
};

}  // namespace symstore
