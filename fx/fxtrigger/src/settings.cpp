// The processor definition's event settings, read at each connection, and
// the events, connections, sequence clears and break map written to the
// active debugger profile.
#include <cstdio>

#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "mfc/coll.h"
#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherOption.h"
#include "win/text.h"

namespace fxtrigger {

namespace {

constexpr LONG kRSoftBreakCommand = 256;
constexpr int kEventModeOption = 259;

std::string Numbered(const char* format, long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The key number an object was written under, or -1.
int WrittenAs(const std::vector<IUnknown*>& written, IUnknown* object) {
  IUnknown* wanted = Identity(object);
  if (!wanted) return -1;
  for (std::size_t i = 0; i < written.size(); ++i)
    if (written[i] == wanted) return static_cast<int>(i);
  return -1;
}

std::string KeyNumbers(const std::vector<IUnknown*>& written, const std::vector<IUnknown*>& members) {
  std::string text;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i) text += ':';
    const int key = WrittenAs(written, members[i]);
    if (key >= 0) text += std::to_string(key);
  }
  return text;
}

template <class I>
LONG StoredCount(const ItemList<I>& list) {
  LONG count = 0;
  for (std::size_t i = 0; i < list.Size(); ++i)
    if (list.At(i)) ++count;
  return count;
}

}  // namespace

HRESULT CEventFunctionCommon::ReadProcessorSettings() {
  const LONG variant = ConfigInt("Event", "ResouceShare", 0);
  ChooseResourceManager(variant);
  const HRESULT terminated = Terminate();
  if (FAILED(terminated)) return terminated;
  CEventResourceManager& manager = *m_pResourceManager;

  manager.SetMax(kSoft, ConfigInt("BreakPoint", "SoftBreakNum", 0));
  const LONG rsoftCount = ConfigInt("BreakPoint", "RSoftBreakNum", 0);
  manager.SetMax(kRSoft, rsoftCount);
  m_RSoftBreakType = 0;
  if (rsoftCount != 0) {
    if (auto* commands = TargetInterface<CTetherCommonTetherCommand>(kTetherCommonTetherCommand)) {
      const LONG request[3] = {rsoftCount, rsoftCount, 0};
      commands->SetCommonParameter(kRSoftBreakCommand, request);
    }
    m_RSoftBreakType = ConfigInt("BreakPoint", "RSoftBreakType", 0);
  }

  CTetherEvent* events = TargetInterface<CTetherEvent>(kTetherEvent);
  manager.SetMax(kHard, ConfigInt("BreakPoint", "HardBreakNum", events ? events->GetEventCount(0) : 0));

  LONG count = ConfigInt("BreakPoint", "MappingNum", 0);
  LONG size = ConfigInt("BreakPoint", "MappingSize", 0);
  CTetherBreakMap* map = TargetInterface<CTetherBreakMap>(kTetherBreakMap);
  LONG targetSize = 0;
  if (count == 0 || !map) {
    count = 0;
    size = 0;
  } else {
    targetSize = map->GetBreakMapResult();
    if (targetSize != 0) count = 2;
  }
  if (static_cast<ULONG>(count) * static_cast<ULONG>(size) != static_cast<ULONG>(targetSize))
    size = count ? targetSize / count : 0;
  m_MapAreaCount = count;
  m_MapAreaSize = static_cast<ULONG>(size);

  m_MapAreas.clear();
  m_MapUpdateEnabled = TRUE;
  if (count != 0) {
    m_MapAuto = TRUE;
    PlaceBreakMap(-1, kSoft, 0);
  } else {
    if (map) map->SetBreakMap(0, nullptr, nullptr, 0);
    m_MapAuto = FALSE;
  }

  manager.m_NextBreakKind = zw::EqualNoCase(ConfigString("BreakPoint", "ReservedResource", "soft"), "hard") ? 1 : 0;
  m_TempBreakNumber = 0xFFFF;

  SplitKindList(m_InternalPriority, ConfigString("BreakPoint", "InternalPriority", "soft"));
  SplitKindList(m_SetRunEnableResource, ConfigString("BreakPoint", "SetRunEnableResource", "soft"));
  SplitKindList(m_UserROMPriority, ConfigString("BreakPoint", "UserROMPriority", "soft"));
  SplitKindList(m_UserRAMPriority, ConfigString("BreakPoint", "UserRAMPriority", "soft"));

  m_ShortageKind = -1;
  m_ShortageDetail = -1;
  m_MapOverflow = FALSE;
  for (int kind = kSoft; kind <= kRSoft; ++kind) manager.ResetUsed(kind);

  manager.SetMax(kEvent, ConfigInt("Event", "EventNum", events ? events->GetEventCount(1) : 0));

  SplitStringList(m_EventStatusNames, ConfigString("Event", "EventStatus", ""));
  SplitStringList(m_SetRunEventStatusNames, ConfigString("Event", "SetRunEventStatus", ""));
  SplitStringList(m_EventTriggerNames, ConfigString("Event", "EventTrigger", ""));
  if (m_SetRun == 3)
    m_SetRunEventTriggerNames = m_EventTriggerNames;
  else
    SplitStringList(m_SetRunEventTriggerNames, ConfigString("Event", "SetRunEventTrigger", ""));
  m_PassCountMax = static_cast<ULONG>(ConfigInt("Event", "PassCountMax", 1));
  m_SetRunPassCountMax = static_cast<ULONG>(ConfigInt("Event", "SetRunPassCountMax", 0));

  if (variant == 1) {
    LONG mode = ConfigInt("Event", "Mode", -1);
    if (mode == -1) {
      manager.SetSubKindMax(1, ConfigInt("Event", "DataEventNum", 0));
      manager.SetSubKindMax(2, ConfigInt("Event", "ExtEventNum", 0));
    } else {
      mode = ConfigInt("Event", "Mode", 0);
      if (!TargetRunning()) {
        if (auto* options = TargetInterface<CTetherOption>(kTetherOption)) {
          CDWordArray values;
          values.Add(static_cast<DWORD>(mode));
          options->SetOption(kEventModeOption, values);
        }
      }
      manager.SetMax(kHard, ConfigInt("Event", Numbered("PCEventNum%ld", mode).c_str(), 0));
      manager.SetSubKindMax(1, ConfigInt("Event", Numbered("DataEventNum%ld", mode).c_str(), 0));
      manager.SetSubKindMax(2, ConfigInt("Event", Numbered("ExtEventNum%ld", mode).c_str(), 0));
    }
  }

  m_TriggerOutTime = 0x800186A0;
  m_TriggerOutLevel = 0;
  m_TriggerOutMode = static_cast<ULONG>(ConfigInt("Event", "TriggerOutTime", 0));
  if (m_TriggerOutMode == 1) m_TriggerOutTime = 16;
  if (m_TriggerOutMode == 3) m_TriggerOutLevel = 1;
  if (m_TriggerOutMode == 4) m_TriggerOutTime = 0;

  m_RtosBreakKind = -1;
  m_RtosBreakNumber = 0xFFFF;
  m_RtosBreakAddress = -1;

  m_Sensitive = ConfigInt("Event", "Sensitive", 1) != 0;
  m_RunLocked = FALSE;
  return S_OK;
}

