// One performance measurement section: its range, resolving the range to
// addresses, writing it into the target and accumulating the counters the
// target reports.
#include <algorithm>
#include <string>
#include <vector>

#include "dataobject.h"
#include "dbgfunc/performanceinfo.h"
#include "eventlinks.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/session.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherPerformance.h"
#include "textutil.h"

namespace pilothub {

IDispatch* HostObject(const char* name);

namespace perfinfo {

// A 64-bit value kept as a high and a low half (the low half unsigned).
LONGLONG Join(LONG high, LONG low) {
  return static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<ULONG>(high)) << 32) | static_cast<ULONG>(low));
}
void Split(LONGLONG value, LONG& high, LONG& low) {
  high = static_cast<LONG>(static_cast<ULONGLONG>(value) >> 32);
  low = static_cast<LONG>(static_cast<ULONG>(static_cast<ULONGLONG>(value)));
}
LONGLONG Word64(const ULONG* words, int high, int low) {
  return Join(static_cast<LONG>(words[high]), static_cast<LONG>(words[low]));
}

}  // namespace perfinfo

class CPerformanceInfo : public DataObject<CPerformanceInfo, IPerformanceInfo, true> {
 public:
  CPerformanceInfo() { Clear(); }
  ~CPerformanceInfo() { FreeTexts(); }

  HRESULT Clear() override {
    FreeTexts();
    id_ = -1;
    number_ = 0;
    areaType_ = 0;
    subModule_ = 1;
    start_ = end_ = 0;
    lineS_ = lineE_ = 0;
    count_ = maxTime_ = totalTime_ = minTime_ = value1_ = value2_ = 0;
    values_.clear();
    mode_ = 4;
    enable_ = 0;
    std::fill(std::begin(results_), std::end(results_), 0);
    return S_OK;
  }

  HRESULT ResolveArea(LONG flag) override;

  HRESULT get_Number(LONG* v) override { return GiveValue(number_, v); }
  HRESULT put_Number(LONG v) override { return StoreValue(number_, v); }
  HRESULT get_AreaType(SHORT* v) override { return GiveValue(areaType_, v); }
  HRESULT put_AreaType(SHORT v) override { return StoreValue(areaType_, v); }
  HRESULT get_FileName(BSTR* t) override { return CopyOut(fileName_, t); }
  HRESULT put_FileName(BSTR t) override { return Replace(fileName_, t); }
  HRESULT get_FunctionName(BSTR* t) override { return CopyOut(functionName_, t); }
  HRESULT put_FunctionName(BSTR t) override { return Replace(functionName_, t); }
  HRESULT get_StartAddressText(BSTR* t) override { return CopyOut(startText_, t); }
  HRESULT put_StartAddressText(BSTR t) override { return Replace(startText_, t); }
  HRESULT get_StartAddress(LONG* v) override { return GiveValue(start_, v); }
  HRESULT put_StartAddress(LONG v) override { return StoreValue(start_, v); }
  HRESULT get_EndAddressText(BSTR* t) override { return CopyOut(endText_, t); }
  HRESULT put_EndAddressText(BSTR t) override { return Replace(endText_, t); }
  HRESULT get_EndAddress(LONG* v) override { return GiveValue(end_, v); }
  HRESULT put_EndAddress(LONG v) override { return StoreValue(end_, v); }
  HRESULT get_SubModule(LONG* v) override { return GiveValue(subModule_, v); }
  HRESULT put_SubModule(LONG v) override { return StoreValue(subModule_, v); }
  HRESULT get_Count(LONG* v) override { return GiveValue(count_, v); }
  HRESULT put_Count(LONG v) override { return StoreValue(count_, v); }
  HRESULT get_TotalTime(LONG* v) override { return GiveValue(totalTime_, v); }
  HRESULT put_TotalTime(LONG v) override { return StoreValue(totalTime_, v); }
  HRESULT get_MaxTime(LONG* v) override { return GiveValue(maxTime_, v); }
  HRESULT put_MaxTime(LONG v) override { return StoreValue(maxTime_, v); }
  HRESULT get_MinTime(LONG* v) override { return GiveValue(minTime_, v); }
  HRESULT put_MinTime(LONG v) override { return StoreValue(minTime_, v); }
  HRESULT get_Value1(LONG* v) override { return GiveValue(value1_, v); }
  HRESULT put_Value1(LONG v) override { return StoreValue(value1_, v); }
  HRESULT get_Value2(LONG* v) override { return GiveValue(value2_, v); }
  HRESULT put_Value2(LONG v) override { return StoreValue(value2_, v); }
  HRESULT get_Enable(SHORT* v) override { return GiveValue(enable_, v); }
  HRESULT put_Enable(SHORT v) override { return StoreValue(enable_, v); }

