// The chip's set-up on the target: the block or area lists, the writer
// program and the protect state of the blocks.
#include <cstdio>

#include "flashfunction.h"
#include "mfc/coll.h"
#include "oleaut/ccomvariant.h"
#include "omflink.h"
#include "tetherif/CTetherFlashROM.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "win/text.h"

namespace fxrom {

namespace {

void RangeOfBlock(pilothub::IFlashBlockInfo* block, ULONG& start, LONG& size) {
  start = fxc::ParsePrefixed(BlockText(block, 0));
  size = static_cast<LONG>(fxc::ParsePrefixed(BlockText(block, 1)));
}

HRESULT SendAddressList(CTetherFlashROM* flash, const std::vector<zc::ComPtr<pilothub::IFlashBlockInfo>>& list,
                        BOOL external, LONG& bufferSize) {
  std::vector<ULONG> starts(list.size()), ends(list.size());
  CPtrArray startList, endList;
  for (std::size_t i = 0; i < list.size(); ++i) {
    LONG size = 0;
    RangeOfBlock(list[i].Get(), starts[i], size);
    ends[i] = starts[i] + static_cast<ULONG>(size) - 1;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    startList.Add(&starts[i]);
    endList.Add(&ends[i]);
  }
  bufferSize = 0;
  int answer = 0;
  const int r = flash->SetFlashInfo(0, external, static_cast<int>(list.size()), startList, endList, &answer);
  if (r < 0) return WithTargetCode(kSetupFailed, r);
  bufferSize = answer;
  return S_OK;
}

}  // namespace

CTetherFlashROM* CMemoryFunctionFlash::FlashService() { return ThePartners().Get<CTetherFlashROM>(kTetherFlashROM); }

bool CMemoryFunctionFlash::HasTargetServices() {
  const fxc::Partners& p = ThePartners();
  return p.Target() && p.Service(kTetherFlashROM) && p.Service(kTetherMemory) && p.Service(kTetherOption);
}

HRESULT CMemoryFunctionFlash::SelectFlashChip(FlashChipInfo& record) {
  if (m_pSelectedChip == &record) return S_OK;
  m_pSelectedChip = &record;
  CTetherFlashROM* flash = FlashService();
  if (!flash) {
    m_pSelectedChip = nullptr;
    return kFailure;
  }
  HRESULT writer = S_OK;
  if (record.m_HasWriter) {
    writer = DownloadFlashWriter(record, 1);
    if (FAILED(writer)) {
      m_pSelectedChip = nullptr;
      return writer;
    }
  }
  const HRESULT sent = SendAddressList(flash, record.m_Blocks, record.m_External, m_FlashBufferSize);
  if (FAILED(sent)) {
    m_pSelectedChip = nullptr;
    return sent;
  }
  if (!record.m_External) return writer;
  if (!record.m_pDevice) {
    m_pSelectedChip = nullptr;
    return kSetupFailed;
  }
  LONG device = 0, deviceMask = 0, maker = 0, makerMask = 0;
  record.m_pDevice->GetDeviceIdValue(&device, &deviceMask);
  record.m_pDevice->GetManufacturerIdValue(&maker, &makerMask);
  LONG deviceOut = device, makerOut = maker;
  const int r =
      flash->SetExtFlashInfo(&deviceOut, deviceMask, &makerOut, makerMask, static_cast<short>(record.m_DeviceParam));
  if (r >= 0) return writer;
  m_pSelectedChip = nullptr;
  if (deviceOut == device && makerOut == maker) return WithTargetCode(kSetupFailed, r);
  char text[96];
  std::snprintf(text, sizeof text, "DeviceCode = 0x%08lx, Manufacturer Code = 0x%08lx",
                static_cast<unsigned long>(static_cast<ULONG>(deviceOut)),
                static_cast<unsigned long>(static_cast<ULONG>(makerOut)));
  ThePartners().ShowErrorMessage(0xE1020000u + (0x6800u | (static_cast<ULONG>(-r) & 0x97FFu)), text);
  return 1;
}

HRESULT CMemoryFunctionFlash::SetFlashAreas(FlashChipInfo& record, int which) {
  if (!record.m_HasWriter) return E_NOTIMPL;
  const HRESULT writer = DownloadFlashWriter(record, 0);
  if (FAILED(writer)) {
    m_pSelectedChip = nullptr;
    return writer;
  }
  if (which != 0 && which != 2) return E_INVALIDARG;
  CTetherFlashROM* flash = FlashService();
  if (!flash) return kFailure;
  const HRESULT sent =
      SendAddressList(flash, which == 0 ? record.m_Blocks : record.m_Areas, record.m_External, m_FlashBufferSize);
  if (FAILED(sent)) {
    m_pSelectedChip = nullptr;
    return sent;
  }
  return writer;
}

HRESULT CMemoryFunctionFlash::DownloadFlashWriter(FlashChipInfo& record, int notify) {
  OmfLink omf;
  if (!omf.Open()) return kFailure;
  LONG image = 0;
  if (omf.LoadImage(record.m_WriterPath, image) != S_OK) return kSetupFailed;
  std::vector<zc::ComPtr<IDispatch>> sections;
  bool listed = false, empty = false;
  if (omf.Sections(image, 0, 0x7FFFF, sections, listed, empty) != S_OK || !listed) {
    omf.ReleaseImage(image);
    return kNoSections;
  }
  const std::string family = FamilyString();
  int access = 0;
  for (const char* name : {"Quor", "QuorA", "QuorAH"})
    if (zw::EqualNoCase(family, name)) access = 2;
  auto* memory = ThePartners().Get<CTetherMemory>(kTetherMemory);
  for (const auto& section : sections) {
    SectionPiece piece;
    if (omf.ReadSection(image, section.Get(), piece) != S_OK || !memory) {
      omf.ReleaseImage(image);
      return kSetupFailed;
    }
    ULONG start = 0, size = 0;
    SectionRange(section.Get(), start, size);
    ULONG address = start + record.m_WriterOffset;
    int length = static_cast<int>(size);
    piece.bytes.resize(size);
    const int m = memory->WriteMemory(&address, &length, access, piece.bytes.data());
    if (m < 0) {
      omf.ReleaseImage(image);
      return WithTargetCode(kSetupFailed, m);
    }
  }
  if (notify == 1)
    ThePartners().Notify(kNotifyWriterLoaded, CComVariant(static_cast<LONG>(m_LoadFlashActive)), CComVariant());
  if (omf.ReleaseImage(image) != S_OK) return kSetupFailed;
  auto* option = ThePartners().Get<CTetherOption>(kTetherOption);
  if (!option) return kFailure;
  CDWordArray values;
  values.Add(record.m_WriterParam1);
  values.Add(record.m_WriterParam2);
  if (option->SetOption(258, values) < 0) {
    const int r = option->SetOption(4098, values);
    if (r < 0) return WithTargetCode(kSetupFailed, r);
  }
  return S_OK;
}

HRESULT CMemoryFunctionFlash::ReadProtectStatus(FlashChipInfo& record) {
  if (record.m_External) return kFailure;
  HRESULT hr = SelectFlashChip(record);
  if (FAILED(hr)) return hr;
  CTetherFlashROM* flash = FlashService();
  if (!flash) return kFailure;
  if (record.m_HasAreas) {
    hr = SetFlashAreas(record, 2);
    if (FAILED(hr)) return hr;
    int failed = 0;
    for (std::size_t i = 0; i < record.m_Areas.size(); ++i) {
      int status = 0;
      const int r = flash->GetFlashStatus(static_cast<int>(i), &status);
      if (r < 0) {
        failed = r;
        break;
      }
      const LONG state = status ? kBlockLocked : kBlockOpen;
      record.m_Areas[i]->put_Size(state);
      MarkBlockRange(i, state, record);
    }
    hr = SetFlashAreas(record, 0);
    if (FAILED(hr)) return hr;
    return failed < 0 ? WithTargetCode(kProtectFailed, failed) : S_OK;
  }
  for (std::size_t i = 0; i < record.m_Blocks.size(); ++i) {
    int status = 0;
    const int r = flash->GetFlashStatus(static_cast<int>(i), &status);
    if (r < 0) return WithTargetCode(kProtectFailed, r);
    record.m_Blocks[i]->put_Size(status ? kBlockLocked : kBlockOpen);
  }
  return S_OK;
}

void CMemoryFunctionFlash::MarkBlockRange(std::size_t areaIndex, LONG state, FlashChipInfo& record) {
  ULONG start = 0;
  LONG size = 0;
  RangeOfBlock(record.m_Areas[areaIndex].Get(), start, size);
  const ULONG end = start + static_cast<ULONG>(size) - 1;
  bool inside = false;
  for (const auto& block : record.m_Blocks) {
    ULONG blockStart = 0;
    LONG blockSize = 0;
    RangeOfBlock(block.Get(), blockStart, blockSize);
    if (blockStart >= start && blockStart <= end) {
      if (BlockState(block.Get()) == state) break;
      block->put_Size(state);
      inside = true;
    } else if (inside) {
      break;
    }
  }
}

}  // namespace fxrom
