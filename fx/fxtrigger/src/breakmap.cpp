// Kinds of resource: the priority lists, the choice of a kind for an
// address, the kind and resource questions, and the break map that keeps
// the software breaks inside the target's trap areas.
#include <algorithm>
#include <cstdint>

#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/ccomvariant.h"
#include "tetherif/CTetherBreakMap.h"

namespace fxtrigger {

namespace {

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The pieces between commas, trimmed; the piece after the last comma only
// when it is not empty.
std::vector<std::string> CommaPieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (std::size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
    pieces.push_back(Trimmed(text.substr(from, comma - from)));
  std::string rest = Trimmed(text.substr(from));
  if (!rest.empty()) pieces.push_back(rest);
  return pieces;
}

bool Inside(ULONG address, ULONG base, ULONG size) {
  return base <= address && static_cast<std::uint64_t>(address) <= static_cast<std::uint64_t>(base) + size - 1;
}

}  // namespace

void CEventFunctionCommon::SplitKindList(std::vector<BYTE>& kinds, const std::string& text) {
  kinds.clear();
  for (const std::string& piece : CommaPieces(text)) kinds.push_back(static_cast<BYTE>(KindFromText(piece)));
}

void CEventFunctionCommon::SplitStringList(std::vector<std::string>& items, const std::string& text) {
  items = CommaPieces(text);
}

LONG CEventFunctionCommon::PreferredKindAt(LONG address, SHORT* areaType) {
  if (areaType) *areaType = -1;
  if (TargetRunning() && !m_SetRunEnableResource.empty()) return m_SetRunEnableResource.front();
  if (TargetNotConnected()) return kSoft;
  SHORT type = -1;
  const std::vector<BYTE>* list = nullptr;
  if (FAILED(MemoryAreaType(address, &type))) {
    type = -1;
    list = &m_InternalPriority;
  } else if (type == 1) {
    list = &m_UserROMPriority;
  } else if (type == 2) {
    list = &m_UserRAMPriority;
  }
  if (areaType) *areaType = type;
  if (!list || list->empty()) return kEvent;
  return list->front();
}

LONG CEventFunctionCommon::NextUsableKind(SHORT areaType) {
  const std::vector<BYTE>* list = nullptr;
  if (TargetRunning() && !m_SetRunEnableResource.empty()) {
    list = &m_SetRunEnableResource;
  } else if (areaType == -1) {
    list = &m_InternalPriority;
  } else if (areaType == 1) {
    list = &m_UserROMPriority;
  } else if (areaType == 2) {
    list = &m_UserRAMPriority;
  }
  if (!list || list->size() < 2) return -1;
  for (std::size_t i = 1; i < list->size(); ++i) {
    const int kind = (*list)[i];
    if (m_pResourceManager->GetMax(kind, -1) != 0 && m_pResourceManager->IsFree(kind, -1)) return kind;
  }
  return -1;
}

BOOL CEventFunctionCommon::CanSetSoftBreakAt(pilothub::IEventInfo* event) {
  if (GroupOf(event) != 1) return TRUE;
  const LONG address = Prop(event, &pilothub::IEventInfo::get_AddressSValue, LONG{0});
  SHORT type = 0;
  if (ConfigInt("BreakPoint", "SoftBreakUserArea", 1) == 0 && SUCCEEDED(MemoryAreaType(address, &type))) return FALSE;
  if (m_MapAreaCount == 0) return MemoryIsFlashArea(address) != S_OK;
  return TRUE;
}

BOOL CEventFunctionCommon::HasNoSoftBreakResource() { return m_pResourceManager->GetMax(kSoft, -1) <= 0; }

HRESULT CEventFunctionCommon::ReleaseResourceOfKind(LONG kind, LONG subKind) {
  m_pResourceManager->Release(kind, subKind);
  m_ShortageKind = -1;
  return S_OK;
}

BOOL CEventFunctionCommon::IsResourceErrorCode(HRESULT code) {
  static const ULONG kCodes[] = {0x80046100, 0x80046000, 0x80046200, 0x80046300, 0x80046600,
                                 0x80046700, 0x80042900, 0x80042800, 0x80042B00, 0x80042A00};
  return std::find(std::begin(kCodes), std::end(kCodes), static_cast<ULONG>(code)) != std::end(kCodes);
}

ULONG CEventFunctionCommon::AreaMask() const {
  const ULONG mask = 0u - m_MapAreaSize;
  return mask & static_cast<ULONG>(ConfigInt("Address", "AddressMask", 0xFFFFFF));
}

void CEventFunctionCommon::PlaceBreakMap(LONG address, LONG kind, ULONG except) {
  if (m_MapAreaCount <= 0 || !m_MapUpdateEnabled || !m_MapAuto || !IsMappedKind(kind)) return;
  m_MapOverflow = FALSE;
  if (TargetNotConnected()) return;
  const bool running = TargetRunning();
  if (running && kind != kRSoft) return;
  const ULONG mask = AreaMask();
  const ULONG size = m_MapAreaSize;
  const std::size_t count = static_cast<std::size_t>(m_MapAreaCount);

  std::vector<ULONG> breaks;
  CollectEvents(breaks, kSoft, TRUE);
  if (m_RSoftBreakType == 1) CollectEvents(breaks, kRSoft, TRUE);
  const bool collected = !breaks.empty();
  if (except) {
    auto last = std::find(breaks.rbegin(), breaks.rend(), except);
    if (last != breaks.rend()) breaks.erase(std::next(last).base());
  }
  std::vector<ULONG> addresses;
  for (ULONG item : breaks)
    addresses.push_back(static_cast<ULONG>(Prop(FindEvent(item), &pilothub::IEventInfo::get_AddressSValue, LONG{0})));
  auto covered = [&](ULONG a) {
    return std::any_of(m_MapAreas.begin(), m_MapAreas.end(), [&](ULONG base) { return Inside(a, base, size); });
  };
  const ULONG newBase = static_cast<ULONG>(address) & mask;
  if (address == -1) {
    if (!m_MapAreas.empty() && std::all_of(addresses.begin(), addresses.end(), covered)) return;
  } else if (std::find(m_MapAreas.begin(), m_MapAreas.end(), newBase) != m_MapAreas.end()) {
    return;
  }

  std::sort(addresses.begin(), addresses.end());
  std::vector<ULONG> areas{addresses.empty() ? 0u : addresses.front() & mask};
  for (ULONG a : addresses) {
    if (areas.size() >= count) break;
    if (static_cast<std::uint64_t>(a) >= static_cast<std::uint64_t>(areas.back()) + size) areas.push_back(a & mask);
  }
  if (running) {
    if (areas.size() >= count) {
      m_MapOverflow = TRUE;
      return;
    }
    if (collected) return;
    if (std::find(areas.begin(), areas.end(), newBase) == areas.end()) areas.push_back(newBase);
  }
  if (size != 0) {
    const std::uint64_t highest = static_cast<ULONG>(MaxAddress());
    for (std::uint64_t next = static_cast<std::uint64_t>(areas.back()) + size; areas.size() < count && next <= highest;
         next += size)
      areas.push_back(static_cast<ULONG>(next));
    while (areas.size() < count && areas.front() >= size) areas.insert(areas.begin(), areas.front() - size);
  }
  if (areas.size() > count) areas.resize(count);
  if (address != -1 && std::find(areas.begin(), areas.end(), newBase) == areas.end()) areas.back() = newBase;

  CTetherBreakMap* map = TargetInterface<CTetherBreakMap>(kTetherBreakMap);
  if (map) map->SetBreakMap(-m_MapAreaCount, nullptr, nullptr, 0);
  m_MapAreas.clear();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    ULONG base = areas[i];
    LONG areaSize = static_cast<LONG>(size);
    if (map) map->SetBreakMap(static_cast<int>(i), &base, &areaSize, 0);
    m_MapAreas.push_back(base);
  }
  if (!std::all_of(addresses.begin(), addresses.end(), covered)) m_MapOverflow = TRUE;
}

