// The debugger server's event side for the breakpoint and event windows'
// tests: a table of events (kind, caption, image, trigger, enabled,
// members of connections), the resource holders with the pending flag,
// the break map, the named call "IsEnableEventSetRun", and the manager's
// run state and processor definition; every event command call is logged
// and may be answered from a queue.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "debuggerfakes/commontearoff.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/nodispatch.h"

namespace dbgfake {

struct TableEvent {
  TableEvent() = default;
  TableEvent(LONG k, std::string text) : kind(k), caption(std::move(text)) {}
  LONG kind = 0;
  std::string caption;
  LONG image = 0;
  SHORT trigger = 0;
  bool enabled = true;
  std::vector<DWORD> members;  // of a connection (kinds 4 to 7)
  ULONG owner = 0;             // the connection the event belongs to
  // The setting CopyItem hands out as a FakeEventInfo (only when hasSetting;
  // the property names of FakeEventInfo).
  bool hasSetting = false;
  std::map<std::string, std::string> texts;
  std::map<std::string, LONG> numbers;
  // A sequence's clear events and condition text (GetSequenceInfo, only
  // with hasSequenceInfo).
  bool hasSequenceInfo = false;
  std::vector<DWORD> clearEvents;
  std::string condition;
};

class FakeEventTable;
struct FakeEventCommonOwner {
  FakeEventTable& table;
  HRESULT QueryInterface(REFIID riid, void** ppv);
  ULONG AddRef();
  ULONG Release();
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);
};

class FakeEventTable : public zc::ComClass<FakeEventTable, EventCommandDefaults, ManagerDefaults> {
 public:
  // --- the events, top level in order ---
  std::vector<DWORD> order;
  std::map<DWORD, TableEvent> events;
  // Adds an event (members set their owner) and lists it at the top level.
  void Add(DWORD handle, TableEvent event);

  // --- the target ---
  bool running = false;
  bool settableWhileRunning = false;       // "IsEnableEventSetRun" known and succeeding
  std::set<DWORD> changeableWhileRunning;  // "IsEnableEventSetRun" with a handle
  std::set<LONG> unusableKinds;            // IsKindUnusable answers 1
  LONG connectionSupport = 1;
  std::map<std::string, LONG> configInts;  // "Section/Key"
  SHORT targetWord0 = 2, targetItem1 = 0;

  // --- resources ---
  bool pending = false;
  LONG shortageAction = 1;
  std::vector<DWORD> holders;
  LONG shortageKind = 0;
  // Holders whose disabling clears the pending flag.
  std::set<DWORD> freeing;
  std::set<DWORD> refuseEnable;  // SetEventsEnabled fails for these

  // --- break map ---
  bool breakMap = false;
  std::vector<LONG> breakEntries;
  std::map<LONG, LONG> breakStarts;
  LONG blockSize = 0x100;
  LONG breakAuto = 1;

  // --- trigger output ---
  LONG triggerOutTime = 0;
  SHORT triggerOutLevel = 0;
  HRESULT refuseTriggerOutTime = S_OK;

  // --- event dialogs ---
  std::vector<std::string> statusNames;
  std::vector<std::pair<std::string, SHORT>> triggers;  // name and id
  LONG passCountMax = 255;
  std::vector<DWORD> freeEvents;  // GetEventNumbers
  // The resource counts by kind (GetEventSubKindMax; 0 for others).
  std::map<LONG, SHORT> resourceCounts;
  // Runs inside AddEventInfo with the setting's token (the server's
  // notification of the new event is sent from here).
  std::function<void(ULONG info)> onAddEventInfo;
  // Runs inside every logged call with its text (a test's server reaction).
  std::function<void(const std::string& call)> onCall;
  // Runs inside ApplyEventSetting with the event (as the server notifies a change).
  std::function<void(ULONG event)> onApplyEventSetting;

  // --- what was asked ---
  std::vector<std::string> calls;
  // Answers taken first by member name, else the member's own.
  std::map<std::string, std::deque<HRESULT>> answers;
  std::vector<LONG> shownErrors;
  int profileModified = 0;
  bool Called(const std::string& call) const;
  int Count(const std::string& prefix) const;

