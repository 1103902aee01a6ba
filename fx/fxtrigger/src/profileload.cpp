// Loading the breaks, event points, connections, sequence clears, break-map
// areas and trigger-out settings of the active debugger profile.
#include <cstdlib>
#include <string>
#include <vector>

#include "dbgfunc/datainfo.h"
#include "eventfunction.h"
#include "eventprops.h"
#include "frame.h"
#include "managercalls.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "tetherif/CTetherEvent.h"
#include "win/handles.h"

namespace fxtrigger {

namespace {

// A damaged count never makes the load run away.
constexpr LONG kMaxProfileItems = 32767;

constexpr SHORT kConnectAnd = 0;
constexpr SHORT kConnectOr = 1;
constexpr SHORT kConnectSequence = 2;

// Gives at least one part: "a,,b" yields "a", "" and "b", and an empty text yields one empty part.
std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// An unsigned number with its C prefix ("0x1f", "017", "12"); false for
// an empty or partly numeric text.
bool ReadUnsigned(const std::string& text, ULONG& value) {
  std::size_t first = text.find_first_not_of(" \t");
  // strtoull accepts a sign and would turn "-1" into a huge number, so signs are refused before it
  // runs.
  if (first == std::string::npos || text[first] == '-' || text[first] == '+') return false;
  char* end = nullptr;
  const unsigned long long read = std::strtoull(text.c_str() + first, &end, 0);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // Blanks may follow the number, but nothing else: "12x" stops at the x and fails, and a text
  // without digits leaves end at its start.
  if (!end || *end != '\0' || end == text.c_str() + first) return false;
  value = static_cast<ULONG>(read);
  return true;
}

// The leading prefixed number of a text (up to the first character that
// cannot continue it).
ULONG LeadingNumber(const std::string& text) { return static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 0)); }

// Positions joined by ":" turned into list items through a table; false
// when one is empty, not a number, beyond the table or mapped to nothing.
bool MapPositions(const std::string& text, const std::vector<ULONG>& table, std::vector<ULONG>& items) {
  items.clear();
  for (const std::string& part : SplitText(text, ':')) {
    ULONG position = 0;
    // With the table {5, 0, 9}, "0:2" gives {5, 9}, while "0:1" fails because position 1 was never
    // loaded. After a failure items may hold the positions read so far.
    if (!ReadUnsigned(part, position) || position >= table.size() || table[position] == 0) return false;
    items.push_back(table[position]);
  }
  return !items.empty();
}

LONG CountOf(const char* section) {
  const LONG count = ProfileInt(section, "MaxNum", 0);
  if (count < 0) return 0;
  return count > kMaxProfileItems ? kMaxProfileItems : count;
}

}  // namespace

