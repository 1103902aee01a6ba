// CEventFunctionCommon: the event function object of FxTrigger.  It keeps
// the session's breaks, event points, connections and sequence clears in
// three lists, counts the debug unit's event resources through a resource
// manager, and answers the debugger server's event command object by slot.
// Items handed to callers are the list entries' tokens (VT_UI4).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/objbase.h"
#include "dbgfunc/dbgfunction.h"
#include "dbgfunc/eventinfo.h"
#include "frame.h"
#include "itemlist.h"
#include "oleaut/bstr.h"
#include "pilothub/results.h"
#include "resourcemanager.h"

namespace fxtrigger {

// A user-defined trigger: its id and name.
struct UserTrg {
  LONG id = 0;
  CComBSTR name;
};

// Item kinds answered by ClassifyItem.
enum ItemKind {
  kItemSoft = 0,
  kItemHard = 1,
  kItemEvent = 2,
  kItemRSoft = 3,
  kItemAnd = 4,
  kItemOr = 5,
  kItemSequence = 6,
  kItemSeqClear = 7,
  kItemUngroupedBreak = 8,
  kItemUngroupedEvent = 9,
};

// Result codes of the event operations.
inline constexpr HRESULT kEventNotAllowed = pilothub::kRequestRefused;
inline constexpr HRESULT kEventBadList = pilothub::kSettingRefused;
inline constexpr HRESULT kEventTriggerInUse = pilothub::kRemoveRefused;
inline constexpr HRESULT kEventRemoveAllWhileRunning = static_cast<HRESULT>(0x80049230);
inline constexpr HRESULT kEventNoItem = pilothub::kNoSuchEntry;
inline constexpr HRESULT kEventMayNotJoin = static_cast<HRESULT>(0x80049800);
inline constexpr HRESULT kEventKindNotSelectable = static_cast<HRESULT>(0x80049B00);
inline constexpr HRESULT kEventRefused = static_cast<HRESULT>(0x80049F00);
inline constexpr HRESULT kEventClearAllFailed = static_cast<HRESULT>(0x80042200);
inline constexpr HRESULT kEventLoadIncomplete = pilothub::kSettingsNotApplied;
inline constexpr HRESULT kEventSetRunRefused = static_cast<HRESULT>(0x80049030);
inline constexpr HRESULT kEventDuplicate = static_cast<HRESULT>(0x80049500);
inline constexpr HRESULT kEventTriggerNotUsable = static_cast<HRESULT>(0x80049900);
inline constexpr HRESULT kEventAndTriggerTaken = static_cast<HRESULT>(0x80049A00);
inline constexpr HRESULT kEventConflicting = static_cast<HRESULT>(0x80049D00);
inline constexpr HRESULT kEventPassCountRefused = static_cast<HRESULT>(0x80049E00);
inline constexpr HRESULT kFailed = pilothub::kNotCarriedOut;
inline constexpr LONG kNotifyMessage = 0x2031;
// A list wanted back: VT_BYREF | VT_ARRAY | VT_UI4.
inline constexpr VARTYPE kItemListType = VT_BYREF | VT_ARRAY | VT_UI4;

// Kind words of settings and lists: "soft", "hard", "event", "rsoft"; any
// other word gives 0.
int KindFromText(const std::string& word);
// The base code with the low byte of a failure whose bit 0x40000 is set
// (the base alone for other failures).
HRESULT WithLowByte(HRESULT base, HRESULT code);
// The items a VARIANT names: a VT_ARRAY | VT_UI4 list (a null array gives
// nullArray, S_OK for none) or, when single is set, one VT_UI4; another
// form gives badForm; an element read failure is returned.
HRESULT ReadItemList(const VARIANT& value, std::vector<ULONG>& items, bool single, HRESULT badForm, HRESULT nullArray);
// A path text's part after its last backslash.
std::string FileNameOfPath(const std::string& path);

// Objects as a VT_ARRAY | VT_UNKNOWN VARIANT for the data objects' setters.
struct MemberArray {
  explicit MemberArray(const std::vector<IUnknown*>& members);
  ~MemberArray();
  MemberArray(const MemberArray&) = delete;
  MemberArray& operator=(const MemberArray&) = delete;
  VARIANT value;
};

// List items as a VT_ARRAY | VT_UI4 VARIANT, as the list operations take them.
struct ItemArray {
  explicit ItemArray(const std::vector<ULONG>& items);
  ~ItemArray();
  ItemArray(const ItemArray&) = delete;
  ItemArray& operator=(const ItemArray&) = delete;
  VARIANT value;
};

class CEventFunctionCommon : public CEventFunction {
 public:
  CEventFunctionCommon();
  CEventFunctionCommon(const CEventFunctionCommon&) = delete;
  CEventFunctionCommon& operator=(const CEventFunctionCommon&) = delete;
  virtual ~CEventFunctionCommon();

