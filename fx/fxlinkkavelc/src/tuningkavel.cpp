#include "tuningkavel.h"

#include <algorithm>

#include "fxcommon/tuninginfo.h"
#include "pilothub/results.h"
#include "targetkavel.h"
#include "ui/queue.h"

namespace fxlinkkavelc {

namespace {

CTuningFunctionKavelc* g_kavelStreaming = nullptr;

void CALLBACK KavelStreamTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_kavelStreaming) g_kavelStreaming->StreamTick(id);
}

void KavelError(SHORT* error, LONG number) {
  if (error) *error = static_cast<SHORT>(number);
}

constexpr HRESULT kKavelNotRemoved = pilothub::kRemoveRefused;
constexpr HRESULT kKavelRefused = pilothub::kSettingRefused;
constexpr HRESULT kKavelPointRefused = pilothub::kRequestRefused;

}  // namespace

CTuningFunctionKavelc::~CTuningFunctionKavelc() {
  StopStream(false);
  for (IDispatch* point : data_.points) point->Release();
  data_.points.clear();
}

LONG CTuningFunctionKavelc::SwitchPoint(IDispatch* point, LONG mode, bool adding) {
  fxc::TuningPoint p(point);
  const LONG was = p.Mode();
  if (mode == 2) mode = was == 0 ? 1 : 0;
  p.PutMode(mode);
  LONG number = 0;
  if (adding || mode == 1) {
    p.CheckSetting(&number);
    if (number >= 256 && number <= 511) {
      p.PutMode(0);
      return number;
    }
  }
  if (data_.state == 0) return 0;
  if (data_.state == 1 && data_.directMode != 0) {
    if (was == 1 && mode == 0 && p.IsSet()) p.WriteValue(4);
    if (was == 0 && mode == 1) {
      SHORT error = 0;
      if (FAILED(StartRun(1, &error))) {
        p.PutMode(0);
        return error;
      }
    }
    return number;
  }
  p.PutMode(0);
  return 264;
}

fxc::TuningPointCheck CTuningFunctionKavelc::Check() {
  return [this](IDispatch* point, LONG mode, bool adding) { return SwitchPoint(point, mode, adding); };
}

LONG CTuningFunctionKavelc::ApplyValue(IDispatch* point, const std::string& text) {
  LONG number = fxc::CheckAndStoreValue(point, text);
  fxc::TuningPoint p(point);
  if (number == 0 && data_.directMode != 0 && data_.state == 1 && p.Mode() == 1)
    if (FAILED(p.WriteSetting(1))) number = -1;
  return number;
}

HRESULT CTuningFunctionKavelc::WriteSet(LONG command, const std::vector<IDispatch*>& points) const {
  if (command == 4 && data_.directMode == 0 && eventMode_ != 0) return S_OK;
  for (std::size_t i = 0; i < points.size(); ++i) {
    fxc::TuningPoint p(points[i]);
    const HRESULT hr = command == 0 ? p.WriteSetting(static_cast<LONG>(i + 1)) : p.WriteValue(command);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void CTuningFunctionKavelc::StopStream(bool notify) {
  if (timer_) KillTimer(HWND{}, timer_);
  timer_ = 0;
  fxc::EndStream(data_);
  if (g_kavelStreaming == this) g_kavelStreaming = nullptr;
  if (notify) fxc::NotifyTuningChange(ThePartners(), 3, nullptr);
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

HRESULT CTuningFunctionKavelc::Terminate() {
  return fxc::Shielded([&]() -> HRESULT {
    StopStream(false);
    data_.state = 0;
    return fxc::TerminateTuning(data_);
  });
}

HRESULT CTuningFunctionKavelc::SaveProfile() {
  return fxc::Shielded([&] { return fxc::SaveTuningPoints(ThePartners(), data_); });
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

void CTuningFunctionKavelc::CheckAfterChange(bool all) {
  fxc::RecheckTuningPoints(ThePartners(), data_, all, [this](SHORT* error) { return StartRun(2, error); });
}

HRESULT CTuningFunctionKavelc::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = ThePartners();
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
        if (p.LoadPending() != 0 || data_.state == 2) return S_OK;
        for (ULONG n : fxc::EventNumbersOf(value2))
          if (fxc::IsTuningTriggerEvent(p, n)) {
            fxc::NotifyTuningChange(p, 269, nullptr);
            break;
          }
        return S_OK;
      default:
        return S_OK;
    }
  });
}

