// One memory-map area: its texts and flags, and putting the area into the
// target's map and taking it out again.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dataobject.h"
#include "dbgfunc/commands.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/results.h"
#include "pilothub/session.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherObject.h"
#include "win/text.h"

namespace pilothub {

namespace {

ULONG ParseNumber(BSTR text) { return static_cast<ULONG>(std::strtoul(zo::AnsiFromBstr(text).c_str(), nullptr, 0)); }

std::string Trimmed(std::string s) {
  const char* blanks = " \t\r\n";
  s.erase(0, s.find_first_not_of(blanks));
  s.erase(s.find_last_not_of(blanks) + 1);
  return s;
}

HRESULT Ask(IDispatch* manager, const char* name, std::initializer_list<CComVariant> in, VARIANT* out) {
  std::vector<VARIANT> args(in.begin(), in.end());
  return InvokeWithOut(manager, name, args.data(), args.size(), out);
}

CComVariant Text(const std::string& s) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(s);
  return v;
}

}  // namespace

class CMappingInfo : public DataObject<CMappingInfo, IMappingInfo, true> {
 public:
  ~CMappingInfo() {
    for (BSTR b : {name_, start_, size_, attribute_, options_}) SysFreeString(b);
    if (owner_) owner_->Release();
  }

  HRESULT get_Name(BSTR* text) override { return CopyOut(name_, text); }
  HRESULT get_StartAddress(BSTR* text) override { return CopyOut(start_, text); }
  HRESULT get_Size(BSTR* text) override { return CopyOut(size_, text); }
  HRESULT get_Attribute(BSTR* text) override { return CopyOut(attribute_, text); }
  HRESULT get_Options(BSTR* text) override { return CopyOut(options_, text); }
  HRESULT get_Registered(LONG* value) override { return GiveValue(registered_, value); }
  HRESULT get_Mapped(LONG* value) override { return GiveValue(mapped_, value); }
  HRESULT get_AreaNumber(SHORT* value) override { return GiveValue(number_, value); }
  HRESULT get_Enable(LONG* value) override { return GiveValue(enable_, value); }
  HRESULT put_Enable(LONG value) override {
    enable_ = value;
    return S_OK;
  }

