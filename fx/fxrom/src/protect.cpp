// The block list, protection, security lock and single-block command.
#include "flashfunction.h"
#include "fxcommon/bytearray.h"
#include "mfc/cstring.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "tetherif/CTetherFlashROM.h"
#include "win/text.h"

namespace fxrom {

namespace {

constexpr ULONG kProtectAllBit = 0x10, kProtectOneBit = 0x20, kUnprotectAllBit = 0x40, kUnprotectOneBit = 0x80;

int SendCommand(CTetherFlashROM* flash, int command, int index) {
  return flash->ControlFlash(command, static_cast<ULONG>(index), CString(""), nullptr, nullptr);
}

}  // namespace

bool NumbersOf(const VARIANT& selection, std::vector<LONG>& numbers) {
  numbers.clear();
  if (selection.vt != (VT_ARRAY | VT_I4) || !selection.parray) return false;
  numbers = fxc::ArrayElements<LONG>(selection.parray);
  return true;
}

HRESULT GiveDispatchArray(const std::vector<IDispatch*>& objects, VARIANT* out) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  if (!array) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
  out->vt = VT_ARRAY | VT_DISPATCH;
  out->parray = array;
  return S_OK;
}

HRESULT CMemoryFunctionFlash::GetFlashBlockList(VARIANT area, LONG refresh, LONG* operations, VARIANT* blocks,
                                                VARIANT* areas, VARIANT device) {
  return fxc::Shielded([&]() -> HRESULT {
    if (m_FlashInfoSuspended) {
      if (blocks) VariantInit(blocks);
      if (areas) VariantInit(areas);
      return S_OK;
    }
    if (area.vt != VT_I4) return E_INVALIDARG;
    if (device.vt != VT_EMPTY && device.vt != (VT_ARRAY | VT_VARIANT)) return E_INVALIDARG;
    std::string name;
    LONG parameter = 0;
    if (device.vt != VT_EMPTY) ParseDeviceArgument(device, name, parameter);
    const ULONG entry = static_cast<ULONG>(area.lVal);
    PrepareChipInfo(entry, name, parameter);
    FlashChipInfo* record = FindChipInfo(entry);
    if (!record) return kSetupFailed;
    if (refresh && !record->m_External) {
      const HRESULT hr = ReadProtectStatus(*record);
      if (FAILED(hr)) return hr;
    }
    if (record->m_Blocks.empty()) return kFailure;
    if (blocks) {
      VariantInit(blocks);
      const HRESULT hr = GiveDispatchArray(record->m_Blocks, blocks);
      if (FAILED(hr)) return hr;
    }
    if (areas) {
      VariantInit(areas);
      if (!record->m_Areas.empty()) {
        const HRESULT hr = GiveDispatchArray(record->m_Areas, areas);
        if (FAILED(hr)) return hr;
      }
    }
    if (operations) *operations = static_cast<LONG>(record->m_Operations);
    return S_OK;
  });
}

HRESULT CMemoryFunctionFlash::ProtectFlash(VARIANT area, VARIANT blocks, LONG protect, VARIANT) {
  return fxc::Shielded([&]() -> HRESULT {
    const ULONG entry = static_cast<ULONG>(fxc::Payload(area));
    PrepareInternalChipInfo(entry);
    FlashChipInfo* record = FindChipInfo(entry);
    if (!record || record->m_External || !HasTargetServices()) return kFailure;
    HRESULT hr = SelectFlashChip(*record);
    if (FAILED(hr)) return hr;
    hr = ReadProtectStatus(*record);
    if (FAILED(hr)) return hr;
    if (record->m_HasAreas) {
      hr = SetFlashAreas(*record, 2);
      if (FAILED(hr)) return hr;
    }
    hr = ProtectByType(*record, blocks, protect != 0);
    if (SUCCEEDED(hr) && record->m_HasAreas) return SetFlashAreas(*record, 0);
    return hr;
  });
}

