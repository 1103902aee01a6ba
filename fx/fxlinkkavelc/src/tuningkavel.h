// FxLinkKavelC's tuning function object: the Kavel/C tuning points, written
// at once (and, in direct mode, again whenever a point changes), on an event
// point, or as a stream of values paced by a thread timer.
#pragma once

#include <string>
#include <vector>

#include "fxcommon/tuningfunction.h"

namespace fxlinkkavelc {

fxc::Partners& ThePartners();

class CTuningFunctionKavelc : public fxc::CTuningFunctionBase {
 public:
  CTuningFunctionKavelc() : CTuningFunctionBase(ThePartners(), 0) {}

  HRESULT Initialize() override;
  HRESULT LoadProfile() override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

 private:
  HRESULT DoAddTuningInfo(ULONG info, SHORT* error) override;
  HRESULT DoCanStartTuning(LONG type) override;
  // Starts a run at once, or stops a direct one.
  HRESULT StartStopOnce(SHORT* error) override;
  HRESULT StartRun(LONG type, SHORT* error) override;

  HRESULT WriteSet(LONG command, const std::vector<IDispatch*>& points) const;
  HRESULT StopDirect(SHORT* error);

  LONG loadChecked_ = 0;
  SHORT maxOn_ = 0, eventMode_ = 1, streamMode_ = 1;
};

}  // namespace fxlinkkavelc
