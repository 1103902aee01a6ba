// FxHistBrixQuorAH's trace function object: the QuorA/H debug unit's trace
// settings and their profile section, the frame field descriptions and the
// column formats, the life cycle and the notifications.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/dbgfunction.h"
#include "dbgfunc/eventinfo.h"
#include "fxcommon/partners.h"
#include "fxtrace/fields.h"
#include "quorpath/path.h"

class CTetherTrace;
class CTetherOption;

namespace fxhistah {

fxc::Partners& ThePartners();

// Unit numbering of the trace kinds and trigger positions.
int MapTraceKind(int kind);
int ConvertTraceKind(int position);

class CTraceFunctionBrixQuorah : public CTraceFunction {
 public:
  CTraceFunctionBrixQuorah();
  // The sibling units' object: always an external trace, no re-arm, no
  // table of executed status codes.
  struct SiblingUnit {};
  explicit CTraceFunctionBrixQuorah(SiblingUnit);
  ~CTraceFunctionBrixQuorah();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT ReservedFunction(LONG, VARIANT*) override { return 0; }
  HRESULT OnDebugEvent(LONG id, VARIANT value1, VARIANT value2) override;

  // Extended functions by name (exact); an unknown name answers
  // 0x8004FF00, which ends the server's search among the trace modules.
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;

  // PD conditions and recording areas (codes: 0 done, 1 bad table or
  // selector, 2 no such entry or full, 6 size and mask do not fit, 255 no PD).
  HRESULT PdDelete(LONG table, LONG index, ULONG* code);
  HRESULT PdDeleteAll(LONG selector, ULONG* code);
  HRESULT PdSetAddress(ULONG address, ULONG kind, LONG index, ULONG* code);
  HRESULT PdSetData(ULONG value, LONG size, ULONG kind, LONG index, ULONG* code);
  std::string PdGetCondition() const;
  std::string ConditionText(bool data) const;
  void PutConditions(bool data, const std::string& text);
  HRESULT SetRecordingArea(ULONG address, const std::string& name, LONG size, LONG kind, LONG index, ULONG* code);
  std::string RecordingAreasText() const;
  void PutRecordingAreas(const std::string& text);
  HRESULT ProgramPdAreas();
  void SwitchPdAreasOff();
  static ULONG RoundAreaSize(ULONG size);
  // A profile condition "value,kind" (hexadecimal); enabled unless kind 15.
  static quorpath::PdSettings::Pattern ParsePatternText(const std::string& text);
  virtual HRESULT set_option_target();
  struct RecArea {
    ULONG address = 0xFFFFFFFFu;
    std::string name;
    ULONG size = 0;
    LONG kind = 0;
  };
  RecArea recAreas[32];
  LONG cpuAndDmaTrace = 0, oneStepUpdating = 0;

  // The upload and the records (external trace).
  HRESULT UploadTrace() override;
  HRESULT GetTraceData(LONG index, LONG* address, LONG* data, LONG* kind, SHORT* flags) override;
  HRESULT GetTraceRange(LONG* total, LONG* status, LONG* first, LONG* last) override;
  HRESULT CheckRecordIndex(LONG index) override;
  HRESULT GetRecordBusText(LONG index, BSTR* text) override;
  HRESULT GetRecordText(LONG index, BSTR* text) override;
  // Source lines of the records' executed addresses.
  HRESULT GetRecordString(LONG index, BSTR* file, LONG* line) override;
  HRESULT HasRecordSource(LONG index) override;
  HRESULT GetRecordSourceText(LONG index, BSTR* text) override;
  // The file and line of a record with a known address.
  bool SourceLineOf(LONG index, std::string& path, LONG& line);
  // The source line text of an address: empty when there is no readable
  // file, "(not find)" past the file's end.
  std::string SourceLineText(std::uint32_t address);
  // The executed address of a record (bit 0 the instruction set), -1 unknown.
  virtual std::int32_t RecordAddress(LONG index) const;