  HRESULT SetArea(BSTR name, BSTR start, BSTR size, BSTR attribute, BSTR options, LONG registered, LONG mapped,
                  SHORT number) override {
    HRESULT hr = Replace(start_, start);
    if (SUCCEEDED(hr)) hr = Replace(size_, size);
    if (SUCCEEDED(hr)) hr = Replace(attribute_, attribute);
    if (SUCCEEDED(hr)) hr = Replace(options_, options);
    if (FAILED(hr)) return hr;
    std::string shown = Trimmed(zo::AnsiFromBstr(name));
    if (shown.empty()) {
      shown = Trimmed(zo::AnsiFromBstr(attribute));
      for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    BSTR newName = zo::BstrFromAnsi(shown);
    if (!newName) return E_OUTOFMEMORY;
    SysFreeString(name_);
    name_ = newName;
    registered_ = registered;
    mapped_ = mapped;
    number_ = number;
    return S_OK;
  }

  HRESULT get_Owner(IUnknown** owner) override {
    if (!owner) return E_POINTER;
    *owner = owner_;  // as stored: no reference for the caller
    return S_OK;
  }
  HRESULT put_Owner(IUnknown* owner) override {
    if (owner_) return owner == owner_ ? S_OK : kNotCarriedOut;
    if (owner) owner->AddRef();
    owner_ = owner;
    return S_OK;
  }

  HRESULT RegisterArea() override {
    CTetherObject* target = SessionTarget();
    if (!target) return S_FALSE;
    ULONG start = ParseNumber(start_);
    ULONG size = ParseNumber(size_);
    zc::ComPtr<IMemoryCommand> memory;
    if (!owner_ || FAILED(owner_->QueryInterface(IID_IMemoryCommand, reinterpret_cast<void**>(&memory))) || !memory ||
        memory->IsAddressInRange(static_cast<LONG>(start), static_cast<LONG>(size)) != S_OK)
      return kNotCarriedOut;
    const std::string attribute = zo::AnsiFromBstr(attribute_);
    if (zw::EqualNoCase(attribute, "Reserved") || mapped_ == 0) return S_OK;

    CMapObject map;
    map.area = number_;
    map.start = start;
    map.size = size;
    map.attribute = CMapAttribute::FromName(ConfigString("MemoryMap", attribute, attribute).c_str());
    map.option = zo::AnsiFromBstr(options_).c_str();

    if (enable_) {
      if (zw::EqualNoCase(attribute, "iromc") && ConfigInt("MemoryMapModify", "iromc", 0) == 1) map.start |= 0x10000;
      if (zw::EqualNoCase(attribute, "ifromc") && ConfigInt("MemoryMapModify", "ifromc", 0) == 1) return kNotCarriedOut;
    } else if (zw::EqualNoCase(attribute, "iromc") || zw::EqualNoCase(attribute, "ifromc")) {
      map.option = "*c";
    } else if (zw::EqualNoCase(attribute, "iromd") || zw::EqualNoCase(attribute, "ifromd")) {
      map.option = "*d";
    }

    auto* mapping = static_cast<CTetherMapping*>(target->GetInterface(kTetherMapping));
    if (!mapping) return kNotCarriedOut;
    const int answer = mapping->SetMap(&map);
    if (answer < 0) return OrCode(kNotCarriedOut, answer);

    ULONG storedStart = map.start, storedSize = map.size;
    const int alignment = mapping->GetMapAlignment();
    if (alignment != 1) {
      CPtrArray areas;
      mapping->GetMapAll(areas);
      bool found = false;
      for (INT_PTR i = 0; i < areas.GetSize(); ++i) {
        auto* area = static_cast<CMapObject*>(areas[i]);
        const ULONG distance = area->start > map.start ? area->start - map.start : map.start - area->start;
        if (!found && alignment > 0 && distance < static_cast<ULONG>(alignment)) {
          storedStart = area->start;
          storedSize = area->size;
          found = true;
        }
        delete area;
      }
    }
    if (storedStart != map.start) Replace(start_, FormatAddress(storedStart));
    if (storedSize != map.size) Replace(size_, FormatAddress(storedSize));
    return S_OK;
  }

  HRESULT UnregisterArea() override {
    CTetherObject* target = SessionTarget();
    if (!target) return S_FALSE;
    const std::string attribute = zo::AnsiFromBstr(attribute_);
    const bool fixedKind = zw::EqualNoCase(attribute, "iromc") || zw::EqualNoCase(attribute, "ifromc") ||
                           zw::EqualNoCase(attribute, "iromd") || zw::EqualNoCase(attribute, "ifromd");
    if (!zw::EqualNoCase(attribute, "Reserved") && (enable_ || fixedKind)) {
      auto* mapping = static_cast<CTetherMapping*>(target->GetInterface(kTetherMapping));
      if (!mapping) return kNotCarriedOut;
      CMapObject map;
      map.area = number_;
      const int answer = mapping->ClearMap(&map);
      if (answer < 0) return OrCode(kNotCarriedOut, answer);
      registered_ = 0;
    }
    return S_OK;
  }

  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

 private:
  zc::ComPtr<IDispatch> Manager() {
    zc::ComPtr<IDispatch> manager;
    if (owner_) owner_->QueryInterface(IID_IManager, reinterpret_cast<void**>(&manager));
    return manager;
  }

  std::string ConfigString(const char* section, const std::string& key, const std::string& fallback) {
    auto manager = Manager();
    CComVariant value;
    if (!manager || FAILED(Ask(manager.Get(), "GetConfigString", {Text(section), Text(key), Text(fallback)}, &value)) ||
        value.vt != VT_BSTR)
      return fallback;
    return zo::AnsiFromBstr(value.bstrVal);
  }

  LONG ConfigInt(const char* section, const char* key, LONG fallback) {
    auto manager = Manager();
    CComVariant value;
    if (!manager ||
        FAILED(Ask(manager.Get(), "GetConfigInt", {Text(section), Text(key), CComVariant(fallback)}, &value)) ||
        FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
      return fallback;
    return value.lVal;
  }

  // The manager's address text; "0x%08lx" without a manager.
  CComBSTR FormatAddress(ULONG address) {
    auto manager = Manager();
    CComVariant value;
    if (manager && SUCCEEDED(Ask(manager.Get(), "FormatAddress", {CComVariant(static_cast<LONG>(address))}, &value)) &&
        value.vt == VT_BSTR)
      return CComBSTR(value.bstrVal);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(address));
    CComBSTR result;
    result.Attach(zo::BstrFromAnsi(text));
    return result;
  }

  IUnknown* owner_ = nullptr;
  SHORT number_ = -1;
  LONG mapped_ = 0;
  LONG registered_ = 0;
  BSTR name_ = nullptr, start_ = nullptr, size_ = nullptr, attribute_ = nullptr, options_ = nullptr;
  LONG enable_ = 1;
};

HRESULT CreateMappingInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CMappingInfo::CreateComObject(outer, riid, ppv);
}

}  // namespace pilothub