  // --- the eight common operations ---
  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ReservedFunction(LONG id, VARIANT* params) override;
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  // --- lists, item lookup and event-info creation ---
  HRESULT IsPlainExecutionEventInfo(ULONG info) override;
  HRESULT GetConnectionName(ULONG connection, BSTR* name) override;
  HRESULT GetItemByName(BSTR name, LONG* item) override;
  HRESULT GetEventAt(LONG position, ULONG* item) override;
  HRESULT GetAddressMarkerImage(LONG address, LONG* image) override;
  HRESULT IsUngroupedEvent(ULONG item) override;
  HRESULT CopyFirstHeldEvent(IUnknown** event) override;
  HRESULT MoveEventToLines(ULONG item, LONG lineStart, LONG lineEnd) override;
  HRESULT AddEventPointAtRange(LONG start, LONG end, SHORT trigger) override;
  HRESULT MoveEventToLine(ULONG item, LONG line) override;
  HRESULT AddBreakAtAddress(LONG address, LONG kind) override;
  HRESULT ClearTemporaryBreak() override;
  HRESULT CopyItem(ULONG item, IUnknown** copy) override;
  HRESULT GetShortageCandidates(VARIANT list, LONG* detail) override;
  HRESULT IsNoShortagePending() override;
  HRESULT GetEventItems(VARIANT list) override;
  HRESULT GetConnectionMembers(ULONG connection, VARIANT list) override;
  HRESULT GetTopLevelItems(VARIANT list) override;
  HRESULT GetItemKind(ULONG item, LONG* kind) override;

  // --- kinds, resources and the break map ---
  HRESULT IsNextBreakKindScarce() override;
  HRESULT SetExtraEvents(LONG count) override;
  HRESULT IsKindUnusable(LONG kind) override;
  HRESULT IsNextBreakReserved(LONG* reserved) override;
  HRESULT ReserveNextBreak(LONG reserve) override;
  HRESULT GetBreakMapUpdate(LONG* on) override;
  HRESULT SetBreakMapUpdate(LONG on) override;
  HRESULT GetEventSubKindMax(LONG subKind, SHORT* count) override;
  HRESULT IsBreakMapComplete() override;
  HRESULT GetBreakMapAuto(LONG* mode) override;
  HRESULT SetBreakMapAuto(LONG mode) override;
  HRESULT GetBreakMapAreaSize(LONG* size) override;
  HRESULT SetBreakMapArea(LONG index, LONG address) override;
  HRESULT GetBreakMapArea(LONG index, LONG* base) override;
  HRESULT GetBreakMapAreaIndices(VARIANT list) override;
  HRESULT HasNoBreakMap() override;

