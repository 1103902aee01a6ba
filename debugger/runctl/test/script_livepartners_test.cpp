// The "Target", "Timer" and "ProtectMemoryMaps" objects on their partners
// of the running add-in: RunCtl's own service over the host's partner
// binding, with a connected board (the debugger server's manager and command
// objects) and a script host that records what reaches it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../src/hostpartners.h"
#include "cuehost/service.h"
#include "dbgfunc/datainfo.h"
#include "debuggerfakes/commontearoff.h"
#include "debuggerfakes/fakememory.h"
#include "doubles.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "runctl/service.h"
#include "runctl/shell.h"
#include "script/livehost.h"
#include "script/livemaps.h"
#include "script/livetarget.h"
#include "script/livetimer.h"
#include "script/protectmaps.h"
#include "script/targetauto.h"
#include "script/timerauto.h"
#include "script_fakes.h"
#include "timertext.h"
#include "win/handles.h"
#include "win/module.h"

namespace {

using runctl_test::I4;
using runctl_test::RecordingHost;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// The macro takes one entry of the timer member list and uses only its name and parameters; slot,
// argument and default columns are dropped, since a method that answers E_NOTIMPL needs none of
// them.
#define LIVEBOARD_TIMER_DEFAULT(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
// Answers E_NOTIMPL for each member in the list, so the board below overrides just the timer calls
// the tests exercise and stays a concrete class.
class LiveBoardTimerDefaults : public pilothub::ITimerCommand {
 public:
  using ZcInterface = pilothub::ITimerCommand;
  // The list expands here to one override per member, which is why the macro must be defined
  // before this line and can be undefined right after the class.
  ZELT_TIMER_MEMBERS(LIVEBOARD_TIMER_DEFAULT)
};
#undef LIVEBOARD_TIMER_DEFAULT
#pragma GCC diagnostic pop

// One protected range of the board's memory function.
class LiveBoardRangeBase : public pilothub::IMemoryProtectInfo {
 public:
  using ZcInterface = pilothub::IMemoryProtectInfo;
};
class LiveBoardRange : public zc::ComClass<LiveBoardRange, LiveBoardRangeBase> {
 public:
  RUNCTL_TEST_SLOT_ONLY_DISPATCH
  std::string start, size;
  // Access bits as the tests use them: 1 is listed as read, 2 as write, 3 as readwrite. The added
  // bit 8 marks the range that deletion must leave in place.
  SHORT access = 0;
  HRESULT get_StartAddress(BSTR* text) override { return *text = zo::BstrFromAnsi(start), S_OK; }
  // The slot named for the end address carries the size. With start 0x1000 and "0x100" here, the
  // listing shows the end as 0x10FF.
  HRESULT get_EndAddress(BSTR* text) override { return *text = zo::BstrFromAnsi(size), S_OK; }
  HRESULT get_Access(SHORT* value) override { return *value = access, S_OK; }
  HRESULT get_Enable(SHORT* enable) override { return *enable = 1, S_OK; }
  HRESULT SetProtect(BSTR, BSTR, SHORT, SHORT) override { return E_NOTIMPL; }
  HRESULT Reserved1(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
};

// A connected board: the manager and the execution, target, timer and
// memory command objects in one object; the timer's named functions
// through its IDebugCommon.
class LiveBoard
    : public zc::ComClass<LiveBoard, dbgfake::ManagerDefaults, dbgfake::ExecutionCommandDefaults,
                          dbgfake::TargetCommandDefaults, LiveBoardTimerDefaults, dbgfake::MemoryCommandDefaults> {
 public:
  bool running = false;
  // The timer tests use 2 for the simulator, which has timers, and 1 for the debug monitor, where
  // timer calls are refused.
  SHORT word0 = 2;
  // With 1 the target refuses its memory maps; the map test sets 2 to get the collection.
  LONG connectionType = 1;
  std::map<std::string, LONG> config;      // "Section/Key"
  std::map<std::string, LONG> parameters;  // target parameters
  SHORT runTimers = 1, lapTimers = 2;
  // Kind 0 is the run timer and kind 1 a lap timer, so {0, 1} holds the run timer's text.
  std::map<std::pair<LONG, LONG>, std::string> valueTexts;  // (kind, index)
  std::map<LONG, std::string> lapRun, lapText;              // the named functions' answers by lap
  // Answer of both debug data calls; a test sets a failure here to see how it is reported to the
  // script.
  HRESULT debugDataAnswer = S_OK;
  // Runs parallel to rangeIds: the same index means the same range, so whatever adds or removes an
  // entry must do so in both vectors.
  std::vector<zc::ComPtr<zc::ComObject<LiveBoardRange>>> ranges;
  std::vector<ULONG> rangeIds;
  // Handles are counted up and not reused after a deletion. Ranges start at 0x500 and map areas at
  // 0x900, so mixed-up handles show in a test.
  ULONG nextRange = 0x500;
  struct Area {
    ULONG id;
    std::string number, name, start, size, attribute, options;
  };
  std::vector<Area> areas;
  ULONG nextArea = 0x900;
  // Calls that change something on the board are recorded here, as are debug data reads; plain
  // queries are not, so an empty log means that a refused request did not get through.
  std::vector<std::string> log;

  RUNCTL_TEST_SLOT_ONLY_DISPATCH

  ULONG AddRange(const std::string& start, const std::string& size, SHORT access) {
    auto range = zc::MakeObject<LiveBoardRange>();
    range->start = start;
    range->size = size;
    range->access = access;
    ranges.push_back(range);
    rangeIds.push_back(nextRange);
    // Returns the handle just stored and then advances: the first range gets 0x500, the second
    // 0x501.
    return nextRange++;
  }

  // Manager.
  HRESULT IsNotConnectedEx() override { return S_OK; }
  HRESULT GetTargetInfoWord0(SHORT* value) override { return *value = word0, S_OK; }
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) override {
    // A key that is not in the map yields the caller's fallback, so a test sets only the settings
    // it depends on.
    auto it = config.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
    *value = it == config.end() ? fallback : it->second;
    return S_OK;
  }
  HRESULT SetProfileModified(SHORT modified) override {
    return Log("SetProfileModified(" + std::to_string(modified) + ")");
  }
  // Execution: S_OK while running.
  HRESULT IsStopped() override { return running ? S_OK : S_FALSE; }
  // Target.
  HRESULT GetTargetParameter(BSTR name, VARIANT* value) override {
    auto it = parameters.find(zo::AnsiFromBstr(name));
    // A parameter no test has set fails and leaves the caller's variant untouched.
    if (it == parameters.end()) return E_FAIL;
    value->vt = VT_I4;
    value->lVal = it->second;
    return S_OK;
  }
  HRESULT SetTargetParameter(BSTR name, VARIANT value) override {
    // The value is brought to VT_I4 first, so the stored number and the logged text do not depend
    // on the variant type the caller used.
    VARIANT number;
    VariantInit(&number);
    VariantChangeType(&number, &value, 0, VT_I4);
    parameters[zo::AnsiFromBstr(name)] = number.lVal;
    return Log("SetTargetParameter(" + zo::AnsiFromBstr(name) + "," + std::to_string(number.lVal) + ")");
  }
  HRESULT GetConnectionType(LONG, LONG* value) override { return *value = connectionType, S_OK; }
  HRESULT ReadTargetDebugData(LONG address, SHORT count, LONG, LONG, VARIANT* values) override {
    log.push_back("ReadTargetDebugData(" + std::to_string(address) + "," + std::to_string(count) + ")");
    // Frees whatever the caller's variant held, so the caller must have initialised it; the tests
    // call VariantInit before the first read.
    VariantClear(values);
    values->vt = VT_I4;
    values->lVal = 0x77;
    // The value is filled in even when the answer is a failure, so it is the result code that
    // decides whether the read counts.
    return debugDataAnswer;
  }
  HRESULT WriteTargetDebugData(LONG address, LONG v2, LONG, LONG, VARIANT values) override {
    // Logs the variant's type in place of its data: the 3 that the test expects at the end is
    // VT_I4.
    log.push_back("WriteTargetDebugData(" + std::to_string(address) + "," + std::to_string(v2) + "," +
                  std::to_string(values.vt) + ")");
    return debugDataAnswer;
  }
  // Timer.
  HRESULT GetTimerCount(LONG kind, SHORT* count) override { return *count = kind == 0 ? runTimers : lapTimers, S_OK; }
  // Indexing the map creates an empty entry for an unknown pair, so a timer without a prepared
  // text answers with an empty string and S_OK.
  HRESULT GetTimerValueText(LONG kind, LONG index, BSTR* text) override {
    *text = zo::BstrFromAnsi(valueTexts[{kind, index}]);
    return S_OK;
  }
  HRESULT ClearTimer(LONG kind, LONG index) override {
    return Log("ClearTimer(" + std::to_string(kind) + "," + std::to_string(index) + ")");
  }
  // Not an override: it is reached through CommonOwner below. The ids 1 and 2 are private to this
  // board and are matched again in CallFunction.
  HRESULT GetFunctionIdByName(BSTR name, LONG* id) {
    const std::string text = zo::AnsiFromBstr(name);
    *id = text == "GetLapExpandValueRun" ? 1 : text == "GetLapExpandValueStringRun" ? 2 : -1;
    return *id < 0 ? DISP_E_UNKNOWNNAME : S_OK;
  }
  // Id 1 answers from lapRun and any other id from lapText; the argument's lVal is the lap number.
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out) {
    auto& answers = id == 1 ? lapRun : lapText;
    auto it = answers.find(in.lVal);
    // A lap without a prepared answer fails with a distinct code, so a request for the wrong lap
    // cannot pass as an empty result.
    if (it == answers.end()) return static_cast<HRESULT>(0x80045123);
    out->vt = VT_BSTR;
    // A new string for each call, since the caller owns the returned variant and clears it.
    out->bstrVal = zo::BstrFromAnsi(it->second);
    return S_OK;
  }
  // IDebugCommon is implemented by the member common_ and not by a base class, so the pointer
  // handed out is to that member.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != pilothub::IID_IDebugCommon) return E_NOINTERFACE;
    *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
    // The reference is counted on the board itself, which keeps common_ alive as long as a client
    // holds it. The cast picks one of the several interface bases.
    static_cast<pilothub::IManager*>(this)->AddRef();
    return S_OK;
  }
  // Memory: the protected ranges.
  HRESULT GetProtectInfoList(VARIANT list) override { return HandleList(list, rangeIds); }
  HRESULT GetProtectInfoInterface(ULONG entry, IUnknown** unknown) override {
    for (std::size_t i = 0; i < rangeIds.size(); ++i)
      if (rangeIds[i] == entry) {
        *unknown = static_cast<pilothub::IMemoryProtectInfo*>(ranges[i].Get());
        (*unknown)->AddRef();
        return S_OK;
      }
    // An unknown handle is an error here, whereas ModifyMemoryProtect and DeleteMemoryProtect
    // accept one and change nothing.
    return E_INVALIDARG;
  }
  HRESULT AddMemoryProtect(BSTR start, BSTR size, LONG access) override {
    log.push_back("AddMemoryProtect(" + zo::AnsiFromBstr(start) + "," + zo::AnsiFromBstr(size) + "," +
                  std::to_string(access) + ")");
    // Appends at the end with a fresh handle, which lets the test find the new range's handle at
    // rangeIds[2] after two prepared ranges.
    AddRange(zo::AnsiFromBstr(start), zo::AnsiFromBstr(size), static_cast<SHORT>(access));
    return S_OK;
  }
  HRESULT ModifyMemoryProtect(ULONG entry, LONG start, LONG size, LONG access) override {
    // Start and size arrive as string tokens, unlike in AddMemoryProtect, which gets real BSTRs;
    // access is a plain number in both.
    const std::string first = Token(start), length = Token(size);
    log.push_back("ModifyMemoryProtect(" + std::to_string(entry) + "," + first + "," + length + "," +
                  std::to_string(access) + ")");
    for (std::size_t i = 0; i < rangeIds.size(); ++i)
      if (rangeIds[i] == entry) {
        ranges[i]->start = first;
        ranges[i]->size = length;
        ranges[i]->access = static_cast<SHORT>(access);
      }
    return S_OK;
  }
  // Memory: the map.
  HRESULT GetMappingInfoList(VARIANT list) override {
    std::vector<ULONG> ids;
    // The list is built from the current areas on each call, so handles of deleted areas are gone
    // from the next answer.
    for (const Area& a : areas) ids.push_back(a.id);
    return HandleList(list, ids);
  }
  HRESULT GetMapAreaNumberText(ULONG entry, BSTR* text) override { return AreaText(entry, &Area::number, text); }
  HRESULT GetMapAreaName(ULONG entry, BSTR* text) override { return AreaText(entry, &Area::name, text); }
  HRESULT GetMapAreaStart(ULONG entry, BSTR* text) override { return AreaText(entry, &Area::start, text); }
  HRESULT GetMapAreaSize(ULONG entry, BSTR* text) override { return AreaText(entry, &Area::size, text); }
  HRESULT GetMapAreaAttribute(ULONG entry, BSTR* text) override { return AreaText(entry, &Area::attribute, text); }
  HRESULT GetMapAreaOptions(ULONG entry, BSTR* text) override { return AreaText(entry, &Area::options, text); }
  HRESULT GetAttributeNameList(VARIANT names) override {
    // The caller passes a by-reference array of strings, and the new array is stored through that
    // pointer; any other type is refused before anything is allocated.
    if (names.vt != (VT_ARRAY | VT_BYREF | VT_BSTR)) return E_INVALIDARG;
    // The order matters to the map test: an area whose attribute is not set is registered as
    // "eram", the first name here.
    const char* texts[] = {"eram", "erom", "io"};
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
      BSTR text = zo::BstrFromAnsi(texts[i]);
      SafeArrayPutElement(array, &i, text);
      // SafeArrayPutElement stores its own copy of a BSTR, so the local string has to be freed in
      // each round.
      SysFreeString(text);
    }
    *names.pparray = array;
    return S_OK;
  }
  HRESULT IsAddressInRange(LONG, LONG) override { return 0; }
  HRESULT CheckAddressRange(LONG*, LONG*) override { return S_OK; }
  HRESULT FindMappingInfo(LONG, LONG, IUnknown** found) override {
    *found = nullptr;
    // S_FALSE with a null pointer says that no mapping was found, so new areas do not meet an
    // existing one.
    return S_FALSE;
  }
  HRESULT AddMapArea(LONG name, LONG start, LONG size, LONG attribute, LONG options) override {
    // The initialisers follow the field order of Area. The number stays empty here and is set in
    // the next step; the other texts are resolved from their tokens.
    Area area{nextArea++, "", Token(name), Token(start), Token(size), Token(attribute), Token(options)};
    // Taken before the area is added, so the first area is number "0" and the second "1".
    area.number = std::to_string(areas.size());
    areas.push_back(area);
    log.push_back("AddMapArea(" + area.name + "," + area.start + "," + area.size + "," + area.attribute + "," +
                  area.options + ")");
    return S_OK;
  }
  HRESULT ModifyMapArea(ULONG entry, LONG name, LONG start, LONG size, LONG attribute, LONG options) override {
    for (Area& a : areas)
      if (a.id == entry) {
        a.name = Token(name);
        a.start = Token(start);
        a.size = Token(size);
        a.attribute = Token(attribute);
        a.options = Token(options);
      }
    // Only the handle is logged; a test checks the new values in areas.
    log.push_back("ModifyMapArea(" + std::to_string(entry) + ")");
    return S_OK;
  }
  HRESULT ClearMemoryMap() override {
    areas.clear();
    return Log("ClearMemoryMap");
  }
  HRESULT DeleteMapArea(VARIANT list) override {
    // Takes an array of handles by value, in contrast to the lists above, which are returned by
    // reference.
    if (list.vt != (VT_ARRAY | VT_UI4)) return E_INVALIDARG;
    // These starting bounds describe an empty array, so the loop does not run if the bounds cannot
    // be read.
    LONG low = 0, high = -1;
    SafeArrayGetLBound(list.parray, 1, &low);
    SafeArrayGetUBound(list.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      ULONG id = 0;
      SafeArrayGetElement(list.parray, &i, &id);
      log.push_back("DeleteMapArea(" + std::to_string(id) + ")");
      // After an erase the next area moves into slot k, so k steps back to visit it. At k = 0 the
      // unsigned index wraps and the loop's increment brings it back to 0.
      for (std::size_t k = 0; k < areas.size(); ++k)
        if (areas[k].id == id) areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(k--));
    }
    return S_OK;
  }
  HRESULT DeleteMemoryProtect(VARIANT list) override {
    // Protected ranges are deleted one handle per call, so clearing several shows up as several
    // log lines.
    if (list.vt != VT_UI4) return E_INVALIDARG;
    log.push_back("DeleteMemoryProtect(" + std::to_string(list.ulVal) + ")");
    for (std::size_t i = 0; i < rangeIds.size(); ++i)
      if (rangeIds[i] == list.ulVal) {
        rangeIds.erase(rangeIds.begin() + static_cast<std::ptrdiff_t>(i));
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
        // Handles are unique, so the search ends at the first match, right after both vectors have
        // lost the same index.
        break;
      }
    return S_OK;
  }

 private:
  // Lets a recorded call be written as a single return statement.
  HRESULT Log(const std::string& call) {
    log.push_back(call);
    return S_OK;
  }
  // The ids are taken by value because SafeArrayPutElement wants a non-const pointer to each
  // element. An empty vector gives an array with no elements, not a null one.
  static HRESULT HandleList(VARIANT list, std::vector<ULONG> ids) {
    if (list.vt != (VT_BYREF | VT_ARRAY | VT_UI4)) return E_INVALIDARG;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ids.size()));
    for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i)
      SafeArrayPutElement(array, &i, &ids[static_cast<std::size_t>(i)]);
    *list.pparray = array;
    return S_OK;
  }
  static std::string Token(LONG token) {
    return zo::AnsiFromBstr(static_cast<BSTR>(zw::PointerFromToken(static_cast<std::uint32_t>(token))));
  }
  // The pointer to member selects the field, so the six area getters share one search and one
  // error for an unknown handle.
  HRESULT AreaText(ULONG entry, std::string Area::*field, BSTR* text) {
    for (const Area& a : areas)
      if (a.id == entry) return *text = zo::BstrFromAnsi(a.*field), S_OK;
    return E_INVALIDARG;
  }
  // The tear-off's owner: one of the board's interfaces for its counts.
  struct CommonOwner {
    LiveBoard& board;
    // The board has several interface bases and therefore several paths to IUnknown; naming one
    // makes the three calls below unambiguous.
    pilothub::IManager* Unknown() const { return static_cast<pilothub::IManager*>(&board); }
    HRESULT QueryInterface(REFIID riid, void** ppv) { return Unknown()->QueryInterface(riid, ppv); }
    ULONG AddRef() { return Unknown()->AddRef(); }
    ULONG Release() { return Unknown()->Release(); }
    HRESULT GetFunctionIdByName(BSTR name, LONG* id) { return board.GetFunctionIdByName(name, id); }
    HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out) { return board.CallFunction(id, in, out); }
  };
  // Must be declared before common_, which is constructed from it: members are initialised in
  // declaration order.
  CommonOwner owner_{*this};
  dbgfake::NamedCallCommon<CommonOwner> common_{owner_};
};

