// A debugger server for the memory windows' tests: the memory command
// object and the manager as real interfaces (called by slot), over a
// target whose bytes come from a pattern with overrides, with mapped
// areas, protected ranges of each kind, a memory-module cache kept apart
// from memory, either byte order, the run state, injected refusals, the
// processor definition, the profile and a log of the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "com/server.h"
#include "dbgfunc/commands.h"
#include "debuggerfakes/commontearoff.h"
#include "debuggerfakes/nodispatch.h"
#include "pilothub/manager.h"

namespace dbgfake {

// Every member of both interfaces answers E_NOTIMPL unless the fake below
// gives it a meaning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_FAKEMEM_DEFAULT(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
#define ZELT_FAKEMGR_DEFAULT(kind, name, params, args, vts) \
  HRESULT name params override { return E_NOTIMPL; }
class MemoryCommandDefaults : public pilothub::IMemoryCommand {
 public:
  using ZcInterface = pilothub::IMemoryCommand;
  ZELT_MEMORY_MEMBERS(ZELT_FAKEMEM_DEFAULT)
};
class RamtraceDefaults : public pilothub::IRamtraceCommand {
 public:
  using ZcInterface = pilothub::IRamtraceCommand;
  ZELT_RAMTRACE_MEMBERS(ZELT_FAKEMEM_DEFAULT)
};
class RegisterCommandDefaults : public pilothub::IRegisterCommand {
 public:
  using ZcInterface = pilothub::IRegisterCommand;
  ZELT_REGISTER_MEMBERS(ZELT_FAKEMEM_DEFAULT)
};
class ExecutionCommandDefaults : public pilothub::IExecutionCommand {
 public:
  using ZcInterface = pilothub::IExecutionCommand;
  ZELT_EXECUTION_MEMBERS(ZELT_FAKEMEM_DEFAULT)
};
class EventCommandDefaults : public pilothub::IEventCommand {
 public:
  using ZcInterface = pilothub::IEventCommand;
  ZELT_EVENT_MEMBERS(ZELT_FAKEMEM_DEFAULT)
};
class TargetCommandDefaults : public pilothub::ITargetCommand {
 public:
  using ZcInterface = pilothub::ITargetCommand;
  ZELT_TARGET_MEMBERS(ZELT_FAKEMEM_DEFAULT)
};
class TargetKavelCommandDefaults : public pilothub::ITargetKavelCommand {
 public:
  using ZcInterface = pilothub::ITargetKavelCommand;
  ZELT_TARGETKAVEL_MEMBERS(ZELT_FAKEMEM_DEFAULT)
};
class ManagerDefaults : public pilothub::IManager {
 public:
  using ZcInterface = pilothub::IManager;
  ZELT_MANAGER_MEMBERS(ZELT_FAKEMGR_DEFAULT)
};
#undef ZELT_FAKEMEM_DEFAULT
#undef ZELT_FAKEMGR_DEFAULT
#pragma GCC diagnostic pop

struct ProtectedRange {
  std::uint32_t first;
  std::uint32_t last;
  int kind;  // the access kind CheckMemoryAccess asks for (1 read, 4 mirror ...)
};

// A register of the register command object.  text, when not empty, is
// the display text instead of the formatted value.
class FakeMemoryTarget;
// What the IDebugCommon tear-off of FakeMemoryTarget reaches.
struct FakeMemoryCommonOwner {
  FakeMemoryTarget& target;
  HRESULT QueryInterface(REFIID riid, void** ppv);
  ULONG AddRef();
  ULONG Release();
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);
};

struct FakeRegisterEntry {
  std::string name;
  std::uint32_t value = 0;
  int width = 32;
  bool isFloat = false;
  bool changed = false;
  std::uint32_t previous = 0;
  std::string text;
};

// A frame of the call stack.
struct FakeFrame {
  std::string function;
  LONG line = 0;
  LONG pc = 0;
  std::string file;
};

// An event of the event command object; kind 0 software break, 1 RAM
// software break, 2 hardware break, 3 event point, 4 other.
struct FakeEvent {
  std::uint32_t id = 0;
  LONG address = 0;
  LONG line = 0;
  std::string file;
  int kind = 0;
  bool enabled = true;
  bool inSequence = false;
};