  // --- triggers, images and settings queries ---
  HRESULT GetTriggerOutLevel(SHORT* level) override;
  HRESULT SetTriggerOutLevel(LONG level) override;
  HRESULT RemoveUserTrigger(LONG id) override;
  HRESULT AddUserTrigger(LONG id, BSTR name) override;
  HRESULT GetResourceShortageAction(LONG* action) override;
  HRESULT SetResourceShortageAction(LONG action) override;
  HRESULT GetTriggerOutTime(LONG* time) override;
  HRESULT GetSensitive(LONG* sensitive) override;
  HRESULT GetMarkerImage(LONG image, SHORT state, LONG* marker) override;
  HRESULT GetImageStrip(SHORT size, LONG* bitmap) override;
  HRESULT GetTriggerName(LONG id, BSTR* name) override;
  HRESULT GetTriggerId(BSTR name, SHORT* id) override;
  HRESULT GetTriggerNameList(VARIANT list) override;
  HRESULT GetPassCountMax(LONG* count) override;
  HRESULT GetStatusNames(VARIANT list) override;

  // --- queries ---
  HRESULT IsRSoftBreak(ULONG item) override;
  HRESULT GetBreakItems(VARIANT list) override;
  HRESULT HasBreakKindEvent(VARIANT list) override;
  HRESULT IsOutsideBreakMap(ULONG item) override;
  HRESULT GetFreeEventPoints(VARIANT list) override;
  HRESULT GetSequenceInfo(ULONG item, VARIANT events, VARIANT clearing, BSTR* name) override;
  HRESULT GetEventAddressCondition(ULONG item, SHORT* condition) override;
  HRESULT GetEventAddressRange(ULONG item, LONG* start, LONG* end) override;
  HRESULT GetEventAddressType(ULONG item, SHORT* type) override;
  HRESULT GetEventTrigger(ULONG item, SHORT* trigger) override;
  HRESULT IsEventPoint(ULONG item) override;
  HRESULT IsHardBreak(ULONG item) override;
  HRESULT IsSoftBreak(ULONG item) override;
  HRESULT FindBreakAtAddress(LONG address, ULONG* found) override;
  HRESULT FindBreakAtLine(BSTR file, LONG line, ULONG* found) override;
  HRESULT GetEventSourceLines(ULONG item, LONG* lineS, LONG* lineE) override;
  HRESULT GetEventSourceFile(ULONG item, BSTR* file) override;
  HRESULT GetEventOwner(ULONG item, ULONG* owner) override;
  HRESULT IsItemSet(ULONG item) override;

  // --- adding ---
  HRESULT AddEventInfo(ULONG info) override;
  HRESULT AddEventAtLine(BSTR file, LONG line, LONG kind, SHORT resolve) override;
  HRESULT AddEventAtLines(BSTR file, LONG firstLine, LONG lastLine, SHORT trigger, SHORT resolve) override;

  // --- changing, setting and removing ---
  HRESULT ApplyEventSetting(ULONG event, ULONG settings) override;
  HRESULT SetEventsEnabled(VARIANT list, LONG enable) override;
  HRESULT RemoveEventItems(VARIANT list) override;
  HRESULT SetBreakItemsEnabled(LONG enable) override;
  HRESULT RemoveBreakItems() override;
  HRESULT SetAllItemsEnabled(LONG enable) override;
  HRESULT RemoveAllItems() override;

  // --- held events, the temporary break, enabling by trigger ---
  HRESULT SetHeldEvent(ULONG info) override;
  HRESULT GetHeldEvent(BSTR name, IUnknown** event) override;
  HRESULT RemoveHeldEvent(BSTR name) override;
  HRESULT RemoveHeldEvents() override;
  HRESULT SetTemporaryBreak(LONG address) override;
  HRESULT EnableEvent(ULONG item, LONG enable) override;

  // --- break admission and trigger-out time ---
  HRESULT IsBreakRefused(VARIANT address, LONG kind) override;
  HRESULT SetTriggerOutTime(LONG time) override;

  // --- display text and image ---
  HRESULT GetEventText(ULONG item, BSTR* text) override;
  HRESULT GetEventImageIndex(ULONG item, LONG* index) override;

  // --- connections ---
  HRESULT CreateEventConnection(VARIANT list, SHORT type, SHORT trigger, BSTR name) override;
  HRESULT SetEventConnection(ULONG connection, VARIANT list, SHORT type, SHORT trigger, BSTR name) override;
  HRESULT AddEventToConnection(ULONG connection, ULONG event) override;
  HRESULT CreateSequenceClear(VARIANT events, VARIANT sequences) override;
  HRESULT CreateSequenceWithClear(VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name) override;
  HRESULT ModifySequenceWithClear(ULONG sequence, VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name) override;