// The script host: numbers and expressions as C numbers, the script
// output and the messages recorded.
class LiveScriptHost : public zc::ComClass<LiveScriptHost, runctl_test::ScriptServiceDefaults> {
 public:
  RUNCTL_TEST_SLOT_ONLY_DISPATCH
  std::vector<std::string> output;
  // Codes of the messages in the order they arrive, kept unsigned so they compare directly with
  // the hexadecimal values in the tests.
  std::vector<ULONG> codes;

  HRESULT AddLogString(BSTR text) override {
    output.push_back(zo::AnsiFromBstr(text));
    return S_OK;
  }
  HRESULT get_ScriptState(SHORT* state) override { return *state = 0, S_OK; }
  HRESULT GetLongValue(VARIANT value, LONG* result) override {
    VARIANT number;
    VariantInit(&number);
    if (value.vt == VT_BSTR) {
      const std::string text = zo::AnsiFromBstr(value.bstrVal);
      char* end = nullptr;
      *result = static_cast<LONG>(std::strtoul(text.c_str(), &end, 0));
      // An empty text or one with trailing characters is a type mismatch; "12x" stops at the x and
      // is refused.
      return text.empty() || *end ? DISP_E_TYPEMISMATCH : S_OK;
    }
    if (FAILED(VariantChangeType(&number, &value, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    *result = number.lVal;
    return S_OK;
  }
  HRESULT AddMessage(const GUID*, BSTR, BSTR, BSTR, LONG, LONG code, VARIANT_BOOL) override {
    codes.push_back(static_cast<ULONG>(code));
    return S_OK;
  }
  HRESULT GetErrorText(LONG, BSTR* text) override { return *text = zo::BstrFromAnsi("refused"), S_OK; }
};

// Builds the whole chain for each test: partners and service first, then the shell, then one live
// host per script object, and last the automation objects attached to those hosts.
class LivePartnersOfScriptObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(ZELT_RUNCTL_RES);
    ASSERT_TRUE(resources_);
    // One board object stands behind all five names, so a change made through one partner is
    // visible through the others.
    for (const char* name : {"PilotHubLib.Manager", "PilotHubLib.ExecutionCommand", "PilotHubLib.TargetCommand",
                             "PilotHubLib.TimerCommand", "PilotHubLib.MemoryCommand"})
      host_->objects[name] = static_cast<pilothub::IManager*>(board_.Get());
    host_->objects[cuehost::kServiceObjectName] = static_cast<cuehost::IService*>(script_.Get());
    // Comes after the objects have been registered, because the binding finds its partners through
    // the host.
    partners_.Bind();
    partners_.SetService(&service_);
    shell_ = std::make_unique<runctl::Shell>(resources_, partners_, service_);
    scriptHost_ = std::make_unique<runctl::script::LiveDebuggerHost>(host_.Get(), partners_, *shell_);
    targetHost_ = std::make_unique<runctl::script::LiveTargetHost>(partners_, service_, *shell_, *scriptHost_);
    timerHost_ =
        std::make_unique<runctl::script::LiveTimerHost>(host_.Get(), partners_, service_, *shell_, *scriptHost_);
    mapsHost_ = std::make_unique<runctl::script::LiveMapsHost>(partners_, *scriptHost_);
    // The automation objects get plain pointers and do not own their hosts, so TearDown has to
    // take them back before the hosts go.
    target_->Attach(targetHost_.get());
    timer_->Attach(timerHost_.get());
    protect_->Attach(mapsHost_.get());
    maps_->Attach(mapsHost_.get());
    // Gives the target the collection that get_MemoryMaps hands to a script.
    targetHost_->SetMemoryMaps(maps_.Get());
  }
  void TearDown() override {
    // Detaching comes first, then the hosts are destroyed in reverse order of creation, because
    // the later ones hold references to the shell and the script host.
    target_->Attach(nullptr);
    timer_->Attach(nullptr);
    protect_->Attach(nullptr);
    maps_->Attach(nullptr);
    targetHost_->SetMemoryMaps(nullptr);
    mapsHost_.reset();
    timerHost_.reset();
    targetHost_.reset();
    scriptHost_.reset();
    shell_.reset();
    partners_.Release();
    // The library goes last, after the shell that was given its handle. The handle is null if
    // loading failed in SetUp.
    if (resources_) FreeLibrary(resources_);
  }
  // 0 means that no message has been recorded.
  ULONG LastCode() const { return script_->codes.empty() ? 0 : script_->codes.back(); }
  // The variant owns a new string, so each use needs a matching VariantClear.
  static VARIANT Text(const char* text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = zo::BstrFromAnsi(text);
    return v;
  }

  HMODULE resources_ = nullptr;
  zc::ComPtr<zc::ComObject<RecordingHost>> host_ = zc::MakeObject<RecordingHost>();
  zc::ComPtr<zc::ComObject<LiveBoard>> board_ = zc::MakeObject<LiveBoard>();
  zc::ComPtr<zc::ComObject<LiveScriptHost>> script_ = zc::MakeObject<LiveScriptHost>();
  // Built from host_, and service_ is built from this member in turn, so the declaration order
  // here must be kept.
  runctl::HostPartners partners_{host_.Get()};
  runctl::Service service_{partners_, partners_};
  std::unique_ptr<runctl::Shell> shell_;
  std::unique_ptr<runctl::script::LiveDebuggerHost> scriptHost_;
  std::unique_ptr<runctl::script::LiveTargetHost> targetHost_;
  std::unique_ptr<runctl::script::LiveTimerHost> timerHost_;
  std::unique_ptr<runctl::script::LiveMapsHost> mapsHost_;
  zc::ComPtr<zc::ComObject<runctl::script::CTargetAuto>> target_ = zc::MakeObject<runctl::script::CTargetAuto>();
  zc::ComPtr<zc::ComObject<runctl::script::CTimerAuto>> timer_ = zc::MakeObject<runctl::script::CTimerAuto>();
  zc::ComPtr<zc::ComObject<runctl::script::CProtectMemoryMapAuto>> protect_ =
      zc::MakeObject<runctl::script::CProtectMemoryMapAuto>();
  zc::ComPtr<zc::ComObject<runctl::script::CMemoryMapAuto>> maps_ = zc::MakeObject<runctl::script::CMemoryMapAuto>();
};

TEST_F(LivePartnersOfScriptObjects, TargetParametersAndDebugDataReachTheBoard) {
  ASSERT_TRUE(service_.DebugMode());
  BSTR name = zo::BstrFromAnsi("ResetTime");
  EXPECT_EQ(target_->SetParameter(name, I4(99)), S_OK);
  // The script's "ResetTime" reaches the board as "ResetTimeout", and the profile is marked as
  // modified only after the value is set.
  EXPECT_EQ(board_->log, (std::vector<std::string>{"SetTargetParameter(ResetTimeout,99)", "SetProfileModified(1)"}));
  board_->log.clear();
  // 99 was accepted, 100 is refused: the value is checked before the board is asked.
  EXPECT_EQ(target_->SetParameter(name, I4(100)), E_FAIL);
  EXPECT_EQ(LastCode(), 0x41000001u);
  EXPECT_TRUE(board_->log.empty()) << "a refused value reaches nothing";
  SysFreeString(name);

  VARIANT_BOOL on = VARIANT_FALSE;
  EXPECT_EQ(target_->get_TargetInfo1(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
  IDispatch* maps = nullptr;
  EXPECT_EQ(target_->get_MemoryMaps(&maps), E_FAIL) << "no map over connection type 1";
  EXPECT_EQ(LastCode(), 0x410BA011u);
  EXPECT_EQ(maps, nullptr);
  board_->running = true;
  EXPECT_EQ(target_->get_Running(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);

  // The address goes through the script host's conversion.
  VARIANT address = Text("0x100"), values;
  VariantInit(&values);
  EXPECT_EQ(target_->ReadTargetDebugData(address, 4, 0, 0, &values), S_OK);
  EXPECT_EQ(values.vt, VT_I4);
  EXPECT_EQ(values.lVal, 0x77);
  EXPECT_EQ(target_->WriteTargetDebugData(address, 9, 0, 0, values), S_OK);
  EXPECT_EQ(board_->log, (std::vector<std::string>{"ReadTargetDebugData(256,4)", "WriteTargetDebugData(256,9,3)"}));
  board_->debugDataAnswer = static_cast<HRESULT>(0x80045123);
  EXPECT_EQ(target_->ReadTargetDebugData(address, 4, 0, 0, &values), E_FAIL);
  // The low half of the board's failure code, 0x5123, comes back in the code the script host
  // records.
  EXPECT_EQ(LastCode(), 0x410B5123u);
  VariantClear(&address);
  VariantClear(&values);
}

TEST_F(LivePartnersOfScriptObjects, TimerTextHasTheLapDetailLinesAndSeparators) {
  board_->config["Timer/ExpandLapTimer"] = 1;
  board_->parameters["DSULevel"] = 1;
  board_->valueTexts[{0, 1}] = "1234567cycle";
  // Fields are split at the bars. For lap 1, the second is the count 3, the third the value, then
  // after one more field come maximum 4000, minimum 20 and average 5000.
  board_->lapText = {{1, "0|3|12345.5us|1|4000|20|5000"}, {2, "0|1|999us|1|999|999|999"}};
  EXPECT_EQ(timer_->Output(), S_OK);
  ASSERT_EQ(script_->output.size(), 1u);
  auto text = [&](unsigned id) { return scriptHost_->Text(id); };
  // The parameters follow the order of the answer's fields, while the printed lines put the
  // average ahead of maximum and minimum.
  auto details = [&](const char* count, const char* maximum, const char* minimum, const char* average) {
    return text(11480) + " = " + count + "\n" + text(11481) + " = " + average + "\n" + text(11482) + " = " + maximum +
           "\n" + text(11483) + " = " + minimum + "\n";
  };
  // Separators go into the whole part only: 12345.5us becomes 12,345.5us, while 999us is left as
  // it is.
  EXPECT_EQ(script_->output[0], text(11358) + " = 1,234,567cycle\n" +  //
                                    "\n" + text(11359) + "1 = 12,345.5us\n" + details("3", "4,000", "20", "5,000") +
                                    "\n" + text(11359) + "2 = 999us\n" + details("1", "999", "999", "999"));

  // One lap timer is asked as lap 0 and carries no number; without lap
  // details its value is the lap timer's own text.
  board_->lapTimers = 1;
  board_->config["Timer/ExpandLapTimer"] = 0;
  board_->valueTexts[{1, 1}] = "65536us";
  EXPECT_EQ(timer_->Output(), S_OK);
  EXPECT_EQ(script_->output.back(), text(11358) + " = 1,234,567cycle\n\n" + text(11359) + " = 65,536us\n");
  // The same expectation built with TimerLine, so the script output and the tree cannot drift
  // apart in format.
  EXPECT_EQ(script_->output.back(),
            runctl::TimerLine(text(11358), "1234567cycle") + "\n\n" + runctl::TimerLine(text(11359), "65536us") + "\n")
      << "the tree's lines";
}

TEST_F(LivePartnersOfScriptObjects, TimerValuesAndTheMonitorsRefusal) {
  board_->config["Timer/ExpandLapTimer"] = 1;
  board_->parameters["DSULevel"] = 1;
  // The named function for values answers in plain numbers without units. In lap 2's answer the
  // fifth field, 42, is the maximum.
  board_->lapRun = {{1, "0|1|10|0|11|9|10"}, {2, "0|7|20|0|42|3|21"}};
  VARIANT name = Text("Lap2_Maximum");
  double value = 0;
  EXPECT_EQ(timer_->GetValue(name, &value), S_OK);
  EXPECT_EQ(value, 42.0);
  VariantClear(&name);
  // Without a number the name means lap 1: its count is 1, where lap 2 would give 7.
  name = Text("Lap_Count");
  EXPECT_EQ(timer_->GetValue(name, &value), S_OK);
  EXPECT_EQ(value, 1.0);
  VariantClear(&name);
  // Only two lap timers exist, so lap 12 is refused with a code of its own.
  name = Text("Lap12");
  EXPECT_EQ(timer_->GetValue(name, &value), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA051u);
  VariantClear(&name);

  // The debug monitor has no timers; the simulator (2) passes.
  board_->word0 = 1;
  // Drops the code from the Lap12 request, so the list below holds exactly the two refusals.
  script_->codes.clear();
  VARIANT missing = runctl_test::Missing();
  EXPECT_EQ(timer_->Clear(missing), E_FAIL);
  EXPECT_EQ(timer_->Output(), E_FAIL);
  EXPECT_EQ(script_->codes, (std::vector<ULONG>{0x410BA053u, 0x410BA053u}));
  EXPECT_TRUE(board_->log.empty());
  board_->word0 = 2;
  EXPECT_EQ(timer_->Clear(missing), S_OK);
  EXPECT_FALSE(board_->log.empty());
}

TEST_F(LivePartnersOfScriptObjects, ProtectedRangesOfTheMemoryFunction) {
  board_->AddRange("0x1000", "0x100", 1);
  const ULONG boot = board_->AddRange("0xF000", "0x1000", 8 | 2);
  LONG count = 0;
  EXPECT_EQ(protect_->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);

  // A new range through the collection's item.
  zc::ComPtr<IDispatch> added;
  // Add only hands out an item to fill in; the board gets its new range when Set is called.
  ASSERT_EQ(protect_->Add(added.GetAddressOf()), S_OK);
  zc::ComPtr<runctl::script::IProtectMemoryMap> item;
  ASSERT_EQ(added->QueryInterface(runctl::script::IID_IProtectMemoryMap, reinterpret_cast<void**>(item.GetAddressOf())),
            S_OK);
  VARIANT start = Text("0x2000"), size = Text("0x10");
  BSTR access = zo::BstrFromAnsi("readwrite");
  EXPECT_EQ(item->put_StartAddress(start), S_OK);
  EXPECT_EQ(item->put_Size(size), S_OK);
  EXPECT_EQ(item->put_Attribute(access), S_OK);
  EXPECT_EQ(item->Set(), S_OK);
  SysFreeString(access);
  VariantClear(&start);
  VariantClear(&size);
  ASSERT_EQ(board_->ranges.size(), 3u);
  // "readwrite" arrives as 3, the read bit 1 and the write bit 2 together.
  EXPECT_EQ(board_->log.back(), "AddMemoryProtect(0x2000,0x10,3)");

  // A change of the new range goes to the memory function by entry.
  size = Text("0x20");
  EXPECT_EQ(item->put_Size(size), S_OK);
  EXPECT_EQ(item->Set(), S_OK);
  VariantClear(&size);
  EXPECT_EQ(board_->log.back(), "ModifyMemoryProtect(" + std::to_string(board_->rangeIds[2]) + ",0x2000,0x20,3)");

  EXPECT_EQ(protect_->Show(), S_OK);
  ASSERT_FALSE(script_->output.empty());
  // The last column's end is start plus size minus one: 0xF000 + 0x1000 - 1 = 0xFFFF. Bit 8 of the
  // second range does not appear in its access text.
  EXPECT_EQ(script_->output.back(),
            "( 0) 0x1000     - 0x10FF     , read\n"
            "( 1) 0xF000     - 0xFFFF     , write\n"
            "( 2) 0x2000     - 0x201F     , readwrite\n");

  // The boot-ROM range stays, also when it is deleted as an item.
  zc::ComPtr<IDispatch> fixed;
  // Items count from 0, so index 1 is the range at 0xF000.
  ASSERT_EQ(protect_->Item(I4(1), fixed.GetAddressOf()), S_OK);
  VARIANT byObject;
  byObject.vt = VT_DISPATCH;
  // The pointer is borrowed from fixed without a reference of its own, so this variant must not be
  // cleared; that would release the item twice.
  byObject.pdispVal = fixed.Get();
  // Deleting the fixed range reports success and yet removes nothing, so a script does not see an
  // error for it.
  EXPECT_EQ(protect_->Delete(byObject), S_OK);
  EXPECT_EQ(board_->ranges.size(), 3u);
  EXPECT_EQ(protect_->DeleteAll(), S_OK);
  EXPECT_EQ(board_->rangeIds, (std::vector<ULONG>{boot}));
}

TEST_F(LivePartnersOfScriptObjects, MemoryMapAreasThroughTheTargetsCollection) {
  board_->connectionType = 2;
  zc::ComPtr<IDispatch> object;
  ASSERT_EQ(target_->get_MemoryMaps(object.GetAddressOf()), S_OK);
  zc::ComPtr<runctl::script::IMemoryMaps> maps;
  ASSERT_EQ(object->QueryInterface(runctl::script::IID_IMemoryMaps, reinterpret_cast<void**>(maps.GetAddressOf())),
            S_OK);

  // A new area: registered with the map's defaults, then changed by entry.
  zc::ComPtr<IDispatch> added;
  ASSERT_EQ(maps->Add(added.GetAddressOf()), S_OK);
  zc::ComPtr<runctl::script::IMemoryMap> area;
  ASSERT_EQ(added->QueryInterface(runctl::script::IID_IMemoryMap, reinterpret_cast<void**>(area.GetAddressOf())), S_OK);
  VARIANT start = Text("0x2000");
  BSTR name = zo::BstrFromAnsi("Work");
  EXPECT_EQ(area->put_Name(name), S_OK);
  EXPECT_EQ(area->put_StartAddress(start), S_OK);
  EXPECT_EQ(area->put_Size(I4(0x100)), S_OK);
  EXPECT_EQ(area->Set(), S_OK);
  ASSERT_EQ(board_->areas.size(), 1u);
  // Attribute and options were not set on the item, so "eram" and 0 are the defaults. The numeric
  // size 0x100 arrives as the text "0x100".
  EXPECT_EQ(board_->log.back(), "AddMapArea(Work,0x2000,0x100,eram,0)");
  EXPECT_EQ(area->put_StartAddress(I4(0x3000)), S_OK);
  // The item remembers the area it made, so this Set modifies that area and does not add a second
  // one.
  EXPECT_EQ(area->Set(), S_OK);
  EXPECT_EQ(board_->log.back(), "ModifyMapArea(" + std::to_string(board_->areas[0].id) + ")");
  EXPECT_EQ(board_->areas[0].start, "0x3000");
  ASSERT_EQ(board_->areas.size(), 1u) << "the second Set changes the area the first one made";

  // By name and by number.
  VARIANT key = Text("Work");
  zc::ComPtr<IDispatch> found;
  EXPECT_EQ(maps->Item(key, found.GetAddressOf()), S_OK);
  VariantClear(&key);
  key = Text("Other");
  zc::ComPtr<IDispatch> missing;
  EXPECT_EQ(maps->Item(key, missing.GetAddressOf()), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA022u);
  VariantClear(&key);
  EXPECT_EQ(maps->DeleteAll(), S_OK);
  // Deleting all areas is a single clear call, unlike the protected ranges, which are removed one
  // at a time.
  EXPECT_EQ(board_->log.back(), "ClearMemoryMap");
  SysFreeString(name);
  VariantClear(&start);
}

}  // namespace