// Replaces the current events, connections and sequence clears by those of the profile. Entries
// are tied together by their position in the section, so events load before connections and
// connections before sequence clears. A damaged entry is skipped and reported through the final
// result; it does not stop the rest. While the target is running, events are loaded disabled and
// nothing is registered.
HRESULT CEventFunctionCommon::LoadEventsFromProfile(BOOL running) {
  ClearSetEventsFromTarget();
  // Kept so that the break can be set again further down, once the resource counts start from
  // zero.
  const LONG rtosAddress = m_RtosBreakAddress;
  ClearBreakSysDownForRTOS();

  m_Events.Clear();
  m_SeqClears.Clear();
  m_Connections.Clear();
  CEventResourceManager& manager = *m_pResourceManager;
  manager.ResetUsed(-1);

  // Anything but S_OK ends the load here, success codes such as S_FALSE included.
  if (HRESULT hr = ClearAllTargetEvents(kEventLoadIncomplete); hr != S_OK) return hr;

  // Break-map areas.
  const bool connected = !TargetNotConnected();
  const BOOL autoPlaced = ProfileInt("BreakMap", "AutoFlag", 0) != 0;
  m_MapAuto = autoPlaced;
  // With a target connected, the area count already held stays in force; the profile's count is
  // used only without one.
  if (!connected) m_MapAreaCount = ProfileInt("BreakMap", "MaxNum", 0);
  if (m_MapAreaCount < 0 || m_MapAreaCount > kMaxProfileItems) m_MapAreaCount = 0;
  m_MapAreas.clear();
  m_MapOverflow = FALSE;
  bool placeAutomatically = autoPlaced;
  for (LONG k = 0; k < m_MapAreaCount; ++k) {
    const std::string area = ProfileString("BreakMap", std::to_string(k).c_str(), "");
    // An entry without a comma is taken as missing, and one such entry is enough to give up the
    // listed areas for automatic placing.
    if (area.find(',') == std::string::npos) {
      placeAutomatically = true;
      break;
    }
    // The slot must exist before SetBreakMapArea is called for index k. LeadingNumber stops at the
    // comma, so "0x1000,5" gives 0x1000.
    m_MapAreas.push_back(0xFFFFFFFF);
    SetBreakMapArea(k, static_cast<LONG>(LeadingNumber(area)));
  }
  if (placeAutomatically) {
    m_MapAuto = FALSE;
    SetBreakMapAuto(TRUE);
  }

  // Has to follow ResetUsed, which would wipe this count, and come before the events, which
  // compete for what is left.
  if (!manager.AddExtraEventUse()) return kEventLoadIncomplete;

  if (connected && !running) {
    // ResetUsed zeroed the counters but not the held flags. A flag left TRUE would make the
    // reservation succeed without counting its unit.
    manager.m_NextBreakHeld = FALSE;
    LONG nextBreak = ProfileInt("Event", "NextBreak", -1);
    // -1 means the profile does not say; the default then depends on whether the manager divides
    // events into sub-kinds.
    if (nextBreak == -1) nextBreak = manager.HasEventSubKinds() ? 0 : 1;
    manager.ReserveNextBreak(nextBreak != 0);
    manager.m_SysDownHeld = FALSE;
    if (rtosAddress != -1) SetBreakSysDownForRTOS(CComVariant(rtosAddress), nullptr);
  }

  // Events: each position of the section maps to its list item (0: none).
  const LONG eventCount = CountOf("Event");
  if (eventCount == 0) return S_OK;
  zc::ComPtr<pilothub::IEventInfo> scratch;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, scratch);
  if (FAILED(hr)) return hr;
  bool incomplete = false;
  bool notSetNow = false;
  // One scratch object serves every entry, so its token is made once and released after the loop.
  const ULONG scratchToken = zw::TokenFromPointer(static_cast<pilothub::IEventInfo*>(scratch.Get()));
  auto addScratch = [&]() -> ULONG {
    const std::size_t before = m_Events.Size();
    if (FAILED(hr = AddEventInfo(scratchToken))) return 0;
    // The new item is recognised by the list having grown; a success that adds nothing gives 0.
    return m_Events.Size() > before ? m_Events.TokenAt(m_Events.Size() - 1) : 0;
  };
  std::vector<ULONG> eventItems;
  for (LONG k = 0; k < eventCount; ++k) {
    const std::string text = ProfileString("Event", std::to_string(k).c_str(), "");
    CComBSTR serialised(text.c_str());
    if (FAILED(scratch->Deserialize(serialised))) {
      incomplete = true;
      // A failed entry still takes its place, otherwise later positions in the connection texts
      // would point at the wrong events.
      eventItems.push_back(0);
      continue;
    }
    if (running) scratch->put_Enabled(0);
    ULONG item = addScratch();
    // A failure such as 0x80049401 (facility 4, second lowest byte 0x94) gets a second try as a
    // disabled event; other failures drop the entry.
    if (SUCCEEDED(hr) && item != 0) {
      pilothub::IEventInfo* stored = m_Events.At(static_cast<std::size_t>(m_Events.Find(item)));
      if (IsSet(stored) && Prop(stored, &pilothub::IEventInfo::get_Active, LONG{1}) == 0) notSetNow = true;
    } else if (FAILED(hr) && HRESULT_FACILITY(hr) == 4 && ((static_cast<ULONG>(hr) >> 8) & 0xFF) == 0x94) {
      // No resource on this unit: kept ungrouped and not set.
      scratch->put_Resolved(-1);
      scratch->put_Enabled(0);
      item = addScratch();
      if (FAILED(hr)) item = 0;
    } else {
      item = 0;
    }
    if (item == 0) incomplete = true;
    eventItems.push_back(item);
  }
  zw::ReleasePointerToken(scratchToken);
  // Shown once after the loop, however many events are enabled but not active.
  if (notSetNow) ShowManagerError(static_cast<LONG>(0xE1022100));

  // Connections, through the event table.
  std::vector<ULONG> connectionItems;
  const LONG connectionCount = CountOf("ConnectEvent");
  for (LONG k = 0; k < connectionCount; ++k) {
    // The 0 is put in first, so each continue below leaves the position filled; success overwrites
    // it.
    connectionItems.push_back(0);
    const std::string text = ProfileString("ConnectEvent", std::to_string(k).c_str(), "");
    std::vector<std::string> fields = SplitText(text, ',');
    std::vector<ULONG> members;
    ULONG kind = 0, registered = 0, trigger = 0;
    if (text.empty() || fields.size() < 5) {
      incomplete = true;
      continue;
    }
    // The name may hold commas: the four fields after it are the last ones.
    const std::size_t n = fields.size();
    // For "a,b,4,1,0,0:1" there are six fields: the name is joined back to "a,b", kind is 4,
    // registered 1, trigger 0 and the members are "0:1".
    std::string name = fields[0];
    for (std::size_t i = 1; i + 4 < n; ++i) name += "," + fields[i];
    if (!ReadUnsigned(fields[n - 4], kind) || !ReadUnsigned(fields[n - 3], registered) ||
        !MapPositions(fields[n - 1], eventItems, members)) {
      incomplete = true;
      continue;
    }
    // The trigger is written signed (-1 for none).
    trigger = static_cast<ULONG>(std::strtol(fields[n - 2].c_str(), nullptr, 0));
    const SHORT type = kind == 4 ? kConnectAnd : kind == 5 ? kConnectOr : kConnectSequence;
    // The flag holds for the one creation below and goes back to TRUE whether that succeeds or
    // fails.
    m_RegisterOnAdd = running ? FALSE : (registered != 0);
    ItemArray list(members);
    CComBSTR connectionName(name.c_str());
    const std::size_t before = m_Connections.Size();
    hr = CreateEventConnection(list.value, type, static_cast<SHORT>(trigger), connectionName);
    m_RegisterOnAdd = TRUE;
    if (SUCCEEDED(hr) && m_Connections.Size() > before)
      connectionItems.back() = m_Connections.TokenAt(m_Connections.Size() - 1);
    else
      incomplete = true;
  }

  // Sequence clears, through both tables.
  const LONG seqClearCount = CountOf("SeqClearEvent");
  for (LONG k = 0; k < seqClearCount; ++k) {
    const std::string text = ProfileString("SeqClearEvent", std::to_string(k).c_str(), "");
    std::vector<std::string> fields = SplitText(text, ',');
    ULONG registered = 0;
    std::vector<ULONG> clearing, sequences;
    // The fields are the registered flag, the clearing events and the sequences to clear. There is
    // no name here, so the count must be exactly three. A sequence whose connection failed to load
    // maps to 0 and drops this entry too.
    if (text.empty() || fields.size() != 3 || !ReadUnsigned(fields[0], registered) ||
        !MapPositions(fields[1], eventItems, clearing) || !MapPositions(fields[2], connectionItems, sequences)) {
      incomplete = true;
      continue;
    }
    m_RegisterOnAdd = running ? FALSE : (registered != 0);
    ItemArray clearingList(clearing), sequenceList(sequences);
    hr = CreateSequenceClear(clearingList.value, sequenceList.value);
    m_RegisterOnAdd = TRUE;
    if (FAILED(hr)) incomplete = true;
  }

  // The present value serves as the default, so a profile without the entry keeps the setting.
  SetTriggerOutTime(ProfileInt("Event", "TriggerOutTime", static_cast<LONG>(m_TriggerOutTime)));
  SetTriggerOutLevel(ProfileInt("Event", "TriggerOutLevel", m_TriggerOutLevel));
  return incomplete ? kEventLoadIncomplete : S_OK;
}

}  // namespace fxtrigger
