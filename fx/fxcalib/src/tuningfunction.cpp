/*
 * Carries the tuning function's state from loading points to starting a run. Initialize resets the
 * data and reads the settings, debug events then keep the suspended and profile-loaded flags up to
 * date, and DoCanStartTuning answers from those flags together with the run state. StartRun checks
 * the points in use before it writes them to the target.
 */
#include "tuningfunction.h"

#include "fxcommon/tuninginfo.h"

namespace fxcalib {

fxc::Partners& ThePartners() {
  // Made on the first call, so it is ready even for callers that run during static initialization.
  static fxc::Partners partners;
  return partners;
}

HRESULT CTuningFunctionCmn::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    // A stream left running would go on writing: stop it first.
    StopStream(false);
    fxc::ResetTuningData(data_);
    profileLoaded_ = 0;
    fxc::Partners& p = ThePartners();
    defaultTrigger_ = p.ConfigInt("DefaultTrigger", "Tuning", 0);
    eventAllowed_ = static_cast<SHORT>(p.ConfigInt("Tuning", "Event", 1));
    streamAllowed_ = static_cast<SHORT>(p.ConfigInt("Tuning", "Stream", 1));
    return S_OK;
  });
}

HRESULT CTuningFunctionCmn::LoadProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    // Does not set profileLoaded_ itself; events 0x2071 and 0x2801 do, and from then until the
    // next Initialize a load changes nothing.
    if (profileLoaded_ == 0) fxc::LoadTuningPoints(ThePartners(), data_);
    return S_OK;
  });
}

HRESULT CTuningFunctionCmn::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
  return fxc::Shielded([&]() -> HRESULT {
    switch (eventId) {
      case 0x2011:
        if (data_.state == 3) StopStream(true);
        break;
      case 0x2022:
      case 0x2712:
        CheckAfterChange(false);
        break;
      case 0x2030:
        NotifyTriggerEvents(value2);
        break;
      case 0x2071:
        // Takes effect once per Initialize, whereas 0x2801 repeats the check each time it arrives.
        if (profileLoaded_ != 0) break;
        CheckAfterChange(true);
        profileLoaded_ = 1;
        break;
      case 0x2801:
        CheckAfterChange(true);
        profileLoaded_ = 1;
        break;
      case 0x2400: {
        const LONG state = fxc::Payload(value1);
        if (state == 6)
          suspended_ = 1;
        else if (state == 7)
          suspended_ = 0;
        break;
      }
      case 0x2000:
        suspended_ = 0;
        break;
      default:
        break;
    }
    return S_OK;
  });
}

HRESULT CTuningFunctionCmn::DoAddTuningInfo(ULONG info, SHORT* error) {
  return fxc::AddTuningInfo(ThePartners(), data_, fxc::TuningPointOf(info), error, Check());
}

// Refusals put a number in error and return kNotCarriedOut; a failed write puts -1 there and
// returns the write's own HRESULT. The points are all checked before the first write, so a refused
// run leaves the target unchanged.
HRESULT CTuningFunctionCmn::StartRun(LONG type, SHORT* error) {
  const std::vector<IDispatch*> used = fxc::CollectTuningPointsInUse(data_);
  auto fail = [&](LONG number) {
    if (error) *error = static_cast<SHORT>(number);
    return dbgfunc::kNotCarriedOut;
  };
  if (used.empty()) return fail(257);
  const LONG limit = ThePartners().ConfigInt("Tuning", "MaxNum", 4);
  // With the limit at 4, five points give 258; with a limit of 2, three points give 270.
  if (static_cast<LONG>(used.size()) > limit) return fail(limit == 4 ? 258 : 270);
  for (IDispatch* point : used)
    if (fxc::TuningPoint(point).ValueText().empty()) return fail(259);
  auto written = [&](HRESULT hr) {
    if (error) *error = -1;
    return hr;
  };
  for (std::size_t i = 0; i < used.size(); ++i) {
    const HRESULT hr = fxc::TuningPoint(used[i]).WriteSetting(static_cast<LONG>(i + 1));
    if (FAILED(hr)) return written(hr);
  }
  if (error) *error = 0;
  // Type 2 ends after the settings, with state 2 and no values written.
  if (type == 2) {
    data_.state = 2;
    return S_OK;
  }
  // Command 1 goes to every point before command 3 goes to the first: for points A and B the order
  // is A1, B1, A3, B3.
  for (LONG command : {1, 3})
    for (IDispatch* point : used) {
      const HRESULT hr = fxc::TuningPoint(point).WriteValue(command);
      if (FAILED(hr)) return written(hr);
    }
  return S_OK;
}

HRESULT CTuningFunctionCmn::DoCanStartTuning(LONG type) {
  const bool targetAnswer = ThePartners().IsStopped();
  const SHORT state = data_.state;
  switch (type) {
    case 1:
      if (state != 0 || targetAnswer) return S_FALSE;
      return suspended_ ? S_FALSE : S_OK;
    case 2:
      // State 2 is accepted too, so a type 2 run can be started again after an earlier one.
      if (eventAllowed_ == 1 && targetAnswer && (state == 0 || state == 2)) return suspended_ ? S_FALSE : S_OK;
      return S_FALSE;
    case 3:
      // State 3 answers S_OK before the other conditions count, even while suspended.
      if (streamAllowed_ == 0 || suspended_ || state != 0) return state == 3 ? S_OK : S_FALSE;
      return targetAnswer ? S_FALSE : S_OK;
    case 4:
      return streamAllowed_ ? S_OK : S_FALSE;
    default:
      return S_FALSE;
  }
}

}  // namespace fxcalib