  // --- internal operations shared by the event operations ---
  // The object an item names (no reference added) and its item kind; null
  // when the item is in no list.
  IUnknown* ClassifyItem(ULONG item, LONG* kind);
  pilothub::IEventInfo* FindEvent(ULONG item, int* position = nullptr);
  pilothub::IEventConnectInfo* FindConnection(ULONG item, int* position = nullptr);
  pilothub::ISeqClearInfo* FindSeqClear(ULONG item, int* position = nullptr);
  int IndexOfEvent(ULONG item) const { return m_Events.Find(item); }
  // The item at a position of the event list: 0 for a free position, -1
  // (0xFFFFFFFF) outside the list.
  ULONG EventAt(int position) const;
  // The first event named so exactly, else the first such connection; -1
  // when none or the name is empty.
  ULONG FindItemByName(const std::string& name);
  BOOL IsConnectionNameFree(const std::string& name, ULONG except);
  BOOL IsPlainExecutionEvent(pilothub::IEventInfo* event);
  void CollectEvents(std::vector<ULONG>& items, int kind, BOOL setOnly);
  void CollectEventsByResource(std::vector<ULONG>& items, int subKind, BOOL setOnly);
  int NextFreeEventIndex(int kind);
  int NextFreeSequenceId();
  int NextFreeConnectionId(int kind);
  BOOL FindEventsAtAddress(LONG address, ULONG* item, SHORT* state);
  BOOL SameAddress(LONG a, LONG b);
  BOOL AddressInRange(LONG address, LONG start, LONG end, BOOL inclusive);
  BOOL HasRangeCompare();
  void ReleasePendingResource();
  // Records an event whose hardware resource is to be given back later;
  // armed only for kinds 0 to 3.
  void KeepPendingRelease(pilothub::IEventInfo* event, LONG kind);
  void ResetPendingRelease();

  // Storing and dropping list entries; the answers are the items.
  ULONG StoreEvent(pilothub::IEventInfo* event);
  ULONG StoreConnection(pilothub::IEventConnectInfo* connection) { return m_Connections.Append(connection); }
  ULONG StoreSeqClear(pilothub::ISeqClearInfo* seqClear) { return m_SeqClears.Append(seqClear); }

  // --- kinds and the break map ---
  static void SplitKindList(std::vector<BYTE>& kinds, const std::string& text);
  static void SplitStringList(std::vector<std::string>& items, const std::string& text);
  LONG PreferredKindAt(LONG address, SHORT* areaType);
  LONG NextUsableKind(SHORT areaType);
  BOOL CanSetSoftBreakAt(pilothub::IEventInfo* event);
  BOOL HasNoSoftBreakResource();
  HRESULT ReleaseResourceOfKind(LONG kind, LONG subKind);
  static BOOL IsResourceErrorCode(HRESULT code);
  BOOL IsMappedKind(LONG kind) const { return kind == kSoft || (kind == kRSoft && m_RSoftBreakType == 1); }
  // The mask that gives an address's break-map area base.
  ULONG AreaMask() const;
  // Places the break-map areas over the set software breaks; address -1
  // means no new break, except an event about to leave (0: none).
  void PlaceBreakMap(LONG address, LONG kind, ULONG except);

  // --- triggers ---
  static void ApplyTriggerOutUse(SHORT trigger, int* use, int selector);
  static int TriggerOutConflicts(SHORT trigger, int selector, int use);
  int CollectTriggerOutUseOfEvents(pilothub::IEventInfo* except, int selector);
  int CollectTriggerOutUseOfConnections(pilothub::IEventConnectInfo* except, int selector);
  BOOL IsAndTriggerUsable(SHORT trigger, ULONG connection);
  std::string GetDefaultTriggerName(LONG id);
  HRESULT ReportEventMessage(const std::string& text);
  HRESULT ReportTriggerMessage(SHORT trigger);
  void ReregisterHardBreak(LONG number);
  // member 7: after an event point was set on a shared pool; 8: after the
  // temporary break was set.
  void ReregisterTargetBreak(int member);
  HRESULT ReregisterConditionalEvents(const std::vector<ULONG>& items);
  static LONG ExternalMaskLength(pilothub::IEventInfo* event);
  static LONG GetTargetRunFlag();
  static HRESULT UnsupportedCondition() { return kEventMayNotJoin; }

