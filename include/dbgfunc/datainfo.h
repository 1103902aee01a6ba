// The debugger server's small data objects that the command interfaces and
// the debug-function modules exchange: memory-protect entries, memory-map
// areas, call-stack frames, RAM-trace results, flash blocks and external
// flash devices.  Each is a dual interface; members in interface order.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "pilothub/services.h"
#include "symstore/omfplace.h"

namespace zo {
class DispatchTable;
}

namespace pilothub {

struct IMemoryProtectInfo : public IDispatch {
  virtual HRESULT get_StartAddress(BSTR* text) = 0;
  virtual HRESULT get_EndAddress(BSTR* text) = 0;
  virtual HRESULT get_Access(SHORT* access) = 0;
  virtual HRESULT get_Enable(SHORT* enable) = 0;
  virtual HRESULT SetProtect(BSTR start, BSTR end, SHORT access, SHORT enable) = 0;
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;

 protected:
  ~IMemoryProtectInfo() = default;
};

struct IMappingInfo : public IDispatch {
  virtual HRESULT get_Name(BSTR* text) = 0;
  virtual HRESULT get_StartAddress(BSTR* text) = 0;
  virtual HRESULT get_Size(BSTR* text) = 0;
  virtual HRESULT get_Attribute(BSTR* text) = 0;
  virtual HRESULT get_Options(BSTR* text) = 0;
  virtual HRESULT get_Registered(LONG* value) = 0;
  virtual HRESULT get_Mapped(LONG* value) = 0;
  virtual HRESULT get_AreaNumber(SHORT* value) = 0;
  virtual HRESULT SetArea(BSTR name, BSTR start, BSTR size, BSTR attribute, BSTR options, LONG registered, LONG mapped,
                          SHORT number) = 0;
  virtual HRESULT RegisterArea() = 0;
  virtual HRESULT UnregisterArea() = 0;
  virtual HRESULT get_Owner(IUnknown** owner) = 0;
  virtual HRESULT put_Owner(IUnknown* owner) = 0;
  virtual HRESULT get_Enable(LONG* value) = 0;
  virtual HRESULT put_Enable(LONG value) = 0;
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;

 protected:
  ~IMappingInfo() = default;
};

struct ICallStackInfo : public IDispatch {
  virtual HRESULT get_Address(LONG* address) = 0;
  virtual HRESULT put_Address(LONG address) = 0;
  virtual HRESULT get_FrameAddress(LONG* address) = 0;
  virtual HRESULT put_FrameAddress(LONG address) = 0;
  virtual HRESULT get_ModuleName(BSTR* name) = 0;
  virtual HRESULT get_FunctionName(BSTR* name) = 0;
  virtual HRESULT get_SourceFile(LONG fullPath, BSTR* file) = 0;
  virtual HRESULT get_LineNumber(LONG* line) = 0;
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;

 protected:
  ~ICallStackInfo() = default;
};

struct IRamtraceResult : public IDispatch {
  virtual HRESULT get_Data(BYTE* data) = 0;
  virtual HRESULT put_Data(BYTE data) = 0;
  virtual HRESULT get_Status(SHORT* status) = 0;
  virtual HRESULT put_Status(SHORT status) = 0;
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;

 protected:
  ~IRamtraceResult() = default;
};

struct IFlashBlockInfo : public IDispatch {
  virtual HRESULT get_StartAddress(BSTR* text) = 0;
  virtual HRESULT put_StartAddress(BSTR text) = 0;
  virtual HRESULT get_EndAddress(BSTR* text) = 0;
  virtual HRESULT put_EndAddress(BSTR text) = 0;
  virtual HRESULT get_Size(LONG* size) = 0;
  virtual HRESULT put_Size(LONG size) = 0;
  virtual HRESULT GetBlockText(SHORT index, BSTR* text) = 0;
  virtual HRESULT SetBlockText(SHORT index, BSTR text) = 0;
  virtual HRESULT get_BlockNumber(LONG* number) = 0;
  virtual HRESULT put_BlockNumber(LONG number) = 0;
  virtual HRESULT SetBlock(BSTR start, BSTR end, SHORT number, BSTR text0, BSTR text1, LONG a, LONG b, LONG c,
                           LONG d) = 0;
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;

