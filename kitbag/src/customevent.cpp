#include "kitbag/customevent.h"

#include "kitbag/convert.h"

CCustomEventOneData::CCustomEventOneData() = default;

CCustomEventOneData::CCustomEventOneData(UINT slotId) : m_nSlotId(slotId) {}

CCustomEventOneData::~CCustomEventOneData() = default;

BOOL CCustomEventOneData::SetEventData(DWORD event, const char* extensions, UINT* slotIdOut) {
  m_bUsed = TRUE;
  m_dwEvent = event;
  StringToArray(extensions, m_extensions);
  if (slotIdOut) *slotIdOut = m_nSlotId;
  return TRUE;
}

BOOL CCustomEventOneData::DelEventData(DWORD event) {
  if (event != m_dwEvent) return FALSE;
  m_bUsed = FALSE;
  m_dwEvent = 0;
  m_extensions.RemoveAll();
  return TRUE;
}

UINT CCustomEventOneData::IsExt(const char* extension) const {
  return SearchArrayByString(extension, m_extensions) >= 0 ? m_nSlotId : 0;
}

CCustomEventData::CCustomEventData() = default;

CCustomEventData::CCustomEventData(UINT first, UINT last) {
  if (first > last) return;
  for (UINT id = first;; ++id) {
    m_slots.push_back(std::make_unique<CCustomEventOneData>(id));
    if (id == last) break;
  }
}

CCustomEventData::~CCustomEventData() = default;

BOOL CCustomEventData::SetEventData(DWORD event, const char* extensions, UINT* slotIdOut) {
  for (auto& slot : m_slots)
    if (!slot->IsUsed()) return slot->SetEventData(event, extensions, slotIdOut);
  return FALSE;
}

BOOL CCustomEventData::DelEventData(DWORD event) {
  for (auto& slot : m_slots)
    if (slot->IsUsed() && slot->GetEvent() == event) slot->DelEventData(event);
  return TRUE;
}

UINT CCustomEventData::GetEventID(const char* extension) const {
  for (const auto& slot : m_slots)
    if (slot->IsUsed())
      if (UINT id = slot->IsExt(extension)) return id;
  return 0;
}

int CCustomEventData::GetEventID(const char* extension, CDWordArray& ids) const {
  for (const auto& slot : m_slots)
    if (slot->IsUsed())
      if (UINT id = slot->IsExt(extension)) ids.Add(id);
  return static_cast<int>(ids.GetSize());
}