  HRESULT WriteSetting() override {
    CTetherObject* target = SessionTarget();
    if (!target || enable_ != 1) return S_FALSE;
    auto* performance = static_cast<CTetherPerformance*>(target->GetInterface(kTetherPerformance));
    if (!performance) return kEventGeneralFailure;
    ULONG start = static_cast<ULONG>(start_);
    ULONG end = static_cast<ULONG>(end_);
    ULONG smaller = std::min(start, end), larger = std::max(start, end);
    ULONG moved = InstructionStart(end);
    const int answer =
        performance->SetPerformanceAll(id_ + 1, mode_ ? 4 : 0, subModule_ ? 1 : 2, &start, &moved, &smaller, &larger);
    if (answer < 0) return TargetFailure(answer);
    std::fill(std::begin(results_), std::end(results_), 0);
    return S_OK;
  }

  HRESULT ReadResult() override {
    CTetherObject* target = SessionTarget();
    if (!target || enable_ != 1) return S_FALSE;
    auto* performance = static_cast<CTetherPerformance*>(target->GetInterface(kTetherPerformance));
    if (!performance) return kEventGeneralFailure;
    CTetherPerformanceResult record;
    const int answer = performance->ReadPerformanceAll(id_ + 1, &record);
    if (answer < 0) return TargetFailure(answer);
    ULONG words[12];
    words[0] = record.timer[0];
    words[1] = record.timer[1];
    for (int i = 0; i < 10; ++i) words[2 + i] = record.values[i];
    using perfinfo::Join;
    using perfinfo::Split;
    using perfinfo::Word64;
    LONG* r = results_;  // r[0] is Result1
    Split(Join(r[0], r[1]) + Word64(words, 0, 1), r[0], r[1]);
    Split(Join(r[2], r[3]) + Word64(words, 4, 5), r[2], r[3]);
    Split(Join(r[4], r[5]) + Word64(words, 2, 3), r[4], r[5]);
    Split(Word64(words, 4, 5), r[10], r[11]);
    const LONGLONG maximum = Word64(words, 11, 10);
    if (maximum > Join(r[7], r[6])) Split(maximum, r[7], r[6]);
    const LONGLONG minimum = Word64(words, 9, 8);
    const LONGLONG kept = Join(r[9], r[8]);
    if (minimum < kept || kept == 0) Split(minimum, r[9], r[8]);
    return S_OK;
  }

  HRESULT get_Id(SHORT* v) override { return GiveValue(id_, v); }
  HRESULT put_Id(SHORT v) override { return StoreValue(id_, v); }
  HRESULT get_LineS(LONG* v) override { return GiveValue(lineS_, v); }
  HRESULT put_LineS(LONG v) override { return StoreValue(lineS_, v); }
  HRESULT get_LineE(LONG* v) override { return GiveValue(lineE_, v); }
  HRESULT put_LineE(LONG v) override { return StoreValue(lineE_, v); }
  HRESULT get_Mode(SHORT* v) override { return GiveValue(mode_, v); }
  HRESULT put_Mode(SHORT v) override { return StoreValue(mode_, v); }

