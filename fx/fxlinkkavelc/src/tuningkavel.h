// FxLinkKavelC's tuning function object: the Kavel/C tuning points, written
// at once (and, in direct mode, again whenever a point changes), on an event
// point, or as a stream of values paced by a thread timer.
#pragma once

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxcommon/slots.h"
#include "fxcommon/tuning.h"

namespace fxlinkkavelc {

class CTuningFunctionKavelc : public CTuningFunction {
 public:
  CTuningFunctionKavelc() = default;
  ~CTuningFunctionKavelc();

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
  UINT_PTR Timer() const { return timer_; }
  // One tick of the stream timer.
  void StreamTick(UINT_PTR timer);

 private:
  ZELT_TUNING_SLOTS(FXC_DO_SLOT)

  // Switches a point to the requested mode (2 toggles): its result number.
  LONG SwitchPoint(IDispatch* point, LONG mode, bool adding);
  fxc::TuningPointCheck Check();
  // The value text into the point, written at once while a direct run is on.
  LONG ApplyValue(IDispatch* point, const std::string& text);
  HRESULT WriteSet(LONG command, const std::vector<IDispatch*>& points) const;
  HRESULT StartRun(LONG type, SHORT* error);
  HRESULT StopDirect(SHORT* error);
  void StopStream(bool notify);
  void CheckAfterChange(bool all);

  fxc::TuningData data_;
  LONG defaultTrigger_ = 0;
  LONG loadChecked_ = 0;
  SHORT pointLimit_ = 4, maxOn_ = 0, eventMode_ = 1, streamMode_ = 1;
  UINT_PTR timer_ = 0;
};

}  // namespace fxlinkkavelc
