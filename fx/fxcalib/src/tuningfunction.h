// FxCalib's tuning function object: the tuning points of the targets
// without a family tuning module, written once, on an event, or as a
// stream of values paced by a thread timer.
#pragma once

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxcommon/slots.h"
#include "fxcommon/tuning.h"

namespace fxcalib {

fxc::Partners& ThePartners();

class CTuningFunctionCmn : public CTuningFunction {
 public:
  CTuningFunctionCmn() = default;
  ~CTuningFunctionCmn();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR, LONG*) override { return dbgfunc::kNotHandled; }
  HRESULT ReservedFunction(LONG, VARIANT*) override { return dbgfunc::kNotHandled; }
  HRESULT ExecuteExtendedFunction(LONG, VARIANT, VARIANT*) override { return dbgfunc::kNotHandled; }
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  ZELT_TUNING_SLOTS(FXC_SHIELDED_SLOT)

  const fxc::TuningData& Data() const { return data_; }
  // One tick of the stream timer.
  void StreamTick(UINT_PTR timer);
  UINT_PTR Timer() const { return timer_; }

 private:
  ZELT_TUNING_SLOTS(FXC_DO_SLOT)

  LONG PointCheck(IDispatch* point, LONG mode, bool recheck);
  fxc::TuningPointCheck Check();
  HRESULT StartWrite(LONG type, SHORT* error);
  void StopStream(bool notify);

  fxc::TuningData data_;
  LONG defaultTrigger_ = 0;
  LONG profileLoaded_ = 0;
  SHORT eventAllowed_ = 1;
  SHORT streamAllowed_ = 1;
  LONG suspended_ = 0;
  UINT_PTR timer_ = 0;
};

}  // namespace fxcalib
