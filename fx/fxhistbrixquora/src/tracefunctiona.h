// FxHistBrixQuorA's trace function object: the QuorA/H object working as
// on an external trace, with the A unit's differences: no built-in trace
// memory, no recording areas, no busy state, and the trace output mode,
// trigger mode and PD conditions sent through trace conditions and pod
// options instead of unit registers.
#pragma once

#include <vector>

#include "tracefunction.h"

namespace fxhista {

class CTraceFunctionBrixQuora : public fxhistah::CTraceFunctionBrixQuorah {
 public:
  CTraceFunctionBrixQuora();

  HRESULT Initialize() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT OnDebugEvent(LONG id, VARIANT value1, VARIANT value2) override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;

  HRESULT ApplyTraceMode(LONG value) override;
  HRESULT set_option_target() override;
  HRESULT put_TriggerMode(LONG mode) override;
  std::string PcstName(int code) override;
  std::uint32_t FrameBits(const std::uint8_t* frame, int position, int width) const override;

  // The words of pod option 257: the flags word, the enabled bits of both
  // condition tables, their mask kinds, addresses and values.
  std::vector<ULONG> ConditionBlock();
  // The four address-condition flags of the block's word 0.
  void ComputeAddressFlags(int flags[4]) const;
  // Whether an event set on the target has a sequence level of 1, 2 or 10.
  bool AnySequenceEvent() const;
  // Address, data, access size and status of a record's PD entry.
  HRESULT GetPdTraceData(LONG record, VARIANT* out);
};

CTraceFunctionBrixQuora& TheTraceFunctionA();

}  // namespace fxhista