  // The tag time stamps of the A/H unit and the PD blocks.
  void BuildTagTable();
  // A PD decoding of the current settings and memory map, kept in pdPath.
  quorpath::PdDecoder& NewPdDecoder();
  std::int32_t TagValue(int index);
  int NextPdBlock(int start, int* end);
  // The data text of a value by displayRadix for size code s (0 byte .. 3 word).
  std::string DataText(std::uint32_t value, int s) const;
  // Instruction texts: "\t", the address as the manager formats it, with
  // withBytes "  " and four byte columns, then "    " and the mnemonic of
  // the memory command's disassembler ("???" when it fails or count is 0);
  // *length the instruction's length (0 when unknown).
  std::string InstructionText(std::uint32_t address, const std::uint8_t* bytes, int count, bool withBytes, int* length);
  std::string FormatAddressText(std::uint32_t address) const;
  // One instruction's text and length (0 unknown), cached by address; a
  // failed read is shown as "???" and not cached.
  int DisassembleAt(std::uint32_t address, std::string& text);
  // The instructions from one address to another: 0 done, 1 stopped at a
  // stop-event address, 2 gave up after maxListingLines.
  int DisassembleRange(std::int32_t from, std::int32_t to, std::vector<std::string>& lines);
  struct AddressSize {
    int length = 0;
    std::string text;
  };
  std::map<std::uint32_t, AddressSize> disasmCache;

  // One-step snapshots of the built-in trace memory (memory mode 1): the
  // branch records of each stop, newest frame first.
  struct Snapshot {
    std::int32_t startPc = -1, stopPc = -1;
    std::int32_t full = 0;
    std::vector<std::array<std::uint8_t, 16>> frames;
  };
  std::vector<Snapshot> snapshots;
  std::int32_t stepStartPc = -1;
  LONG stepStartValid = 0, uploadAfterStep = 0, restartRecording = 0;
  // A step's start (isStart) or stop: the PC by the register command, and
  // after a stop without a recorded start the upload of the unit's memory.
  void SnapshotStep(bool isStart, bool usePcRegister, bool uploadOnStop);
  // The frames of the last upload into the newest snapshot.
  void FillNewestSnapshot();
  void FreeSnapshots();
  // The built-in memory's listing of executed instructions from the
  // snapshots (PC trace), one line a record.
  void BuildListing();
  void ReadStopEventAddresses();
  // The event point of an event number by kind: 0 its execution address
  // (bit 0 set in 16-bit code), 1 and 3 (out 1) when its trigger action is
  // 1 or 2, 2 the number in its name's parentheses; false when none decides.
  bool FindEventPoint(int number, int kind, std::uint32_t* out);
  // The PD listing's pieces: the executed PC of a snapshot's frame, the
  // record text of a frame, the data text of a frame's byte enables.
  std::int32_t SnapshotPc(const Snapshot& snapshot, int n);
  std::string FrameRecordText(const std::uint8_t* frame, int status, std::int32_t pc);
  std::string FramePdDataText(const std::uint8_t* frame);
  void BuildPdListing();
  std::vector<std::uint32_t> listingPcs;
  std::vector<std::string> listingRecordTexts, listingBusTexts, listingSourceTexts;
  std::vector<std::uint8_t> listingFlags;
  LONG listingSource = 0, listingRadix = 3, abortListing = 0;
  // The record operations on the listing (memory mode 1); false: not in
  // that mode, the caller goes on with the frames.
  bool ListingRecordText(LONG index, BSTR* text, HRESULT* answer, int which);
  // GetTraceData of a listing line, from its address or its record text.
  HRESULT ListingTraceData(LONG index, LONG* address, LONG* data, LONG* kind, SHORT* flags);
  // A listing's instruction text without its code bytes: the text up to
  // the first double blank, a double blank, the text after the next one.
  static std::string WithoutListingBytes(const std::string& line);
  // The recording areas' names evaluated again (a program was loaded):
  // symbols and numbers give new addresses; then the areas are sent.
  void EvaluateAreaNames();
  std::vector<std::uint32_t> stopEventAddresses;
  bool anyStopEvent = false;
  // The memory the path stages read; the target's memory command unless a
  // test gives another.
  void SetCodeMemory(std::unique_ptr<quorpath::CodeMemory> memory);

