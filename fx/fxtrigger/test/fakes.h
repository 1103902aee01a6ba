// Stand-ins for FxTrigger's partners: the debugger server's event data
// objects (registered under the server's classes), a recording manager
// with the target command's named calls, and a target object with the
// status, break-map, event, option, Kavel/C1 Brix and common command
// services.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/objbase.h"
#include "com/server.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "debuggerfakes/commontearoff.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherStatus.h"

namespace pilothub {
// The header uses this type only through the profileTable pointer in FakeManager, so the
// incomplete type is enough here; code that follows the pointer needs the full definition.
class CProfileTable;
}

namespace fxtest {

// Every call the data objects record, in order ("Unregister 1 5" ...).
std::vector<std::string>& DataLog();

// IDispatch members that the fakes do not need.
template <class I>
class NoDispatch : public I {
 public:
  using ZcInterface = I;
  // Reports zero type descriptions, so a caller that asks for the count first has no reason to
  // call GetTypeInfo, which refuses. A null count is tolerated.
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Name lookup and Invoke both refuse, so code under test reaches these fakes through the
  // interface's own methods; late-bound calls get E_NOTIMPL.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 protected:
  // Protected, so a delete through a pointer to this layer does not compile; the object has to be
  // destroyed as its final class.
  ~NoDispatch() = default;
};

// Number, id and the registered flag, which connections and sequence
// clears share.
template <class I>
class NumberedInfo : public NoDispatch<I> {
 public:
  // Public so that a test can preset them: the properties built on these two have getters but no
  // setters here. An id of -1 stays until one is stored.
  SHORT number = 0, id = -1;
  LONG registered = 0;
  HRESULT get_Registered(LONG* value) override { return Give(registered, value); }
  // A plain store. Neither Register nor Unregister below touches the flag, so after Register()
  // alone get_Registered still answers 0; it answers 1 once put_Registered(1) has run or the field
  // is set.
  HRESULT put_Registered(LONG value) override {
    registered = value;
    return S_OK;
  }
  HRESULT get_Number(SHORT* value) override { return Give(number, value); }
  HRESULT get_Id(SHORT* value) override { return Give(id, value); }
  HRESULT Register() override { return S_OK; }
  HRESULT Unregister() override { return S_OK; }
  HRESULT AttachEvents(LONG) override { return S_OK; }
  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

 protected:
  ~NumberedInfo() = default;
  // T is deduced from both arguments, so the field and the out pointer must have exactly the same
  // type: a SHORT field with a LONG* does not compile. A null out pointer gives E_POINTER and
  // nothing is written.
  template <class T>
  static HRESULT Give(T value, T* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
};

// The state behind FakeEventInfo's properties. Member names are part of the contract: the property
// macros paste one name into get_, put_ and the access to d, so renaming a member here breaks the
// property of that name.
struct EventData {
  SHORT EventId = 0, EventIndex = -1, AddressType = -1, AddressCondition = 0, DataCondition = 0, Trigger = -1;
  SHORT ConnectionKind = 0, Resolved = 0, RegisterIndex = -1, DataType = 3, Repeat = 0;
  // The numeric values are stored apart from their text forms and nothing in the property setters
  // links them. After put_AddressS with "1000", AddressSValue is still 0; a test that needs both
  // sets both.
  LONG Kind = -1, EventType = -1, LineS = 0, LineE = 0, AddressSValue = 0, AddressEValue = 0, AddressMaskValue = 0;
  // ExternalMaskValue starts with all bits set, while AddressMaskValue and DataMaskValue start at
  // 0, so a fresh event does not treat its three masks alike.
  LONG DataSValue = 0, DataEValue = 0, DataMaskValue = 0, ExternalValue = 0, ExternalMaskValue = -1, PassCount = 1;
  LONG StatusValue = 0, Delay = 0, Enabled = 1, Active = 1, Connection = 0;
  CComBSTR Symbol, SourceFile, FunctionName, AddressS, AddressE, AddressMask, DataS, DataE, DataMask, External,
      ExternalMask, PassCountText, Status, DelayText, Name, Register;
};

// FXTEST_VALUE(SHORT, Trigger) yields get_Trigger and put_Trigger over d.Trigger. T must match the
// interface's parameter type exactly, or override fails to compile. The getter answers E_POINTER
// for null; the setter accepts every value without a range check.
#define FXTEST_VALUE(T, N)         \
  HRESULT get_##N(T* v) override { \
    if (!v) return E_POINTER;      \
    *v = d.N;                      \
    return S_OK;                   \
  }                                \
  HRESULT put_##N(T v) override {  \
    d.N = v;                       \
    return S_OK;                   \
  }
