// The section, source and current-position objects: where an address or
// a line lies in the loaded program.  They answer S_FALSE once the
// program they were bound under is gone.
#pragma once

#include <cstdint>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

class OSec;
class OSrc;
class OStm;
class OMod;
class OFun;
class Omf;

// X(kind, name, parameters, dispatch types)
#define ZELT_SYMSTORE_OMFSECTION_MEMBERS(X)                                  \
  X(Method, AttachByModuleName, (BSTR module, LONG index), (VT_BSTR, VT_I4)) \
  X(Method, AttachByName, (BSTR name), (VT_BSTR))                            \
  X(Method, AttachByAddress, (LONG address), (VT_I4))                        \
  X(Method, AttachByModuleAddress, (LONG address), (VT_I4))                  \
  X(Method, AttachByIndex, (LONG index), (VT_I4))                            \
  X(Method, GetName, (BSTR * name), (VT_BSTR | VT_BYREF))                    \
  X(Method, GetStartAddress, (LONG * address), (VT_I4 | VT_BYREF))           \
  X(Method, GetEndAddress, (LONG * address), (VT_I4 | VT_BYREF))             \
  X(Method, GetSize, (LONG * size), (VT_I4 | VT_BYREF))                      \
  X(Method, GetModuleName, (BSTR * name), (VT_BSTR | VT_BYREF))              \
  X(Method, IsCode16, (), ())                                                \
  X(Method, IsCode32, (), ())                                                \
  X(Method, IsProgram, (), ())                                               \
  X(Method, IsRomData, (), ())                                               \
  X(Method, IsOther, (), ())                                                 \
  X(Method, GetKind, (LONG * kind), (VT_I4 | VT_BYREF))

