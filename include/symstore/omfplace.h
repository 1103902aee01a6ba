// The section, source and current-position objects: where an address or
// a line lies in the loaded program.  They answer S_FALSE once the
// program they were bound under is gone.
#pragma once

#include <cstdint>

#include "com/server.h"
#include "oleaut/dispkit.h"

class OSec;
class OSrc;
class OStm;
class OMod;
class OFun;

namespace symstore {

struct IOmfSection : public IDispatch {
  virtual HRESULT AttachByModuleName(BSTR module, LONG index) = 0;
  virtual HRESULT AttachByName(BSTR name) = 0;
  virtual HRESULT AttachByAddress(LONG address) = 0;
  virtual HRESULT AttachByModuleAddress(LONG address) = 0;
  virtual HRESULT AttachByIndex(LONG index) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetStartAddress(LONG* address) = 0;
  virtual HRESULT GetEndAddress(LONG* address) = 0;
  virtual HRESULT GetSize(LONG* size) = 0;
  virtual HRESULT GetModuleName(BSTR* name) = 0;
  virtual HRESULT IsCode16() = 0;
  virtual HRESULT IsCode32() = 0;
  virtual HRESULT IsProgram() = 0;
  virtual HRESULT IsRomData() = 0;
  virtual HRESULT IsOther() = 0;
  virtual HRESULT GetKind(LONG* kind) = 0;

 protected:
  ~IOmfSection() = default;
};

struct IOmfSource : public IDispatch {
  virtual HRESULT AttachByName(BSTR name) = 0;
  virtual HRESULT AttachByAddress(LONG address) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetPath(BSTR* path) = 0;
  virtual HRESULT GetModuleName(BSTR* name) = 0;
  virtual HRESULT GetModule(IDispatch** module) = 0;
  virtual HRESULT GetSourceKind(LONG* kind) = 0;
  virtual HRESULT IsMainSource() = 0;
  virtual HRESULT IsIncludeSource() = 0;
  virtual HRESULT GetLineAddress(LONG line, LONG n, LONG* address) = 0;
  virtual HRESULT GetStatementLength(LONG line, LONG n, LONG* length) = 0;
  virtual HRESULT GetNextLine(LONG line, LONG* next) = 0;
  virtual HRESULT GetPreviousLine(LONG line, LONG* previous) = 0;
  virtual HRESULT GetFunctionNameAtLine(LONG line, BSTR* name) = 0;
  virtual HRESULT GetFunctionAtLine(LONG line, IDispatch** function) = 0;
  virtual HRESULT GetLineOfAddress(LONG address, LONG* line, IDispatch** other) = 0;
  virtual HRESULT GetStatementLengthAt(LONG address, LONG* length, IDispatch** other) = 0;
  virtual HRESULT GetNextStatementAddress(LONG address, LONG* next) = 0;
  virtual HRESULT GetPreviousStatementAddress(LONG address, LONG* previous) = 0;
  virtual HRESULT GetFunctionNameOfAddress(LONG address, BSTR* name) = 0;
  virtual HRESULT GetFunctionOfAddress(LONG address, IDispatch** function) = 0;
  virtual HRESULT GetStatementKind(LONG line, LONG* kind) = 0;
  virtual HRESULT GetFirstLine(LONG* line) = 0;
  virtual HRESULT GetLastLine(LONG* line) = 0;
  virtual HRESULT GetFirstCodeAddress(LONG* address) = 0;
  virtual HRESULT GetLastCodeAddress(LONG* address) = 0;
  virtual HRESULT GetFunctionNames(VARIANT* names) = 0;
  virtual HRESULT GetVisibleVariableNames(VARIANT* names) = 0;
  virtual HRESULT GetVisibleUntypedNames(VARIANT* names) = 0;
  virtual HRESULT HasCodeAtLine(LONG line) = 0;
  virtual HRESULT IsSameSource(IUnknown* other) = 0;
  virtual HRESULT IsValidLine(LONG line) = 0;
  virtual HRESULT GetStatementCount(LONG line, LONG* count) = 0;
  virtual HRESULT IsStatementStart(LONG line) = 0;
  virtual HRESULT GetLanguage(LONG* language) = 0;
  virtual HRESULT GetLineAndColumn(LONG address, LONG* line, LONG* column, IDispatch** other) = 0;
  virtual HRESULT GetLineAddressEx(LONG line, LONG n, LONG* address) = 0;
  virtual HRESULT GetLineAndColumnEx(LONG address, LONG* line, LONG* column, IDispatch** other) = 0;