// The getter leaves the handling of its out pointer to CopyTo. By COM convention the caller frees
// the BSTR it receives, so reading a property must not hand out the stored string itself.
#define FXTEST_TEXT(N)                                        \
  HRESULT get_##N(BSTR* v) override { return d.N.CopyTo(v); } \
  HRESULT put_##N(BSTR v) override {                          \
    d.N = v;                                                  \
    return S_OK;                                              \
  }

class FakeEventInfo : public zc::ComClass<FakeEventInfo, NoDispatch<pilothub::IEventInfo>> {
 public:
  // Public, so a test can prepare or inspect an event directly, including members such as
  // ConnectionKind that have no setter.
  EventData d;
  HRESULT unregisterResult = S_OK;
  HRESULT registerResult = S_OK;
  // ResolveAddress returns this and does nothing else: Resolved and the address values stay as
  // they were. A test that needs a resolved event fills those fields itself.
  HRESULT resolveResult = S_OK;
  LONG sameSetting = -1;  // IsSameSetting's answer; -1: not answered

  HRESULT SetDefault() override;
  // Each macro line produces a getter and setter pair. The position in the vtable comes from the
  // interface, so the order of these lines does not matter to callers.
  FXTEST_VALUE(SHORT, EventId)
  FXTEST_VALUE(SHORT, EventIndex)
  FXTEST_VALUE(SHORT, AddressType)
  FXTEST_TEXT(Symbol)
  FXTEST_VALUE(LONG, Kind)
  FXTEST_VALUE(LONG, EventType)
  FXTEST_TEXT(SourceFile)
  FXTEST_TEXT(FunctionName)
  FXTEST_TEXT(AddressS)
  FXTEST_TEXT(AddressE)
  FXTEST_VALUE(LONG, LineS)
  FXTEST_VALUE(LONG, LineE)
  FXTEST_VALUE(LONG, AddressSValue)
  FXTEST_VALUE(LONG, AddressEValue)
  FXTEST_TEXT(AddressMask)
  FXTEST_VALUE(LONG, AddressMaskValue)
  FXTEST_VALUE(SHORT, AddressCondition)
  FXTEST_TEXT(DataS)
  FXTEST_TEXT(DataE)
  FXTEST_VALUE(LONG, DataSValue)
  FXTEST_VALUE(LONG, DataEValue)
  FXTEST_TEXT(DataMask)
  FXTEST_VALUE(LONG, DataMaskValue)
  FXTEST_VALUE(SHORT, DataCondition)
  FXTEST_TEXT(External)
  FXTEST_VALUE(LONG, ExternalValue)
  FXTEST_TEXT(ExternalMask)
  FXTEST_VALUE(LONG, ExternalMaskValue)
  FXTEST_TEXT(PassCountText)
  FXTEST_VALUE(LONG, PassCount)
  FXTEST_TEXT(Status)
  FXTEST_VALUE(LONG, StatusValue)
  FXTEST_TEXT(DelayText)
  FXTEST_VALUE(LONG, Delay)
  FXTEST_VALUE(SHORT, Trigger)
  HRESULT get_Connection(LONG* token) override;
  // Connection is asymmetric: it is set with an object but read back as a LONG token. The value
  // macro uses one type for both directions, so this pair is written by hand.
  HRESULT put_Connection(IUnknown* owner) override;
  FXTEST_VALUE(LONG, Enabled)
  HRESULT Register() override;
  HRESULT Unregister() override;
  HRESULT ResolveAddress(LONG) override { return resolveResult; }
  // Reports success but leaves d.Trigger as it was, so a test cannot read the effect of a clear
  // from the Trigger property.
  HRESULT ClearTrigger() override { return S_OK; }
  HRESULT CopyFrom(IUnknown* source) override;
  // The out pointer must be valid here, unlike in the macro getters, which answer null with
  // E_POINTER.
  HRESULT get_ConnectionKind(SHORT* v) override {
    *v = d.ConnectionKind;
    return S_OK;
  }
  // "ev:" and the name.
  HRESULT Serialize(BSTR* text) override;
  HRESULT Deserialize(BSTR text) override;
  FXTEST_VALUE(SHORT, Resolved)
  HRESULT IsSameSetting(IUnknown*, SHORT, LONG* result) override {
    // A negative setting refuses and leaves *result untouched; otherwise the call succeeds with
    // the stored number. With sameSetting 0 the caller gets S_OK and 0, with 1 it gets S_OK and 1.
    // The object passed for comparison is not looked at.
    if (sameSetting < 0) return E_NOTIMPL;
    *result = sameSetting;
    return S_OK;
  }
  FXTEST_TEXT(Name)
  HRESULT get_ImageIndex(LONG* image) override {
    *image = 0;
    return S_OK;
  }
  // Succeeds without changing Status or StatusValue; these change through their own setters or
  // through d.
  HRESULT SetStatusByCode(LONG) override { return S_OK; }
  FXTEST_TEXT(Register)
  FXTEST_VALUE(SHORT, RegisterIndex)
  FXTEST_VALUE(SHORT, DataType)
  HRESULT Reserved96(LONG, LONG) override { return S_OK; }
  HRESULT Reserved97(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT GetDisplayAddress(BSTR*, LONG*) override { return E_NOTIMPL; }
  FXTEST_VALUE(SHORT, Repeat)
  FXTEST_VALUE(LONG, Active)
  HRESULT ReleaseResource(LONG kind) override;

  void FinalRelease();
};

class FakeEventConnectInfo : public zc::ComClass<FakeEventConnectInfo, NumberedInfo<pilothub::IEventConnectInfo>> {
 public:
  SHORT trigger = -1;
  LONG connectType = 5;
  LONG seqClearToken = 0;
  CComBSTR name;
  // An entry does not keep its event alive, so an event must live at least as long as its place in
  // this list.
  std::vector<IUnknown*> events;  // as stored: no references