  // --- checks ---
  BOOL IsSetRunUsable(const VARIANT& event);
  HRESULT CheckEventRestriction(pilothub::IEventInfo* event, BOOL setNow);
  HRESULT CheckTriggerOutUse(SHORT trigger, pilothub::IEventConnectInfo* connection);
  BOOL IsEventConnectable(ULONG item, BOOL asMember, BOOL* limited);
  HRESULT CheckAndConnectionTrigger(SHORT trigger, const std::vector<IUnknown*>& members);
  int CollectTriggerOutUse(pilothub::IEventInfo* skip, BOOL flag);
  HRESULT SetTriggerOutOption(LONG value);
  static BOOL IsTuningActive();
  // IRamtraceCommand::IsRamtraceEmpty: true when it answers 0.
  static BOOL RamtraceAnswersZero();

  // --- queries used by the add and change operations ---
  HRESULT IsEventOfType(ULONG item, LONG type);
  HRESULT CheckDuplicateEvent(pilothub::IEventInfo* event, IUnknown* ignore);
  BOOL IsEventNameFree(const std::string& name, IUnknown* ignore);
  pilothub::IEventInfo* FindBreakAtLineOf(const std::string& file, LONG line);

  // --- adding ---
  HRESULT RegisterNewEvent(IUnknown* event, BOOL resolve);
  BOOL ConfirmBreakInPicSection(pilothub::IEventInfo* event);

  // --- settings and profile ---
  HRESULT WriteEventProfile();