HRESULT CEventFunctionCommon::SaveEventsToProfile() { return WriteEventProfile(); }

HRESULT CEventFunctionCommon::WriteEventProfile() {
  DeleteProfileSection("BreakMap");
  WriteProfileInt("BreakMap", "AutoFlag", m_MapAuto);
  WriteProfileInt("BreakMap", "MaxNum", m_MapAreaCount);
  for (LONG i = 0; i < m_MapAreaCount && static_cast<std::size_t>(i) < m_MapAreas.size(); ++i) {
    char area[64];
    std::snprintf(area, sizeof area, "0x%08lx, 0x%08lx",
                  static_cast<unsigned long>(m_MapAreas[static_cast<std::size_t>(i)]),
                  static_cast<unsigned long>(m_MapAreaSize));
    WriteProfileString("BreakMap", Numbered("%li", i).c_str(), area);
  }

  if (!TargetNotConnected()) {
    DeleteProfileSection("Event");
    WriteProfileInt("Event", "NextBreak", m_pResourceManager->IsNextBreakReserved());
  }
  WriteProfileInt("Event", "MaxNum", StoredCount(m_Events));
  std::vector<IUnknown*> writtenEvents;
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event) continue;
    CComBSTR text;
    event->Serialize(&text.m_str);
    WriteProfileString("Event", Numbered("%ld", static_cast<long>(writtenEvents.size())).c_str(), text.ToAnsi());
    writtenEvents.push_back(Identity(event));
  }

  DeleteProfileSection("ConnectEvent");
  WriteProfileInt("ConnectEvent", "MaxNum", StoredCount(m_Connections));
  std::vector<IUnknown*> writtenConnections;
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) {
    pilothub::IEventConnectInfo* connection = m_Connections.At(i);
    if (!connection) continue;
    std::vector<IUnknown*> members;
    const SHORT memberCount = Prop(connection, &pilothub::IEventConnectInfo::get_EventCount, SHORT{0});
    for (SHORT k = 0; k < memberCount; ++k) {
      IUnknown* member = nullptr;
      connection->GetEvent(k, &member);
      members.push_back(member);
    }
    std::string text = NameOf(connection) + ",";
    text += std::to_string(Prop(connection, &pilothub::IEventConnectInfo::get_ConnectType, LONG{0})) + ",";
    text += std::to_string(IsSet(connection) ? 1 : 0) + ",";
    text += std::to_string(Prop(connection, &pilothub::IEventConnectInfo::get_Trigger, SHORT{-1})) + ",";
    text += KeyNumbers(writtenEvents, members);
    WriteProfileString("ConnectEvent", Numbered("%ld", static_cast<long>(writtenConnections.size())).c_str(), text);
    writtenConnections.push_back(Identity(connection));
  }

  DeleteProfileSection("SeqClearEvent");
  WriteProfileInt("SeqClearEvent", "MaxNum", StoredCount(m_SeqClears));
  LONG written = 0;
  for (std::size_t i = 0; i < m_SeqClears.Size(); ++i) {
    pilothub::ISeqClearInfo* seqClear = m_SeqClears.At(i);
    if (!seqClear) continue;
    // The clearing events' place always ends with its comma, so a clear
    // without clearing events reads back as one.
    std::string text = std::to_string(IsSet(seqClear) ? 1 : 0) + ",";
    text += KeyNumbers(writtenEvents, SeqClearEntries(seqClear, 1)) + ",";
    text += KeyNumbers(writtenConnections, SeqClearEntries(seqClear, 0));
    WriteProfileString("SeqClearEvent", Numbered("%ld", written++).c_str(), text);
  }

  WriteProfileInt("Event", "TriggerOutTime", static_cast<LONG>(m_TriggerOutTime));
  WriteProfileInt("Event", "TriggerOutLevel", m_TriggerOutLevel);
  return S_OK;
}

}  // namespace fxtrigger