HRESULT CMemoryFunctionFlash::ProtectByType(FlashChipInfo& record, const VARIANT& blocks, bool protect) {
  CTetherFlashROM* flash = FlashService();
  if (!flash) return kFailure;
  const ULONG bits = record.m_Operations;
  const int blockCount = static_cast<int>(record.m_Blocks.size());
  const int areaCount = static_cast<int>(record.m_Areas.size());
  std::vector<LONG> numbers;
  const bool all = blocks.vt == VT_I4;
  if (!all && !NumbersOf(blocks, numbers)) return E_INVALIDARG;
  switch (record.m_FlashType) {
    case 0: {
      if (all && blocks.lVal != -1) return E_INVALIDARG;
      if (all && protect) {
        if (!(bits & kProtectAllBit)) return kProtectFailed;
        // Every block gets its command; the first failure answers.
        HRESULT first = S_OK;
        for (int i = 0; i < blockCount; ++i) {
          const int r = SendCommand(flash, 5, i);
          if (r < 0 && first == S_OK) first = WithTargetCode(kProtectFailed, r);
        }
        return first;
      }
      if (all) {
        if (!(bits & kUnprotectAllBit)) return kProtectFailed;
        for (int i = 0; i < blockCount; ++i) {
          int status = 0;
          if (flash->GetFlashStatus(i, &status) < 0) break;
          if (!status && SendCommand(flash, 5, i) < 0) break;
        }
        const int r = SendCommand(flash, 6, 0);
        return r < 0 ? WithTargetCode(kProtectFailed, r) : S_OK;
      }
      if (numbers.empty() || static_cast<int>(numbers.size()) > blockCount) return E_INVALIDARG;
      if (!protect) return (bits & kUnprotectOneBit) ? E_INVALIDARG : kProtectFailed;
      if (!(bits & kProtectOneBit)) return kProtectFailed;
      for (LONG n : numbers) {
        if (n < 0 || n >= blockCount) return E_INVALIDARG;
        const int r = SendCommand(flash, 5, n);
        if (r < 0) return WithTargetCode(kProtectFailed, r);
      }
      return S_OK;
    }
    case 1:
    case 2: {
      if (all && record.m_HasAreas) {
        if (!zw::EqualNoCase(FamilyString(), "QuorAH")) return kProtectFailed;
        if (!(bits & (protect ? kProtectAllBit : kUnprotectAllBit))) return kProtectFailed;
        for (int i = 0; i < areaCount; ++i) {
          const int r = SendCommand(flash, protect ? 5 : 6, i);
          if (r < 0) return WithTargetCode(kProtectFailed, r);
          record.m_Areas[static_cast<std::size_t>(i)]->put_Size(protect ? kBlockLocked : kBlockOpen);
        }
        return S_OK;
      }
      if (all) {
        if (protect) return (bits & kProtectAllBit) ? kWouldProtectAll : kProtectFailed;
        if (!(bits & kUnprotectAllBit)) return kProtectFailed;
        const int r = SendCommand(flash, 6, 0);
        return r < 0 ? WithTargetCode(kProtectFailed, r) : S_OK;
      }
      if (record.m_HasAreas) {
        if (numbers.empty() || static_cast<int>(numbers.size()) > areaCount) return E_INVALIDARG;
        if (!(bits & (protect ? kProtectOneBit : kUnprotectOneBit))) return kProtectFailed;
        for (LONG n : numbers) {
          if (n < 0 || n >= areaCount) return E_INVALIDARG;
          const int r = SendCommand(flash, protect ? 5 : 6, n);
          if (r < 0) return WithTargetCode(kProtectFailed, r);
          record.m_Areas[static_cast<std::size_t>(n)]->put_Size(protect ? kBlockLocked : kBlockOpen);
        }
        return S_OK;
      }
      if (numbers.empty() || static_cast<int>(numbers.size()) > blockCount) return E_INVALIDARG;
      std::vector<LONG> states;
      for (const auto& block : record.m_Blocks) states.push_back(BlockState(block.Get()));
      for (LONG n : numbers) {
        if (n < 0 || n >= blockCount) return E_INVALIDARG;
        states[static_cast<std::size_t>(n)] = kBlockLocked;
      }
      bool allLocked = true;
      for (LONG s : states) allLocked = allLocked && IsLocked(s);
      if (allLocked) return kWouldProtectAll;
      if (!protect) return (bits & kUnprotectOneBit) ? E_INVALIDARG : kProtectFailed;
      if (!(bits & kProtectOneBit)) return kProtectFailed;
      for (LONG n : numbers) {
        const int r = SendCommand(flash, 5, n);
        if (r < 0) return WithTargetCode(kProtectFailed, r);
      }
      return S_OK;
    }
    case 3: {
      if (!all || blocks.lVal != -1) return E_INVALIDARG;
      const int r = SendCommand(flash, protect ? 5 : 6, 0);
      return r < 0 ? WithTargetCode(kProtectFailed, r) : S_OK;
    }
    default:
      return E_INVALIDARG;
  }
}

