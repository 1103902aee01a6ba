// The protection list: ranges the debugger must not read or write.
#include <cstdint>

#include "com/objbase.h"
#include "fxmodule.h"
#include "dbgfunc/commands.h"
#include "memoryfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "profilelines.h"
#include "win/handles.h"

namespace fxbase {

namespace {

struct ProtectRange {
  std::string startText, sizeText;
  ULONG start = 0, size = 0;
  SHORT access = 0;
};

bool ReadProtectEntry(pilothub::IMemoryProtectInfo* info, ProtectRange& range) {
  BSTR start = nullptr, size = nullptr;
  if (!info || FAILED(info->get_StartAddress(&start)) || FAILED(info->get_EndAddress(&size))) {
    SysFreeString(start);
    return false;
  }
  range.startText = TextOf(start);
  range.sizeText = TextOf(size);
  SysFreeString(start);
  SysFreeString(size);
  info->get_Access(&range.access);
  range.start = ParseAuto(Trim(range.startText));
  range.size = ParseAuto(Trim(range.sizeText));
  return true;
}

// Both texts must be whole numbers; the range must not pass the maximum.
HRESULT CheckProtectRange(CMemoryFunctionCommon& self, const std::string& start, const std::string& size,
                          bool refuseEmpty) {
  ULONG s = 0, z = 0;
  if (!ParseWholeNumber(start, s) || !ParseWholeNumber(size, z)) return kFailure;
  if (refuseEmpty && z == 0) return kFailure;
  if (self.IsAddressInRange(static_cast<LONG>(s), static_cast<LONG>(z)) == 1) return kFailure;
  return S_OK;
}

zc::ComPtr<pilothub::IMemoryProtectInfo> NewProtectInfo(HRESULT* result) {
  zc::ComPtr<pilothub::IMemoryProtectInfo> info;
  void* raw = nullptr;
  HRESULT hr = CoCreateInstance(pilothub::CLSID_MemoryProtectInfo, nullptr, CLSCTX_INPROC_SERVER,
                                pilothub::IID_IMemoryProtectInfo, &raw);
  if (SUCCEEDED(hr) && raw)
    info.Attach(static_cast<pilothub::IMemoryProtectInfo*>(raw));
  else if (SUCCEEDED(hr))
    hr = E_NOINTERFACE;
  *result = hr;
  return info;
}

std::string TokenTextOf(LONG token) {
  return TextOf(static_cast<BSTR>(zw::PointerFromToken(static_cast<std::uint32_t>(token))));
}

}  // namespace

int CMemoryFunctionCommon::FindProtectIndex(ULONG token) const {
  if (!token) return -1;
  for (std::size_t i = 0; i < protect_.size(); ++i)
    if (protect_[i].info && protect_[i].token == token) return static_cast<int>(i);
  return -1;
}

std::size_t CMemoryFunctionCommon::FirstFreeProtectIndex() const {
  for (std::size_t i = 0; i < protect_.size(); ++i)
    if (!protect_[i].info) return i;
  return protect_.size();
}

HRESULT CMemoryFunctionCommon::AddMemoryProtect(BSTR start, BSTR end, LONG access) {
  const SHORT kind = static_cast<SHORT>(access);
  if (kind < 1 || kind > 15) return kFailure;
  const std::size_t index = FirstFreeProtectIndex();
  const std::string startText = TextOf(start), sizeText = TextOf(end);
  HRESULT hr = CheckProtectRange(*this, startText, sizeText, true);
  if (FAILED(hr)) return hr;
  auto info = NewProtectInfo(&hr);
  if (!info) return hr;
  CComBSTR bStart(startText), bSize(sizeText);
  if (FAILED(info->SetProtect(bStart, bSize, kind, static_cast<SHORT>(index)))) return kMapAddFailed;
  if (index >= protect_.size()) protect_.resize(index + 1);
  protect_[index].token = zw::TokenFromPointer(info.Get());
  protect_[index].info = std::move(info);
  if (kind & 1) cache_.MarkRangeStale(ParseAuto(Trim(startText)), ParseAuto(Trim(sizeText)));
  if (!LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 0, 0);
  return S_OK;
}

HRESULT CMemoryFunctionCommon::ModifyMemoryProtect(ULONG entry, LONG v2, LONG v3, LONG v4) {
  const int found = FindProtectIndex(entry);
  if (found < 0) return kNotInList;
  const std::size_t index = static_cast<std::size_t>(found);
  const SHORT kind = static_cast<SHORT>(v4);
  if (kind < 1 || kind > 15) return kFailure;
  const std::string startText = TokenTextOf(v2), sizeText = TokenTextOf(v3);
  HRESULT hr = CheckProtectRange(*this, startText, sizeText, false);
  if (FAILED(hr)) return hr;
  auto info = NewProtectInfo(&hr);
  if (!info) return hr;
  CComBSTR bStart(startText), bSize(sizeText);
  if (FAILED(info->SetProtect(bStart, bSize, kind, static_cast<SHORT>(index)))) return kMapAddFailed;
  zw::ReleasePointerToken(protect_[index].token);
  protect_[index].token = zw::TokenFromPointer(info.Get());
  protect_[index].info = std::move(info);
  if (kind & 1) cache_.MarkRangeStale(ParseAuto(Trim(startText)), ParseAuto(Trim(sizeText)));
  if (!LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 0, 0);
  return S_OK;
}

HRESULT CMemoryFunctionCommon::DeleteOneProtectEntry(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= protect_.size()) return kNotInList;
  ProtectSlot& slot = protect_[static_cast<std::size_t>(index)];
  if (!slot.info) return kMapDeleteFailed;
  ProtectRange range;
  const bool known = ReadProtectEntry(slot.info.Get(), range);
  zw::ReleasePointerToken(slot.token);
  slot = ProtectSlot{};
  if (known) cache_.RefreshRange(range.start, range.size);
  return S_OK;
}

