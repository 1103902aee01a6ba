/*
 * Counts the breaks and events in use against the limits of the target and works out the numbers
 * they carry. The base class keeps one limit and one count per kind; the derived classes change
 * what an event is charged to: separate counters per sub-kind, a pool shared with hard breaks, or
 * external inputs on top of the event count. The sub-kind derived from an event selects the
 * counters that IsFree and Count work on. Reservations for the next break and the system-down
 * break go through Reserve, where a held flag limits each to one unit. Their kind must be set
 * beforehand.
 */
#include "resourcemanager.h"

#include <cstdint>

#include "dbgfunc/eventinfo.h"
#include "managercalls.h"
#include "oleaut/bstr.h"

namespace fxtrigger {

namespace {

// Sums that may pass the 32-bit range (unlimited counts).
std::int64_t Wide(int value) { return value; }

// A null event or a mask that cannot be read counts as having no mask.
bool HasExternalMask(pilothub::IEventInfo* event) {
  if (!event) return false;
  CComBSTR mask;
  if (FAILED(event->get_ExternalMask(&mask.m_str))) return false;
  return mask.Length() != 0;
}

SHORT TriggerOf(pilothub::IEventInfo* event) {
  SHORT trigger = -1;
  if (event) event->get_Trigger(&trigger);
  return trigger;
}

}  // namespace

// --- the plain manager ---

void CEventResourceManager::SetSubKindMax(int, int) {}

int CEventResourceManager::GetMax(int kind, int) { return PlainMax(kind); }

int CEventResourceManager::GetUsed(int kind, int) { return PlainUsed(kind); }

void CEventResourceManager::ResetUsed(int kind) {
  // -1 stands for all kinds; other unknown kinds are ignored. The held flags are not touched, so a
  // caller that reserves again must clear them first.
  if (kind == -1) {
    for (int& used : m_Used) used = 0;
  } else if (IsKind(kind)) {
    m_Used[kind] = 0;
  }
}

BOOL CEventResourceManager::IsFree(int kind, int) { return PlainIsFree(kind); }

BOOL CEventResourceManager::AddExtraEventUse() {
  // The units are added even when they do not fit: with 2 extra events and a limit of 1 the result
  // is FALSE and the count stays at 2. A second call adds them again.
  m_Used[kEvent] += m_ExtraEvents;
  return m_Used[kEvent] <= m_Max[kEvent];
}

BOOL CEventResourceManager::HasEventSubKinds() { return FALSE; }

BOOL CEventResourceManager::SharesBreakEventPool() { return FALSE; }

int CEventResourceManager::GetEventSubKind(pilothub::IEventInfo*) { return -1; }

int CEventResourceManager::GetClearEventSubKind(pilothub::IEventInfo* event) { return GetEventSubKind(event); }

BOOL CEventResourceManager::CanConnectEvent(pilothub::IEventInfo*) { return TRUE; }

void CEventResourceManager::UseForConnectedEvent(pilothub::IEventInfo*) {}

int CEventResourceManager::GetNextBreakNumber(int kind) {
  if (kind == kSoft) return 1;
  // Number 1 is for the next break, 2 for the system-down break, and soft and hard breaks count
  // from 3. Where soft breaks exist, hard ones get 0x8000 added, which keeps the two apart: index
  // 0 is 3 for soft and 0x8003 for hard.
  if (kind == kHard) return 1 + (m_Max[kSoft] != 0 ? 0x8000 : 0);
  return 0;
}

int CEventResourceManager::GetEventNumber(int kind, int index) {
  int number;
  switch (kind) {
    case kSoft:
      number = index + 3;
      break;
    case kHard:
      number = index + 3 + (m_Max[kSoft] != 0 ? 0x8000 : 0);
      break;
    case kEvent:
      // The extra events take the first numbers: with 2 of them, index 0 becomes 5 (plus 0x8000
      // when there are more than 256 hard breaks).
      number = index + 3 + m_ExtraEvents + (m_Max[kHard] > 256 ? 0x8000 : 0);
      break;
    case kRSoft:
      // Counts up towards the top of the 16-bit range: index 0 gives -17, which the mask below
      // turns into 0xFFEF.
      number = index - 17;
      break;
    default:
      return -1;
  }
  return number & 0xFFFF;
}

int CEventResourceManager::GetSystemDownBreakNumber(int kind) {
  if (kind == kSoft) return 2;
  if (kind == kHard) return 2 + (m_Max[kSoft] != 0 ? 0x8000 : 0);
  return 0;
}

void CEventResourceManager::Reset() {
  for (int& max : m_Max) max = kUnlimited;
  for (int& used : m_Used) used = 0;
  m_ExtraEvents = 0;
  m_NextBreakKind = -1;
  m_SysDownKind = -1;
  m_NextBreakHeld = FALSE;
  m_SysDownHeld = FALSE;
}

// Widened because adding 1 or comparing near an unlimited count could pass the int range.
BOOL CEventResourceManager::IsHardBreakFree() { return Wide(m_Max[kHard]) >= Wide(m_Used[kHard]) + 1; }

void CEventResourceManager::SetMax(int kind, int count) {
  if (IsKind(kind)) m_Max[kind] = count;
}

BOOL CEventResourceManager::SetExtraEvents(int count) {
  if (count < 0) return FALSE;
  m_ExtraEvents = count;
  return TRUE;
}

// Takes or returns one unit, and repeating a call changes nothing because held records the state.
// Kinds other than soft and hard need no unit and succeed without setting held. fits matters only
// when a unit is really to be taken.
BOOL CEventResourceManager::Reserve(int kind, BOOL& held, BOOL on, bool fits) {
  if (kind != kSoft && kind != kHard) return TRUE;
  if (on) {
    if (held) return TRUE;
    if (!fits) return FALSE;
    ++m_Used[kind];
    held = TRUE;
    return TRUE;
  }
  if (held) {
    // The count may have been reset while the unit was held, so it must not drop below zero.
    if (m_Used[kind] > 0) --m_Used[kind];
    held = FALSE;
  }
  return TRUE;
}

BOOL CEventResourceManager::ReserveNextBreak(BOOL on) {
  const int kind = m_NextBreakKind;
  // Hard breaks ask IsHardBreakFree, so a manager with a shared pool also counts its events.
  const bool fits = kind == kSoft ? Wide(m_Max[kSoft]) >= Wide(m_Used[kSoft]) + 1 : kind == kHard && IsHardBreakFree();
  return Reserve(kind, m_NextBreakHeld, on, fits);
}

BOOL CEventResourceManager::ReserveSystemDownBreak(BOOL on) {
  const int kind = m_SysDownKind;
  const bool fits = IsKind(kind) && Wide(m_Max[kind]) >= Wide(m_Used[kind]) + 1;
  return Reserve(kind, m_SysDownHeld, on, fits);
}

// --- BrixQuor ---

void CEventResourceManagerBrixQuor::SetSubKindMax(int subKind, int count) {
  if (subKind == 1) m_DataEventMax = count;
  if (subKind == 2) m_ExtEventMax = count;
}

int CEventResourceManagerBrixQuor::GetMax(int kind, int subKind) {
  if (kind == kEvent) {
    // Sub-kind 0 has no counter of its own: these events and the hard breaks use up the same
    // limit.
    if (subKind == 0) return m_Max[kHard];
    if (subKind == 1) return m_DataEventMax;
    if (subKind == 2) return m_ExtEventMax;
  }
  return PlainMax(kind);
}

int CEventResourceManagerBrixQuor::GetUsed(int kind, int subKind) {
  if (kind == kEvent) {
    if (subKind == 0) return m_Used[kHard];
    if (subKind == 1) return m_DataEventUsed;
    if (subKind == 2) return m_ExtEventUsed;
  }
  return PlainUsed(kind);
}

void CEventResourceManagerBrixQuor::ResetUsed(int kind) {
  CEventResourceManager::ResetUsed(kind);
  // The use of sub-kind 0 sits in the hard break count, so resetting kEvent alone leaves it
  // standing.
  if (kind == -1 || kind == kEvent) m_DataEventUsed = m_ExtEventUsed = 0;
}

void CEventResourceManagerBrixQuor::Count(int kind, int subKind, int delta) {
  if (kind != kEvent) {
    PlainUse(kind, delta);
    return;
  }
  if (subKind == 0) m_Used[kHard] += delta;
  if (subKind == 1) m_DataEventUsed += delta;
  if (subKind == 2) m_ExtEventUsed += delta;
}

BOOL CEventResourceManagerBrixQuor::IsFree(int kind, int subKind) {
  if (kind != kEvent) return PlainIsFree(kind);
  if (subKind == 0) return m_Used[kHard] < m_Max[kHard];
  if (subKind == 1) return m_DataEventUsed < m_DataEventMax;
  if (subKind == 2) return m_ExtEventUsed < m_ExtEventMax;
  // An event without a known sub-kind never fits, and Count ignores it as well.
  return FALSE;
}

BOOL CEventResourceManagerBrixQuor::AddExtraEventUse() {
  // The extra events are charged to the hard break count here, not to the event count as in the
  // base class.
  m_Used[kHard] += m_ExtraEvents;
  return m_Used[kHard] <= m_Max[kHard];
}

int CEventResourceManagerBrixQuor::GetEventSubKind(pilothub::IEventInfo* event) {
  LONG status = -1;
  if (!event || FAILED(event->get_StatusValue(&status))) return -1;
  // The status value alone fixes the sub-kind; a status outside these values gives -1, which
  // IsFree refuses for events.
  if (status == 1 || status == 2 || status == 3) return 1;
  if (status == 64) return 0;
  if (status == 0x800000) return 2;
  return -1;
}

void CEventResourceManagerBrixQuor::Reset() {
  CEventResourceManager::Reset();
  m_DataEventMax = m_ExtEventMax = kUnlimited;
  m_DataEventUsed = m_ExtEventUsed = 0;
}

// --- OCDKavelC1 ---

BOOL CEventResourceManagerOCDKavelC1::IsFree(int kind, int) {
  if (TargetNotConnected()) return TRUE;
  // Hard breaks may use up unused event units: with limits of 4 and 2 and no events, a fifth and
  // sixth hard break still fit. Events also have to stay within their own limit.
  const bool poolFree = Wide(m_Used[kHard]) + m_Used[kEvent] < Wide(m_Max[kHard]) + m_Max[kEvent];
  if (kind == kHard) return poolFree;
  if (kind == kEvent) return m_Used[kEvent] < m_Max[kEvent] && poolFree;
  return FALSE;
}

int CEventResourceManagerOCDKavelC1::GetEventNumber(int kind, int index) {
  if (TargetNotConnected()) return 0;
  if (kind == kHard) return (index + 3) & 0xFFFF;
  // All event points share the number 1, whatever their index.
  if (kind == kEvent) return 1;
  return -1;
}

BOOL CEventResourceManagerOCDKavelC1::IsHardBreakFree() {
  return Wide(m_Max[kHard]) + m_Max[kEvent] >= Wide(m_Used[kHard]) + m_Used[kEvent] + 1;
}

// --- ICEVornL1 ---

int CEventResourceManagerICEVornL1::GetMax(int kind, int subKind) {
  // Sub-kinds 3 and 4 are the events with an external mask; both draw on the same external inputs.
  if (kind == kEvent && (subKind == 3 || subKind == 4)) return m_ExtInputMax;
  return PlainMax(kind);
}

int CEventResourceManagerICEVornL1::GetUsed(int kind, int subKind) {
  if (kind == kEvent && (subKind == 3 || subKind == 4)) return m_ExtInputUsed;
  return PlainUsed(kind);
}

void CEventResourceManagerICEVornL1::ResetUsed(int kind) {
  CEventResourceManager::ResetUsed(kind);
  if (kind == -1 || kind == kEvent) m_ExtInputUsed = 0;
}

void CEventResourceManagerICEVornL1::Count(int kind, int subKind, int delta) {
  if (kind == kEvent && (subKind == 3 || subKind == 4)) {
    m_ExtInputUsed += delta;
    // Sub-kind 3 costs two event units and sub-kind 4 one, besides the external input. Giving back
    // with delta -1 returns the same amounts.
    m_Used[kEvent] += subKind == 3 ? 2 * delta : delta;
    return;
  }
  PlainUse(kind, delta);
}

BOOL CEventResourceManagerICEVornL1::IsFree(int kind, int subKind) {
  if (kind == kEvent && subKind == 3) {
    // Two event comparators are needed.
    return m_ExtInputUsed < m_ExtInputMax && Wide(m_Used[kEvent]) + 2 <= m_Max[kEvent];
  }
  // Having an input left is not enough: the plain test must still find a free event unit.
  if (kind == kEvent && subKind == 4 && m_ExtInputUsed >= m_ExtInputMax) return FALSE;
  return PlainIsFree(kind);
}

int CEventResourceManagerICEVornL1::GetEventSubKind(pilothub::IEventInfo* event) {
  if (!HasExternalMask(event)) return -1;
  // With trigger 0 the event is the cheaper sub-kind 4; any other trigger makes it 3.
  return TriggerOf(event) == 0 ? 4 : 3;
}

int CEventResourceManagerICEVornL1::GetClearEventSubKind(pilothub::IEventInfo* event) {
  // When used for clearing, the trigger plays no part and a masked event takes the two units of
  // sub-kind 3.
  return HasExternalMask(event) ? 3 : -1;
}

// True for an enabled masked event with trigger 0. It was counted as sub-kind 4 with one unit; the
// two units of sub-kind 3 are one more.
bool CEventResourceManagerICEVornL1::TakesExtraComparator(pilothub::IEventInfo* event) {
  if (!HasExternalMask(event)) return false;
  LONG set = 0;
  if (FAILED(event->get_Enabled(&set)) || set == 0) return false;
  return TriggerOf(event) == 0;
}

BOOL CEventResourceManagerICEVornL1::CanConnectEvent(pilothub::IEventInfo* event) {
  if (!TakesExtraComparator(event)) return TRUE;
  // Only asks whether the extra unit fits; UseForConnectedEvent takes it without checking the
  // limit, so this test belongs before it.
  return Wide(m_Used[kEvent]) + 1 <= m_Max[kEvent];
}

void CEventResourceManagerICEVornL1::UseForConnectedEvent(pilothub::IEventInfo* event) {
  if (TakesExtraComparator(event)) ++m_Used[kEvent];
}

void CEventResourceManagerICEVornL1::Reset() {
  CEventResourceManager::Reset();
  m_ExtInputUsed = 0;
}

std::unique_ptr<CEventResourceManager> CreateEventResourceManager(int variant) {
  std::unique_ptr<CEventResourceManager> manager;
  switch (variant) {
    case 1:
      manager = std::make_unique<CEventResourceManagerBrixQuor>();
      break;
    case 2:
      manager = std::make_unique<CEventResourceManagerOCDKavelC1>();
      break;
    case 3:
      manager = std::make_unique<CEventResourceManagerICEVornL1>();
      break;
    // Any other variant gets the plain manager.
    default:
      manager = std::make_unique<CEventResourceManager>();
      break;
  }
  // Handed out with zero counts and kUnlimited for each kind, so real limits have to be set
  // afterwards.
  manager->Reset();
  return manager;
}

}  // namespace fxtrigger