  // IEventCommand
  HRESULT IsKindUnusable(LONG kind) override;
  HRESULT GetItemKind(ULONG object, LONG* kind) override;
  HRESULT GetTopLevelItems(VARIANT list) override;
  HRESULT GetConnectionMembers(ULONG connection, VARIANT list) override;
  HRESULT GetEventOwner(ULONG event, ULONG* connection) override;
  HRESULT GetEventTrigger(ULONG object, SHORT* trigger) override;
  HRESULT GetEventText(ULONG object, BSTR* text) override;
  HRESULT GetEventImageIndex(ULONG object, LONG* image) override;
  HRESULT GetMarkerImage(LONG image, SHORT style, LONG* converted) override;
  HRESULT IsItemSet(ULONG object) override;
  HRESULT IsEventPoint(ULONG event) override;
  HRESULT SetEventsEnabled(VARIANT list, LONG enable) override;
  HRESULT RemoveEventItems(VARIANT list) override;
  HRESULT EnableEvent(ULONG object, LONG asBreak) override;
  HRESULT CreateEventConnection(VARIANT list, SHORT type, SHORT trigger, BSTR name) override;
  HRESULT AddEventToConnection(ULONG connection, ULONG event) override;
  HRESULT IsNoShortagePending() override;
  HRESULT GetShortageCandidates(VARIANT list, LONG* detail) override;
  HRESULT GetResourceShortageAction(LONG* action) override;
  HRESULT SetResourceShortageAction(LONG action) override;
  HRESULT HasNoBreakMap() override;
  HRESULT GetBreakMapAreaIndices(VARIANT list) override;
  HRESULT GetBreakMapArea(LONG index, LONG* start) override;
  HRESULT SetBreakMapArea(LONG index, LONG address) override;
  HRESULT GetBreakMapAreaSize(LONG* size) override;
  HRESULT SetBreakMapAuto(LONG mode) override;
  HRESULT GetBreakMapAuto(LONG* mode) override;
  HRESULT IsBreakMapComplete() override;
  HRESULT HasBreakKindEvent(VARIANT list) override;
  HRESULT AddEventAtLine(BSTR file, LONG line, LONG kind, SHORT resolveFlag) override;
  HRESULT AddEventAtLines(BSTR file, LONG start, LONG end, SHORT trigger, SHORT resolveFlag) override;
  HRESULT AddBreakAtAddress(LONG address, LONG kind) override;
  HRESULT AddEventPointAtRange(LONG start, LONG end, SHORT trigger) override;
  HRESULT AddEventInfo(ULONG info) override;
  HRESULT GetSensitive(LONG* value) override;
  HRESULT IsNextBreakKindScarce() override;
  HRESULT IsNextBreakReserved(LONG* reserved) override;
  HRESULT ReserveNextBreak(LONG reserve) override;
  HRESULT GetTriggerOutTime(LONG* time) override;
  HRESULT SetTriggerOutTime(LONG time) override;
  HRESULT GetTriggerOutLevel(SHORT* level) override;
  HRESULT SetTriggerOutLevel(LONG level) override;
  HRESULT GetStatusNames(VARIANT list) override;
  HRESULT GetTriggerNameList(VARIANT list) override;
  HRESULT GetTriggerId(BSTR name, SHORT* id) override;
  HRESULT GetPassCountMax(LONG* count) override;
  HRESULT ApplyEventSetting(ULONG event, ULONG settings) override;
  HRESULT GetFreeEventPoints(VARIANT list) override;
  HRESULT GetConnectionName(ULONG connection, BSTR* name) override;
  HRESULT CreateSequenceWithClear(VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name) override;
  HRESULT SetEventConnection(ULONG connection, VARIANT list, SHORT type, SHORT trigger, BSTR name) override;
  HRESULT CopyItem(ULONG object, IUnknown** copy) override;
  HRESULT GetTriggerName(LONG id, BSTR* name) override;
  HRESULT GetEventSubKindMax(LONG group, SHORT* count) override;
  HRESULT GetSequenceInfo(ULONG sequence, VARIANT steps, VARIANT clearList, BSTR* name) override;
  HRESULT GetEventItems(VARIANT list) override;
  // By the setting's "Name" text; by the "(n)" its caption begins with.
  HRESULT GetItemByName(BSTR name, LONG* handle) override;
  HRESULT GetEventAt(LONG number, ULONG* handle) override;
  HRESULT CreateSequenceClear(VARIANT events, VARIANT sequences) override;
  // IManager
  HRESULT IsStopped() override;
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) override;
  HRESULT GetTargetInfoWord0(SHORT* value) override;
  HRESULT GetTargetInfoItem1(SHORT* value) override;
  HRESULT ShowErrorMessage(LONG code, BSTR parameter) override;
  HRESULT FormatAddress(LONG address, BSTR* text) override;
  HRESULT FormatHex(LONG value, BSTR* text) override;
  HRESULT SetProfileModified(SHORT flag) override;

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
  ZELT_FAKE_SLOT_ONLY_DISPATCH

 private:
  friend struct FakeEventCommonOwner;
  HRESULT Answer(const std::string& member, HRESULT fallback);
  void Log(const std::string& call) {
    calls.push_back(call);
    if (onCall) onCall(call);
  }
  FakeEventCommonOwner commonOwner_{*this};
  NamedCallCommon<FakeEventCommonOwner> common_{commonOwner_};
};

// A VARIANT's handles (VT_UI4 or an array of them) as "1,2,3".
std::string HandleText(const VARIANT& v);

}  // namespace dbgfake