HRESULT CMemoryFunctionCommon::DeleteMemoryProtect(VARIANT list) {
  const VARTYPE element = static_cast<VARTYPE>(list.vt & ~VT_ARRAY);
  if ((element != VT_UI2 && element != VT_UI4) || (list.vt & ~(VT_ARRAY | VT_UI2 | VT_UI4))) return E_INVALIDARG;
  auto indexOf = [&](ULONG value) {
    return element == VT_UI2 ? static_cast<int>(static_cast<USHORT>(value)) : FindProtectIndex(value);
  };
  if (!(list.vt & VT_ARRAY)) {
    const HRESULT hr = DeleteOneProtectEntry(indexOf(element == VT_UI2 ? list.uiVal : list.ulVal));
    if (SUCCEEDED(hr) && !LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 1, 0);
    return hr;
  }
  if (!list.parray) return E_INVALIDARG;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(list.parray, 1, &lo);
  SafeArrayGetUBound(list.parray, 1, &hi);
  HRESULT hr = S_OK;
  bool removed = false;
  for (LONG i = lo; i <= hi; ++i) {
    ULONG value = 0;
    if (FAILED(SafeArrayGetElement(list.parray, &i, &value))) break;
    const int index = indexOf(element == VT_UI2 ? (value & 0xFFFF) : value);
    if (element == VT_UI2 && static_cast<std::size_t>(index) >= protect_.size()) return kNotInList;
    hr = DeleteOneProtectEntry(index);
    if (FAILED(hr)) break;
    removed = true;
  }
  if (removed && !LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 1, 0);
  return hr;
}

HRESULT CMemoryFunctionCommon::GetProtectInfoList(VARIANT list) {
  if (!(list.vt & (VT_ARRAY | VT_BYREF))) return E_INVALIDARG;
  if (!list.pparray) return E_POINTER;
  std::vector<ULONG> tokens;
  for (const ProtectSlot& slot : protect_)
    if (slot.info) tokens.push_back(slot.token);
  if (tokens.empty()) return S_OK;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(tokens.size()));
  if (!array) return kArrayFailed;
  for (LONG i = 0; i < static_cast<LONG>(tokens.size()); ++i) {
    const HRESULT hr = SafeArrayPutElement(array, &i, &tokens[static_cast<std::size_t>(i)]);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
  }
  *list.pparray = array;
  return S_OK;
}

HRESULT CMemoryFunctionCommon::GetProtectInfoInterface(ULONG entry, IUnknown** unknown) {
  if (!unknown) return E_POINTER;
  *unknown = nullptr;
  const int index = FindProtectIndex(entry);
  if (index < 0) return kNotInList;
  return protect_[static_cast<std::size_t>(index)].info->QueryInterface(IID_IUnknown,
                                                                        reinterpret_cast<void**>(unknown));
}

HRESULT CMemoryFunctionCommon::CheckMemoryAccess(LONG start, LONG size, LONG access) {
  const SHORT kind = static_cast<SHORT>(access);
  const std::uint64_t first = static_cast<ULONG>(start);
  const std::uint64_t last = first + static_cast<ULONG>(size) - 1;
  if (kind == 4)
    return OverlapsMirror(static_cast<ULONG>(first), static_cast<ULONG>(last)) == 0 ? 1 : 0;
  if (kind < 1 || kind > 15) return 1;
  for (const ProtectSlot& slot : protect_) {
    ProtectRange range;
    if (!slot.info || !ReadProtectEntry(slot.info.Get(), range) || !(range.access & kind)) continue;
    const std::uint64_t s = range.start, e = s + range.size - 1;
    if (e >= first && last >= s) return 0;
  }
  return 1;
}

HRESULT CMemoryFunctionCommon::SetDefaultMemoryProtect() {
  const LONG count = LineCount(ConfigInt("DefaultMemoryProtect", "MaxNum", 0));
  for (LONG i = 0; i < count; ++i) {
    ProtectLine line;
    if (!ReadDefaultProtectLine(ConfigString("DefaultMemoryProtect", "Map" + std::to_string(i), ""), line)) continue;
    CComBSTR start(line.start), size(line.size);
    AddMemoryProtect(start, size, line.access);
  }
  return S_OK;
}

void CMemoryFunctionCommon::SetBootRomProtection(bool on) {
  for (std::size_t i = 0; i < protect_.size(); ++i) {
    SHORT access = 0;
    if (!protect_[i].info || FAILED(protect_[i].info->get_Access(&access)) || !(access & 8)) continue;
    if (!on) {
      CComVariant index(static_cast<USHORT>(i));
      DeleteMemoryProtect(index);
    }
    return;
  }
  if (!on) return;
  auto kavel = ManagerDispatch(pilothub::IID_ITargetKavelCommand);
  if (!kavel) return;
  LONG first = 0, last = 0;
  if (FAILED(zo::Invoke(kavel.Get(), "GetBootRomRange", DISPATCH_METHOD, {zo::ByRef(&first), zo::ByRef(&last)})))
    return;
  CComBSTR start(FormatAddress(static_cast<ULONG>(first)));
  CComBSTR size(FormatAddress(static_cast<ULONG>(last) - static_cast<ULONG>(first) + 1));
  AddMemoryProtect(start, size, 10);
}

}  // namespace fxbase