  HRESULT Clear() override;
  HRESULT SetEventList(VARIANT events, SHORT trigger, SHORT id, LONG registered) override;
  HRESULT SetEventListEx(VARIANT events, SHORT trigger, SHORT id, LONG registered) override;
  HRESULT SetSequenceList(VARIANT events, SHORT trigger, SHORT id, BSTR name, LONG registered) override;
  HRESULT AddEvent(IUnknown* event) override;
  // Moving and inserting are refused, so code under test can arrange the order only through the
  // list setters, AddEvent and RemoveEvent.
  HRESULT MoveEvent(SHORT, IUnknown*) override { return E_NOTIMPL; }
  HRESULT InsertEvent(SHORT, IUnknown*) override { return E_NOTIMPL; }
  HRESULT RemoveEvent(IUnknown* event) override;
  HRESULT get_EventCount(SHORT* count) override;
  HRESULT get_ConnectType(LONG* value) override;
  HRESULT GetEvent(SHORT index, IUnknown** event) override;
  HRESULT get_Trigger(SHORT* value) override;
  HRESULT get_SeqClearInfo(LONG* token) override;
  // Accepts the object but does not keep it, and seqClearToken stays unchanged. A test that needs
  // a token writes that field.
  HRESULT put_SeqClearInfo(IUnknown*) override { return S_OK; }
  HRESULT CopyFrom(IUnknown* source) override;
  HRESULT get_Name(BSTR* text) override { return name.CopyTo(text); }

