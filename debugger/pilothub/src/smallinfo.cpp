// The data objects that only hold values: memory-protect entries, RAM-trace
// results, flash blocks and external flash devices.
#include <array>
#include <cstdlib>
#include <string>

#include "dataobject.h"

namespace pilothub {

namespace {

// An empty (not null) string.
BSTR EmptyText() { return SysAllocString(u""); }

// The text read as an unsigned number: decimal, "0x" hexadecimal or
// leading-0 octal.
ULONG NumberOfText(BSTR text) {
  const std::string narrow = zo::AnsiFromBstr(text);
  return static_cast<ULONG>(std::strtoul(narrow.c_str(), nullptr, 0));
}

// All bits set, shifted right by (4 x length - 8) modulo 32.
ULONG IdMask(BSTR text) {
  const ULONG length = text ? SysStringLen(text) : 0;
  return 0xFFFFFFFFu >> ((4 * length - 8) & 31);
}

}  // namespace

class CMemoryProtectInfo : public DataObject<CMemoryProtectInfo, IMemoryProtectInfo, true> {
 public:
  ~CMemoryProtectInfo() {
    SysFreeString(start_);
    SysFreeString(end_);
  }
  HRESULT get_StartAddress(BSTR* text) override { return CopyOut(start_, text); }
  HRESULT get_EndAddress(BSTR* text) override { return CopyOut(end_, text); }
  HRESULT get_Access(SHORT* access) override { return GiveValue(access_, access); }
  HRESULT get_Enable(SHORT* enable) override { return GiveValue(enable_, enable); }
  HRESULT SetProtect(BSTR start, BSTR end, SHORT access, SHORT enable) override {
    HRESULT hr = Replace(start_, start);
    if (SUCCEEDED(hr)) hr = Replace(end_, end);
    if (FAILED(hr)) return hr;
    access_ = access;
    enable_ = enable;
    return S_OK;
  }
  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

 private:
  BSTR start_ = nullptr;
  BSTR end_ = nullptr;
  SHORT access_ = 0;
  SHORT enable_ = 0;
};

class CRamtraceResult : public DataObject<CRamtraceResult, IRamtraceResult, true> {
 public:
  HRESULT get_Data(BYTE* data) override { return GiveValue(data_, data); }
  HRESULT put_Data(BYTE data) override { return StoreValue(data_, data); }
  HRESULT get_Status(SHORT* status) override { return GiveValue(status_, status); }
  HRESULT put_Status(SHORT status) override { return StoreValue(status_, status); }
  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

 private:
  // Zero until put: nothing else is defined for a new result.
  BYTE data_ = 0;
  SHORT status_ = 0;
};

class CFlashBlockInfo : public DataObject<CFlashBlockInfo, IFlashBlockInfo, false> {
 public:
  CFlashBlockInfo() : name_(EmptyText()), start_(EmptyText()), end_(EmptyText()), text_{EmptyText(), EmptyText()} {}
  ~CFlashBlockInfo() {
    for (BSTR b : {name_, start_, end_, text_[0], text_[1]}) SysFreeString(b);
  }
  HRESULT get_StartAddress(BSTR* text) override { return CopyOut(start_, text); }
  HRESULT put_StartAddress(BSTR text) override { return Replace(start_, text); }
  HRESULT get_EndAddress(BSTR* text) override { return CopyOut(end_, text); }
  HRESULT put_EndAddress(BSTR text) override { return Replace(end_, text); }
  HRESULT get_Size(LONG* size) override { return GiveValue(size_, size); }
  HRESULT put_Size(LONG size) override { return StoreValue(size_, size); }
  HRESULT GetBlockText(SHORT index, BSTR* text) override {
    if (static_cast<USHORT>(index) > 1) return E_INVALIDARG;
    return CopyOut(text_[index], text);
  }
  HRESULT SetBlockText(SHORT index, BSTR text) override {
    if (static_cast<USHORT>(index) > 1) return E_INVALIDARG;
    return Replace(text_[index], text);
  }
  HRESULT get_BlockNumber(LONG* number) override { return GiveValue(number_, number); }
  HRESULT put_BlockNumber(LONG number) override { return StoreValue(number_, number); }
  HRESULT SetBlock(BSTR start, BSTR end, SHORT number, BSTR text0, BSTR text1, LONG, LONG, LONG, LONG) override {
    HRESULT hr = Replace(start_, start);
    if (SUCCEEDED(hr)) hr = Replace(end_, end);
    if (SUCCEEDED(hr)) hr = Replace(text_[0], text0);
    if (SUCCEEDED(hr)) hr = Replace(text_[1], text1);
    number_ = number;
    return hr;
  }
  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT get_Name(BSTR* name) override { return CopyOut(name_, name); }
  HRESULT put_Name(BSTR name) override { return Replace(name_, name); }

