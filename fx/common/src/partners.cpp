#include "fxcommon/partners.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "addin/interfaces.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "win/error.h"
#include "win/text.h"

namespace fxc {

namespace {

// A property of an object changed to a type; false when it cannot be read
// or changed.
bool PropertyAs(IDispatch* object, const char* name, VARTYPE type, CComVariant& value) {
  return SUCCEEDED(zo::Invoke(object, name, DISPATCH_PROPERTYGET, {}, &value)) &&
         SUCCEEDED(VariantChangeType(&value, &value, 0, type));
}

}  // namespace

void Partners::Connect(IDispatch* application, IDispatch* manager) {
  KeepQueried(application, zaddin::IID_IApplication, application_);
  // A manager that does not answer IManager is still the manager: keep it.
  if (manager) manager->AddRef();
  if (manager_) manager_->Release();
  manager_ = manager;
}

void Partners::Disconnect() {
  if (application_) application_->Release();
  if (manager_) manager_->Release();
  application_ = nullptr;
  manager_ = nullptr;
}

IDispatch* Partners::RequireManager() const {
  if (!manager_) throw MissingPartner{};
  return manager_;
}

HRESULT Partners::Call(const char* name, std::initializer_list<VARIANT> args, VARIANT* result) const {
  return zo::Invoke(RequireManager(), name, DISPATCH_METHOD, args, result);
}

LONG Partners::ConfigInt(const std::string& section, const std::string& key, LONG fallback) const {
  LONG value = fallback;
  if (FAILED(Call("GetConfigInt",
                  {CComVariant(section.c_str()), CComVariant(key.c_str()), CComVariant(fallback), zo::ByRef(&value)})))
    return fallback;
  return value;
}

std::string Partners::ConfigString(const std::string& section, const std::string& key, const char* fallback,
                                   HRESULT* answer) const {
  BSTR value = nullptr;
  CComVariant dflt;
  if (fallback) dflt = CComVariant(fallback);
  std::string text = fallback ? fallback : "";
  HRESULT hr =
      Call("GetConfigString", {CComVariant(section.c_str()), CComVariant(key.c_str()), dflt, zo::ByRef(&value)});
  if (SUCCEEDED(hr)) text = TextOf(value);
  SysFreeString(value);
  if (answer) *answer = hr;
  return text;
}

HRESULT Partners::ConfigKeyNames(const std::string& section, std::vector<std::string>& names) const {
  names.clear();
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = Call("GetConfigKeyNames", {CComVariant(section.c_str()), zo::ByRef(&out)});
  if (hr == S_OK && out.vt == (VT_ARRAY | VT_BSTR) && out.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(out.parray, 1, &lo);
    SafeArrayGetUBound(out.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      BSTR name = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(out.parray, &i, &name))) names.push_back(TextOf(name));
      SysFreeString(name);
    }
  }
  VariantClear(&out);
  return hr;
}

LONG Partners::ProfileInt(const std::string& section, const std::string& key, LONG fallback, HRESULT* answer) const {
  LONG value = fallback;
  HRESULT hr = Call("GetProfileInt", {CComVariant(""), CComVariant(section.c_str()), CComVariant(key.c_str()),
                                      CComVariant(fallback), zo::ByRef(&value)});
  if (answer) *answer = hr;
  return FAILED(hr) ? fallback : value;
}

std::string Partners::ProfileString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
  BSTR value = nullptr;
  std::string text = fallback;
  if (SUCCEEDED(Call("GetProfileString", {CComVariant(""), CComVariant(section.c_str()), CComVariant(key.c_str()),
                                          CComVariant(fallback.c_str()), zo::ByRef(&value)})))
    text = TextOf(value);
  SysFreeString(value);
  return text;
}

void Partners::WriteProfileInt(const std::string& section, const std::string& key, LONG value) const {
  Call("WriteProfileInt",
       {CComVariant(""), CComVariant(section.c_str()), CComVariant(key.c_str()), CComVariant(value)});
}

void Partners::WriteProfileString(const std::string& section, const std::string& key, const std::string& value) const {
  Call("WriteProfileString",
       {CComVariant(""), CComVariant(section.c_str()), CComVariant(key.c_str()), CComVariant(value.c_str())});
}

void Partners::SetProfileModified() const { Call("SetProfileModified", {CComVariant(static_cast<SHORT>(1))}); }

bool Partners::IsStopped() const { return Call("IsStopped", {}) != 0; }

bool Partners::IsNotConnected() const { return Call("IsNotConnected", {}) == S_FALSE; }

LONG Partners::StopCause() const {
  LONG value = 0;
  Call("GetStopCount", {zo::ByRef(&value)});
  return value;
}

