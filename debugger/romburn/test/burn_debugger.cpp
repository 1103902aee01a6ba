#include "burn_debugger.h"

#include <cstdlib>

#include "dbgfunc/datainfo.h"
#include "oleaut/safearray.h"
#include "pilothub/dataobjects.h"

namespace burntest {

namespace {

const pilothub::DataClass* DataClassOf(const char* name) {
  for (const pilothub::DataClass& c : pilothub::kDataClasses)
    if (std::string(c.name) == name) return &c;
  return nullptr;
}

template <class I>
zc::ComPtr<I> NewData(const char* name) {
  zc::ComPtr<I> object;
  const pilothub::DataClass* c = DataClassOf(name);
  if (c) c->create(nullptr, zc::IidOf<I>(), reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

LONG NumberOf(const VARIANT& v) {
  CComVariant n;
  return SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4)) ? n.lVal : -999;
}

std::string Key(BSTR section, BSTR key) { return zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key); }

VARIANT ObjectArray(const std::vector<zc::ComPtr<IDispatch>>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)].Get());
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_DISPATCH;
  v.parray = array;
  return v;
}

VARIANT BlockObjects(const std::vector<BurnBlock>& rows) {
  std::vector<zc::ComPtr<IDispatch>> objects;
  for (const BurnBlock& b : rows) {
    auto block = NewData<pilothub::IFlashBlockInfo>("FlashBlockInfo");
    CComBSTR start(b.start.c_str()), end(b.end.c_str()), name(b.name.c_str());
    block->SetBlock(start, end, static_cast<SHORT>(b.number), nullptr, nullptr, 0, 0, 0, 0);
    block->put_BlockNumber(b.number);
    block->put_Name(name);
    block->put_Size(b.attribute);
    zc::ComPtr<IDispatch> d;
    block->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(d.GetAddressOf()));
    objects.push_back(d);
  }
  return ObjectArray(objects);
}

}  // namespace

std::string Describe(BSTR text) { return text ? "\"" + zo::AnsiFromBstr(text) + "\"" : "null"; }

std::string Describe(const VARIANT& v) {
  if (v.vt == VT_EMPTY) return "empty";
  if (v.vt == VT_I2) return "i2:" + std::to_string(v.iVal);
  if (v.vt == VT_I4) return std::to_string(v.lVal);
  if (v.vt == VT_BSTR) return zo::AnsiFromBstr(v.bstrVal);
  if (v.vt & VT_ARRAY) {
    std::string out = "[";
    LONG low = 0, high = -1;
    SafeArrayGetLBound(v.parray, 1, &low);
    SafeArrayGetUBound(v.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      if (i != low) out += ",";
      VARIANT e;
      VariantInit(&e);
      if ((v.vt & ~VT_ARRAY) == VT_VARIANT) {
        SafeArrayGetElement(v.parray, &i, &e);
      } else {
        e.vt = VT_I4;
        SafeArrayGetElement(v.parray, &i, &e.lVal);
      }
      out += Describe(e);
      VariantClear(&e);
    }
    return out + "]";
  }
  return "vt" + std::to_string(v.vt);
}

// ---- the debugger

void BurnDebugger::AddDevice(const std::string& name, LONG bytes, LONG kinds) {
  auto device = NewData<pilothub::IExternalFlashInfo>("ExternalFlashInfo");
  CComBSTR n(name.c_str()), size(std::to_string(bytes / 1024).c_str()), id("0x01"), maker("0x02"), layout("1*64");
  device->SetDevice(n, size, id, maker, layout, kinds, 0);
  devices.push_back(device);
}

std::vector<std::string> BurnDebugger::Operations() const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind("GetFlashBlockList", 0) != 0 && c.rfind("GetExternalFlashList", 0) != 0) out.push_back(c);
  return out;
}

HRESULT BurnDebugger::GetMappingInfoList(VARIANT list) {
  if (FAILED(mapAnswer)) return mapAnswer;
  if (list.vt != (VT_ARRAY | VT_BYREF | VT_UI4) || !list.pparray) return E_INVALIDARG;
  SAFEARRAY* ids = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(areas.size()));
  for (LONG i = 0; i < static_cast<LONG>(areas.size()); ++i)
    SafeArrayPutElement(ids, &i, &areas[static_cast<std::size_t>(i)].id);
  *list.pparray = ids;
  return S_OK;
}

HRESULT BurnDebugger::GetMappingInfoInterface(ULONG entry, IUnknown** unknown) {
  for (const BurnArea& a : areas) {
    if (a.id != entry) continue;
    auto info = NewData<pilothub::IMappingInfo>("MappingInfo");
    info->put_Enable(a.enable);
    infos_.push_back(info);
    return info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown));
  }
  return E_INVALIDARG;
}

