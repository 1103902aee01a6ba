// ObjectFile and MemoryFile: thin script faces of the shared Omf object.
#include "symstore/scriptfiles.h"

#include "oleaut/bstr.h"
#include "symstore/messages.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "symstore/services.h"

namespace symstore {
namespace {

constexpr DWORD kNoTargetForLoad = 0x4100A004;
constexpr DWORD kNoTargetForProperty = 0x4100A006;
constexpr DWORD kPropertyFailed = 0xFF00;
constexpr char kObjectFileSource[] = "SymStore::ObjectFile";
constexpr char kMemoryFileSource[] = "SymStore::MemoryFile";

// The checks every member makes before it forwards: a connected target and
// the shared Omf object.  Null after reporting `code` to the script.
IOmf* ForwardTarget(DWORD code, const GUID& iid, const char* source) {
  IOmf* omf = SharedOmf();
  if (!IsTargetConnected() || !omf) {
    ReportCodeToScript(code, nullptr, iid, source);
    return nullptr;
  }
  return omf;
}

// A forwarded property: S_OK, or E_FAIL with a script error.
HRESULT PropertyResult(HRESULT hr, const GUID& iid, const char* source) {
  if (hr == S_OK) return S_OK;
  ReportErrorToScript(kPropertyFailed, nullptr, iid, source);
  return E_FAIL;
}

template <class Call>
HRESULT ForwardProperty(const GUID& iid, const char* source, Call call) {
  IOmf* omf = ForwardTarget(kNoTargetForProperty, iid, source);
  if (!omf) return E_FAIL;
  return PropertyResult(call(omf), iid, source);
}

// A 16-bit property read: S_FALSE for a null pointer once the target is
// there.
template <class Call>
HRESULT ForwardShortRead(short* out, const GUID& iid, const char* source, Call call) {
  IOmf* omf = ForwardTarget(kNoTargetForProperty, iid, source);
  if (!omf) return E_FAIL;
  if (!out) return S_FALSE;
  LONG value = 0;
  const HRESULT hr = call(omf, value);
  *out = static_cast<short>(value);
  return PropertyResult(hr, iid, source);
}

HRESULT ForwardLoad(CString& remembered, BSTR path, const GUID& iid, const char* source) {
  BstrToText(path, remembered);
  IOmf* omf = ForwardTarget(kNoTargetForLoad, iid, source);
  if (!omf) return E_FAIL;
  return omf->Load(path) == S_OK ? S_OK : E_FAIL;
}

HRESULT ForwardStoredLoad(const CString& remembered, IDispatch* self, const GUID& iid, const char* source) {
  if (!IsTargetConnected()) {
    ReportCodeToScript(kNoTargetForLoad, nullptr, iid, source);
    return E_FAIL;
  }
  if (remembered.IsEmpty()) return S_OK;
  BSTR path = zo::BstrFromAnsi(static_cast<const char*>(remembered));
  HRESULT hr = S_OK;
  if (iid == IID_IObjectFile)
    hr = static_cast<IObjectFile*>(self)->PutFileName(path);
  else
    hr = static_cast<IMemoryFile*>(self)->PutFileName(path);
  SysFreeString(path);
  return hr;
}

bool IsOmitted(const VARIANT& value) { return value.vt == VT_ERROR || value.vt == VT_EMPTY; }

}  // namespace

// ---- ObjectFile ----

HRESULT CObjectFile::PutFileName(BSTR path) { return ForwardLoad(m_path, path, IID_IObjectFile, kObjectFileSource); }

HRESULT CObjectFile::Load() { return ForwardStoredLoad(m_path, this, IID_IObjectFile, kObjectFileSource); }

HRESULT CObjectFile::GetUpperAddress(VARIANT* value) {
  return ForwardProperty(IID_IObjectFile, kObjectFileSource, [&](IOmf* o) { return o->GetObjectUpperAddress(value); });
}
HRESULT CObjectFile::PutUpperAddress(VARIANT value) {
  return ForwardProperty(IID_IObjectFile, kObjectFileSource, [&](IOmf* o) { return o->PutObjectUpperAddress(value); });
}
HRESULT CObjectFile::GetLowerAddress(VARIANT* value) {
  return ForwardProperty(IID_IObjectFile, kObjectFileSource, [&](IOmf* o) { return o->GetObjectLowerAddress(value); });
}
HRESULT CObjectFile::PutLowerAddress(VARIANT value) {
  return ForwardProperty(IID_IObjectFile, kObjectFileSource, [&](IOmf* o) { return o->PutObjectLowerAddress(value); });
}
HRESULT CObjectFile::GetLoadMode(short* mode) {
  const HRESULT hr = ForwardShortRead(mode, IID_IObjectFile, kObjectFileSource,
                                      [](IOmf* o, LONG& value) { return o->GetObjectLoadMode(&value); });
  if (hr == S_OK) --*mode;
  return hr;
}
HRESULT CObjectFile::PutLoadMode(short mode) {
  return ForwardProperty(IID_IObjectFile, kObjectFileSource, [&](IOmf* o) { return o->PutObjectLoadMode(mode + 1); });
}
HRESULT CObjectFile::GetPicPid(IDispatch** object) {
  IOmf* omf = ForwardTarget(kNoTargetForProperty, IID_IObjectFile, kObjectFileSource);
  if (!omf) return E_FAIL;
  if (!object) return S_FALSE;
  *object = SharedPicPid();
  if (!*object) return S_FALSE;
  (*object)->AddRef();
  return S_OK;
}
HRESULT CObjectFile::GetAccessWidth(short* width) {
  return ForwardShortRead(width, IID_IObjectFile, kObjectFileSource,
                          [](IOmf* o, LONG& value) { return o->GetAccessWidth(&value); });
}
HRESULT CObjectFile::PutAccessWidth(short width) {
  return ForwardProperty(IID_IObjectFile, kObjectFileSource, [&](IOmf* o) { return o->PutAccessWidth(width); });
}

// ---- MemoryFile ----

HRESULT CMemoryFile::PutFileName(BSTR path) { return ForwardLoad(m_path, path, IID_IMemoryFile, kMemoryFileSource); }

HRESULT CMemoryFile::Load() { return ForwardStoredLoad(m_path, this, IID_IMemoryFile, kMemoryFileSource); }

HRESULT CMemoryFile::Save(BSTR path, VARIANT start, VARIANT size, VARIANT outputAddress) {
  IOmf* omf = ForwardTarget(kNoTargetForLoad, IID_IMemoryFile, kMemoryFileSource);
  if (!omf) return E_FAIL;
  VARIANT first = start;
  if (IsOmitted(first)) MakeVariantUI4(first, 0);
  VARIANT length = size;
  if (IsOmitted(length)) {
    const DWORD top = GetTargetMaxAddress();
    MakeVariantUI4(length, top == 0xFFFFFFFF ? 0xFFFFFFFF : top + 1);
  }
  VARIANT output = IsOmitted(outputAddress) ? first : outputAddress;
  if (omf->PutSaveStartAddress(first) != S_OK || omf->PutSaveSize(length) != S_OK ||
      omf->PutSaveOutputAddress(output) != S_OK)
    return E_FAIL;
  static_cast<COmf*>(omf)->m_saveOptionsSet = 1;
  return omf->Save(path) == S_OK ? S_OK : E_FAIL;
}

HRESULT CMemoryFile::GetEndAddress(VARIANT* value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->GetMemoryEndAddress(value); });
}
HRESULT CMemoryFile::PutEndAddress(VARIANT value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->PutMemoryEndAddress(value); });
}
HRESULT CMemoryFile::GetStartAddress(VARIANT* value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->GetMemoryStartAddress(value); });
}
HRESULT CMemoryFile::PutStartAddress(VARIANT value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->PutMemoryStartAddress(value); });
}
HRESULT CMemoryFile::GetOffset(VARIANT* value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->GetMemoryOffset(value); });
}
HRESULT CMemoryFile::PutOffset(VARIANT value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->PutMemoryOffset(value); });
}
HRESULT CMemoryFile::GetSaveStartAddress(VARIANT* value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->GetSaveStartAddress(value); });
}
HRESULT CMemoryFile::PutSaveStartAddress(VARIANT value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->PutSaveStartAddress(value); });
}
HRESULT CMemoryFile::GetSaveSize(VARIANT* value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->GetSaveSize(value); });
}
HRESULT CMemoryFile::PutSaveSize(VARIANT value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->PutSaveSize(value); });
}
HRESULT CMemoryFile::GetSaveOutputAddress(VARIANT* value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->GetSaveOutputAddress(value); });
}
HRESULT CMemoryFile::PutSaveOutputAddress(VARIANT value) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->PutSaveOutputAddress(value); });
}
HRESULT CMemoryFile::GetAccessWidth(short* width) {
  return ForwardShortRead(width, IID_IMemoryFile, kMemoryFileSource,
                          [](IOmf* o, LONG& value) { return o->GetAccessWidth(&value); });
}
HRESULT CMemoryFile::PutAccessWidth(short width) {
  return ForwardProperty(IID_IMemoryFile, kMemoryFileSource, [&](IOmf* o) { return o->PutAccessWidth(width); });
}

