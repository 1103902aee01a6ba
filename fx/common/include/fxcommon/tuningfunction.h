// The tuning function object the common and the per-family tuning modules
// build on: the points and the run, the operations that read or pass them
// on, removing and renaming points, the point check, the event and stream
// runs and the stream timer. A family answers adding a point, the write of
// a run, a type-1 start or stop and the start checks.
#pragma once

#include <string>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxcommon/slots.h"
#include "fxcommon/tuning.h"

namespace fxc {

class CTuningFunctionBase : public CTuningFunction {
 public:
  // streamCommand: what the stream writes after each value (0: none).
  CTuningFunctionBase(Partners& partners, LONG streamCommand) : partners_(partners), streamCommand_(streamCommand) {}
  ~CTuningFunctionBase();

  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT GetExtendedFunctionID(BSTR, LONG*) override { return dbgfunc::kNotHandled; }
  HRESULT ReservedFunction(LONG, VARIANT*) override { return dbgfunc::kNotHandled; }
  HRESULT ExecuteExtendedFunction(LONG, VARIANT, VARIANT*) override { return dbgfunc::kNotHandled; }

  ZELT_TUNING_SLOTS(FXC_SHIELDED_SLOT)

  const TuningData& Data() const { return data_; }
  UINT_PTR Timer() const { return timer_; }
  // One tick of the stream timer.
  void StreamTick(UINT_PTR timer);

 protected:
  // The family's answers.
  virtual HRESULT DoAddTuningInfo(ULONG info, SHORT* error) = 0;
  virtual HRESULT DoCanStartTuning(LONG type) = 0;
  // StartStopTuning of type 1.
  virtual HRESULT StartStopOnce(SHORT* error) = 0;
  // Writes the points in use for a run of the type (1 at once, 2 on the
  // event); the error number out.
  virtual HRESULT StartRun(LONG type, SHORT* error) = 0;
  // Whether the stream's ticks wait now.
  virtual bool StreamHeld() const { return false; }

  HRESULT DoGetTriggerMode(LONG* mode);
  HRESULT DoGetTriggerText(BSTR* text);
  HRESULT DoGetTriggerOption(SHORT* option);
  HRESULT DoGetTuningInfoList(VARIANT* list);
  HRESULT DoReplaceTuningInfo(ULONG info, ULONG newSetting, SHORT* error);
  HRESULT DoUpdateTuningInfo(ULONG info, LONG mode, SHORT* error);
  HRESULT DoRenameTuningInfo(ULONG info, BSTR text, SHORT* error);
  HRESULT DoRemoveTuningInfo(ULONG info, SHORT* error);
  HRESULT DoStartStopTuning(LONG type, SHORT* error);
  HRESULT DoGetTuningStatus(SHORT* status);
  HRESULT DoSetTrigger(LONG interval, BSTR text, LONG option, SHORT* error);
  HRESULT DoGetTuningOption(SHORT* option);
  HRESULT DoGetTuningPointLimit(SHORT* limit);

  // Switches a point to the requested mode (2 toggles): its result number.
  // While a direct run is on, a point switched on starts it again and one
  // switched off is written back.
  LONG SwitchPoint(IDispatch* point, LONG mode, bool adding);
  TuningPointCheck Check();
  // The value text into the point, written at once while a direct run is on.
  LONG ApplyValue(IDispatch* point, const std::string& text);
  // The points checked again after a change (all of them, or those in use).
  void CheckAfterChange(bool all);
  // The notification of changed events: the window hears when one of them
  // is of the default trigger's kind.
  void NotifyTriggerEvents(const VARIANT& numbers);
  void StopStream(bool notify);

  Partners& partners_;
  TuningData data_;
  LONG defaultTrigger_ = 0;
  SHORT pointLimit_ = 4;
  UINT_PTR timer_ = 0;

 private:
  LONG streamCommand_;
};

}  // namespace fxc