// --- operations ---

HRESULT CEventFunctionCommon::IsNextBreakKindScarce() {
  return m_pResourceManager->GetMax(m_pResourceManager->m_NextBreakKind, -1) < 2 ? S_FALSE : S_OK;
}

HRESULT CEventFunctionCommon::SetExtraEvents(LONG count) {
  if (count < 0) return E_INVALIDARG;
  m_pResourceManager->SetExtraEvents(count);
  return S_OK;
}

HRESULT CEventFunctionCommon::IsKindUnusable(LONG kind) {
  if (TargetRunning()) return ListHasKind(m_SetRunEnableResource, kind) ? S_OK : S_FALSE;
  const int subKind = m_pResourceManager->HasEventSubKinds() ? 0 : -1;
  return m_pResourceManager->GetMax(kind, subKind) <= 0 ? S_FALSE : S_OK;
}

HRESULT CEventFunctionCommon::IsNextBreakReserved(LONG* reserved) {
  if (reserved) *reserved = m_pResourceManager->IsNextBreakReserved();
  return S_OK;
}

HRESULT CEventFunctionCommon::ReserveNextBreak(LONG reserve) {
  return m_pResourceManager->ReserveNextBreak(reserve) ? S_OK : kEventKindNotSelectable;
}

HRESULT CEventFunctionCommon::GetBreakMapUpdate(LONG* on) {
  if (on) *on = m_MapUpdateEnabled;
  return S_OK;
}