#define ZELT_SYMSTORE_OMFSOURCE_MEMBERS(X)                                                                \
  X(Method, AttachByName, (BSTR name), (VT_BSTR))                                                         \
  X(Method, AttachByAddress, (LONG address), (VT_I4))                                                     \
  X(Method, GetName, (BSTR * name), (VT_BSTR | VT_BYREF))                                                 \
  X(Method, GetPath, (BSTR * path), (VT_BSTR | VT_BYREF))                                                 \
  X(Method, GetModuleName, (BSTR * name), (VT_BSTR | VT_BYREF))                                           \
  X(Method, GetModule, (IDispatch * *module), (VT_DISPATCH | VT_BYREF))                                   \
  X(Method, GetSourceKind, (LONG * kind), (VT_I4 | VT_BYREF))                                             \
  X(Method, IsMainSource, (), ())                                                                         \
  X(Method, IsIncludeSource, (), ())                                                                      \
  X(Method, GetLineAddress, (LONG line, LONG n, LONG * address), (VT_I4, VT_I4, VT_I4 | VT_BYREF))        \
  X(Method, GetStatementLength, (LONG line, LONG n, LONG * length), (VT_I4, VT_I4, VT_I4 | VT_BYREF))     \
  X(Method, GetNextLine, (LONG line, LONG * next), (VT_I4, VT_I4 | VT_BYREF))                             \
  X(Method, GetPreviousLine, (LONG line, LONG * previous), (VT_I4, VT_I4 | VT_BYREF))                     \
  X(Method, GetFunctionNameAtLine, (LONG line, BSTR * name), (VT_I4, VT_BSTR | VT_BYREF))                 \
  X(Method, GetFunctionAtLine, (LONG line, IDispatch * *function), (VT_I4, VT_DISPATCH | VT_BYREF))       \
  X(Method, GetLineOfAddress, (LONG address, LONG * line, IDispatch * *other),                            \
    (VT_I4, VT_I4 | VT_BYREF, VT_DISPATCH | VT_BYREF))                                                    \
  X(Method, GetStatementLengthAt, (LONG address, LONG * length, IDispatch * *other),                      \
    (VT_I4, VT_I4 | VT_BYREF, VT_DISPATCH | VT_BYREF))                                                    \
  X(Method, GetNextStatementAddress, (LONG address, LONG * next), (VT_I4, VT_I4 | VT_BYREF))              \
  X(Method, GetPreviousStatementAddress, (LONG address, LONG * previous), (VT_I4, VT_I4 | VT_BYREF))      \
  X(Method, GetFunctionNameOfAddress, (LONG address, BSTR * name), (VT_I4, VT_BSTR | VT_BYREF))           \
  X(Method, GetFunctionOfAddress, (LONG address, IDispatch * *function), (VT_I4, VT_DISPATCH | VT_BYREF)) \
  X(Method, GetStatementKind, (LONG line, LONG * kind), (VT_I4, VT_I4 | VT_BYREF))                        \
  X(Method, GetFirstLine, (LONG * line), (VT_I4 | VT_BYREF))                                              \
  X(Method, GetLastLine, (LONG * line), (VT_I4 | VT_BYREF))                                               \
  X(Method, GetFirstCodeAddress, (LONG * address), (VT_I4 | VT_BYREF))                                    \
  X(Method, GetLastCodeAddress, (LONG * address), (VT_I4 | VT_BYREF))                                     \
  X(Method, GetFunctionNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                                 \
  X(Method, GetVisibleVariableNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                          \
  X(Method, GetVisibleUntypedNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                           \
  X(Method, HasCodeAtLine, (LONG line), (VT_I4))                                                          \
  X(Method, IsSameSource, (IUnknown * other), (VT_UNKNOWN))                                               \
  X(Method, IsValidLine, (LONG line), (VT_I4))                                                            \
  X(Method, GetStatementCount, (LONG line, LONG * count), (VT_I4, VT_I4 | VT_BYREF))                      \
  X(Method, IsStatementStart, (LONG line), (VT_I4))                                                       \
  X(Method, GetLanguage, (LONG * language), (VT_I4 | VT_BYREF))                                           \
  X(Method, GetLineAndColumn, (LONG address, LONG * line, LONG * column, IDispatch * *other),             \
    (VT_I4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_DISPATCH | VT_BYREF))                                  \
  X(Method, GetLineAddressEx, (LONG line, LONG n, LONG * address), (VT_I4, VT_I4, VT_I4 | VT_BYREF))      \
  X(Method, GetLineAndColumnEx, (LONG address, LONG * line, LONG * column, IDispatch * *other),           \
    (VT_I4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_DISPATCH | VT_BYREF))

#define ZELT_SYMSTORE_OMFCURRENT_MEMBERS(X)                                 \
  X(Method, AttachByAddress, (LONG address), (VT_I4))                       \
  X(Method, GetAddress, (LONG * address), (VT_I4 | VT_BYREF))               \
  X(Method, GetModuleName, (BSTR * name), (VT_BSTR | VT_BYREF))             \
  X(Method, GetFunctionName, (BSTR * name), (VT_BSTR | VT_BYREF))           \
  X(Method, GetSourceName, (BSTR * name), (VT_BSTR | VT_BYREF))             \
  X(Method, GetLine, (LONG * line), (VT_I4 | VT_BYREF))                     \
  X(Method, GetModule, (IDispatch * *module), (VT_DISPATCH | VT_BYREF))     \
  X(Method, GetFunction, (IDispatch * *function), (VT_DISPATCH | VT_BYREF)) \
  X(Method, GetSource, (IDispatch * *source), (VT_DISPATCH | VT_BYREF))     \
  X(Method, AttachBySourceLine, (BSTR source, LONG line), (VT_BSTR, VT_I4)) \
  X(Method, GetFunctionDisplayName, (BSTR * name), (VT_BSTR | VT_BYREF))

namespace symstore {

struct IOmfSection : public IDispatch {
  ZELT_SYMSTORE_OMFSECTION_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IOmfSection() = default;
};

struct IOmfSource : public IDispatch {
  ZELT_SYMSTORE_OMFSOURCE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IOmfSource() = default;
};

struct IOmfCurrent : public IDispatch {
  ZELT_SYMSTORE_OMFCURRENT_MEMBERS(ZO_LIST_DECLARE)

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
  ZELT_SYMSTORE_OMFSECTION_MEMBERS(ZO_LIST_OVERRIDE)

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
  ZELT_SYMSTORE_OMFSOURCE_MEMBERS(ZO_LIST_OVERRIDE)

  HRESULT Bind(OSrc* source);
  OSrc* Bound();

 private:
  HRESULT LineAddressOf(LONG line, LONG n, int nearest, LONG* address);
  HRESULT Position(LONG address, bool exact, LONG* line, LONG* column, LONG* length, IDispatch** other);

  OSrc* m_handle = nullptr;
  std::int32_t m_stamp = 0;
};

class COmfCurrent
    : public zc::ComClass<COmfCurrent, zo::DispatchImpl<IOmfCurrent>, zc::SupportErrorInfoImpl<IOmfCurrent>> {
 public:
  ZELT_SYMSTORE_OMFCURRENT_MEMBERS(ZO_LIST_OVERRIDE)

 private:
  bool Current();
  // Forgets the position for a new one at address; the loaded reader (its
  // load stamped), null when nothing is loaded.
  Omf* Restart(LONG address);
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
