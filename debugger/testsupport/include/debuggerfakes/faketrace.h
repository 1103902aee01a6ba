// The debugger server's trace command object for the trace window's tests:
// records (their text, source and disassembly rows, code and source
// marks) under a range and a capacity, the busy flag of an upload, the
// recording switch, the trace modes with their S_FALSE rules, the display
// radix, named calls, the manager's processor definition and target
// words, the error display, a log of the calls by member name and
// injected failures.  One object answers ITraceCommand, IManager,
// ITargetCommand, IEventCommand and IDebugCommon.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "com/server.h"
#include "dbgfunc/commands.h"
#include "debuggerfakes/commontearoff.h"
#include "debuggerfakes/fakememory.h"
#include "pilothub/manager.h"

namespace dbgfake {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_FAKETRACE_DEFAULT(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
class TraceCommandDefaults : public pilothub::ITraceCommand {
 public:
  using ZcInterface = pilothub::ITraceCommand;
  ZELT_TRACE_MEMBERS(ZELT_FAKETRACE_DEFAULT)
};
#undef ZELT_FAKETRACE_DEFAULT
#pragma GCC diagnostic pop

struct FakeTraceRecord {
  std::string text;  // tab-separated columns
  std::string source;
  std::string disasm;
  bool nonCode = false;   // no disassembly or source rows
  bool noSource = false;  // no source row
};

class FakeTraceCommand;
struct FakeTraceCommonOwner {
  FakeTraceCommand& trace;
  HRESULT QueryInterface(REFIID riid, void** ppv);
  ULONG AddRef();
  ULONG Release();
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);
};

class FakeTraceCommand : public zc::ComClass<FakeTraceCommand, TraceCommandDefaults, ManagerDefaults,
                                             TargetCommandDefaults, EventCommandDefaults> {
 public:
  // --- the trace ---
  LONG capacity = 0;
  std::map<LONG, FakeTraceRecord> records;
  // Called as each record's code mark is asked (CheckRecordIndex).
  std::function<void(LONG)> onRecordMark;
  // Records not in the map, made when asked (none when not set).
  std::function<FakeTraceRecord(LONG)> make;
  // GetTraceRange: S_FALSE while there is no trace.
  bool hasTrace = false;
  LONG rangeData = 1, rangeSecond = 0, first = -1, last = -1;
  std::string header;
  LONG uploading = 0;  // IsUploading
  LONG recording = 0;
  SHORT mode = 0;  // 0 free, 1 triggered, 2 sampling
  SHORT triggerPosition = 0;
  LONG triggerDelay = 0;
  SHORT samplingPosition = 0;
  LONG samplingLength = 0;
  SHORT stopMode = 0;
  SHORT radix = 3;
  SHORT recordingItem = 0;    // GetTraceSettingA: the recording item
  SHORT tagClock = 0;         // GetTraceSettingB: the tag timer clock
  SHORT scope = 0;            // GetTraceSettingC / SelectAvailableStatus: the scope
  SHORT pcCompleteData = -1;  // GetTraceType: -1 not supported
  LONG connectionType = 2;    // ITargetCommand::GetConnectionType(3)
  // Every StartUpload owner.
  std::vector<LONG> uploadOwners;
  // Named calls by name: argument in, answer out.  Unknown names answer
  // 0x8004FF00.
  std::map<std::string, std::function<HRESULT(const VARIANT& in, VARIANT* out)>> namedCalls;
  // The named calls made, in order, with their argument as text.
  std::vector<std::string> namedLog;
  // --- the manager ---
  std::map<std::string, LONG> configInts;            // "section/key"
  std::map<std::string, std::string> configStrings;  // "section/key"
  SHORT targetInfoWord0 = 2;
  std::string addressFormat = "%08X";  // FormatAddress
  SHORT targetInfoItem1 = 0;
  bool running = false;  // IsStopped answers S_OK while running
  struct ErrorShown {
    std::uint32_t code;
  };
  std::vector<ErrorShown> errors;
  // Calls by member name; failures injected by member name.
  std::map<std::string, int> calls;
  std::map<std::string, HRESULT> failures;
  // Called with each member's name as it is entered (on the caller's thread).
  std::function<void(const std::string&)> onEnter;
  int Calls(const std::string& member) const;
  // The text members' calls (GetRecordText, GetRecordDisasmText under its
  // slot name GetRecordBusText, GetRecordSourceText) summed.
  int TextCalls() const;

  // Records first..last with the text "<index>\t<data>" style given by make.
  void Fill(LONG from, LONG to, const std::function<FakeTraceRecord(LONG)>& make);

  HRESULT GetTypeInfoCount(UINT* n) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  // --- ITraceCommand (slot names) ---
  HRESULT IsTraceAvailable(LONG* available) override;
  HRESULT GetTraceRecording(LONG* on) override;
  HRESULT SetTraceRecording(LONG on) override;
  HRESULT GetTraceFrameCount(LONG* value) override;
  HRESULT LoadTraceFormat(LONG owner) override;
  HRESULT AbortTraceRead() override;
  HRESULT ClearTraceMemory() override;
  HRESULT GetTraceKind(SHORT* kind) override;
  HRESULT SetTraceMode(SHORT value) override;
  HRESULT GetTraceMode(SHORT* position, LONG* delay) override;
  HRESULT SetTraceModeAndSize(LONG position, LONG delay) override;
  HRESULT GetTraceModeAndSize(SHORT* position, LONG* length) override;
  HRESULT SetTraceTrigger(LONG position, LONG length) override;
  HRESULT GetRecordMode(SHORT* value) override;
  HRESULT SetRecordMode(SHORT value) override;
  HRESULT GetHeaderText(BSTR* text) override;
  HRESULT GetRecordText(LONG index, BSTR* text) override;
  HRESULT GetRecordBusText(LONG index, BSTR* text) override;
  HRESULT GetRecordSourceText(LONG index, BSTR* text) override;
  HRESULT CheckRecordIndex(LONG index) override;
  HRESULT HasRecordSource(LONG index) override;
  HRESULT GetTraceRange(LONG* data, LONG* second, LONG* firstRecord, LONG* lastRecord) override;
  HRESULT GetTraceSettingA(SHORT* value) override;
  HRESULT SetTraceSettingA(SHORT value) override;
  HRESULT GetTraceSettingB(SHORT* value) override;
  HRESULT SetTraceSettingB(SHORT value) override;
  HRESULT GetTraceSettingC(SHORT* value) override;
  HRESULT SelectAvailableStatus(SHORT value) override;
  HRESULT GetTraceType(SHORT* value) override;
  HRESULT SetTraceType(SHORT value) override;
  HRESULT GetDisplayRadix(SHORT* value) override;
  HRESULT SetDisplayRadix(SHORT value) override;
  // --- IManager ---
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) override;
  HRESULT GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) override;
  HRESULT GetTargetInfoWord0(SHORT* value) override;
  HRESULT GetTargetInfoItem1(SHORT* value) override;
  HRESULT IsStopped() override;
  HRESULT ShowErrorMessage(LONG code, BSTR parameter) override;
  HRESULT FormatAddress(LONG address, BSTR* text) override;
  HRESULT SetProfileModified(SHORT modified) override;
  bool profileModified = false;
  // --- ITargetCommand ---
  HRESULT GetConnectionType(LONG kind, LONG* value) override;

  // --- IDebugCommon (through the tear-off) ---
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
  // --- the settings pages and the view's commands ---
  LONG capability = 0;     // GetTraceCapability: the available status bits
  LONG showCodeBytes = 0;  // GetShowCodeBytes / SetShowCodeBytes: the display option
  struct RecordData {
    LONG a = 0, b = 0, c = 0;
    SHORT d = 0;
    HRESULT hr = S_OK;
  };
  // GetTraceData by record; others keep the caller's presets and answer S_OK.
  std::map<LONG, RecordData> recordData;
  // GetRecordString by record: path and line (others answer E_FAIL).
  std::map<LONG, std::pair<std::string, LONG>> recordSources;
  // GetStatusText by record: the highlight's offset and text (others: S_FALSE, none).
  std::map<LONG, std::pair<SHORT, std::string>> statusTexts;
  // The debugger profile's strings ("section/key") and what was written, in order.
  std::map<std::string, std::string> profileStrings;
  std::vector<std::string> profileWrites;
  std::string profileFile;  // GetProfileFileName (E_FAIL when empty)
  HRESULT GetStatusText(LONG index, SHORT* offset, BSTR* text) override;
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value) override;
  HRESULT WriteProfileString(BSTR profile, BSTR section, BSTR key, BSTR value) override;
  HRESULT GetProfileFileName(BSTR* path) override;
  HRESULT GetTraceCapability(LONG* value) override;
  HRESULT GetShowCodeBytes(LONG* value) override;
  HRESULT SetShowCodeBytes(LONG value) override;
  HRESULT GetTraceData(LONG index, LONG* a, LONG* b, LONG* c, SHORT* d) override;
  HRESULT GetRecordString(LONG index, BSTR* path, LONG* line) override;
  // The event command the manager answers (the double's own stubs when
  // not set): an event table for the trace mode page's event tree.
  zc::ComPtr<IUnknown> eventCommand;
  HRESULT InternalQueryInterface(REFIID riid, void** ppv);

 private:
  // S_OK, or the failure injected for the member (counted either way).
  HRESULT Enter(const char* member);
  HRESULT Text(const char* member, LONG index, const std::string FakeTraceRecord::*field, BSTR* text);
  // The record of an index: false when there is none.
  bool Find(LONG index, FakeTraceRecord& record) const;
  std::vector<std::string> callNames_;
  FakeTraceCommonOwner commonOwner_{*this};
  NamedCallCommon<FakeTraceCommonOwner> common_{commonOwner_};
};

}  // namespace dbgfake