 protected:
  ~IOmfSource() = default;
};

struct IOmfCurrent : public IDispatch {
  virtual HRESULT AttachByAddress(LONG address) = 0;
  virtual HRESULT GetAddress(LONG* address) = 0;
  virtual HRESULT GetModuleName(BSTR* name) = 0;
  virtual HRESULT GetFunctionName(BSTR* name) = 0;
  virtual HRESULT GetSourceName(BSTR* name) = 0;
  virtual HRESULT GetLine(LONG* line) = 0;
  virtual HRESULT GetModule(IDispatch** module) = 0;
  virtual HRESULT GetFunction(IDispatch** function) = 0;
  virtual HRESULT GetSource(IDispatch** source) = 0;
  virtual HRESULT AttachBySourceLine(BSTR source, LONG line) = 0;
  virtual HRESULT GetFunctionDisplayName(BSTR* name) = 0;

 protected:
  ~IOmfCurrent() = default;
};

inline constexpr IID IID_IOmfSection = zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}");
inline constexpr CLSID CLSID_OmfSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");
inline constexpr IID IID_IOmfSource = zc::MakeGuid("{9B4B99D5-0917-11D4-A140-080090000179}");
inline constexpr CLSID CLSID_OmfSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");
inline constexpr IID IID_IOmfCurrent = zc::MakeGuid("{8AB094A6-06B0-11D4-A13F-080090000179}");
inline constexpr CLSID CLSID_OmfCurrent = zc::MakeGuid("{8AB094A7-06B0-11D4-A13F-080090000179}");

}  // namespace symstore

ZC_DECLARE_INTERFACE(symstore::IOmfSection, IDispatch, symstore::IID_IOmfSection);
ZC_DECLARE_INTERFACE(symstore::IOmfSource, IDispatch, symstore::IID_IOmfSource);
ZC_DECLARE_INTERFACE(symstore::IOmfCurrent, IDispatch, symstore::IID_IOmfCurrent);