#define ZELT_BURN_AREA_TEXT(Member, field)                \
  HRESULT BurnDebugger::Member(ULONG entry, BSTR* text) { \
    for (const BurnArea& a : areas)                       \
      if (a.id == entry) {                                \
        *text = zo::BstrFromAnsi(a.field);                \
        return S_OK;                                      \
      }                                                   \
    return E_INVALIDARG;                                  \
  }
ZELT_BURN_AREA_TEXT(GetMapAreaAttribute, kind)
ZELT_BURN_AREA_TEXT(GetMapAreaStart, start)
ZELT_BURN_AREA_TEXT(GetMapAreaSize, size)
#undef ZELT_BURN_AREA_TEXT

HRESULT BurnDebugger::GetFlashBlockList(VARIANT area, LONG refresh, LONG* operations, VARIANT* list, VARIANT* more,
                                        VARIANT device) {
  calls.push_back("GetFlashBlockList " + Describe(area) + " " + std::to_string(refresh) + " " + Describe(device));
  if (FAILED(blockListAnswer)) return blockListAnswer;
  const ULONG id = static_cast<ULONG>(NumberOf(area));
  *operations = flags;
  if (blocks.count(id)) *list = BlockObjects(blocks[id]);
  if (secondary.count(id)) *more = BlockObjects(secondary[id]);
  return S_OK;
}

HRESULT BurnDebugger::GetExternalFlashList(VARIANT* list) {
  calls.push_back("GetExternalFlashList");
  if (devices.empty()) return S_FALSE;
  std::vector<zc::ComPtr<IDispatch>> objects;
  for (const auto& d : devices) {
    zc::ComPtr<IDispatch> disp;
    d->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(disp.GetAddressOf()));
    objects.push_back(disp);
  }
  *list = ObjectArray(objects);
  return S_OK;
}

HRESULT BurnDebugger::EraseFlashBlocks(VARIANT area, VARIANT which, VARIANT device) {
  calls.push_back("EraseFlashBlocks " + Describe(area) + " " + Describe(which) + " " + Describe(device));
  return answer;
}

HRESULT BurnDebugger::ProtectFlash(VARIANT area, VARIANT blocks, LONG protect, VARIANT reserved) {
  calls.push_back("ProtectFlash " + Describe(area) + " " + Describe(blocks) + " " + std::to_string(protect) + " " +
                  Describe(reserved));
  return answer;
}

HRESULT BurnDebugger::CompareFlash(BSTR file, VARIANT area, VARIANT device) {
  calls.push_back("CompareFlash " + Describe(file) + " " + Describe(area) + " " + Describe(device));
  return verifyAnswer;
}

HRESULT BurnDebugger::WriteFlash(BSTR file, VARIANT area, VARIANT device) {
  calls.push_back("WriteFlash " + Describe(file) + " " + Describe(area) + " " + Describe(device));
  return answer;
}

HRESULT BurnDebugger::SecurityLockFlash(VARIANT area, VARIANT blocks) {
  calls.push_back("SecurityLockFlash " + Describe(area) + " " + Describe(blocks));
  return answer;
}

HRESULT BurnDebugger::WriteFlashBlock(VARIANT kind, VARIANT block, VARIANT argument, LONG reserved) {
  calls.push_back("WriteFlashBlock " + Describe(kind) + " " + Describe(block) + " " + Describe(argument) + " " +
                  std::to_string(reserved));
  return answer;
}

HRESULT BurnDebugger::FormatAddress(LONG address, BSTR* text) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08lX", static_cast<unsigned long>(static_cast<ULONG>(address)));
  *text = zo::BstrFromAnsi(buffer);
  return S_OK;
}

HRESULT BurnDebugger::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  const auto it = profile.find(Key(section, key));
  *value = it != profile.end() ? zo::BstrFromAnsi(it->second) : SysAllocString(fallback);
  return S_OK;
}

HRESULT BurnDebugger::WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
  profile[Key(section, key)] = zo::AnsiFromBstr(value);
  profileWrites.push_back(Key(section, key) + "=" + zo::AnsiFromBstr(value));
  return S_OK;
}

HRESULT BurnDebugger::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  const auto it = profile.find(Key(section, key));
  *value = it != profile.end() ? std::atol(it->second.c_str()) : fallback;
  return S_OK;
}

HRESULT BurnDebugger::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  profile[Key(section, key)] = std::to_string(value);
  profileWrites.push_back(Key(section, key) + "=" + std::to_string(value));
  return S_OK;
}

}  // namespace burntest