  HRESULT GetStatusText(LONG, SHORT*, BSTR*) override { return 1; }
  HRESULT GetTraceSensitive(LONG* value) override;
  HRESULT GetTraceCapability(LONG* value) override;
  HRESULT SetTraceOptionB(LONG) override { return 1; }
  HRESULT SetTraceOptionA(LONG) override { return 1; }
  HRESULT ReadTraceStatus() override { return bufferStatus != 0 ? 1 : 0; }
  HRESULT SelectAvailableStatus(SHORT) override { return 0; }
  HRESULT GetTraceSettingC(SHORT*) override { return 0; }
  HRESULT SetTraceSettingB(SHORT) override { return 0; }
  HRESULT GetTraceSettingB(SHORT*) override { return 0; }
  HRESULT SetTraceSettingA(SHORT) override { return 0; }
  HRESULT GetTraceSettingA(SHORT*) override { return 0; }
  HRESULT SetShowCodeBytes(LONG value) override;
  HRESULT GetShowCodeBytes(LONG* value) override;
  HRESULT GetHeaderText(BSTR* text) override;
  HRESULT SetRecordMode(SHORT mode) override;
  HRESULT GetRecordMode(SHORT* mode) override;
  HRESULT SetTraceTrigger(LONG unused, LONG count) override;
  HRESULT GetTraceModeAndSize(SHORT* position, LONG* count) override;
  HRESULT SetTraceModeAndSize(LONG position, LONG unused) override;
  HRESULT GetTraceMode(SHORT* position, LONG* unused) override;
  HRESULT SetTraceMode(SHORT kind) override;
  HRESULT GetTraceKind(SHORT* kind) override;
  HRESULT ClearTraceMemory() override;
  HRESULT AbortTraceRead() override;
  HRESULT LoadTraceFormat(LONG index) override;
  HRESULT GetTraceFrameCount(LONG* value) override;
  HRESULT GetTraceRecording(LONG* recording) override;
  HRESULT SetTraceRecording(LONG on) override;
  HRESULT IsTraceAvailable(LONG* available) override;
  HRESULT GetTraceType(SHORT* value) override;
  HRESULT SetTraceType(SHORT value) override { return put_TraceMode(value); }
  HRESULT GetDisplayRadix(SHORT* radix) override;
  HRESULT SetDisplayRadix(SHORT radix) override;

  // Reached through the extended functions and the notifications.
  // Refused while the target runs; else kept, and sent to the unit by
  // ApplyTraceMode.
  HRESULT put_TraceMode(LONG value);
  virtual HRESULT put_BreakPosition(LONG frame);
  HRESULT put_TraceMCUMode(LONG mode);
  virtual HRESULT put_PcPdDistinction(LONG value);
  HRESULT put_RecordingSize(LONG k);
  virtual HRESULT put_TriggerMode(LONG mode);
  // 1 sent, 0 failed.
  HRESULT SendAllSettings();

  // Field descriptions and columns.  The caches point into bitData and
  // headData: emptied whenever those change.
  void ClearFieldCaches();
  HRESULT HeaderColumnSizes(std::string& text);
  std::uint32_t ExtractField(const std::uint8_t* frame, int index) const;
  std::uint32_t FieldValue(const std::uint8_t* frame, const std::string& column, int* formatIndex);
  virtual std::string PcstName(int code);
  // The bits of a frame field; the A unit reads them from the frame's end.
  virtual std::uint32_t FrameBits(const std::uint8_t* frame, int position, int width) const;
  int IsExecutedPcst(int code) const;
  void ReadExecutedPcst();

  // Settings (the names other parts of the module use).
  LONG recording = 0, uploadPending = 0, formatIndex = -1;
  SHORT traceKind = 0, triggerPosition = 0;
  LONG triggerCount = 0, overwrite = 1, breakOnFull = 0, showCodeBytes = 1, traceModeValue = 0;
  LONG breakPosition = 0, sensitive = 1;
  std::vector<std::unique_ptr<fxtrace::CTraceBitData>> bitData;
  std::vector<std::unique_ptr<fxtrace::CTraceHeadData>> headData;
  std::vector<std::string> columnNames;
  std::vector<LONG> columnKinds;
  LONG frameCount = 0, breakOffsetCount = 200, scopeCount = 1;
  LONG displayRadix = 3, tpcWidth = 1, triggerMode = 0;
  LONG traceMemoryMode = 1, pdCpuReport = 0, pdDmaReport = 0, builtinMcu = 0;
  LONG defaultSettings = 0, hideStatus7 = 0, pcPdDistinction = 1;
  LONG bufferStatus = 0, bufferTotal = 0, bufferFirst = 0, bufferEnd = 0;
  LONG firstRecord = 0, lastRecord = 0;
  LONG uploadGuard = 0;
  struct Tag {
    std::int32_t value = 0;
    bool valid = false;
  };
  std::vector<Tag> tagTable;
  std::unique_ptr<quorpath::JumpInformation> jumpInfo;
  std::unique_ptr<quorpath::PcReconstruction> pcPath;
  std::unique_ptr<quorpath::PdDecoder> pdPath;
  std::string progressCaption, progressText;
  LONG targetInfoItem = 1;
  LONG rawOnly = 0, compressDebug = 0, addressConvertPriority = 0;
  LONG maxAddressPatterns = 0, maxDataPatterns = 0;
  LONG pdBitCount = 0, frameSize = 0, pdStartMark = 0, pdOnly = 0, recordingSize = 0, triggerRecord = -1;
  LONG pcTraceErrorCount = 10, maxListingLines = 100;
  quorpath::PdSettings pd;  // the PD condition tables and their flags
  std::vector<std::string> pcstNames;
  std::vector<std::uint8_t> executedPcst;