  HRESULT GetResultValue(VARIANT* values) override {
    if (!values) return E_POINTER;
    if (values_.empty()) return S_FALSE;
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values_.size()));
    if (!array) return E_OUTOFMEMORY;
    for (size_t i = 0; i < values_.size(); ++i) {
      LONG index = static_cast<LONG>(i);
      LONG value = values_[i];
      SafeArrayPutElement(array, &index, &value);
    }
    VariantClear(values);
    values->vt = VT_ARRAY | VT_I4;
    values->parray = array;
    return S_OK;
  }

  HRESULT SetResultValue(VARIANT values) override {
    std::vector<LONG> read;
    if (!ReadValues(values, read) || read.size() > 10) return kEventGeneralFailure;
    values_ = read;
    return S_OK;
  }

  HRESULT get_Result1(LONG* v) override { return GiveValue(results_[0], v); }
  HRESULT get_Result2(LONG* v) override { return GiveValue(results_[1], v); }
  HRESULT get_Result3(LONG* v) override { return GiveValue(results_[2], v); }
  HRESULT get_Result4(LONG* v) override { return GiveValue(results_[3], v); }
  HRESULT get_Result5(LONG* v) override { return GiveValue(results_[4], v); }
  HRESULT get_Result6(LONG* v) override { return GiveValue(results_[5], v); }
  HRESULT get_Result7(LONG* v) override { return GiveValue(results_[6], v); }
  HRESULT get_Result8(LONG* v) override { return GiveValue(results_[7], v); }
  HRESULT get_Result9(LONG* v) override { return GiveValue(results_[8], v); }
  HRESULT get_Result10(LONG* v) override { return GiveValue(results_[9], v); }

  HRESULT CopyFrom(IUnknown* other) override {
    zc::ComPtr<IPerformanceInfo> from;
    if (!other || FAILED(other->QueryInterface(IID_IPerformanceInfo, reinterpret_cast<void**>(&from))) || !from)
      return E_INVALIDARG;
    IPerformanceInfo* s = from.Get();
    s->get_Id(&id_);
    s->get_Number(&number_);
    s->get_AreaType(&areaType_);
    s->get_SubModule(&subModule_);
    s->get_StartAddress(&start_);
    s->get_EndAddress(&end_);
    s->get_LineS(&lineS_);
    s->get_LineE(&lineE_);
    for (auto [held, get] : {std::pair{&fileName_, &IPerformanceInfo::get_FileName},
                             std::pair{&functionName_, &IPerformanceInfo::get_FunctionName},
                             std::pair{&startText_, &IPerformanceInfo::get_StartAddressText},
                             std::pair{&endText_, &IPerformanceInfo::get_EndAddressText}}) {
      SysFreeString(*held);
      *held = nullptr;
      (s->*get)(held);
    }
    s->get_Enable(&enable_);
    s->get_Mode(&mode_);
    HRESULT(IPerformanceInfo::*results[12])
    (LONG*) = {&IPerformanceInfo::get_Result1,  &IPerformanceInfo::get_Result2,  &IPerformanceInfo::get_Result3,
               &IPerformanceInfo::get_Result4,  &IPerformanceInfo::get_Result5,  &IPerformanceInfo::get_Result6,
               &IPerformanceInfo::get_Result7,  &IPerformanceInfo::get_Result8,  &IPerformanceInfo::get_Result9,
               &IPerformanceInfo::get_Result10, &IPerformanceInfo::get_Result11, &IPerformanceInfo::get_Result12};
    for (int i = 0; i < 12; ++i) (s->*results[i])(&results_[i]);
    s->get_Count(&count_);
    s->get_MaxTime(&maxTime_);
    s->get_TotalTime(&totalTime_);
    s->get_MinTime(&minTime_);
    s->get_Value1(&value1_);
    s->get_Value2(&value2_);
    CComVariant values;
    values_.clear();
    if (s->GetResultValue(&values) == S_OK) {
      std::vector<LONG> read;
      if (ReadValues(values, read)) {
        if (read.size() > 10) read.resize(10);
        values_ = read;
      }
    }
    return S_OK;
  }

  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT ClearResult() override {
    std::fill(std::begin(results_), std::end(results_), 0);
    return S_OK;
  }
  HRESULT get_Result11(LONG* v) override { return GiveValue(results_[10], v); }
  HRESULT get_Result12(LONG* v) override { return GiveValue(results_[11], v); }

 private:
  void FreeTexts() { pilothub::FreeTexts({&fileName_, &functionName_, &startText_, &endText_}); }

  // A one-dimensional VT_I4 array at lower bound 0; false for anything else.
  static bool ReadValues(const VARIANT& value, std::vector<LONG>& out) {
    LONG low = 0, high = -1;
    SAFEARRAY* array = VectorOf(value, VT_I4, low, high);
    if (!array || low != 0) return false;
    out.clear();
    for (LONG i = low; i <= high; ++i) {
      LONG item = 0;
      if (FAILED(SafeArrayGetElement(array, &i, &item))) return false;
      out.push_back(item);
    }
    return true;
  }

  HRESULT ResolveText(BSTR text, LONG& address, bool loaded, IDispatch* evaluate);

  SHORT id_ = -1;
  LONG number_ = 0;
  SHORT areaType_ = 0;
  LONG subModule_ = 1;
  LONG start_ = 0, end_ = 0;
  LONG lineS_ = 0, lineE_ = 0;
  BSTR fileName_ = nullptr;
  BSTR functionName_ = nullptr;
  BSTR startText_ = nullptr;
  BSTR endText_ = nullptr;
  LONG count_ = 0, maxTime_ = 0, totalTime_ = 0, minTime_ = 0, value1_ = 0, value2_ = 0;
  std::vector<LONG> values_;
  SHORT mode_ = 4;
  SHORT enable_ = 0;
  LONG results_[12] = {};
};

