// The script objects ObjectFile and MemoryFile: they keep only the path
// given last and forward everything to the shared Omf object once a target
// is connected; failures become script errors.
#pragma once

#include "com/server.h"
#include "mfc/cstring.h"
#include "oleaut/dispkit.h"

namespace symstore {

struct IObjectFile : public IDispatch {
  virtual HRESULT PutFileName(BSTR path) = 0;
  virtual HRESULT Load() = 0;
  virtual HRESULT GetUpperAddress(VARIANT* value) = 0;
  virtual HRESULT PutUpperAddress(VARIANT value) = 0;
  virtual HRESULT GetLowerAddress(VARIANT* value) = 0;
  virtual HRESULT PutLowerAddress(VARIANT value) = 0;
  virtual HRESULT GetLoadMode(short* mode) = 0;
  virtual HRESULT PutLoadMode(short mode) = 0;
  virtual HRESULT GetPicPid(IDispatch** object) = 0;
  virtual HRESULT GetAccessWidth(short* width) = 0;
  virtual HRESULT PutAccessWidth(short width) = 0;

 protected:
  ~IObjectFile() = default;
};

struct IMemoryFile : public IDispatch {
  virtual HRESULT PutFileName(BSTR path) = 0;
  virtual HRESULT Load() = 0;
  virtual HRESULT Save(BSTR path, VARIANT start, VARIANT size, VARIANT outputAddress) = 0;
  virtual HRESULT GetEndAddress(VARIANT* value) = 0;
  virtual HRESULT PutEndAddress(VARIANT value) = 0;
  virtual HRESULT GetStartAddress(VARIANT* value) = 0;
  virtual HRESULT PutStartAddress(VARIANT value) = 0;
  virtual HRESULT GetOffset(VARIANT* value) = 0;
  virtual HRESULT PutOffset(VARIANT value) = 0;
  virtual HRESULT GetSaveStartAddress(VARIANT* value) = 0;
  virtual HRESULT PutSaveStartAddress(VARIANT value) = 0;
  virtual HRESULT GetSaveSize(VARIANT* value) = 0;
  virtual HRESULT PutSaveSize(VARIANT value) = 0;
  virtual HRESULT GetSaveOutputAddress(VARIANT* value) = 0;
  virtual HRESULT PutSaveOutputAddress(VARIANT value) = 0;
  virtual HRESULT GetAccessWidth(short* width) = 0;
  virtual HRESULT PutAccessWidth(short width) = 0;

 protected:
  ~IMemoryFile() = default;
};

inline constexpr IID IID_IObjectFile = zc::MakeGuid("{BA4D6EF5-82CE-11D4-9E9A-080090000179}");
inline constexpr CLSID CLSID_ObjectFile = zc::MakeGuid("{BA4D6EF4-82CE-11D4-9E9A-080090000179}");
inline constexpr IID IID_IMemoryFile = zc::MakeGuid("{BA4D6EF7-82CE-11D4-9E9A-080090000179}");
inline constexpr CLSID CLSID_MemoryFile = zc::MakeGuid("{BA4D6EF8-82CE-11D4-9E9A-080090000179}");

}  // namespace symstore

ZC_DECLARE_INTERFACE(symstore::IObjectFile, IDispatch, symstore::IID_IObjectFile);
ZC_DECLARE_INTERFACE(symstore::IMemoryFile, IDispatch, symstore::IID_IMemoryFile);

namespace symstore {

const zo::DispatchTable& DispatchTableOf(IObjectFile*);
const zo::DispatchTable& DispatchTableOf(IMemoryFile*);

class CObjectFile
    : public zc::ComClass<CObjectFile, zo::DispatchImpl<IObjectFile>, zc::SupportErrorInfoImpl<IObjectFile>> {
 public:
  HRESULT PutFileName(BSTR path) override;
  HRESULT Load() override;
  HRESULT GetUpperAddress(VARIANT* value) override;
  HRESULT PutUpperAddress(VARIANT value) override;
  HRESULT GetLowerAddress(VARIANT* value) override;
  HRESULT PutLowerAddress(VARIANT value) override;
  HRESULT GetLoadMode(short* mode) override;
  HRESULT PutLoadMode(short mode) override;
  HRESULT GetPicPid(IDispatch** object) override;
  HRESULT GetAccessWidth(short* width) override;
  HRESULT PutAccessWidth(short width) override;

  CString m_path;
};

class CMemoryFile
    : public zc::ComClass<CMemoryFile, zo::DispatchImpl<IMemoryFile>, zc::SupportErrorInfoImpl<IMemoryFile>> {
 public:
  HRESULT PutFileName(BSTR path) override;
  HRESULT Load() override;
  HRESULT Save(BSTR path, VARIANT start, VARIANT size, VARIANT outputAddress) override;
  HRESULT GetEndAddress(VARIANT* value) override;
  HRESULT PutEndAddress(VARIANT value) override;
  HRESULT GetStartAddress(VARIANT* value) override;
  HRESULT PutStartAddress(VARIANT value) override;
  HRESULT GetOffset(VARIANT* value) override;
  HRESULT PutOffset(VARIANT value) override;
  HRESULT GetSaveStartAddress(VARIANT* value) override;
  HRESULT PutSaveStartAddress(VARIANT value) override;
  HRESULT GetSaveSize(VARIANT* value) override;
  HRESULT PutSaveSize(VARIANT value) override;
  HRESULT GetSaveOutputAddress(VARIANT* value) override;
  HRESULT PutSaveOutputAddress(VARIANT value) override;
  HRESULT GetAccessWidth(short* width) override;
  HRESULT PutAccessWidth(short width) override;

  CString m_path;
};

}  // namespace symstore
