#include "tuningkavel.h"

#include "fxcommon/tuninginfo.h"
#include "pilothub/results.h"
#include "targetkavel.h"

namespace fxlinkkavelc {

namespace {

void KavelError(SHORT* error, LONG number) {
  if (error) *error = static_cast<SHORT>(number);
}

constexpr HRESULT kKavelPointRefused = pilothub::kRequestRefused;

}  // namespace

HRESULT CTuningFunctionKavelc::WriteSet(LONG command, const std::vector<IDispatch*>& points) const {
  if (command == 4 && data_.directMode == 0 && eventMode_ != 0) return S_OK;
  for (std::size_t i = 0; i < points.size(); ++i) {
    fxc::TuningPoint p(points[i]);
    const HRESULT hr = command == 0 ? p.WriteSetting(static_cast<LONG>(i + 1)) : p.WriteValue(command);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CTuningFunctionKavelc::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    StopStream(false);
    fxc::ResetTuningData(data_);
    loadChecked_ = 0;
    fxc::Partners& p = ThePartners();
    defaultTrigger_ = p.ConfigInt("Tuning", "DefaultTrigger", 0);
    pointLimit_ = static_cast<SHORT>(p.ConfigInt("Tuning", "Maxsize", 4));
    maxOn_ = static_cast<SHORT>(p.ConfigInt("Tuning", "Maxnum", 0));
    data_.directMode = static_cast<SHORT>(p.ConfigInt("Tuning", "Direct", 0));
    eventMode_ = static_cast<SHORT>(p.ConfigInt("Tuning", "Event", 1));
    streamMode_ = static_cast<SHORT>(p.ConfigInt("Tuning", "Stream", 1));
    return S_OK;
  });
}

HRESULT CTuningFunctionKavelc::LoadProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    if (loadChecked_ != 0) return S_OK;
    // A profile without "Stream" leaves interval and repeat at 0.
    data_.interval = 0;
    data_.option = 0;
    data_.hasTriggerText = false;
    data_.triggerText.clear();
    return fxc::LoadTuningPoints(ThePartners(), data_);
  });
}

HRESULT CTuningFunctionKavelc::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
  return fxc::Shielded([&]() -> HRESULT {
    switch (eventId) {
      case 0x2801:
        CheckAfterChange(true);
        loadChecked_ = 1;
        return S_OK;
      case 0x2071:
        if (loadChecked_ == 0) {
          CheckAfterChange(true);
          loadChecked_ = 1;
        }
        return S_OK;
      case 0x2022:
      case 0x2712:
        CheckAfterChange(false);
        return S_OK;
      case 0x2011:
        if (data_.state == 3) StopStream(true);
        return S_OK;
      case 0x2403: {
        const SHORT value = static_cast<SHORT>(fxc::Payload(value1));
        if (value == 0) return data_.state == 3 ? S_FALSE : S_OK;
        if (value == 1 && data_.state == 3) StopStream(true);
        return S_OK;
      }
      case 0x2030:
        NotifyTriggerEvents(value2);
        return S_OK;
      default:
        return S_OK;
    }
  });
}

HRESULT CTuningFunctionKavelc::DoAddTuningInfo(ULONG info, SHORT* error) {
  IDispatch* point = fxc::TuningPointOf(info);
  if (!point) return E_POINTER;
  fxc::TuningPoint p(point);
  LONG number = SwitchPoint(point, data_.state == 0 ? p.Mode() : 0, true);
  KavelError(error, number);
  if (number == 268) return kKavelPointRefused;
  const LONG valueNumber = ApplyValue(point, p.ValueText());
  if (number == 0) KavelError(error, valueNumber);
  point->AddRef();
  data_.points.push_back(point);
  fxc::NotifyTuningChange(ThePartners(), 0, point);
  ThePartners().SetProfileModified();
  return S_OK;
}

HRESULT CTuningFunctionKavelc::StartRun(LONG type, SHORT* error) {
  const std::vector<IDispatch*> used = fxc::CollectTuningPointsInUse(data_);
  auto refuse = [&](LONG number) {
    KavelError(error, number);
    return dbgfunc::kNotCarriedOut;
  };
  if (used.empty()) return refuse(257);
  if (static_cast<LONG>(used.size()) > maxOn_) return refuse(270);
  for (IDispatch* point : used)
    if (fxc::TuningPoint(point).ValueText().empty()) return refuse(259);
  auto written = [&](HRESULT hr) {
    KavelError(error, -1);
    return hr;
  };
  HRESULT hr = WriteSet(0, used);
  if (FAILED(hr)) return written(hr);
  if (type == 2) {
    if (data_.directMode == 0 && eventMode_ != 0 && FAILED(hr = WriteSet(2, used))) return written(hr);
    data_.state = 2;
    KavelError(error, 0);
    return S_OK;
  }
  if (data_.directMode == 1) data_.state = 1;
  if (FAILED(hr = WriteSet(1, used))) return written(hr);
  KavelError(error, 0);
  return S_OK;
}

HRESULT CTuningFunctionKavelc::StopDirect(SHORT* error) {
  data_.state = 0;
  const HRESULT hr = WriteSet(4, fxc::CollectTuningPointsInUse(data_));
  KavelError(error, FAILED(hr) ? -1 : 0);
  return hr;
}

HRESULT CTuningFunctionKavelc::StartStopOnce(SHORT* error) {
  if (data_.state == 0) return StartRun(1, error);
  if (data_.directMode != 0) return StopDirect(error);
  return dbgfunc::kNotCarriedOut;
}

HRESULT CTuningFunctionKavelc::DoCanStartTuning(LONG type) {
  const bool running = !ThePartners().IsStopped();
  const SHORT state = data_.state;
  bool can = false;
  switch (type) {
    case 1:
      can = data_.directMode == 0 ? state == 0 && running
                                  : (state == 0 || state == 1) && (running || data_.directMode == 1);
      break;
    case 2:
      can = eventMode_ == 1 && !running && (state == 0 || state == 2);
      break;
    case 3:
      can = (streamMode_ == 1 && state == 0 && running) || state == 3;
      break;
    case 4:
      can = streamMode_ == 1;
      break;
    default:
      break;
  }
  return can ? S_OK : S_FALSE;
}

}  // namespace fxlinkkavelc