HRESULT CEventFunctionCommon::SetBreakMapUpdate(LONG on) {
  m_MapUpdateEnabled = on;
  return S_OK;
}

HRESULT CEventFunctionCommon::GetEventSubKindMax(LONG subKind, SHORT* count) {
  int value = 0;
  if (m_pResourceManager->HasEventSubKinds())
    value = subKind == -1 ? 0 : m_pResourceManager->GetMax(kEvent, subKind);
  else
    value = subKind == -1 ? m_pResourceManager->GetMax(kEvent, -1) : 0;
  if (count) *count = static_cast<SHORT>(value);
  return S_OK;
}

HRESULT CEventFunctionCommon::IsBreakMapComplete() { return m_MapOverflow ? S_OK : S_FALSE; }

HRESULT CEventFunctionCommon::GetBreakMapAuto(LONG* mode) {
  if (mode) *mode = m_MapAuto;
  return S_OK;
}

HRESULT CEventFunctionCommon::SetBreakMapAuto(LONG mode) {
  if (TargetRunning()) return kEventNotWhileRunning;
  const BOOL was = m_MapAuto;
  m_MapAuto = mode;
  if (was || !mode) m_MapOverflow = FALSE;
  if (!was && mode) {
    PlaceBreakMap(-1, kSoft, 0);
    if (!LoadPending()) NotifyEventChanged(0, 0);
  }
  return S_OK;
}

HRESULT CEventFunctionCommon::GetBreakMapAreaSize(LONG* size) {
  if (size) *size = static_cast<LONG>(m_MapAreaSize);
  return S_OK;
}

HRESULT CEventFunctionCommon::SetBreakMapArea(LONG index, LONG address) {
  if (TargetRunning()) return kEventNotWhileRunning;
  if (index < 0 || static_cast<std::size_t>(index) >= m_MapAreas.size()) return kEventNoItem;
  ULONG base = static_cast<ULONG>(address) & AreaMask();
  if (std::find(m_MapAreas.begin(), m_MapAreas.end(), base) != m_MapAreas.end()) return S_FALSE;
  if (auto* map = TargetInterface<CTetherBreakMap>(kTetherBreakMap)) {
    LONG size = static_cast<LONG>(m_MapAreaSize);
    const int result = map->SetBreakMap(index, &base, &size, 1);
    if (result < 0) return static_cast<HRESULT>(static_cast<ULONG>(-result) | static_cast<ULONG>(kFailed));
  }
  m_MapAreas[static_cast<std::size_t>(index)] = base;
  m_MapAuto = FALSE;
  if (!LoadPending()) NotifyEventChanged(0, 0);
  return S_OK;
}

HRESULT CEventFunctionCommon::GetBreakMapArea(LONG index, LONG* base) {
  if (base) *base = -1;
  if (index < 0 || static_cast<std::size_t>(index) >= m_MapAreas.size()) return kEventNoItem;
  if (base) *base = static_cast<LONG>(m_MapAreas[static_cast<std::size_t>(index)]);
  return S_OK;
}

HRESULT CEventFunctionCommon::GetBreakMapAreaIndices(VARIANT list) {
  if (m_MapAreaCount == 0) return S_FALSE;
  if (!(list.vt & (VT_ARRAY | VT_BYREF))) return E_INVALIDARG;
  std::vector<ULONG> indices;
  for (ULONG i = 0; i < m_MapAreas.size(); ++i) indices.push_back(i);
  return GiveList(indices, list);
}

HRESULT CEventFunctionCommon::HasNoBreakMap() { return m_MapAreaCount == 0 ? S_FALSE : S_OK; }

}  // namespace fxtrigger
