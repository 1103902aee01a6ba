// FxHistBrixQuor's trace function object: the plain Quor debug unit's
// program-counter trace over the QuorA/H object's settings, with its own
// profile keys, record texts, status classes, exception vectors and 16
// extended functions; no PD trace, no built-in memory.
#pragma once

#include <memory>
#include <vector>

#include "tracefunction.h"

namespace fxhistq {

// How a status code of the plain Quor unit counts on a path search.
enum class QuorClass { kEnd, kExecuted, kNone, kTransfer, kTransferWithTarget };
QuorClass ClassOfStatus(int code);
// The exception vector of a code's low four bits.
std::uint32_t QuorExceptionVector(int code);

class CTraceFunctionBrixQuor : public fxhistah::CTraceFunctionBrixQuorah {
 public:
  CTraceFunctionBrixQuor();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT OnDebugEvent(LONG id, VARIANT value1, VARIANT value2) override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;

  HRESULT GetTraceCapability(LONG* value) override;
  HRESULT ReadTraceStatus() override;
  HRESULT GetTraceData(LONG index, LONG* address, LONG* data, LONG* kind, SHORT* flags) override;
  HRESULT GetTraceRange(LONG* total, LONG* status, LONG* first, LONG* last) override;
  HRESULT UploadTrace() override;
  HRESULT GetRecordText(LONG index, BSTR* text) override;
  HRESULT GetRecordBusText(LONG index, BSTR* text) override;
  HRESULT GetRecordSourceText(LONG index, BSTR* text) override;
  // The settings refuse while the target runs, whatever the event function allows.
  HRESULT SetTraceMode(SHORT kind) override;
  HRESULT SetTraceModeAndSize(LONG position, LONG unused) override;
  HRESULT SetRecordMode(SHORT mode) override;
  HRESULT GetTraceModeAndSize(SHORT* position, LONG* count) override;
  HRESULT SetTraceTrigger(LONG position, LONG count) override;
  HRESULT ClearTraceMemory() override;
  HRESULT LoadTraceFormat(LONG index) override;
  HRESULT ApplyTraceMode(LONG value) override;
  // The frame compared unsigned: 0 or one not below frameCount is refused.
  HRESULT put_BreakPosition(LONG frame) override;
  std::vector<std::string> ColumnsOfMode() const override;
  std::int32_t RecordAddress(LONG index) const override;

  // Frame fields by the head descriptions: the bits at position (inside the
  // frame), and a head field's value with its width - 1.
  static std::uint32_t GetBitField(const std::uint8_t* frame, int position, int width);
  std::uint32_t GetHeadFieldValue(const std::uint8_t* frame, const std::string& name, int* width) const;
  std::string GetPcstLabel(int code) const;
  std::string FormatRadixValue(int n, std::uint32_t value) const;
  // A record's text from its frame by columnNames; hidden: a status-7
  // record that is not the trigger record while hideStatus7 is on.
  std::string RecordTextOfFrame(const std::uint8_t* frame, LONG index, LONG trigger, bool* hidden);

  // The executed addresses of the records from their status codes and
  // target bits; the table is empty without records.
  void RebuildPcEntries();
  int FindExecutedRecord(int index, int n, bool forward) const;
  int FindTakenTransfer(int index, int n, bool forward, int* executed) const;
  int DelayDistance() const;
  std::vector<quorpath::PcEntry> pcEntries;
  std::vector<std::uint8_t> pcCodes;  // the status code of each record

  // Code bytes through the source service; false when they cannot be read.
  bool ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) const;
  // The jump information of the program's entry points, built once until
  // it is cleared; a cancelled build keeps the entry points built so far.
  void BuildJumpInformation();
  // The status word from record on up to the code 6 that ends it: -1 when
  // a code 0 or 4 or the range's end comes first.
  int CollectPathPattern(int record, std::uint32_t* word) const;
  // The code memory of the path; the source service and the memory command
  // unless a test gives another.
  void SetPathMemory(std::unique_ptr<quorpath::CodeMemory> memory) { code_ = std::move(memory); }
  // The return address of the return at record: after the call found by
  // counting calls and returns backward; -1 when none.
  std::int32_t FindReturnAddress(int record);

 private:
  int StatusOf(int record) const;
  // The walk of n executed records from a 16-bit complete target at t.
  void WalkTarget(int t, int n, std::uint32_t target);
  // Reads the instruction at a code address (bit 0 the instruction set).
  bool Instruction(std::uint32_t address, std::uint8_t bytes[4], int* mode);
  std::unique_ptr<quorpath::CodeMemory> code_;
  std::uint32_t TpcOf(int record) const;
  void PropagateAddresses();
  void MatchPartialTarget(int record);
  // The records of the first enabled execution event point get its address.
  void AnchorEventPoint();
};

CTraceFunctionBrixQuor& TheTraceFunctionQuor();

}  // namespace fxhistq