 private:
  LONG number_ = -1;
  BSTR name_, start_, end_;
  BSTR text_[2];
  LONG size_ = 0;
};

class CExternalFlashInfo : public DataObject<CExternalFlashInfo, IExternalFlashInfo, false> {
 public:
  CExternalFlashInfo() {
    for (BSTR* b : Texts()) *b = EmptyText();
  }
  ~CExternalFlashInfo() {
    for (BSTR* b : Texts()) SysFreeString(*b);
  }
  HRESULT get_DeviceName(BSTR* name) override { return CopyOut(name_, name); }
  HRESULT put_DeviceName(BSTR name) override { return Replace(name_, name); }
  HRESULT GetSizeValue(LONG* bytes) override {
    if (!bytes) return E_POINTER;
    *bytes = static_cast<LONG>(NumberOfText(size_) * 1024u);
    return S_OK;
  }
  HRESULT Reserved(LONG) override { return S_OK; }
  HRESULT get_Size(BSTR* size) override { return CopyOut(size_, size); }
  HRESULT put_Size(BSTR size) override { return Replace(size_, size); }
  HRESULT GetDeviceIdValue(LONG* value, LONG* mask) override { return IdValue(deviceId_, value, mask); }
  HRESULT get_DeviceId(BSTR* id) override { return CopyOut(deviceId_, id); }
  HRESULT put_DeviceId(BSTR id) override { return Replace(deviceId_, id); }
  HRESULT GetManufacturerIdValue(LONG* value, LONG* mask) override { return IdValue(makerId_, value, mask); }
  HRESULT get_ManufacturerId(BSTR* id) override { return CopyOut(makerId_, id); }
  HRESULT put_ManufacturerId(BSTR id) override { return Replace(makerId_, id); }
  HRESULT get_BusWidth(LONG* width) override { return GiveValue(busWidth_, width); }
  HRESULT put_BusWidth(LONG width) override { return StoreValue(busWidth_, width); }
  HRESULT get_Kind(LONG* kind) override { return GiveValue(kind_, kind); }
  HRESULT put_Kind(LONG kind) override { return StoreValue(kind_, kind); }
  HRESULT get_Algorithm(BSTR* name) override { return CopyOut(algorithm_, name); }
  HRESULT put_Algorithm(BSTR name) override { return Replace(algorithm_, name); }
  HRESULT SetDevice(BSTR name, BSTR size, BSTR deviceId, BSTR manufacturerId, BSTR algorithm, LONG busWidth,
                    LONG kind) override {
    BSTR values[] = {name, size, deviceId, manufacturerId, algorithm};
    return Take(values, busWidth, kind);
  }
  // The source's values are read in full before any field changes, so an
  // object may copy from itself.
  HRESULT CopyFrom(IUnknown* source) override {
    if (!source) return E_INVALIDARG;
    zc::ComPtr<IExternalFlashInfo> other;
    if (FAILED(source->QueryInterface(IID_IExternalFlashInfo, reinterpret_cast<void**>(&other))) || !other)
      return E_INVALIDARG;
    BSTR values[5] = {};
    LONG busWidth = 0, kind = 0;
    other->get_DeviceName(&values[0]);
    other->get_Size(&values[1]);
    other->get_DeviceId(&values[2]);
    other->get_ManufacturerId(&values[3]);
    other->get_Algorithm(&values[4]);
    other->get_BusWidth(&busWidth);
    other->get_Kind(&kind);
    HRESULT hr = Take(values, busWidth, kind);
    for (BSTR b : values) SysFreeString(b);
    return hr;
  }
  HRESULT Clear() override {
    for (BSTR* b : Texts()) {
      SysFreeString(*b);
      *b = EmptyText();
    }
    busWidth_ = 0;
    kind_ = 0;
    return S_OK;
  }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

 private:
  std::array<BSTR*, 5> Texts() { return {&name_, &size_, &deviceId_, &makerId_, &algorithm_}; }

  HRESULT Take(BSTR (&values)[5], LONG busWidth, LONG kind) {
    auto texts = Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      HRESULT hr = Replace(*texts[i], values[i]);
      if (FAILED(hr)) return hr;
    }
    busWidth_ = busWidth;
    kind_ = kind;
    return S_OK;
  }

  static HRESULT IdValue(BSTR text, LONG* value, LONG* mask) {
    if (!value || !mask) return E_POINTER;
    *value = static_cast<LONG>(NumberOfText(text));
    *mask = static_cast<LONG>(IdMask(text));
    return S_OK;
  }

  BSTR name_ = nullptr, size_ = nullptr, deviceId_ = nullptr, makerId_ = nullptr, algorithm_ = nullptr;
  LONG busWidth_ = 0;
  LONG kind_ = 0;
};

HRESULT CreateMemoryProtectInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CMemoryProtectInfo::CreateComObject(outer, riid, ppv);
}
HRESULT CreateRamtraceResult(IUnknown* outer, REFIID riid, void** ppv) {
  return CRamtraceResult::CreateComObject(outer, riid, ppv);
}
HRESULT CreateFlashBlockInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CFlashBlockInfo::CreateComObject(outer, riid, ppv);
}
HRESULT CreateExternalFlashInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CExternalFlashInfo::CreateComObject(outer, riid, ppv);
}

}  // namespace pilothub