namespace symstore {

const zo::DispatchTable& DispatchTableOf(IOmfSection*);
const zo::DispatchTable& DispatchTableOf(IOmfSource*);
const zo::DispatchTable& DispatchTableOf(IOmfCurrent*);

// A new source object bound to a record of the current load (null: an
// unbound object).
HRESULT NewSourceObject(OSrc* source, IDispatch** out);
// A new section object for an area of a memory image: never bound to the
// reader, with its own start and length.
HRESULT NewImageSection(DWORD start, DWORD length, IDispatch** out);

class COmfSection
    : public zc::ComClass<COmfSection, zo::DispatchImpl<IOmfSection>, zc::SupportErrorInfoImpl<IOmfSection>> {
 public:
  HRESULT AttachByModuleName(BSTR module, LONG index) override;
  HRESULT AttachByName(BSTR name) override;
  HRESULT AttachByAddress(LONG address) override;
  HRESULT AttachByModuleAddress(LONG address) override;
  HRESULT AttachByIndex(LONG index) override;
  HRESULT GetName(BSTR* name) override;
  HRESULT GetStartAddress(LONG* address) override;
  HRESULT GetEndAddress(LONG* address) override;
  HRESULT GetSize(LONG* size) override;
  HRESULT GetModuleName(BSTR* name) override;
  HRESULT IsCode16() override;
  HRESULT IsCode32() override;
  HRESULT IsProgram() override;
  HRESULT IsRomData() override;
  HRESULT IsOther() override;
  HRESULT GetKind(LONG* kind) override;

  void MakeImageArea(DWORD start, DWORD length);
  OSec* Bound();

 private:
  HRESULT Bind(OSec* section);
  HRESULT BindOrKind(OSec* section, LONG address);
  HRESULT KindIn(int a, int b = -1000);

  OSec* m_handle = nullptr;
  std::int32_t m_stamp = 0;
  DWORD m_start = 0;
  DWORD m_length = 0;
  bool m_image = false;
  int m_addressKind = -1;
};

class COmfSource : public zc::ComClass<COmfSource, zo::DispatchImpl<IOmfSource>, zc::SupportErrorInfoImpl<IOmfSource>> {
 public:
  HRESULT AttachByName(BSTR name) override;
  HRESULT AttachByAddress(LONG address) override;
  HRESULT GetName(BSTR* name) override;
  HRESULT GetPath(BSTR* path) override;
  HRESULT GetModuleName(BSTR* name) override;
  HRESULT GetModule(IDispatch** module) override;
  HRESULT GetSourceKind(LONG* kind) override;
  HRESULT IsMainSource() override;
  HRESULT IsIncludeSource() override;
  HRESULT GetLineAddress(LONG line, LONG n, LONG* address) override;
  HRESULT GetStatementLength(LONG line, LONG n, LONG* length) override;
  HRESULT GetNextLine(LONG line, LONG* next) override;
  HRESULT GetPreviousLine(LONG line, LONG* previous) override;
  HRESULT GetFunctionNameAtLine(LONG line, BSTR* name) override;
  HRESULT GetFunctionAtLine(LONG line, IDispatch** function) override;
  HRESULT GetLineOfAddress(LONG address, LONG* line, IDispatch** other) override;
  HRESULT GetStatementLengthAt(LONG address, LONG* length, IDispatch** other) override;
  HRESULT GetNextStatementAddress(LONG address, LONG* next) override;
  HRESULT GetPreviousStatementAddress(LONG address, LONG* previous) override;
  HRESULT GetFunctionNameOfAddress(LONG address, BSTR* name) override;
  HRESULT GetFunctionOfAddress(LONG address, IDispatch** function) override;
  HRESULT GetStatementKind(LONG line, LONG* kind) override;
  HRESULT GetFirstLine(LONG* line) override;
  HRESULT GetLastLine(LONG* line) override;
  HRESULT GetFirstCodeAddress(LONG* address) override;
  HRESULT GetLastCodeAddress(LONG* address) override;
  HRESULT GetFunctionNames(VARIANT* names) override;
  HRESULT GetVisibleVariableNames(VARIANT* names) override;
  HRESULT GetVisibleUntypedNames(VARIANT* names) override;
  HRESULT HasCodeAtLine(LONG line) override;
  HRESULT IsSameSource(IUnknown* other) override;
  HRESULT IsValidLine(LONG line) override;
  HRESULT GetStatementCount(LONG line, LONG* count) override;
  HRESULT IsStatementStart(LONG line) override;
  HRESULT GetLanguage(LONG* language) override;
  HRESULT GetLineAndColumn(LONG address, LONG* line, LONG* column, IDispatch** other) override;
  HRESULT GetLineAddressEx(LONG line, LONG n, LONG* address) override;
  HRESULT GetLineAndColumnEx(LONG address, LONG* line, LONG* column, IDispatch** other) override;

  HRESULT Bind(OSrc* source);
  OSrc* Bound();

 private:
  HRESULT LineAddressOf(LONG line, LONG n, int nearest, LONG* address);
  HRESULT Position(LONG address, bool exact, LONG* line, LONG* column, LONG* length, IDispatch** other);
  template <class Query>
  HRESULT Names(VARIANT* names, Query query);

  OSrc* m_handle = nullptr;
  std::int32_t m_stamp = 0;
};

class COmfCurrent
    : public zc::ComClass<COmfCurrent, zo::DispatchImpl<IOmfCurrent>, zc::SupportErrorInfoImpl<IOmfCurrent>> {
 public:
  HRESULT AttachByAddress(LONG address) override;
  HRESULT GetAddress(LONG* address) override;
  HRESULT GetModuleName(BSTR* name) override;
  HRESULT GetFunctionName(BSTR* name) override;
  HRESULT GetSourceName(BSTR* name) override;
  HRESULT GetLine(LONG* line) override;
  HRESULT GetModule(IDispatch** module) override;
  HRESULT GetFunction(IDispatch** function) override;
  HRESULT GetSource(IDispatch** source) override;
  HRESULT AttachBySourceLine(BSTR source, LONG line) override;
  HRESULT GetFunctionDisplayName(BSTR* name) override;

 private:
  bool Current();
  HRESULT Place(DWORD address);
  HRESULT NameOut(BSTR* out, const char* (*query)(COmfCurrent&));

  LONG m_address = -1;
  OMod* m_module = nullptr;
  OFun* m_function = nullptr;
  OSrc* m_source = nullptr;
  OStm* m_statement = nullptr;
  std::int32_t m_stamp = 0;
};

}  // namespace symstore
