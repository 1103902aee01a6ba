// FxCalib's tuning function object: the tuning points of the targets
// without a family tuning module, written once, on an event, or as a
// stream of values paced by a thread timer.
#pragma once

#include "fxcommon/tuningfunction.h"

namespace fxcalib {

fxc::Partners& ThePartners();

class CTuningFunctionCmn : public fxc::CTuningFunctionBase {
 public:
  CTuningFunctionCmn() : CTuningFunctionBase(ThePartners(), 3) {}

  HRESULT Initialize() override;
  HRESULT LoadProfile() override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

 private:
  HRESULT DoAddTuningInfo(ULONG info, SHORT* error) override;
  HRESULT DoCanStartTuning(LONG type) override;
  HRESULT StartStopOnce(SHORT* error) override { return StartRun(1, error); }
  HRESULT StartRun(LONG type, SHORT* error) override;
  bool StreamHeld() const override { return suspended_ != 0; }

  LONG profileLoaded_ = 0;
  SHORT eventAllowed_ = 1;
  SHORT streamAllowed_ = 1;
  LONG suspended_ = 0;
};

}  // namespace fxcalib
