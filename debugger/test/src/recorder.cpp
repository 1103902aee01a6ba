#include "dbgtest/recorder.h"

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace dbgtest {

void Recorder::On(const std::string& name, Reply reply) {
  std::lock_guard<std::mutex> hold(mutex_);
  script_[name].push_back(std::move(reply));
}

bool Recorder::Take(const std::string& name, Reply& reply) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = script_.find(name);
  if (it == script_.end() || it->second.empty()) return false;
  reply = it->second.front();
  if (it->second.size() > 1) it->second.erase(it->second.begin());
  return true;
}

void Recorder::Record(Call call) {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<Call> Recorder::Calls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return calls_;
}

std::vector<std::string> Recorder::Names() const {
  std::lock_guard<std::mutex> hold(mutex_);
  std::vector<std::string> names;
  for (const Call& c : calls_) names.push_back(c.name);
  return names;
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.clear();
  script_.clear();
}

namespace {
VARIANT Typed(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
}  // namespace

VARIANT Recorder::Capture(LONG x) {
  VARIANT v = Typed(VT_I4);
  v.lVal = x;
  return v;
}
VARIANT Recorder::Capture(SHORT x) {
  VARIANT v = Typed(VT_I2);
  v.iVal = x;
  return v;
}
VARIANT Recorder::Capture(ULONG x) {
  VARIANT v = Typed(VT_UI4);
  v.ulVal = x;
  return v;
}
VARIANT Recorder::Capture(DOUBLE x) {
  VARIANT v = Typed(VT_R8);
  v.dblVal = x;
  return v;
}
VARIANT Recorder::Capture(BYTE x) {
  VARIANT v = Typed(VT_UI1);
  v.bVal = x;
  return v;
}

void Recorder::Store(LONG* p, const VARIANT& v) { *p = v.lVal; }
void Recorder::Store(SHORT* p, const VARIANT& v) { *p = v.iVal; }
void Recorder::Store(ULONG* p, const VARIANT& v) { *p = v.ulVal; }
void Recorder::Store(DOUBLE* p, const VARIANT& v) { *p = v.dblVal; }
void Recorder::Store(BSTR* p, const VARIANT& v) { *p = v.vt == VT_BSTR ? SysAllocString(v.bstrVal) : nullptr; }
void Recorder::Store(VARIANT* p, const VARIANT& v) { VariantCopy(p, &v); }
void Recorder::Store(IUnknown** p, const VARIANT& v) {
  *p = v.vt == VT_UNKNOWN ? v.punkVal : nullptr;
  if (*p) (*p)->AddRef();
}
void Recorder::Store(SAFEARRAY** p, const VARIANT& v) {
  *p = nullptr;
  if (v.vt & VT_ARRAY) SafeArrayCopy(v.parray, p);
}

}  // namespace dbgtest