class FakeMemoryTarget : public zc::ComClass<FakeMemoryTarget, MemoryCommandDefaults, ManagerDefaults,
                                             RegisterCommandDefaults, ExecutionCommandDefaults, EventCommandDefaults> {
 public:
  // --- the target ---
  bool running = false;
  bool bigEndian = false;
  std::uint32_t maxAddress = 0x00FFFFFF;
  int addressDigits = 8;  // FormatAddress: this many upper-case hex digits
  short targetInfoItem1 = 0;
  // Bytes never poked: pattern(address), 0 without a pattern.
  std::function<std::uint8_t(std::uint32_t)> pattern;
  // Mapped areas (first, last); none means every address is mapped.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> mapped;
  // What FindMappingInfo answers for a mapped address in its pointer-sized
  // out-value: the entry's 32-bit token, as the memory function gives it
  // (not an interface); 0 answers a null pointer.
  std::uint32_t mappingToken = 0;
  std::vector<ProtectedRange> protections;
  // The memory module's cache: bytes as last seen by the module.
  std::map<std::uint32_t, std::uint8_t> cache;
  // Injected refusals of the two array reads (S_OK: none).
  HRESULT readArrayFailure = S_OK;
  HRESULT readArrayExFailure = S_OK;
  // Injected refusal of WriteMemoryArray (S_OK: none).
  HRESULT writeArrayFailure = S_OK;
  // Writes of WriteMemoryArray whose first address lies in [first, last]
  // are refused with code (nothing written).
  struct RefusedWrite {
    std::uint32_t first;
    std::uint32_t last;
    HRESULT code;
  };
  std::vector<RefusedWrite> refusedWrites;
  // Every WriteMemoryArray run, refused ones too: address and bytes.
  struct WriteRun {
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
    bool refused = false;
  };
  std::vector<WriteRun> writes;
  // FormatAddress: a printf format of one integer instead of addressDigits
  // upper-case digits ("0x%08lx" as the server's default).
  std::string addressFormat;
  // IsNotConnected's answer (S_OK: connected); not implemented by default.
  HRESULT notConnectedAnswer = E_NOTIMPL;
  // Line assembly through a line-assembler module (MnemoVorn.so ...):
  // AssembleLine (mode, text, address, 0, code), DisassembleMemory (mode,
  // address, bytes, length, text) and GetInstructionLength answer the
  // server's codes 0x80046400 and 0x80046500 for refused lines and bytes.
  // FALSE when the module or its exports cannot be had.
  bool LoadLineAssembler(const std::string& path, int deviceType = 0);
  short targetInfoWord0 = 0;
  // Processor definition and profile ("section/key").
  std::map<std::string, LONG> configInts;
  std::map<std::string, std::string> configStrings;
  std::map<std::string, LONG> profileInts;
  std::map<std::string, std::string> profileStrings;
  int profileModified = 0;
  int profileWrites = 0;
  // ShowErrorMessage calls.
  struct ErrorShown {
    std::uint32_t code;
    std::string text;  // "(null)" for a null text
  };
  std::vector<ErrorShown> errors;
  // The calls of interest, one text each ("ReadMemoryArrayEx 0x100 16 0").
  std::vector<std::string> log;
  bool logQueries = false;  // also log CheckMemoryAccess/FindMappingInfo/CompareCachedValue
  bool keepLog = true;      // false: no call is logged (long runs that never look)

  void Poke(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
  std::uint8_t Byte(std::uint32_t address) const;
  int Count(const std::string& prefix) const;  // log entries that start with prefix
  void ClearCalls() { log.clear(); }

  // IDispatch of both interfaces: not offered.
  HRESULT GetTypeInfoCount(UINT* n) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  // --- IMemoryCommand ---
  HRESULT ReadMemoryArray(LONG address, LONG count, LONG width, VARIANT* data) override;
  HRESULT ReadMemoryArrayEx(LONG address, LONG count, LONG width, VARIANT* data) override;
  HRESULT GetTargetByteOrder(SHORT* littleEndian) override;
  HRESULT CompareCachedValue(LONG address, LONG) override;
  HRESULT ReadCachedMemory(LONG address, LONG, LONG* value) override;
  HRESULT ClearMemoryCache() override;
  HRESULT CheckMemoryAccess(LONG start, LONG size, LONG access) override;
  HRESULT FindMappingInfo(LONG start, LONG size, IUnknown** found) override;
  // A unit (VT_UI1/VT_UI2/VT_UI4) or a one-dimensional array of them, put
  // into memory in the target's byte order; logged "WriteMemoryArray 0x1000 1 0x1234"
  // (the first value).
  HRESULT WriteMemoryArray(LONG address, LONG width, VARIANT data) override;
  // The pattern bytes (VT_ARRAY | VT_UI1) repeated `size` times from start;
  // logged "FillMemory 0x1000 256 0x34" (the first byte).
  HRESULT FillMemory(LONG start, LONG, LONG size, VARIANT pattern) override;
  // Logged "CopyMemory 0x1000 16 0x2000".
  HRESULT CopyMemory(LONG start, LONG size, LONG destination) override;
  HRESULT AssembleLine(LONG mode, BSTR text, LONG address, LONG, VARIANT* code) override;
  HRESULT DisassembleMemory(LONG mode, LONG address, VARIANT data, SHORT* length, BSTR* text) override;
  HRESULT GetInstructionLength(LONG address, VARIANT data, SHORT* length) override;
  // Map areas as the map list names them (tokens 1, 2, ...): start, size
  // and attribute text (one beginning with "*" is not in use).  When set,
  // FindMappingInfo answers the token of the area that holds the start.
  struct MapArea {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::string attribute = "RAM";
  };
  std::vector<MapArea> mapAreas;
  HRESULT GetMappingInfoList(VARIANT list) override;
  HRESULT GetMapAreaAttribute(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaStart(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaSize(ULONG entry, BSTR* text) override;
  // Without a line assembler: the text and length of the instruction at an
  // address (false: it cannot be disassembled).
  std::function<bool(std::uint32_t address, std::string& text, int& length)> disassembler;
  // Injected refusals of the fill and the copy (S_OK: none).
  HRESULT fillFailure = S_OK;
  HRESULT copyFailure = S_OK;
  // Called before each fill is carried out (a test's hook, e.g. to press Cancel).
  std::function<void()> onFill;
  // --- IManager ---
  HRESULT GetMaxAddress(LONG* address) override;
  HRESULT FormatAddress(LONG address, BSTR* text) override;
  // The manager's and the execution command object's run state.
  HRESULT IsStopped() override;  // S_OK while the target runs
  HRESULT IsNotConnected() override { return notConnectedAnswer; }
  HRESULT GetTargetInfoItem1(SHORT* value) override;
  HRESULT GetTargetInfoWord0(SHORT* value) override;
  // The active profile's path (GetProfileFileName); empty: none (E_FAIL).
  std::string profileFileName = "Debug.dbp";
  HRESULT GetProfileFileName(BSTR* path) override;
  // Item 8: 1 for a little-endian target, 0 for big-endian.
  HRESULT GetTargetInfoItem8(SHORT* value) override;
  // The mapped areas' entry tokens that are ROM (IsRomArea answers 0 for
  // them, 1 for any other).
  std::vector<std::uint32_t> romTokens;
  HRESULT IsRomArea(LONG entry) override;
  // 0 when every byte of the range is mapped, 1 otherwise; logged
  // "IsRangeUnmapped 0x100 4".
  HRESULT IsRangeUnmapped(LONG start, LONG size) override;
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) override;
  HRESULT GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) override;
  HRESULT GetProfileInt(BSTR profile, BSTR section, BSTR key, LONG fallback, LONG* value) override;
  HRESULT WriteProfileInt(BSTR profile, BSTR section, BSTR key, LONG value) override;
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value) override;
  HRESULT WriteProfileString(BSTR profile, BSTR section, BSTR key, BSTR value) override;
  HRESULT SetProfileModified(SHORT modified) override;
  // Removes every key of the section from both tables.
  HRESULT DeleteProfileSection(BSTR profile, BSTR section) override;
  HRESULT ShowErrorMessage(LONG code, BSTR parameter) override;

  // --- registers (IRegisterCommand) ---
  // Group 0 (main) and 1 (extension); bankRegisters overrides a group's
  // registers for one bank.  Display texts follow the format VARIANT:
  // 0 "%u", 1 "%d", 2 "0x" with width/4 upper-case digits, 0x80 shows
  // float registers as "%g".  Calls are logged ("SetRegisterValueText 0 -1
  // XWA 0x12", "GetRegisterDisplayText 0 2", "LoadRegisters 0 -1", ...).
  std::vector<FakeRegisterEntry> registerGroups[2];
  std::map<std::pair<int, int>, std::vector<FakeRegisterEntry>> bankRegisters;
  std::vector<std::string> bankNames[2];
  bool registerBanks = false;            // HasExtendedSet answers S_OK
  short floatOption = 0;                 // and this value
  bool currentBank[2] = {false, false};  // IsBankNameEmpty answers S_OK
  bool clearCacheFunction = true;        // the named function "ClearCache" exists
  HRESULT registerWriteFailure = S_OK;
  HRESULT registerTextFailure = S_OK;
  // The register of a group (bank -1 or an override's bank); null when unknown.
  FakeRegisterEntry* FindRegister(int group, int bank, const std::string& name);
  HRESULT IsFloatRegister(BSTR name) override;
  HRESULT LoadRegisters(SHORT bank, SHORT exbank) override;
  HRESULT GetRegisterPackText(LONG set, LONG bank, VARIANT format, BSTR* text) override;
  HRESULT IsBankNameEmpty(LONG set) override;
  HRESULT SetRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR text) override;
  HRESULT GetRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR* text) override;
  HRESULT HasExtendedSet(VARIANT* isFpu) override;
  HRESULT GetBankNameList(LONG set, VARIANT* names) override;
  HRESULT GetPreviousRegisterValueText(LONG set, LONG bank, VARIANT format, BSTR name, BSTR* text) override;
  HRESULT GetRegisterWidths(LONG set, LONG bank, VARIANT names, VARIANT* result) override;
  HRESULT IsRegisterValueChanged(LONG set, LONG bank, BSTR name) override;
  HRESULT GetRegisterDisplayText(LONG set, LONG bank, VARIANT format, BSTR* text) override;
  HRESULT GetBankCount(LONG set, SHORT* value) override;
  HRESULT RefreshRegisters() override;
  HRESULT SetRegisterValue(LONG set, LONG bank, BSTR name, LONG value) override;
  HRESULT GetRegisterValue(LONG set, LONG bank, BSTR name, LONG* value) override;
  // Register names by index (GetRegisterName: E_FAIL for others).
  std::map<LONG, std::string> registerNames;
  HRESULT GetRegisterName(LONG index, BSTR* name) override;
  // --- frames (IExecutionCommand) ---
  // Frames innermost first, named by handle-table tokens; selectedFrame
  // moves with the select members; currentFrame is GetCurrentFrame's row
  // (-1: none).  framesAsUI4 answers VT_ARRAY|VT_UI4 instead of VT_I4.
  std::vector<FakeFrame> frames;
  int currentFrame = 0;
  int selectedFrame = 0;
  bool framesAsUI4 = false;
  HRESULT GetCallStackInfoArray(VARIANT* frames) override;
  HRESULT GetCallStackInfoText(ULONG frame, LONG flag, LONG format, BSTR* text) override;
  HRESULT GetCallStackInfoLineNumber(ULONG frame, LONG* line) override;
  HRESULT GetCallStackInfoAddress(ULONG frame, LONG* address) override;
  HRESULT GetCallStackInfoSourceFile(ULONG frame, LONG withFolder, BSTR* file) override;
  HRESULT GetCurrentFrame(LONG* index) override;
  HRESULT SelectFrame(LONG index) override;
  HRESULT SelectLowerFrame() override;
  HRESULT SelectUpperFrame() override;
  HRESULT SelectBottomFrame() override;
  HRESULT SelectTopFrame() override;
  HRESULT GoToAddress(LONG address) override;
  HRESULT RefreshCallStack() override;
  // The selected frame: its address (selectedAddressFailure refuses it),
  // its function (GetCurrentFunctionName answers S_FALSE when empty) and
  // its frame base (-1: unknown, E_FAIL).  Logged "GetCurrentAddress".
  LONG selectedAddress = 0;
  HRESULT selectedAddressFailure = S_OK;
  std::string selectedFunction;
  LONG frameBase = -1;
  HRESULT GetCurrentAddress(LONG* address) override;
  HRESULT GetCurrentFunctionName(BSTR* name) override;
  HRESULT GetCurrentFrameAddress(LONG* address) override;
  // --- events (IEventCommand) ---
  // Address markers: GetAddressMarkerImage's image of an address (-1 none).
  std::vector<FakeEvent> events;
  std::map<LONG, LONG> addressMarkers;
  HRESULT GetEventItems(VARIANT list) override;
  HRESULT GetEventAddressRange(ULONG event, LONG* start, LONG* end) override;
  HRESULT GetEventSourceLines(ULONG event, LONG* start, LONG* end) override;
  HRESULT GetEventSourceFile(ULONG event, BSTR* file) override;
  HRESULT IsSoftBreak(ULONG event) override;
  HRESULT IsRSoftBreak(ULONG event) override;
  HRESULT IsHardBreak(ULONG event) override;
  HRESULT IsEventPoint(ULONG event) override;
  HRESULT IsItemSet(ULONG object) override;
  HRESULT GetEventOwner(ULONG event, ULONG* connection) override;
  HRESULT RemoveEventItems(VARIANT list) override;
  HRESULT SetEventsEnabled(VARIANT list, LONG enable) override;
  HRESULT GetAddressMarkerImage(LONG address, LONG* image) override;
  // The marker strips by image height (a bitmap token; missing: 0).
  std::map<SHORT, LONG> imageStrips;
  HRESULT GetImageStrip(SHORT size, LONG* bitmap) override;

  // The register module's named functions (IDebugCommon): "ClearCache".
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  std::vector<FakeRegisterEntry>& RegisterSet(int group, int bank);
  std::string RegisterText(const FakeRegisterEntry& entry, const VARIANT& format, bool previous) const;
  FakeMemoryCommonOwner commonOwner_{*this};
  NamedCallCommon<FakeMemoryCommonOwner> registerCommon_{commonOwner_};
  FakeFrame* FrameOf(ULONG token);
  FakeEvent* EventOf(ULONG id);
  std::vector<std::uint32_t> frameTokens_;
  HRESULT ReadArray(const char* member, HRESULT failure, LONG address, LONG count, LONG width, VARIANT* data);
  bool Mapped(std::uint32_t address) const;
  void Note(std::string entry) {
    if (keepLog) log.push_back(std::move(entry));
  }
  std::map<std::uint32_t, std::uint8_t> poked_;
  void* asmEx_ = nullptr;
  void* disasm_ = nullptr;
  void* dasmbyte_ = nullptr;
};