const zo::DispatchTable& DispatchTableOf(IObjectFile*) {
  using I = IObjectFile;
  static const zo::DispatchTable table(
      "IObjectFile", IID_IObjectFile,
      {
          zo::Method<&I::PutFileName, VT_BSTR>("PutFileName", {"path"}),
          zo::Method<&I::Load>("Load"),
          zo::Method<&I::GetUpperAddress, VT_VARIANT | VT_BYREF>("GetUpperAddress", {"value"}),
          zo::Method<&I::PutUpperAddress, VT_VARIANT>("PutUpperAddress", {"value"}),
          zo::Method<&I::GetLowerAddress, VT_VARIANT | VT_BYREF>("GetLowerAddress", {"value"}),
          zo::Method<&I::PutLowerAddress, VT_VARIANT>("PutLowerAddress", {"value"}),
          zo::Method<&I::GetLoadMode, VT_I2 | VT_BYREF>("GetLoadMode", {"mode"}),
          zo::Method<&I::PutLoadMode, VT_I2>("PutLoadMode", {"mode"}),
          zo::Method<&I::GetPicPid, VT_DISPATCH | VT_BYREF>("GetPicPid", {"object"}),
          zo::Method<&I::GetAccessWidth, VT_I2 | VT_BYREF>("GetAccessWidth", {"width"}),
          zo::Method<&I::PutAccessWidth, VT_I2>("PutAccessWidth", {"width"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IMemoryFile*) {
  using I = IMemoryFile;
  static const zo::DispatchTable table(
      "IMemoryFile", IID_IMemoryFile,
      {
          zo::Method<&I::PutFileName, VT_BSTR>("PutFileName", {"path"}),
          zo::Method<&I::Load>("Load"),
          zo::Method<&I::Save, VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT>("Save",
                                                                            {"path", "start", "size", "outputAddress"}),
          zo::Method<&I::GetEndAddress, VT_VARIANT | VT_BYREF>("GetEndAddress", {"value"}),
          zo::Method<&I::PutEndAddress, VT_VARIANT>("PutEndAddress", {"value"}),
          zo::Method<&I::GetStartAddress, VT_VARIANT | VT_BYREF>("GetStartAddress", {"value"}),
          zo::Method<&I::PutStartAddress, VT_VARIANT>("PutStartAddress", {"value"}),
          zo::Method<&I::GetOffset, VT_VARIANT | VT_BYREF>("GetOffset", {"value"}),
          zo::Method<&I::PutOffset, VT_VARIANT>("PutOffset", {"value"}),
          zo::Method<&I::GetSaveStartAddress, VT_VARIANT | VT_BYREF>("GetSaveStartAddress", {"value"}),
          zo::Method<&I::PutSaveStartAddress, VT_VARIANT>("PutSaveStartAddress", {"value"}),
          zo::Method<&I::GetSaveSize, VT_VARIANT | VT_BYREF>("GetSaveSize", {"value"}),
          zo::Method<&I::PutSaveSize, VT_VARIANT>("PutSaveSize", {"value"}),
          zo::Method<&I::GetSaveOutputAddress, VT_VARIANT | VT_BYREF>("GetSaveOutputAddress", {"value"}),
          zo::Method<&I::PutSaveOutputAddress, VT_VARIANT>("PutSaveOutputAddress", {"value"}),
          zo::Method<&I::GetAccessWidth, VT_I2 | VT_BYREF>("GetAccessWidth", {"width"}),
          zo::Method<&I::PutAccessWidth, VT_I2>("PutAccessWidth", {"width"}),
      });
  return table;
}

}  // namespace symstore
