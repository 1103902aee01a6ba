// The pool of custom event ids that a component offers to others: one
// slot per notification id of its range; a client registers an event
// number and the file extensions it cares about and gets one id.
#pragma once

#include <memory>
#include <vector>

#include "kitbag/kbgtypes.h"

class CCustomEventOneData {
 public:
  CCustomEventOneData();
  explicit CCustomEventOneData(UINT slotId);
  virtual ~CCustomEventOneData();

  // Takes the slot: keeps `event` and the extensions of the ";"-list.
  BOOL SetEventData(DWORD event, const char* extensions, UINT* slotIdOut);
  // FALSE when the slot's event differs; otherwise frees the slot.
  BOOL DelEventData(DWORD event);
  // The slot id when `extension` is in the list (no case), else 0.
  UINT IsExt(const char* extension) const;
  BOOL IsUsed() const { return m_bUsed; }
  UINT GetSlotId() const { return m_nSlotId; }
  DWORD GetEvent() const { return m_dwEvent; }

 private:
  BOOL m_bUsed = FALSE;
  DWORD m_dwEvent = 0;
  UINT m_nSlotId = 0;
  CStringArray m_extensions;
};

class CCustomEventData {
 public:
  CCustomEventData();
  // One free slot for each id from first to last, both included.
  CCustomEventData(UINT first, UINT last);
  virtual ~CCustomEventData();
  CCustomEventData(const CCustomEventData&) = delete;
  CCustomEventData& operator=(const CCustomEventData&) = delete;

  // Fills the first free slot; FALSE (slotIdOut untouched) when all are used.
  BOOL SetEventData(DWORD event, const char* extensions, UINT* slotIdOut);
  // Frees every used slot of that event.
  BOOL DelEventData(DWORD event);
  // The id of the first used slot that lists the extension, else 0.
  UINT GetEventID(const char* extension) const;
  // Appends the id of every used slot that lists the extension, in id
  // order; answers the number of elements of `ids` afterwards.
  int GetEventID(const char* extension, CDWordArray& ids) const;

 private:
  std::vector<std::unique_ptr<CCustomEventOneData>> m_slots;
};