  // --- changing and removing ---
  // An event point's owner after the event changed or leaves: a two-member
  // connection or a one-entry sequence clear goes, else the event leaves it.
  HRESULT CleanUpOwner(pilothub::IEventInfo* event);
  // The connection leaves its sequence clear, which goes with its last one.
  HRESULT LeaveSeqClear(pilothub::IEventConnectInfo* connection);
  // An entry leaves a list of a sequence clear (side 0 the sequences, 1 the
  // clearing events); the sequence clear goes with its last entry.
  HRESULT LeaveSeqClearList(pilothub::ISeqClearInfo* seqClear, LONG side, IUnknown* entry);
  // Cleared from the target, members detached, out of m_Connections.
  HRESULT DissolveConnection(pilothub::IEventConnectInfo* connection);
  // Cleared from the target, attachments dropped, out of m_SeqClears.
  HRESULT DropSeqClear(pilothub::ISeqClearInfo* seqClear);
  // The restriction check of an event point being added, changed or set: a
  // refusal clears the shortage fields (a failed check answers failedAs),
  // any other failure records kind 2.
  HRESULT CheckRestrictionOfChange(pilothub::IEventInfo* event, BOOL setNow, HRESULT failedAs = kEventBadList);
  HRESULT SetBreakEnabled(pilothub::IEventInfo* event, LONG kind, BOOL on);
  HRESULT SetEventPointEnabled(pilothub::IEventInfo* event, BOOL on);
  HRESULT SetConnectionEnabled(pilothub::IEventConnectInfo* connection, BOOL on);
  void ClearMember(pilothub::IEventInfo* member, SHORT trigger);
  HRESULT RemoveStoredEvent(int position, LONG kind);
  HRESULT RemoveConnection(pilothub::IEventConnectInfo* connection);
  // Held event 1, 2 or 3 (null for another position).
  zc::ComPtr<pilothub::IEventInfo>* HeldSlot(int position);
  // The held position a name selects (an empty name: 1 when held), 0: none.
  int HeldPositionOf(BSTR name);
  // A stored event takes a trigger (and, for a former member, the event
  // point kind) through ApplyEventSetting under the notification lock.
  HRESULT ApplyTrigger(pilothub::IEventInfo* event, SHORT trigger, bool asEventPoint);
  // A stored event that is no event point becomes one (trigger -1).
  HRESULT ConvertToEventPoint(ULONG item);
  // An attached event leaves its connection or sequence clear.
  HRESULT DetachMember(ULONG item);
  HRESULT JoinWithResource(pilothub::IEventInfo* event, int subKind);
  HRESULT JoinMember(pilothub::IEventInfo* event, BOOL connectionSet);
  // The trigger checks of a connection kind (0 AND, 1 OR, 2 sequence);
  // connection: the one being changed, left out (0: none).
  HRESULT CheckConnectionTriggers(SHORT type, SHORT trigger, const std::vector<ULONG>& members, ULONG connection);
  HRESULT CallConnectionSetter(pilothub::IEventConnectInfo* connection, SHORT type, const std::vector<ULONG>& members,
                               SHORT trigger, SHORT id, BSTR name, LONG registered);
  SHORT NewConnectionId(SHORT type);
  // Sets the new members that are not set yet (a failure is a shortage)
  // and detaches the present members left out (kEventBadList).
  HRESULT PrepareNewMembers(pilothub::IEventConnectInfo* connection, const std::vector<ULONG>& members);
  // Makes the members event points, moves them into the connection, calls
  // its setter and puts it back at its place in the list; *stored is its
  // list item.  A failed setter takes it out of the list.
  HRESULT RebuildConnection(pilothub::IEventConnectInfo* connection, int position, SHORT type,
                            const std::vector<ULONG>& members, SHORT trigger, BSTR name, LONG registered,
                            ULONG* stored);
  // A clearing event of a sequence clear to be set (or not).
  HRESULT JoinClearingEvent(pilothub::IEventInfo* event, BOOL toBeSet);
  // Clearing events that may join; a refusal by the unit is a shortage.
  HRESULT CheckClearingEvents(const std::vector<ULONG>& clearing, HRESULT refused);
  // A new sequence clear of the clearing events and sequences, attached and listed.
  HRESULT StoreNewSeqClear(const std::vector<ULONG>& clearing, const std::vector<IUnknown*>& sequences,
                           LONG registered);
  // Pieces of the display text.
  std::string TriggerText(SHORT trigger);
  std::string DataPart(pilothub::IEventInfo* event, std::string addressPart, bool parenthesise);
  std::string ExternalPart(pilothub::IEventInfo* event);
  std::string EventPointText(pilothub::IEventInfo* event, int position);
  // The list items of a connection's members, in member order.
  std::vector<ULONG> MemberItems(pilothub::IEventConnectInfo* connection);
  // The list items of objects (0 when not in the list).
  ULONG TokenOfSeqClearObject(IUnknown* object);
  ULONG TokenOfConnectionObject(IUnknown* object);

  // --- the extended functions ---
  HRESULT IsEnableEventSetRun(VARIANT in, VARIANT* out);
  HRESULT IsSequencialConnectMaxCheck(VARIANT* out);
  HRESULT SetBreakSysDownForRTOS(VARIANT in, VARIANT* out);
  HRESULT ClearBreakSysDownForRTOS();
  // The three system-down break fields back to none.
  void ForgetSystemDownBreak();

  // --- work of other parts of the object, called from the life cycle ---
  // Reads the processor definition's settings into the object.
  virtual HRESULT ReadProcessorSettings();
  // Re-creates and sets the events of the active profile.
  virtual HRESULT LoadEventsFromProfile(BOOL running);
  // Clears every event of the list that is set from the target.
  void ClearSetEventsFromTarget();
  // Clears every event the target holds and forgets the held events; a
  // refusal answers failure with the target's code.
  HRESULT ClearAllTargetEvents(HRESULT failure);
  // Writes the events, connections and settings to the active profile.
  virtual HRESULT SaveEventsToProfile();
  // Checks the set events again after the target's run lock ended.
  virtual void RecheckEvents();
  // Applies the trigger-out time before a run.
  virtual void ApplyTriggerOutTimeBeforeRun();
  // The image strips of the event windows, once per module life.
  void BuildImageStrips();

