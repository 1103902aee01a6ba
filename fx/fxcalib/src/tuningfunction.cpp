#include "tuningfunction.h"

#include <algorithm>

#include "fxcommon/tuninginfo.h"
#include "oleaut/dispatch.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "ui/queue.h"

namespace fxcalib {

namespace {

CTuningFunctionCmn* g_streaming = nullptr;

void CALLBACK StreamTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_streaming) g_streaming->StreamTick(id);
}

}  // namespace

fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

CTuningFunctionCmn::~CTuningFunctionCmn() {
  StopStream(false);
  for (IDispatch* point : data_.points) point->Release();
  data_.points.clear();
}

LONG CTuningFunctionCmn::PointCheck(IDispatch* point, LONG mode, bool recheck) {
  fxc::TuningPoint p(point);
  if (mode == 2) mode = p.Mode() == 0 ? 1 : 0;
  p.PutMode(mode);
  if (recheck || mode == 1) {
    LONG number = 0;
    p.CheckSetting(&number);
    if (number >= 256 && number <= 511) {
      p.PutMode(0);
      return number;
    }
  }
  if (data_.state == 0) return 0;
  p.PutMode(0);
  return 264;
}

fxc::TuningPointCheck CTuningFunctionCmn::Check() {
  return [this](IDispatch* point, LONG mode, bool recheck) { return PointCheck(point, mode, recheck); };
}

void CTuningFunctionCmn::StopStream(bool notify) {
  if (timer_) KillTimer(HWND{}, timer_);
  timer_ = 0;
  fxc::EndStream(data_);
  if (g_streaming == this) g_streaming = nullptr;
  if (notify) fxc::NotifyTuningChange(ThePartners(), 3, nullptr);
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

HRESULT CTuningFunctionCmn::Terminate() {
  return fxc::Shielded([&]() -> HRESULT {
    StopStream(false);
    data_.state = 0;
    return fxc::TerminateTuning(data_);
  });
}

HRESULT CTuningFunctionCmn::SaveProfile() {
  return fxc::Shielded([&] { return fxc::SaveTuningPoints(ThePartners(), data_); });
}

HRESULT CTuningFunctionCmn::LoadProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    if (profileLoaded_ == 0) fxc::LoadTuningPoints(ThePartners(), data_);
    return S_OK;
  });
}