LONG Partners::MaxAddress() const {
  LONG value = -1;
  if (FAILED(Call("GetMaxAddress", {zo::ByRef(&value)}))) return -1;
  return value;
}

ULONG Partners::MaskAddress(ULONG address) const {
  LONG value = static_cast<LONG>(address);
  if (FAILED(Call("MaskAddress", {zo::ByRef(&value)}))) return address;
  return static_cast<ULONG>(value);
}

LONG Partners::Timeout() const {
  CComVariant value;
  return PropertyAs(RequireManager(), "Timeout", VT_I4, value) ? value.lVal : 0;
}

std::string Partners::FirmwareFolder() const {
  BSTR value = nullptr;
  Call("GetFirmwareFolder", {zo::ByRef(&value)});
  std::string text = zo::TakeText(value);
  return text;
}

void Partners::ShowErrorMessage(ULONG code, const char* text) const {
  CComVariant parameter;
  if (text)
    parameter = CComVariant(text);
  else {
    parameter.vt = VT_BSTR;
    parameter.bstrVal = nullptr;
  }
  Call("ShowErrorMessage", {CComVariant(static_cast<LONG>(code)), parameter});
}

SHORT Partners::LoadPending() const {
  CComVariant value;
  return PropertyAs(RequireManager(), "LoadPending", VT_I2, value) ? value.iVal : SHORT{0};
}

void Partners::PutLoadPending(SHORT value) const {
  zo::Invoke(RequireManager(), "LoadPending", DISPATCH_PROPERTYPUT, {CComVariant(value)});
}

// The command interfaces are dual: the interface itself is the command's
// dispatch interface.  Asking it for IDispatch would reach the manager that
// aggregates the command object, not the command.
zc::ComPtr<IDispatch> Partners::Command(REFIID iid) const {
  zc::ComPtr<IDispatch> command;
  void* raw = nullptr;
  if (SUCCEEDED(RequireManager()->QueryInterface(iid, &raw)) && raw) command.Attach(static_cast<IDispatch*>(raw));
  return command;
}

LONG Partners::Notify(LONG id, const VARIANT& first, const VARIANT& second) const {
  if (!application_) return 0;
  LONG answer = 0;
  application_->CallNotify(id, first, second, 0, &answer);
  return answer;
}

HRESULT LookUpExtendedFunction(const ExtendedFunctionEntry* rows, LONG count, BSTR name, LONG* id) {
  const std::string wanted = TextOf(name);
  for (LONG i = 0; i < count; ++i) {
    const std::string rowName(rows[i].name, strnlen(rows[i].name, sizeof rows[i].name));
    if (!zw::EqualNoCase(rowName, wanted)) continue;
    if (id) *id = rows[i].id;
    return S_OK;
  }
  return pilothub::kNotHandled;
}

bool IsKind(const char* kind, const char* name) { return kind && zw::EqualNoCase(kind, name); }

std::string TextOf(BSTR text) { return zo::AnsiFromBstr(text); }

BSTR NewBstr(const std::string& text) {
  BSTR b = zo::BstrFromAnsi(text);
  if (!b) throw std::bad_alloc();
  return b;
}

ULONG ParsePrefixed(const std::string& text, std::size_t* used) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(i + 2 < text.size() ? text[i + 2] : 0))) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == '0') {
    base = 8;
  }
  ULONG value = 0;
  std::size_t digits = 0;
  for (; i < text.size(); ++i, ++digits) {
    const int c = std::tolower(static_cast<unsigned char>(text[i]));
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else
      break;
    if (d >= base) break;
    value = value * base + d;
  }
  if (used) *used = digits == 0 && base == 10 ? 0 : i;
  return negative ? 0u - value : value;
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return pieces;
}

std::string Trimmed(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

HRESULT GiveTexts(const std::vector<std::string>& texts, VARIANT* out) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  if (!array) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    BSTR b = zo::BstrFromAnsi(texts[static_cast<std::size_t>(i)]);
    const HRESULT hr = SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
  }
  VariantClear(out);
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = array;
  return S_OK;
}

LONG Payload(const VARIANT& value) {
  if (value.vt & VT_BYREF) {
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal) return Payload(*value.pvarVal);
    return value.plVal ? *value.plVal : 0;
  }
  return value.lVal;
}

}  // namespace fxc

#include "res/res.h"
#include "win/module.h"

namespace fxc {

std::string SystemErrorText(ULONG code) {
  char text[261] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text - 1, nullptr);
  if (length == 0) std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

std::string ResourceText(const char* module, UINT id, const char* fallback) {
  HMODULE resources = GetModuleHandleA(module);
  if (!resources) resources = LoadLibraryA(module);
  char buffer[512] = {};
  if (!resources || LoadStringA(resources, id, buffer, sizeof buffer) <= 0) return fallback;
  return buffer;
}

}  // namespace fxc