  CEventResourceManager& ResourceManager() { return *m_pResourceManager; }
  // Replaces the resource manager by the one of a variant.
  void ChooseResourceManager(int variant) { m_pResourceManager = CreateEventResourceManager(variant); }

  // --- data ---
  ItemList<pilothub::IEventInfo> m_Events;
  ItemList<pilothub::IEventConnectInfo> m_Connections;
  ItemList<pilothub::ISeqClearInfo> m_SeqClears;
  std::unique_ptr<CEventResourceManager> m_pResourceManager;
  LONG m_ShortageKind = 0;
  LONG m_ShortageDetail = -1;
  LONG m_TempBreakKind = 0;
  USHORT m_TempBreakNumber = 0xFFFF;
  LONG m_MapAreaCount = 0;
  ULONG m_MapAreaSize = 0;
  std::vector<ULONG> m_MapAreas;
  BOOL m_MapAuto = TRUE;
  BOOL m_MapOverflow = FALSE;
  BOOL m_MapUpdateEnabled = TRUE;
  std::vector<std::string> m_EventStatusNames;
  std::vector<std::string> m_SetRunEventStatusNames;
  std::vector<std::string> m_EventTriggerNames;
  std::vector<std::string> m_SetRunEventTriggerNames;
  std::vector<UserTrg> m_UserTriggers;
  ULONG m_PassCountMax = 1;
  ULONG m_SetRunPassCountMax = 0;
  zc::ComPtr<pilothub::IEventInfo> m_pHeldEvent1, m_pHeldEvent2, m_pHeldEvent3;
  BOOL m_Sensitive = TRUE;
  BOOL m_ConnectionsChanged = FALSE;
  BOOL m_RegisterOnAdd = TRUE;
  std::vector<BYTE> m_SetRunEnableResource;
  std::vector<BYTE> m_InternalPriority;
  std::vector<BYTE> m_UserROMPriority;
  std::vector<BYTE> m_UserRAMPriority;
  ULONG m_TriggerOutTime = 0x800186A0;
  USHORT m_TriggerOutLevel = 0;
  ULONG m_TriggerOutMode = 0;
  BOOL m_ImagesBuilt = FALSE;
  // The 8- and 16-pixel image strips (bitmap tokens, 0 while not built).
  ULONG m_SmallImages = 0, m_LargeImages = 0;
  LONG m_SetRun = 0;
  LONG m_RtosBreakKind = -1;
  USHORT m_RtosBreakNumber = 0xFFFF;
  LONG m_RtosBreakAddress = -1;
  BOOL m_RunLocked = FALSE;
  LONG m_RSoftBreakType = 0;
  struct PendingRelease {
    zc::ComPtr<pilothub::IEventInfo> event;
    LONG kind = -1;
    BOOL armed = FALSE;
  } m_PendingRelease;

 private:
  // A new data object of the debugger server's class.
  template <class I>
  static HRESULT CreateDataObject(REFCLSID clsid, zc::ComPtr<I>& out) {
    out = nullptr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, zc::IidOf<I>(), reinterpret_cast<void**>(&out));
  }
  // A new event info copied from an event of the list, with the item's
  // setting then changed by the caller and applied back.
  HRESULT MoveEvent(ULONG item, LONG lineStart, LONG lineEnd, bool bothLines);
  HRESULT AddNewEvent(pilothub::IEventInfo* event);
  // Clears a break known only by its kind and number from the target;
  // created tells whether the scratch event could be made.
  HRESULT ClearRecordedBreak(LONG kind, USHORT number, bool* created);
  HRESULT GiveList(const std::vector<ULONG>& items, VARIANT list);
  void ClearEventPointsFromTarget();
};

// Module state shared by the event operations.
extern BOOL g_EventsDisabled;

}  // namespace fxtrigger
