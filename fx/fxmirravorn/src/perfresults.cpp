// Performance results: reading them, their texts and the point-to-point
// distribution.
#include <charconv>

#include "coveragevorn.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "perfvorn.h"
#include "pilothub/results.h"
#include "pilothub/services.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherParameter.h"
#include "tetherif/CTetherPerformance.h"
#include "tetherif/records.h"

namespace fxmirra {

namespace {

constexpr HRESULT kPerfResultNotListed = pilothub::kNoSuchEntry;

// Values of the results: A, B, C, maximum, minimum, last.
enum PerfValue { kPerfA, kPerfB, kPerfC, kPerfMax, kPerfMin, kPerfLast };

std::string PerfFixed(double v, int digits) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, digits);
  return std::string(buffer, r.ptr);
}

}  // namespace

double PerformanceValue(pilothub::IPerformanceInfo* info, int which) {
  using Get = HRESULT (pilothub::IPerformanceInfo::*)(LONG*);
  using I = pilothub::IPerformanceInfo;
  static const Get words[6][2] = {{&I::get_Result1, &I::get_Result2},  {&I::get_Result3, &I::get_Result4},
                                  {&I::get_Result5, &I::get_Result6},  {&I::get_Result8, &I::get_Result7},
                                  {&I::get_Result10, &I::get_Result9}, {&I::get_Result11, &I::get_Result12}};
  LONG high = 0, low = 0;
  (info->*words[which][0])(&high);
  (info->*words[which][1])(&low);
  return static_cast<double>(static_cast<ULONG>(high)) * 4294967296.0 + static_cast<double>(static_cast<ULONG>(low));
}

std::string PerformanceTimeText(double v, SHORT mode) {
  return (mode == 4 ? PerfFixed(v / 10, 1) : PerfFixed(v, 0)) + "us";
}