// The RAM-trace command object: every member E_NOTIMPL unless given a
// meaning here.  UpdateRamtrace answers the control codes as scripted (S_OK
// for a code without answers; the last answer repeats) and logs
// "UpdateRamtrace 3" to its log and, when set, to a shared log that shows
// the order among other fakes' calls; GetFreeRamtraceSize answers the free
// block count once its answer is set to a success.  AddRamtraceArea and RemoveRamtraceArea keep the registered
// ranges per access mode given by the next area's mode.
class FakeRamtrace : public zc::ComClass<FakeRamtrace, RamtraceDefaults> {
 public:
  std::map<LONG, std::vector<HRESULT>> controlAnswers;
  std::map<LONG, std::size_t> controlCalls;
  LONG freeBlocks = 0;
  HRESULT freeBlocksAnswer = E_NOTIMPL;
  LONG areaMode = 1;
  // (address, size) by access mode.
  std::map<LONG, std::vector<std::pair<LONG, LONG>>> areas;
  std::vector<std::string> log;
  std::vector<std::string>* sharedLog = nullptr;

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT UpdateRamtrace(LONG mode) override;
  HRESULT GetFreeRamtraceSize(LONG* size) override;
  HRESULT AddRamtraceArea(LONG address, LONG size) override;
  HRESULT RemoveRamtraceArea(LONG address, LONG size) override;
  // The control codes sent, in order.
  std::vector<LONG> Codes() const;

 private:
  void Log(const std::string& entry);
};

}  // namespace dbgfake