 private:
  // Takes the arguments that the three public list setters have in common, plus a type, which none
  // of them receives from its caller.
  HRESULT SetList(VARIANT list, SHORT trigger, SHORT id, LONG registered, LONG type);
};

// A memory-map area as the memory command lists it.
class FakeMappingInfo : public zc::ComClass<FakeMappingInfo, NoDispatch<pilothub::IMappingInfo>> {
 public:
  std::string start, size, attribute;
  // Only start, size and attribute are answered. The other members fail instead of giving a
  // default, so code that begins to depend on one of them sees an error, not a plausible zero.
  HRESULT get_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_StartAddress(BSTR* text) override { return Text(start, text); }
  HRESULT get_Size(BSTR* text) override { return Text(size, text); }
  HRESULT get_Attribute(BSTR* text) override { return Text(attribute, text); }
  HRESULT get_Options(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Registered(LONG*) override { return E_NOTIMPL; }
  HRESULT get_Mapped(LONG*) override { return E_NOTIMPL; }
  HRESULT get_AreaNumber(SHORT*) override { return E_NOTIMPL; }
  HRESULT SetArea(BSTR, BSTR, BSTR, BSTR, BSTR, LONG, LONG, SHORT) override { return E_NOTIMPL; }
  HRESULT RegisterArea() override { return E_NOTIMPL; }
  HRESULT UnregisterArea() override { return E_NOTIMPL; }
  HRESULT get_Owner(IUnknown**) override { return E_NOTIMPL; }
  HRESULT put_Owner(IUnknown*) override { return E_NOTIMPL; }
  HRESULT get_Enable(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Enable(LONG) override { return E_NOTIMPL; }
  HRESULT Reserved1(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }

 private:
  static HRESULT Text(const std::string& value, BSTR* text) {
    *text = zo::BstrFromAnsi(value);
    return S_OK;
  }
};

class FakeSeqClearInfo : public zc::ComClass<FakeSeqClearInfo, NumberedInfo<pilothub::ISeqClearInfo>> {
 public:
  // Bare pointers, as in the connection's event list: the objects must outlive their entries.
  // Because there are two lists, counting, reading and removing all take a side argument.
  std::vector<IUnknown*> clearEvents, connections;

  HRESULT Clear() override;
  HRESULT SetEventLists(VARIANT events, VARIANT connections, SHORT number, LONG registered) override;
  HRESULT AddItem(LONG, IUnknown*) override { return E_NOTIMPL; }
  HRESULT RemoveItem(LONG side, IUnknown* object) override;
  HRESULT GetItemCount(LONG side, SHORT* count) override;
  HRESULT GetItem(LONG side, SHORT index, IUnknown** object) override;
  HRESULT CopyFrom(IUnknown* source) override;
};

#undef FXTEST_VALUE
#undef FXTEST_TEXT

// Registers the three data-object classes for the life of the object.
class DataObjectClasses {
 public:
  // The static accessors below return references, so a test arranges a failure by assignment:
  // CreationsBeforeFailure() = 2 with FailNext() = E_FAIL lets two creations pass and fails the
  // third. Created() holds counted references, so an object listed there stays alive until its
  // entry is dropped.
  DataObjectClasses();
  ~DataObjectClasses();
  // The next creation of any class answers this failure once.
  static HRESULT& FailNext();
  // Creations that still succeed before FailNext takes effect.
  static int& CreationsBeforeFailure();
  // The objects created, in order.
  static std::vector<zc::ComPtr<IUnknown>>& Created();

 private:
  // Kept for the destructor, because COM revokes a class object by the cookie that its
  // registration returned.
  std::vector<DWORD> cookies_;
};

// The debugger manager: processor-definition and profile values, the run
// and connection state, the load-pending flag and the target command's
// "GetMaskConnectStatus".
class FakeManager : public zc::ComClass<FakeManager, zo::DispatchImpl<IDispatch, FakeManager>> {
 public:
  std::map<std::string, LONG> configInts;            // "section/key"
  std::map<std::string, std::string> configStrings;  // "section/key"
  // The profile name passed to GetProfileInt is not part of the key, so the same section and key
  // in two different profiles share one entry.
  std::map<std::string, LONG> profileInts;           // "section/key"
  bool connected = true;
  bool running = false;
  bool maskConnected = false;
  bool loadPending = false;
  SHORT targetInfoItem1 = 0;
  SHORT targetInfoWord0 = 0;
  // Read as an unsigned 32-bit number, -1 is 0xFFFFFFFF, so by default no 32-bit address lies
  // above the maximum.
  LONG maxAddress = -1;
  bool loadRefreshing = false;
  std::map<std::string, std::string> profileStrings;  // "section/key"
  // When set, the profile members read and write this profile table (the
  // server's settings and working copy) instead of the two maps above.
  pilothub::CProfileTable* profileTable = nullptr;
  std::vector<LONG> errorMessages;  // ShowErrorMessage codes
  std::vector<std::string> deletedSections;
  std::map<LONG, std::string> strings;  // LoadResourceString
  // The memory command: area types by address (others fail), flash addresses.
  std::map<LONG, SHORT> areaTypes;
  std::vector<LONG> flashAddresses;
  // The answer is the HRESULT itself. S_FALSE is also a success code, so SUCCEEDED cannot tell yes
  // from no; callers must compare with S_OK.
  HRESULT ramtraceEmpty = S_FALSE;
  SHORT tuningStatus = 0;
  // A history shows what loadPending alone cannot: a flag raised and then lowered again ends as
  // false there, just as if it had never been touched.
  std::vector<bool> loadPendingPuts;
  std::map<std::string, int> calls;

  // These members are not virtual. Callers holding an IDispatch reach them through the table from
  // DispatchTableOf, so a changed signature must be matched in that table.
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value);
  HRESULT GetProfileInt(BSTR profile, BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT WriteProfileInt(BSTR profile, BSTR section, BSTR key, LONG value);
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value);
  HRESULT ShowErrorMessage(LONG code, BSTR parameter);
  // This and IsNotConnected have no out parameter, so the answer lies in the HRESULT. Their names
  // are the opposite of the fields running and connected; mind the sense when setting those.
  HRESULT IsStopped();
  HRESULT IsNotConnected();
  HRESULT FormatAddress(LONG address, BSTR* text);
  HRESULT GetTargetInfoItem1(SHORT* value);
  HRESULT get_LoadPending(SHORT* value);
  HRESULT put_LoadPending(SHORT value);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
  HRESULT GetConfigKeyNames(BSTR section, VARIANT* names);
  // The memory command's map areas.
  std::vector<zc::ComPtr<FakeMappingInfo>> mapAreas;
  HRESULT mappingListResult = S_OK;
  // The VARIANT comes by value, so results can reach the caller only through the array or object
  // it refers to, not by replacing the VARIANT.
  HRESULT GetMappingInfoList(VARIANT list);
  HRESULT GetMappingInfoInterface(ULONG entry, VARIANT object);
  HRESULT WriteProfileString(BSTR profile, BSTR section, BSTR key, BSTR value);
  HRESULT DeleteProfileSection(BSTR profile, BSTR section);
  HRESULT GetMaxAddress(LONG* value);
  HRESULT GetTargetInfoWord0(SHORT* value);
  HRESULT LoadResourceString(LONG id, BSTR* text);
  HRESULT get_LoadRefreshing(SHORT* value);
  HRESULT GetAreaType(LONG address, SHORT* type);
  HRESULT IsFlashArea(LONG address);
  HRESULT IsRamtraceEmpty();
  HRESULT GetTuningStatus(SHORT* status);

  // The target command's named calls: "GetMaskConnectStatus" only.
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  // Expects the id that GetFunctionIdByName gave for the name, so the lookup has to come first.
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);