HRESULT CPerformanceFunctionVorn::TimeText(ULONG item, int value, BSTR* text) {
  if (text) *text = nullptr;
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfResultNotListed;
  SHORT mode = 0;
  info->get_Mode(&mode);
  double v = 0;
  if (value == -1) {
    const double c = PerformanceValue(info, kPerfC);
    v = c == 0 ? 0 : PerformanceValue(info, kPerfB) / c;
  } else {
    v = PerformanceValue(info, value);
  }
  if (text) *text = fxc::NewBstr(PerformanceTimeText(v, mode));
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetMinTimeText(ULONG item, BSTR* text) { return TimeText(item, kPerfMin, text); }
HRESULT CPerformanceFunctionVorn::DoGetMaxTimeText(ULONG item, BSTR* text) { return TimeText(item, kPerfMax, text); }
HRESULT CPerformanceFunctionVorn::DoGetAverageTimeText(ULONG item, BSTR* text) { return TimeText(item, -1, text); }
HRESULT CPerformanceFunctionVorn::DoGetTotalTimeText(ULONG item, BSTR* text) { return TimeText(item, kPerfB, text); }
HRESULT CPerformanceFunctionVorn::DoGetLastTimeText(ULONG item, BSTR* text) { return TimeText(item, kPerfLast, text); }

HRESULT CPerformanceFunctionVorn::DoGetRatioText(ULONG item, BSTR* text) {
  if (text) *text = nullptr;
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfResultNotListed;
  const double a = PerformanceValue(info, kPerfA);
  const double ratio = a == 0 ? 0 : PerformanceValue(info, kPerfB) / a;
  if (text) *text = fxc::NewBstr(PerfFixed(ratio * 100, 0) + "%");
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetPassNumberText(ULONG item, BSTR* text) {
  if (text) *text = nullptr;
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfResultNotListed;
  if (text) *text = fxc::NewBstr(PerfFixed(PerformanceValue(info, kPerfC), 0));
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoReadMeasurement() {
  HRESULT answer = S_OK;
  for (const Entry& e : items_)
    if (e.info && e.info->ReadResult() < 0) {
      answer = dbgfunc::kNotCarriedOut;
      break;
    }
  Notify(2, 0);
  return answer;
}

HRESULT CPerformanceFunctionVorn::DoStartDistribution(ULONG item, LONG parameter, LONG low, LONG high) {
  using I = pilothub::IPerformanceInfo;
  if (!ThePartners().IsStopped()) return dbgfunc::kNotCarriedOut;
  I* info = Find(item);
  if (!info) return kPerfResultNotListed;
  if (high < low) high = low;
  const std::int64_t n = std::int64_t{high} - low + 1;
  const std::int64_t w = (n - 1) / 8 + 1;
  std::int64_t lower = low, upper = std::int64_t{high} + 1;
  if (8 * w > n) {
    const std::int64_t d = 8 * w - n;
    std::int64_t down = (d + 1) / 2;
    if (lower - down < 0) down = lower;
    lower -= down;
    upper += d - down;
  }
  const std::int64_t middle = (lower + upper) / 2;
  LONG sub = 0;
  SHORT mode = 0;
  info->get_SubModule(&sub);
  info->get_Mode(&mode);
  const int code = 0x22 | (sub == 0 ? 0x40 : 0) | (mode == 4 ? 0x80 : 0);
  CTetherPerformance* performance = Performance();
  if (!performance) return dbgfunc::kNotCarriedOut;
  bool fallback = false;
  int r = performance->SetPerformanceMode(code);
  if (r == -33) {
    fallback = true;
    r = performance->SetPerformanceMode(2);
  }
  if (r < 0) return fxc::TargetFailure(r);
  CTetherParameter first(parameter, ""), second(static_cast<LONG>(middle), "");
  LONG start = 0, end = 0;
  info->get_StartAddress(&start);
  info->get_EndAddress(&end);
  ULONG startAddress = static_cast<ULONG>(start), endAddress = static_cast<ULONG>(end);
  r = performance->SetPointToPoint(&first, &second, 8, static_cast<int>(w), &startAddress, &endAddress);
  if (r < 0) {
    performance->SetPerformanceMode(1);
    return fxc::TargetFailure(r);
  }
  zc::ComPtr<IDispatch> execution = ThePartners().Command(pilothub::IID_IExecutionCommand);
  const HRESULT run = execution ? zo::Invoke(execution.Get(), "ResetGo", DISPATCH_METHOD, {}) : E_NOINTERFACE;
  if (run < 0) {
    performance->SetPerformanceMode(1);
    return run;
  }
  info->put_Number(1);
  info->put_Count(parameter);
  info->put_MaxTime(static_cast<LONG>(lower));
  info->put_TotalTime(static_cast<LONG>(upper));
  return fallback ? S_FALSE : S_OK;
}

HRESULT CPerformanceFunctionVorn::DoReadDistribution(IUnknown** item) {
  if (item) *item = nullptr;
  if (!ThePartners().IsStopped()) return dbgfunc::kNotCarriedOut;
  CTetherPerformance* performance = Performance();
  if (performance) performance->SetPerformanceMode(1);
  pilothub::IPerformanceInfo* marked = nullptr;
  for (const Entry& e : items_) {
    LONG number = 0;
    if (e.info && (e.info->get_Number(&number), number != 0)) {
      marked = e.info.Get();
      break;
    }
  }
  if (!marked || !performance) return dbgfunc::kNotCarriedOut;
  // The list keeps its reference; the caller is handed the listed object.
  if (item) *item = marked;
  CTetherPointToPointResult record;
  const int r = performance->ReadPointToPoint(&record);
  if (r < 0) return fxc::TargetFailure(r);
  marked->put_Number(0);
  marked->put_Value2(record.values[0]);
  marked->put_Value1(record.values[1]);
  marked->put_MinTime(record.values[2]);
  const LONG count = std::min<LONG>(static_cast<LONG>(record.counts.GetSize()), 10);
  VARIANT counts;
  VariantInit(&counts);
  counts.vt = VT_ARRAY | VT_I4;
  counts.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(count));
  for (LONG i = 0; i < count; ++i) {
    LONG value = static_cast<LONG>(record.counts.GetAt(i));
    SafeArrayPutElement(counts.parray, &i, &value);
  }
  marked->SetResultValue(counts);
  VariantClear(&counts);
  return S_OK;
}

}  // namespace fxmirra
