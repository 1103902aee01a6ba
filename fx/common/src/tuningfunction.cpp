#include "fxcommon/tuningfunction.h"

#include <algorithm>
#include <vector>

#include "fxcommon/tuninginfo.h"
#include "pilothub/results.h"
#include "ui/queue.h"

namespace fxc {

namespace {

// The objects whose stream timer runs; a tick goes to the one of its timer.
std::vector<CTuningFunctionBase*>& Streaming() {
  static std::vector<CTuningFunctionBase*> objects;
  return objects;
}

void CALLBACK StreamTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  const std::vector<CTuningFunctionBase*> objects = Streaming();
  for (CTuningFunctionBase* object : objects)
    if (object->Timer() == id) object->StreamTick(id);
}

void GiveError(SHORT* error, LONG number) {
  if (error) *error = static_cast<SHORT>(number);
}

}  // namespace

CTuningFunctionBase::~CTuningFunctionBase() {
  StopStream(false);
  for (IDispatch* point : data_.points) point->Release();
  data_.points.clear();
}

LONG CTuningFunctionBase::SwitchPoint(IDispatch* point, LONG mode, bool adding) {
  TuningPoint p(point);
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

TuningPointCheck CTuningFunctionBase::Check() {
  return [this](IDispatch* point, LONG mode, bool adding) { return SwitchPoint(point, mode, adding); };
}

LONG CTuningFunctionBase::ApplyValue(IDispatch* point, const std::string& text) {
  LONG number = CheckAndStoreValue(point, text);
  TuningPoint p(point);
  if (number == 0 && data_.directMode != 0 && data_.state == 1 && p.Mode() == 1)
    if (FAILED(p.WriteSetting(1))) number = -1;
  return number;
}

void CTuningFunctionBase::CheckAfterChange(bool all) {
  RecheckTuningPoints(partners_, data_, all, defaultTrigger_, [this](SHORT* error) { return StartRun(2, error); });
}

void CTuningFunctionBase::NotifyTriggerEvents(const VARIANT& numbers) {
  // Only points can depend on the trigger: without any, an event change is
  // nobody's concern (the windows show this code as a point's error).
  if (partners_.LoadPending() != 0 || data_.state == 2 || data_.points.empty()) return;
  for (ULONG n : EventNumbersOf(numbers))
    if (IsTuningTriggerEvent(partners_, defaultTrigger_, n)) {
      NotifyTuningChange(partners_, 269, nullptr);
      return;
    }
}

void CTuningFunctionBase::StopStream(bool notify) {
  if (timer_) KillTimer(HWND{}, timer_);
  timer_ = 0;
  EndStream(data_);
  std::vector<CTuningFunctionBase*>& objects = Streaming();
  objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
  if (notify) NotifyTuningChange(partners_, 3, nullptr);
}

void CTuningFunctionBase::StreamTick(UINT_PTR timer) {
  if (timer != timer_ || timer_ == 0 || StreamHeld()) return;
  Shielded([&]() -> HRESULT {
    if (!StreamStep(data_, streamCommand_)) StopStream(true);
    return S_OK;
  });
}

HRESULT CTuningFunctionBase::Terminate() {
  return Shielded([&]() -> HRESULT {
    StopStream(false);
    data_.state = 0;
    return TerminateTuning(data_);
  });
}

HRESULT CTuningFunctionBase::SaveProfile() {
  return Shielded([&] { return SaveTuningPoints(partners_, data_); });
}

HRESULT CTuningFunctionBase::DoGetTriggerMode(LONG* mode) { return fxc::Give(mode, data_.interval); }

HRESULT CTuningFunctionBase::DoGetTriggerText(BSTR* text) { return fxc::GetTriggerText(data_, text); }

HRESULT CTuningFunctionBase::DoGetTriggerOption(SHORT* option) { return fxc::Give(option, data_.option); }

HRESULT CTuningFunctionBase::DoGetTuningInfoList(VARIANT* list) { return fxc::GetTuningInfoList(data_, list); }

HRESULT CTuningFunctionBase::DoReplaceTuningInfo(ULONG info, ULONG newSetting, SHORT* error) {
  return fxc::ReplaceTuningInfo(partners_, data_, TuningPointOf(info), TuningPointOf(newSetting), error,
                                [this](IDispatch* point, const std::string& text) { return ApplyValue(point, text); });
}

HRESULT CTuningFunctionBase::DoUpdateTuningInfo(ULONG info, LONG mode, SHORT* error) {
  return fxc::UpdateTuningInfo(partners_, data_, TuningPointOf(info), mode, error, Check());
}

HRESULT CTuningFunctionBase::DoRenameTuningInfo(ULONG info, BSTR text, SHORT* error) {
  IDispatch* point = TuningPointOf(info);
  if (!point) return E_POINTER;
  if (InUse(data_, point)) {
    GiveError(error, 264);
    return pilothub::kSettingRefused;
  }
  GiveError(error, ApplyValue(point, TextOf(text)));
  NotifyTuningChange(partners_, 0, point);
  partners_.SetProfileModified();
  return S_OK;
}

HRESULT CTuningFunctionBase::DoRemoveTuningInfo(ULONG info, SHORT* error) {
  IDispatch* point = TuningPointOf(info);
  if (point && InUse(data_, point)) {
    GiveError(error, 264);
    return pilothub::kRemoveRefused;
  }
  auto at = std::find(data_.points.begin(), data_.points.end(), point);
  if (!point || at == data_.points.end()) return pilothub::kRemoveRefused;
  TuningPoint p(point);
  if (data_.directMode != 0 && data_.state == 1 && p.Mode() == 1) p.WriteValue(4);
  data_.points.erase(at);
  NotifyTuningChange(partners_, 1, point);
  point->Release();
  partners_.SetProfileModified();
  return S_OK;
}

HRESULT CTuningFunctionBase::DoStartStopTuning(LONG type, SHORT* error) {
  if (type == 1) return StartStopOnce(error);
  return StartStopEventOrStream(
      partners_, data_, type, defaultTrigger_, error, [this](SHORT* e) { return StartRun(2, e); },
      [this](UINT ms) {
        timer_ = SetTimer(HWND{}, 0, ms, &StreamTimerProc);
        if (timer_) Streaming().push_back(this);
        return timer_ != 0;
      },
      [this] { StopStream(true); });
}

HRESULT CTuningFunctionBase::DoGetTuningStatus(SHORT* status) { return fxc::Give(status, data_.state); }

HRESULT CTuningFunctionBase::DoSetTrigger(LONG interval, BSTR text, LONG option, SHORT* error) {
  return fxc::SetTrigger(partners_, data_, interval, TextOf(text), option, error);
}

HRESULT CTuningFunctionBase::DoGetTuningOption(SHORT* option) { return fxc::Give(option, data_.directMode); }

HRESULT CTuningFunctionBase::DoGetTuningPointLimit(SHORT* limit) { return fxc::Give(limit, pointLimit_); }

}  // namespace fxc