void CTuningFunctionKavelc::StreamTick(UINT_PTR timer) {
  if (timer != timer_ || timer_ == 0) return;
  fxc::Shielded([&]() -> HRESULT {
    if (!fxc::StreamStep(data_, 0)) StopStream(true);
    return S_OK;
  });
}

HRESULT CTuningFunctionKavelc::DoGetTriggerMode(LONG* interval) {
  if (interval) *interval = data_.interval;
  return S_OK;
}

HRESULT CTuningFunctionKavelc::DoGetTriggerText(BSTR* text) { return fxc::GetTriggerText(data_, text); }

HRESULT CTuningFunctionKavelc::DoGetTriggerOption(SHORT* repeat) {
  if (repeat) *repeat = data_.option;
  return S_OK;
}

HRESULT CTuningFunctionKavelc::DoGetTuningInfoList(VARIANT* list) { return fxc::GetTuningInfoList(data_, list); }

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

HRESULT CTuningFunctionKavelc::DoReplaceTuningInfo(ULONG info, ULONG newSetting, SHORT* error) {
  return fxc::ReplaceTuningInfo(ThePartners(), data_, fxc::TuningPointOf(info), fxc::TuningPointOf(newSetting), error);
}

HRESULT CTuningFunctionKavelc::DoUpdateTuningInfo(ULONG info, LONG mode, SHORT* error) {
  return fxc::UpdateTuningInfo(ThePartners(), data_, fxc::TuningPointOf(info), mode, error, Check());
}

HRESULT CTuningFunctionKavelc::DoRenameTuningInfo(ULONG info, BSTR text, SHORT* error) {
  IDispatch* point = fxc::TuningPointOf(info);
  if (!point) return E_POINTER;
  if (fxc::InUse(data_, point)) {
    KavelError(error, 264);
    return kKavelRefused;
  }
  KavelError(error, ApplyValue(point, fxc::TextOf(text)));
  fxc::NotifyTuningChange(ThePartners(), 0, point);
  ThePartners().SetProfileModified();
  return S_OK;
}

HRESULT CTuningFunctionKavelc::DoRemoveTuningInfo(ULONG info, SHORT* error) {
  IDispatch* point = fxc::TuningPointOf(info);
  if (point && fxc::InUse(data_, point)) {
    KavelError(error, 264);
    return kKavelNotRemoved;
  }
  auto at = std::find(data_.points.begin(), data_.points.end(), point);
  if (!point || at == data_.points.end()) return kKavelNotRemoved;
  fxc::TuningPoint p(point);
  if (data_.directMode != 0 && data_.state == 1 && p.Mode() == 1) p.WriteValue(4);
  data_.points.erase(at);
  fxc::NotifyTuningChange(ThePartners(), 1, point);
  point->Release();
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

HRESULT CTuningFunctionKavelc::DoStartStopTuning(LONG type, SHORT* error) {
  switch (type) {
    case 1:
      if (data_.state == 0) return StartRun(1, error);
      if (data_.directMode != 0) return StopDirect(error);
      return dbgfunc::kNotCarriedOut;
    default:
      return fxc::StartStopEventOrStream(
          ThePartners(), data_, type, error, [this](SHORT* e) { return StartRun(2, e); },
          [this](UINT ms) {
            timer_ = SetTimer(HWND{}, 0, ms, &KavelStreamTimerProc);
            if (timer_) g_kavelStreaming = this;
            return timer_ != 0;
          },
          [this] { StopStream(true); });
  }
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

HRESULT CTuningFunctionKavelc::DoGetTuningStatus(SHORT* status) {
  if (status) *status = data_.state;
  return S_OK;
}

HRESULT CTuningFunctionKavelc::DoSetTrigger(LONG interval, BSTR text, LONG repeat, SHORT* error) {
  return fxc::SetTrigger(ThePartners(), data_, interval, fxc::TextOf(text), repeat, error);
}

HRESULT CTuningFunctionKavelc::DoGetTuningOption(SHORT* direct) {
  if (direct) *direct = data_.directMode;
  return S_OK;
}

HRESULT CTuningFunctionKavelc::DoGetTuningPointLimit(SHORT* limit) {
  if (limit) *limit = pointLimit_;
  return S_OK;
}

}  // namespace fxlinkkavelc