HRESULT CPerformanceInfo::ResolveText(BSTR text, LONG& address, bool loaded, IDispatch* evaluate) {
  if (!loaded) {
    const std::string trimmed(TrimBlanks(TextOf(text)));
    char* end = nullptr;
    const unsigned long value = std::strtoul(trimmed.c_str(), &end, 0);
    address = static_cast<LONG>(value);
    if (!end || *end || trimmed.empty()) enable_ = 0;
    return S_OK;
  }
  // Integers and addresses only.
  LONG kind = 0;
  HRESULT hr = EvaluatedNumber(evaluate, text, address, nullptr, &kind);
  return FAILED(hr) || (kind != 1 && kind != 5) ? kEventGeneralFailure : S_OK;
}

HRESULT CPerformanceInfo::ResolveArea(LONG flag) {
  enable_ = 0;
  if (!SessionTarget()) return S_FALSE;
  enable_ = -1;
  zc::ComPtr<IDispatch> omf, evaluate;
  omf.Attach(HostObject("SymStore.Omf"));
  evaluate.Attach(HostObject("SymStore.Evaluate"));
  if (!omf || !evaluate) return E_POINTER;
  CComVariant fileName;
  const bool loaded = SUCCEEDED(CallByName(omf.Get(), "GetFileName", {}, &fileName)) && fileName.vt == VT_BSTR &&
                      SysStringLen(fileName.bstrVal) > 0;
  if (areaType_ == 1 || areaType_ == 2) {
    if (!loaded) {
      enable_ = 0;
    } else if (areaType_ == 2) {
      zc::ComPtr<IDispatch> source = AttachedSource(TextOf(fileName_));
      if (!source || lineS_ == 0 || lineE_ == 0) return kEventGeneralFailure;
      HRESULT hr = SourceLineAddress(source.Get(), flag, lineS_, start_);
      if (SUCCEEDED(hr)) hr = SourceLineAddress(source.Get(), flag, lineE_, end_);
      if (FAILED(hr)) return hr;
    } else {
      HRESULT hr = FunctionRange(TextOf(fileName_), functionName_, false, start_, end_);
      if (FAILED(hr)) return hr;
    }
  } else {
    for (auto [text, address] : {std::pair{startText_, &start_}, std::pair{endText_, &end_}}) {
      if (EmptyText(text)) continue;
      HRESULT hr = ResolveText(text, *address, loaded, evaluate.Get());
      if (FAILED(hr)) return hr;
    }
  }
  if (enable_ != 0) enable_ = 1;
  return S_OK;
}

HRESULT CreatePerformanceInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CPerformanceInfo::CreateComObject(outer, riid, ppv);
}

}  // namespace pilothub