 private:
  // Bound to this manager while it is still being constructed; as the last member declared, it is
  // built after all the others.
  dbgfake::NamedCallCommon<FakeManager> common_{*this};
};

// The pointer parameter selects the overload for a class, which lets each dispatch fake supply its
// own table under one function name.
const zo::DispatchTable& DispatchTableOf(FakeManager*);

// The host application: every CallNotify recorded.
class FakeApplication : public zc::ComClass<FakeApplication, zo::DispatchImpl<IDispatch, FakeApplication>> {
 public:
  // The arguments are held as CComVariant, so a record stays readable after the caller has cleared
  // its own variants.
  struct Notification {
    LONG id;
    CComVariant first, second;
    LONG mode;
  };
  std::vector<Notification> notifications;
  // The objects IApplication::Object answers, by name.
  std::map<std::string, zc::ComPtr<IDispatch>> objects;
  HRESULT CallNotify(LONG id, VARIANT first, VARIANT second, LONG mode, LONG* result);
  HRESULT get_Object(BSTR name, IDispatch** object);
};

// The object-file manager's "SymStore.Omf": the position-independent
// section's answer only.
class FakeOmf : public zc::ComClass<FakeOmf, zo::DispatchImpl<IDispatch, FakeOmf>> {
 public:
  // Both ends belong to the section, so a single address has picEnd equal to picStart. The
  // default, 0 to -1, is an empty range in signed terms.
  LONG picStart = 0, picEnd = -1;  // the section [start, end]
  std::vector<LONG> asked;
  HRESULT IsPicSectionAddress(LONG address);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
};

const zo::DispatchTable& DispatchTableOf(FakeOmf*);

const zo::DispatchTable& DispatchTableOf(FakeApplication*);

// A target object whose services record their calls.
class FakeTether : public CTetherObject,
                   public CTetherStatus,
                   public CTetherBreakMap,
                   public CTetherEvent,
                   public CTetherOption,
                   public CTetherKavelC1BrixCommand,
                   public CTetherCommonTetherCommand {
 public:
  std::vector<std::string> log;
  std::vector<ULONG> eventAddresses;  // the address of every SetEvent, in order
  int clearAllResult = 0;
  int eventCounts[2] = {4, 2};
  // GetRunFlag returns this unchanged, while GetCpuStatus and GetStatus answer 0 whatever it
  // holds. It is separate from FakeManager's running, so a test of a running target may have to
  // set both.
  int runFlag = 0;
  int breakMapSize = 0;                     // GetBreakMapResult
  int setBreakMapResult = 0;                // SetBreakMap's answer
  int eventNumbers[2] = {0, 0};             // the seventh and eighth Brix members
  std::vector<std::vector<DWORD>> options;  // SetOption values, in order
  int optionResult = 0;                     // SetOption's answer

  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }

  // status
  int GetRunFlag() override { return runFlag; }
  int GetCpuStatus() override { return 0; }
  int GetStatus(int) override { return 0; }
  int SetStatusRequest(CTetherStatusRequest*) override { return 0; }
  // Returns 0 without setting the caller's pointer, which therefore keeps whatever it held before
  // the call.
  int ReadStatusData(char**) override { return 0; }
  int GetVersionList(CStringArray&) override { return 0; }
  // break map
  int SetBreakMap(int area, ULONG*, LONG*, int) override;
  int GetBreakMapResult() override { return breakMapSize; }
  // events
  int SetEvent(CTetherEventObject*) override;
  int ClearEvent(CTetherEventRequest*) override;
  // This call and the next three return 0 and leave no entry in log, so a test cannot use the log
  // to show that they were made.
  int SetSequence(CTetherEventConnect*) override { return 0; }
  int SetTriggerGroup(CTetherEventGroup*) override { return 0; }
  int SetTrigger(CTetherEventRequest*) override { return 0; }
  int ClearTrigger(CTetherEventRequest*) override { return 0; }
  // The check keeps the index inside the two-element array. By default kind 0 gives 4 and kind 1
  // gives 2; any other kind, negative ones included, gives 0.
  int GetEventCount(int kind) override { return (kind == 0 || kind == 1) ? eventCounts[kind] : 0; }
  int ClearAllEvents(int all) override;
  // options
  int SetOption(int kind, CDWordArray& values) override;
  // Leaves the array as passed; values given to SetOption are not read back through here.
  int GetOption(int, CDWordArray&) override { return 0; }
  // Kavel/C1 Brix: the seventh and eighth members answer event numbers
  int SetFlashMode(int) override { return 0; }
  // Nothing is written through the pointer, and the same holds for GetFlashSize, GetFlashStatus
  // and ReadFlashMemory. Callers see their own initial values.
  int GetFlashMode(int*) override { return 0; }
  int SetPassword(int*, int*, CByteArray&) override { return 0; }
  int GetFlashSize(int*) override { return 0; }
  int EraseFlash() override { return 0; }
  int GetFlashStatus(unsigned char*) override { return 0; }
  int BrixReserved1() override { return eventNumbers[0]; }
  int BrixReserved2() override { return eventNumbers[1]; }
  int ReadFlashMemory(ULONG*, unsigned char*) override { return 0; }
  void SetSecurityFlag(int) override {}
  void SendStatusControl() override {}
  void BrixReserved3(int) override {}
  // common commands
  int SetStealClockInfo(const char*) override { return 0; }
  int SetCommonParameter(int kind, const LONG*) override;
  // Adds nothing to the array, and WriteValues keeps nothing, so a value written is not returned
  // by a later read.
  int ReadValues(ULONG*, int*, int, int, CDWordArray&) override { return 0; }
  int WriteValues(ULONG*, CDWordArray&, int, int) override { return 0; }
};

}  // namespace fxtest