  LONG memoryReadError = 0;

  // The unit's settings while the server is busy: kept, sent by the next set-all.
  bool busy = false;

 protected:
  // Whether a setting re-arms a running trace (trace condition 12).
  bool rearms_ = true;
  // Whether the unit reads its table of executed status codes.
  bool executedTable_ = true;
  // Whether recording stays off on a masked connection whose trace control
  // says so (not the plain unit's).
  bool maskTraceControl_ = true;
  void ReadFieldDescriptions();
  // The start of Initialize the units share: the definition's values, the
  // first settings, the condition table sizes.
  HRESULT InitializeUnit(LONG distinction, bool frameFloor);
  // targetInfoItem from the manager's identity item 8 (kept when it cannot
  // be read).
  void ReadTargetByteOrder();
  // The profile keys the units share, before and after their own ones.
  void SaveProfileHead(bool unitKeys = true);  // unitKeys: "TPCOutput", "TraceFunction"
  void SaveProfileTail();
  // A number of the trace's profile section.
  LONG PropertyInt(const char* key, LONG fallback) const;
  // The sibling units' first profile keys: kind, position or record mode,
  // code bytes, trace mode, break position; masked tells whether a masked
  // connection runs, which keeps the unit's settings.  1, nothing read,
  // while the object is not sensitive.  A failed setting initialises the
  // object again and answers 0x80042100.
  HRESULT LoadProfileHead(bool& masked);
  void LoadPatterns();
  void SavePatterns();

  CTetherTrace* Trace() const;
  CTetherOption* Option() const;
  bool HasTarget() const { return Trace() != nullptr; }
  // The common prologue: 0 to go on, else the answer.
  HRESULT Prologue(bool testBusy);
  HRESULT Pause(bool clear, bool& wasOn);
  // A trace condition with recording paused around it; a refusal r as
  // 0x80049100 | -r.
  HRESULT SendTraceCondition(int kind, int value);
  HRESULT Resume(bool wasOn);
  void Rearm();
  HRESULT WriteTraceModeBits();
  // The kept trace mode to the unit, as the unit takes it.
  virtual HRESULT ApplyTraceMode(LONG value);
  HRESULT WriteRegister(int reg, int bit, int width, ULONG value);
  bool ReadRegister(int reg, int bit, int width, ULONG* value);
  std::string Config(const std::string& key, const char* fallback) const;
  LONG ConfigInt(const std::string& key, LONG fallback) const;
  int ModeSuffix() const { return traceMemoryMode == 1 ? int(pcPdDistinction) + 4 : int(pcPdDistinction); }
  virtual std::vector<std::string> ColumnsOfMode() const;
  void BuildActiveDescriptions();
  LONG MaskConnectStatus() const;

  const std::uint8_t* Frame(int index) const;
  bool PcTraced() const { return triggerCount == 0 && (pcPdDistinction == 1 || pcPdDistinction == 3); }
  bool PdTraced() const { return pcPdDistinction == 2 || pcPdDistinction == 3; }
  void Notify(LONG format);
  class Records;
  std::unique_ptr<Records> records_;
  std::unique_ptr<quorpath::CodeMemory> memory_;

  std::vector<const fxtrace::CTraceHeadData*> activeHead_;
  std::vector<const fxtrace::CTraceBitData*> activeBit_;  // one per field index, null when none
  std::map<std::string, std::pair<const fxtrace::CTraceHeadData*, const fxtrace::CTraceBitData*>> byName_;
};

CTraceFunctionBrixQuorah& TheTraceFunction();

// The extended functions by name over the first count entries of the
// module's table (the A unit's are its first 36).
HRESULT LookUpExtendedName(BSTR name, std::size_t count, LONG* id);

// A one-dimensional VT_ARRAY | VT_UI4 of the values into out (cleared first).
void OutUi4Array(VARIANT* out, const ULONG* values, int count);

// A failure of the target's memory while the path is rebuilt, for the
// person: a debugger code through the manager, any other code with the
// system's text (or the code itself) in a message box.
void ShowPathReadFailure(std::uint32_t code);

// The event command's events: their numbers in list order (none when the
// list cannot be read), and an event's data object (null when none).
std::vector<ULONG> TraceEventNumbers(IDispatch* events);
zc::ComPtr<pilothub::IEventInfo> TraceEventInfo(IDispatch* events, ULONG event);
// An execution event at one address: its address, bit 0 set when the
// program's code section there is 16-bit code.
bool TraceEventExecutesAt(pilothub::IEventInfo* info, std::uint32_t* address);

}  // namespace fxhistah