 protected:
  ~IFlashBlockInfo() = default;
};

struct IExternalFlashInfo : public IDispatch {
  virtual HRESULT get_DeviceName(BSTR* name) = 0;
  virtual HRESULT put_DeviceName(BSTR name) = 0;
  virtual HRESULT GetSizeValue(LONG* bytes) = 0;
  virtual HRESULT Reserved(LONG a) = 0;
  virtual HRESULT get_Size(BSTR* size) = 0;
  virtual HRESULT put_Size(BSTR size) = 0;
  virtual HRESULT GetDeviceIdValue(LONG* value, LONG* mask) = 0;
  virtual HRESULT get_DeviceId(BSTR* id) = 0;
  virtual HRESULT put_DeviceId(BSTR id) = 0;
  virtual HRESULT GetManufacturerIdValue(LONG* value, LONG* mask) = 0;
  virtual HRESULT get_ManufacturerId(BSTR* id) = 0;
  virtual HRESULT put_ManufacturerId(BSTR id) = 0;
  virtual HRESULT get_BusWidth(LONG* width) = 0;
  virtual HRESULT put_BusWidth(LONG width) = 0;
  virtual HRESULT get_Kind(LONG* kind) = 0;
  virtual HRESULT put_Kind(LONG kind) = 0;
  virtual HRESULT get_Algorithm(BSTR* name) = 0;
  virtual HRESULT put_Algorithm(BSTR name) = 0;
  virtual HRESULT SetDevice(BSTR name, BSTR size, BSTR deviceId, BSTR manufacturerId, BSTR algorithm, LONG busWidth,
                            LONG kind) = 0;
  virtual HRESULT CopyFrom(IUnknown* source) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f) = 0;

 protected:
  ~IExternalFlashInfo() = default;
};

inline constexpr IID IID_IMemoryProtectInfo = zc::MakeGuid("{5E18870D-E880-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_MemoryProtectInfo = zc::MakeGuid("{5E18870E-E880-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_MappingInfo = zc::MakeGuid("{A4FACB42-D25C-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_ICallStackInfo = zc::MakeGuid("{D957AA04-0648-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_CallStackInfo = zc::MakeGuid("{D957AA05-0648-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IRamtraceResult = zc::MakeGuid("{FB8C3791-7FD6-4C36-B983-4202A654AE6D}");
inline constexpr CLSID CLSID_RamtraceResult = zc::MakeGuid("{5DDDD333-CAA0-463E-A18B-4F0EB857CC04}");
inline constexpr IID IID_IFlashBlockInfo = zc::MakeGuid("{F28C5C4F-A616-4344-8D89-A212F654BEAD}");
inline constexpr CLSID CLSID_FlashBlockInfo = zc::MakeGuid("{BC6B9979-1C6E-4C40-9717-EE2859D03BCC}");
inline constexpr IID IID_IExternalFlashInfo = zc::MakeGuid("{DEDFDE7B-1357-4F95-8086-6687365B2B36}");
inline constexpr CLSID CLSID_ExternalFlashInfo = zc::MakeGuid("{6C5B7348-7041-4A2C-B9EC-E5D7AAB40104}");
// The object-file manager's current-position object, which a frame asks.
using symstore::CLSID_OmfCurrent;
using symstore::IID_IOmfCurrent;

}  // namespace pilothub

ZC_DECLARE_INTERFACE(pilothub::IMemoryProtectInfo, IDispatch, pilothub::IID_IMemoryProtectInfo);
ZC_DECLARE_INTERFACE(pilothub::IMappingInfo, IDispatch, pilothub::IID_IMappingInfo);
ZC_DECLARE_INTERFACE(pilothub::ICallStackInfo, IDispatch, pilothub::IID_ICallStackInfo);
ZC_DECLARE_INTERFACE(pilothub::IRamtraceResult, IDispatch, pilothub::IID_IRamtraceResult);
ZC_DECLARE_INTERFACE(pilothub::IFlashBlockInfo, IDispatch, pilothub::IID_IFlashBlockInfo);
ZC_DECLARE_INTERFACE(pilothub::IExternalFlashInfo, IDispatch, pilothub::IID_IExternalFlashInfo);

namespace pilothub {
const zo::DispatchTable& DispatchTableOf(IMemoryProtectInfo*);
const zo::DispatchTable& DispatchTableOf(IMappingInfo*);
const zo::DispatchTable& DispatchTableOf(ICallStackInfo*);
const zo::DispatchTable& DispatchTableOf(IRamtraceResult*);
const zo::DispatchTable& DispatchTableOf(IFlashBlockInfo*);
const zo::DispatchTable& DispatchTableOf(IExternalFlashInfo*);
}  // namespace pilothub