HRESULT CTuningFunctionCmn::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = ThePartners();
    auto startEvent = [this](SHORT* error) { return StartWrite(2, error); };
    switch (eventId) {
      case 0x2011:
        if (data_.state == 3) StopStream(true);
        break;
      case 0x2022:
      case 0x2712:
        fxc::RecheckTuningPoints(p, data_, false, startEvent);
        break;
      case 0x2030: {
        if (p.LoadPending() != 0 || data_.state == 2) break;
        for (ULONG n : fxc::EventNumbersOf(value2))
          if (fxc::IsTuningTriggerEvent(p, n)) {
            fxc::NotifyTuningChange(p, 269, nullptr);
            break;
          }
        break;
      }
      case 0x2071:
        if (profileLoaded_ != 0) break;
        fxc::RecheckTuningPoints(p, data_, true, startEvent);
        profileLoaded_ = 1;
        break;
      case 0x2801:
        fxc::RecheckTuningPoints(p, data_, true, startEvent);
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

void CTuningFunctionCmn::StreamTick(UINT_PTR timer) {
  if (timer != timer_ || timer_ == 0 || suspended_) return;
  fxc::Shielded([&]() -> HRESULT {
    if (!fxc::StreamStep(data_, 3)) StopStream(true);
    return S_OK;
  });
}

HRESULT CTuningFunctionCmn::DoGetTriggerMode(LONG* mode) {
  if (mode) *mode = data_.interval;
  return S_OK;
}

HRESULT CTuningFunctionCmn::DoGetTriggerText(BSTR* text) { return fxc::GetTriggerText(data_, text); }

HRESULT CTuningFunctionCmn::DoGetTriggerOption(SHORT* option) {
  if (option) *option = data_.option;
  return S_OK;
}

HRESULT CTuningFunctionCmn::DoGetTuningInfoList(VARIANT* list) { return fxc::GetTuningInfoList(data_, list); }

HRESULT CTuningFunctionCmn::DoAddTuningInfo(ULONG info, SHORT* error) {
  return fxc::AddTuningInfo(ThePartners(), data_, fxc::TuningPointOf(info), error, Check());
}

HRESULT CTuningFunctionCmn::DoReplaceTuningInfo(ULONG info, ULONG newSetting, SHORT* error) {
  return fxc::ReplaceTuningInfo(ThePartners(), data_, fxc::TuningPointOf(info), fxc::TuningPointOf(newSetting), error);
}

HRESULT CTuningFunctionCmn::DoUpdateTuningInfo(ULONG info, LONG mode, SHORT* error) {
  return fxc::UpdateTuningInfo(ThePartners(), data_, fxc::TuningPointOf(info), mode, error, Check());
}

HRESULT CTuningFunctionCmn::DoRenameTuningInfo(ULONG info, BSTR text, SHORT* error) {
  IDispatch* point = fxc::TuningPointOf(info);
  if (!point) return E_POINTER;
  if (fxc::InUse(data_, point)) {
    if (error) *error = 264;
    return pilothub::kSettingRefused;
  }
  const LONG number = fxc::CheckAndStoreValue(point, fxc::TextOf(text));
  if (error) *error = static_cast<SHORT>(number);
  fxc::NotifyTuningChange(ThePartners(), 0, point);
  ThePartners().SetProfileModified();
  return S_OK;
}

HRESULT CTuningFunctionCmn::DoRemoveTuningInfo(ULONG info, SHORT* error) {
  constexpr HRESULT kNotRemoved = pilothub::kRemoveRefused;
  IDispatch* point = fxc::TuningPointOf(info);
  if (point && fxc::InUse(data_, point)) {
    if (error) *error = 264;
    return kNotRemoved;
  }
  auto at = std::find(data_.points.begin(), data_.points.end(), point);
  if (!point || at == data_.points.end()) return kNotRemoved;
  data_.points.erase(at);
  fxc::NotifyTuningChange(ThePartners(), 1, point);
  point->Release();
  ThePartners().SetProfileModified();
  return S_OK;
}

HRESULT CTuningFunctionCmn::StartWrite(LONG type, SHORT* error) {
  const std::vector<IDispatch*> used = fxc::CollectTuningPointsInUse(data_);
  auto fail = [&](LONG number) {
    if (error) *error = static_cast<SHORT>(number);
    return dbgfunc::kNotCarriedOut;
  };
  if (used.empty()) return fail(257);
  const LONG limit = ThePartners().ConfigInt("Tuning", "MaxNum", 4);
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
  if (type == 2) {
    data_.state = 2;
    return S_OK;
  }
  for (LONG command : {1, 3})
    for (IDispatch* point : used) {
      const HRESULT hr = fxc::TuningPoint(point).WriteValue(command);
      if (FAILED(hr)) return written(hr);
    }
  return S_OK;
}

HRESULT CTuningFunctionCmn::DoStartStopTuning(LONG type, SHORT* error) {
  switch (type) {
    case 1:
      return StartWrite(1, error);
    default:
      return fxc::StartStopEventOrStream(
          ThePartners(), data_, type, error, [this](SHORT* e) { return StartWrite(2, e); },
          [this](UINT ms) {
            timer_ = SetTimer(HWND{}, 0, ms, &StreamTimerProc);
            if (timer_) g_streaming = this;
            return timer_ != 0;
          },
          [this] { StopStream(true); });
  }
}

HRESULT CTuningFunctionCmn::DoCanStartTuning(LONG type) {
  const bool targetAnswer = ThePartners().IsStopped();
  const SHORT state = data_.state;
  switch (type) {
    case 1:
      if (state != 0 || targetAnswer) return S_FALSE;
      return suspended_ ? S_FALSE : S_OK;
    case 2:
      if (eventAllowed_ == 1 && targetAnswer && (state == 0 || state == 2)) return suspended_ ? S_FALSE : S_OK;
      return S_FALSE;
    case 3:
      if (streamAllowed_ == 0 || suspended_ || state != 0) return state == 3 ? S_OK : S_FALSE;
      return targetAnswer ? S_FALSE : S_OK;
    case 4:
      return streamAllowed_ ? S_OK : S_FALSE;
    default:
      return S_FALSE;
  }
}

HRESULT CTuningFunctionCmn::DoGetTuningStatus(SHORT* status) {
  if (status) *status = data_.state;
  return S_OK;
}

HRESULT CTuningFunctionCmn::DoSetTrigger(LONG interval, BSTR text, LONG option, SHORT* error) {
  return fxc::SetTrigger(ThePartners(), data_, interval, fxc::TextOf(text), option, error);
}

HRESULT CTuningFunctionCmn::DoGetTuningOption(SHORT* option) {
  if (option) *option = 0;
  return S_OK;
}

HRESULT CTuningFunctionCmn::DoGetTuningPointLimit(SHORT* limit) {
  if (limit) *limit = 4;
  return S_OK;
}

}  // namespace fxcalib
