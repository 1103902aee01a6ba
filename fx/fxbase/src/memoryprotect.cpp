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
  if (!ReadProtectTexts(info, range.startText, range.sizeText, range.access)) return false;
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

bool ReadProtectTexts(pilothub::IMemoryProtectInfo* info, std::string& start, std::string& size, SHORT& access) {
  BSTR s = nullptr, z = nullptr;
  if (!info || FAILED(info->get_StartAddress(&s)) || FAILED(info->get_EndAddress(&z))) {
    SysFreeString(s);
    return false;
  }
  start = TextOf(s);
  size = TextOf(z);
  SysFreeString(s);
  SysFreeString(z);
  info->get_Access(&access);
  return true;
}

int CMemoryFunctionCommon::FindProtectIndex(ULONG token) const { return SlotIndexOf(protect_, token); }

std::size_t CMemoryFunctionCommon::FirstFreeProtectIndex() const { return FirstFreeSlot(protect_); }

HRESULT CMemoryFunctionCommon::PutProtectEntry(std::size_t index, const std::string& start, const std::string& size,
                                               SHORT kind, bool refuseEmpty) {
  if (kind < 1 || kind > 15) return kFailure;
  HRESULT hr = CheckProtectRange(*this, start, size, refuseEmpty);
  if (FAILED(hr)) return hr;
  auto info = NewProtectInfo(&hr);
  if (!info) return hr;
  CComBSTR bStart(start), bSize(size);
  if (FAILED(info->SetProtect(bStart, bSize, kind, static_cast<SHORT>(index)))) return kMapAddFailed;
  PutSlot(protect_, index, std::move(info));
  if (kind & 1) cache_.MarkRangeStale(ParseAuto(Trim(start)), ParseAuto(Trim(size)));
  if (!LoadPending()) NotifyValues(kNotifyMemoryMapChanged, 0, 0);
  return S_OK;
}

HRESULT CMemoryFunctionCommon::AddMemoryProtect(BSTR start, BSTR end, LONG access) {
  return NoThrow([&]() -> HRESULT {
    return PutProtectEntry(FirstFreeProtectIndex(), TextOf(start), TextOf(end), static_cast<SHORT>(access), true);
  });
}

HRESULT CMemoryFunctionCommon::ModifyMemoryProtect(ULONG entry, LONG v2, LONG v3, LONG v4) {
  return NoThrow([&]() -> HRESULT {
    const int found = FindProtectIndex(entry);
    if (found < 0) return kNotInList;
    return PutProtectEntry(static_cast<std::size_t>(found), TokenTextOf(v2), TokenTextOf(v3), static_cast<SHORT>(v4),
                           false);
  });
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
  return DeleteSelectedEntries(list, protect_, [this](int index) { return DeleteOneProtectEntry(index); });
}

HRESULT CMemoryFunctionCommon::GetProtectInfoList(VARIANT list) {
  return NoThrow([&]() -> HRESULT {
    std::vector<ULONG> tokens;
    for (const ProtectSlot& slot : protect_)
      if (slot.info) tokens.push_back(slot.token);
    return GiveTokenList(list, tokens, false);
  });
}

HRESULT CMemoryFunctionCommon::GetProtectInfoInterface(ULONG entry, IUnknown** unknown) {
  return NoThrow([&]() -> HRESULT { return EntryUnknown(protect_, FindProtectIndex(entry), unknown); });
}

HRESULT CMemoryFunctionCommon::CheckMemoryAccess(LONG start, LONG size, LONG access) {
  return NoThrow([&]() -> HRESULT {
    const SHORT kind = static_cast<SHORT>(access);
    const std::uint64_t first = static_cast<ULONG>(start);
    const std::uint64_t last = first + static_cast<ULONG>(size) - 1;
    if (kind == 4) return OverlapsMirror(static_cast<ULONG>(first), static_cast<ULONG>(last)) == 0 ? 1 : 0;
    if (kind < 1 || kind > 15) return 1;
    for (const ProtectSlot& slot : protect_) {
      ProtectRange range;
      if (!slot.info || !ReadProtectEntry(slot.info.Get(), range) || !(range.access & kind)) continue;
      const std::uint64_t s = range.start, e = s + range.size - 1;
      if (e >= first && last >= s) return 0;
    }
    return 1;
  });
}

HRESULT CMemoryFunctionCommon::SetDefaultMemoryProtect() {
  return NoThrow([&]() -> HRESULT {
    const LONG count = LineCount(ConfigInt("DefaultMemoryProtect", "MaxNum", 0));
    for (LONG i = 0; i < count; ++i) {
      ProtectLine line;
      if (!ReadDefaultProtectLine(ConfigString("DefaultMemoryProtect", "Map" + std::to_string(i), ""), line)) continue;
      CComBSTR start(line.start), size(line.size);
      AddMemoryProtect(start, size, line.access);
    }
    return S_OK;
  });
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
  if (FAILED(zo::Invoke(kavel.Get(), "GetBootRomArea", DISPATCH_METHOD, {zo::ByRef(&first), zo::ByRef(&last)}))) return;
  CComBSTR start(FormatAddress(static_cast<ULONG>(first)));
  CComBSTR size(FormatAddress(static_cast<ULONG>(last) - static_cast<ULONG>(first) + 1));
  AddMemoryProtect(start, size, 10);
}

}  // namespace fxbase
