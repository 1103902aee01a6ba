// FxHistBrixQuor's trace function object: the plain Quor debug unit's
// program-counter trace over the QuorA/H object's settings, with its own
// profile keys, record texts, status classes, exception vectors and 16
// extended functions; no PD trace, no built-in memory.
#pragma once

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
  HRESULT GetTraceModeAndSize(SHORT* position, LONG* count) override;
  HRESULT SetTraceTrigger(LONG position, LONG count) override;
  HRESULT ClearTraceMemory() override;
  HRESULT LoadTraceFormat(LONG index) override;
  HRESULT put_TraceMode(LONG value) override;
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

 private:
  int StatusOf(int record) const;
  std::uint32_t TpcOf(int record) const;
  // Code bytes through the source service; false when they cannot be read.
  bool ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) const;
  void PropagateAddresses();
};

CTraceFunctionBrixQuor& TheTraceFunctionQuor();

}  // namespace fxhistq
