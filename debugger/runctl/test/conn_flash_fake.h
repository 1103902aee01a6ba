// A device object of the external flash info class and a recording flash
// module's device list for the flash ROM page and its dialogs.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/server.h"
#include "dbgfunc/datainfo.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace conntest {

// Holds its values as the debugger server's object does: the block layout
// as the algorithm text, the algorithm number as the kind, the modes as
// the bus width.
class FakeFlashDevice : public zc::ComClass<FakeFlashDevice, pilothub::IExternalFlashInfo> {
 public:
  std::string name, size, deviceId, makerId, layout;
  LONG busWidth = 0, kind = 0;

  HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_DeviceName(BSTR* v) override { return Out(name, v); }
  HRESULT put_DeviceName(BSTR v) override { return In(name, v); }
  HRESULT GetSizeValue(LONG* bytes) override {
    *bytes = static_cast<LONG>(std::strtoul(size.c_str(), nullptr, 10) * 1024u);
    return S_OK;
  }
  HRESULT Reserved(LONG) override { return S_OK; }
  HRESULT get_Size(BSTR* v) override { return Out(size, v); }
  HRESULT put_Size(BSTR v) override { return In(size, v); }
  HRESULT GetDeviceIdValue(LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT get_DeviceId(BSTR* v) override { return Out(deviceId, v); }
  HRESULT put_DeviceId(BSTR v) override { return In(deviceId, v); }
  HRESULT GetManufacturerIdValue(LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT get_ManufacturerId(BSTR* v) override { return Out(makerId, v); }
  HRESULT put_ManufacturerId(BSTR v) override { return In(makerId, v); }
  HRESULT get_BusWidth(LONG* v) override { return *v = busWidth, S_OK; }
  HRESULT put_BusWidth(LONG v) override { return busWidth = v, S_OK; }
  HRESULT get_Kind(LONG* v) override { return *v = kind, S_OK; }
  HRESULT put_Kind(LONG v) override { return kind = v, S_OK; }
  HRESULT get_Algorithm(BSTR* v) override { return Out(layout, v); }
  HRESULT put_Algorithm(BSTR v) override { return In(layout, v); }
  HRESULT SetDevice(BSTR n, BSTR s, BSTR id, BSTR maker, BSTR algorithm, LONG bus, LONG k) override {
    In(name, n), In(size, s), In(deviceId, id), In(makerId, maker), In(layout, algorithm);
    busWidth = bus;
    kind = k;
    return S_OK;
  }
  HRESULT CopyFrom(IUnknown* source) override {
    zc::ComPtr<pilothub::IExternalFlashInfo> other;
    if (!source || FAILED(source->QueryInterface(pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(&other))))
      return E_INVALIDARG;
    const auto* o = static_cast<FakeFlashDevice*>(other.Get());
    name = o->name, size = o->size, deviceId = o->deviceId, makerId = o->makerId, layout = o->layout;
    busWidth = o->busWidth, kind = o->kind;
    return S_OK;
  }
  HRESULT Clear() override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

  // "name,size,id,maker,layout,algorithm,modes".
  std::string Text() const {
    return name + "," + size + "," + deviceId + "," + makerId + "," + layout + "," + std::to_string(kind) + "," +
           std::to_string(busWidth);
  }

 private:
  static HRESULT Out(const std::string& value, BSTR* out) {
    *out = zo::BstrFromAnsi(value);
    return S_OK;
  }
  static HRESULT In(std::string& value, BSTR in) {
    value = zo::AnsiFromBstr(in);
    return S_OK;
  }
};

inline zc::ComPtr<FakeFlashDevice> FlashDevice(const std::string& name, const std::string& kilobytes, LONG modes,
                                               LONG algorithm = 0, const std::string& layout = "") {
  auto d = zc::MakeObject<FakeFlashDevice>();
  d->name = name, d->size = kilobytes, d->deviceId = "0x22", d->makerId = "0x01";
  d->layout = layout.empty() ? "1*" + kilobytes : layout;
  d->busWidth = modes, d->kind = algorithm;
  return zc::ComPtr<FakeFlashDevice>(d.Get());
}

// The flash module's list and its edits.
struct FakeFlashModule {
  std::vector<zc::ComPtr<FakeFlashDevice>> devices;
  // Edits in order: "add <text>", "modify <old name> <text>", "delete <name>",
  // "import <path>"; queries as "list".
  std::vector<std::string> log;
  HRESULT result = S_OK;
  std::string importError;

  HRESULT List(VARIANT& list) {
    log.push_back("list");
    VariantInit(&list);
    if (devices.empty()) return S_FALSE;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(devices.size()));
    for (LONG i = 0; i < static_cast<LONG>(devices.size()); ++i)
      SafeArrayPutElement(array, &i, static_cast<IDispatch*>(devices[static_cast<size_t>(i)].Get()));
    list.vt = VT_ARRAY | VT_DISPATCH;
    list.parray = array;
    return S_OK;
  }
  static FakeFlashDevice* Device(const VARIANT& v) {
    zc::ComPtr<pilothub::IExternalFlashInfo> d;
    if (v.vt != VT_UNKNOWN || !v.punkVal ||
        FAILED(v.punkVal->QueryInterface(pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(&d))))
      return nullptr;
    return static_cast<FakeFlashDevice*>(d.Get());
  }
  HRESULT Operation(const VARIANT& op, const VARIANT& first, const VARIANT& second, VARIANT& out) {
    if (op.vt != VT_I4) return E_INVALIDARG;
    if (FAILED(result)) {
      if (op.lVal == 3) {
        log.push_back("import " + zo::AnsiFromBstr(first.bstrVal));
        if (!importError.empty()) {
          out.vt = VT_BSTR;
          out.bstrVal = zo::BstrFromAnsi(importError);
        }
      } else {
        log.push_back("refused " + std::to_string(op.lVal));
      }
      return result;
    }
    switch (op.lVal) {
      case 0: {
        FakeFlashDevice* d = Device(first);
        if (!d || second.vt != VT_EMPTY) return E_INVALIDARG;
        log.push_back("add " + d->Text());
        devices.push_back(zc::ComPtr<FakeFlashDevice>(d));
        return S_OK;
      }
      case 1: {
        FakeFlashDevice *old = Device(first), *now = Device(second);
        if (!old || !now) return E_INVALIDARG;
        log.push_back("modify " + old->name + " " + now->Text());
        for (auto& d : devices)
          if (d->name == old->name) d = zc::ComPtr<FakeFlashDevice>(now);
        return S_OK;
      }
      case 2: {
        FakeFlashDevice* d = Device(first);
        if (!d) return E_INVALIDARG;
        log.push_back("delete " + d->name);
        for (auto it = devices.begin(); it != devices.end(); ++it)
          if ((*it)->name == d->name) {
            devices.erase(it);
            break;
          }
        return S_OK;
      }
      case 3:
        if (first.vt != VT_BSTR) return E_INVALIDARG;
        log.push_back("import " + zo::AnsiFromBstr(first.bstrVal));
        return S_OK;
      default:
        return E_INVALIDARG;
    }
  }
  std::vector<std::string> Edits() const {
    std::vector<std::string> edits;
    for (const auto& line : log)
      if (line != "list") edits.push_back(line);
    return edits;
  }
};

}  // namespace conntest