HRESULT CMemoryFunctionFlash::SecurityLockFlash(VARIANT area, VARIANT blocks) {
  return fxc::Shielded([&]() -> HRESULT {
    if (area.vt != VT_I4) return E_INVALIDARG;
    const ULONG entry = static_cast<ULONG>(area.lVal);
    PrepareInternalChipInfo(entry);
    FlashChipInfo* record = FindChipInfo(entry);
    if (!record || record->m_External || !HasTargetServices()) return kFailure;
    HRESULT hr = SelectFlashChip(*record);
    if (FAILED(hr)) return hr;
    CTetherFlashROM* flash = FlashService();
    const int blockCount = static_cast<int>(record->m_Blocks.size());
    auto lockEveryBlock = [&]() -> HRESULT {
      for (int i = 0; i < blockCount; ++i) {
        const int r = SendCommand(flash, 5, i);
        if (r < 0) return WithTargetCode(kSetupFailed, r);
      }
      return S_OK;
    };
    switch (record->m_FlashType) {
      case 0:
      case 3: {
        // The target's answer counts: a refused lock is no success.
        const int r = SendCommand(flash, record->m_FlashType == 0 ? 7 : 9, 0);
        return r < 0 ? WithTargetCode(kSetupFailed, r) : S_OK;
      }
      case 1:
        return lockEveryBlock();
      case 2: {
        if (blocks.vt == VT_EMPTY) return lockEveryBlock();
        std::vector<LONG> numbers;
        if (!NumbersOf(blocks, numbers) || numbers.size() != 1 || numbers[0] < 0 || numbers[0] >= blockCount)
          return E_INVALIDARG;
        const int r = SendCommand(flash, 7, numbers[0]);
        if (r < 0) return WithTargetCode(kSetupFailed, r);
        if (m_pCommonMemory) m_pCommonMemory->ClearMemoryCache();
        ThePartners().Notify(kNotifyFlashChanged, CComVariant(), CComVariant());
        return S_OK;
      }
      default:
        return E_INVALIDARG;
    }
  });
}

HRESULT CMemoryFunctionFlash::WriteFlashBlock(VARIANT kind, VARIANT block, VARIANT argument, LONG) {
  return fxc::Shielded([&]() -> HRESULT {
    if (kind.vt != VT_I4 || kind.lVal != 0) return E_INVALIDARG;
    if (block.vt != VT_I4) return E_INVALIDARG;
    const ULONG entry = static_cast<ULONG>(block.lVal);
    PrepareInternalChipInfo(entry);
    FlashChipInfo* record = FindChipInfo(entry);
    if (!record || record->m_External || !HasTargetServices()) return kFailure;
    const HRESULT hr = SelectFlashChip(*record);
    if (FAILED(hr)) return hr;
    std::vector<LONG> numbers;
    const int blockCount = static_cast<int>(record->m_Blocks.size());
    if (record->m_FlashType != 2 || !NumbersOf(argument, numbers) || numbers.size() != 1 || numbers[0] < 0 ||
        numbers[0] >= blockCount)
      return E_INVALIDARG;
    const int r = SendCommand(FlashService(), 8, numbers[0]);
    if (r < 0) return WithTargetCode(kSetupFailed, r);
    if (m_pCommonMemory) m_pCommonMemory->ClearMemoryCache();
    ThePartners().Notify(kNotifyFlashChanged, CComVariant(), CComVariant());
    return S_OK;
  });
}

}  // namespace fxrom
