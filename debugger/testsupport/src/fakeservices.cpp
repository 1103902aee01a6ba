#include "debuggerfakes/fakeservices.h"

#include <cctype>

#include "cuehost/service.h"
#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"

namespace dbgfake {

HRESULT FakeLogPane::OutputMessage(BSTR tab, LONG kind, LONG code, BSTR text, BSTR module) {
  if (onOutput) onOutput();
  if (zo::AnsiFromBstr(module).empty()) return S_FALSE;
  lines.push_back({zo::AnsiFromBstr(tab), kind, static_cast<std::uint32_t>(code), zo::AnsiFromBstr(text),
                   zo::AnsiFromBstr(module)});
  return S_OK;
}

HRESULT FakeLogPane::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != logpane::IID_IService) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

HRESULT FakeCueHost::get_ScriptState(SHORT* state) {
  *state = scriptRunning ? cuehost::kScriptRunning : 0;
  return S_OK;
}

HRESULT FakeCueHost::PutScriptValue(VARIANT value, LONG* result) {
  const VARIANT* v = &value;
  while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  switch (v->vt) {
    case VT_I1:
      *result = static_cast<signed char>(v->cVal);
      return S_OK;
    case VT_I2:
      *result = v->iVal;
      return S_OK;
    case VT_BOOL:
      *result = v->boolVal;
      return S_OK;
    case VT_UI1:
      *result = v->bVal;
      return S_OK;
    case VT_UI2:
      *result = v->uiVal;
      return S_OK;
    case VT_I4:
    case VT_INT:
      *result = v->lVal;
      return S_OK;
    case VT_UI4:
    case VT_UINT:
      *result = static_cast<LONG>(v->ulVal);
      return S_OK;
    case VT_BSTR: {
      const std::string text = zo::AnsiFromBstr(v->bstrVal);
      for (const auto& [expr, val] : expressions)
        if (expr == text) {
          *result = val;
          return S_OK;
        }
      return S_FALSE;
    }
    default:
      return S_FALSE;
  }
}

HRESULT FakeCueHost::AddMessage(BYTE* iid, BSTR source, BSTR text, BSTR, LONG, LONG code, SHORT output) {
  const std::string t = zo::AnsiFromBstr(text);
  const auto c = static_cast<std::uint32_t>(code);
  if (t.empty() && !(c >= 0x4100A001u && c <= 0x4100A007u)) return S_FALSE;
  messages.push_back({zo::AnsiFromBstr(source), t, c, output, iid != nullptr});
  return zo::AnsiFromBstr(source).empty() ? S_FALSE : S_OK;
}

HRESULT FakeCueHost::OutputText(BSTR text) {
  std::string t = zo::AnsiFromBstr(text);
  std::size_t from = 0;
  for (;;) {
    std::size_t at = t.find('\n', from);
    outputLines.push_back(t.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return S_OK;
}

namespace {

HRESULT ScriptPath(const std::string& folder, BSTR name, BSTR* path, std::initializer_list<const char*> extensions,
                   bool complete) {
  if (!path) return E_POINTER;
  *path = nullptr;
  std::string n = zo::AnsiFromBstr(name);
  if (complete && !n.empty()) {
    // As the script host: no extension gets the first one, a bare "." too.
    if (n.rfind('.') == std::string::npos) n += ".";
    if (n.back() == '.') n += *extensions.begin();
  }
  const std::size_t dot = n.rfind('.');
  if (dot == std::string::npos) return E_FAIL;
  std::string ext = n.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* allowed : extensions)
    if (ext == allowed) {
      *path = zo::BstrFromAnsi(folder + n);
      return S_OK;
    }
  return E_FAIL;
}

}  // namespace

HRESULT FakeCueHost::GetOutputFilePath(BSTR name, BSTR* path) {
  return ScriptPath(scriptFolder, name, path, {"txt", "csv", "prn"}, completeExtensions);
}

HRESULT FakeCueHost::GetCueFilePath(BSTR name, BSTR* path) {
  return ScriptPath(scriptFolder, name, path, {"zis"}, completeExtensions);
}

HRESULT FakeCueHost::GetErrorText(LONG code, BSTR* text) {
  if (!text) return E_POINTER;
  auto it = errorTexts.find(static_cast<std::uint32_t>(code));
  *text = zo::BstrFromAnsi(it == errorTexts.end() ? std::string() : it->second);
  return S_OK;
}

HRESULT FakeCueHost::AddLogString(BSTR text) {
  logLines.push_back(zo::AnsiFromBstr(text));
  return S_OK;
}

HRESULT FakeCueHost::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != cuehost::IID_IService) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeLogPane*) {
  static const zo::DispatchTable table(
      "IService", logpane::IID_IService,
      {zo::Method<&FakeLogPane::OutputMessage, VT_BSTR, VT_I4, VT_I4, VT_BSTR, VT_BSTR>("OutputMessage")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeCueHost*) {
  using F = FakeCueHost;
  static const zo::DispatchTable table(
      "IService", cuehost::IID_IService,
      {
          zo::PropGet<&F::get_ScriptState, VT_I2 | VT_BYREF>("ScriptState"),
          zo::Method<&F::PutScriptValue, VT_VARIANT, VT_I4 | VT_BYREF>("PutScriptValue"),
          zo::Method<&F::PutScriptValue, VT_VARIANT, VT_I4 | VT_BYREF>("GetLongValue"),
          zo::Method<&F::AddMessage, VT_UI1 | VT_BYREF, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_I2>("AddMessage"),
          zo::Method<&F::OutputText, VT_BSTR>("OutputText"),
          zo::Method<&F::GetOutputFilePath, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>("GetOutputFilePath"),
          zo::Method<&F::GetCueFilePath, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>("GetCueFilePath"),
          zo::Method<&F::GetOutputFilePath, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>("GetLogFilePath"),
          zo::Method<&F::GetErrorText, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>("GetErrorText"),
          zo::Method<&F::AddLogString, VT_BSTR>("AddLogString"),
      });
  return table;
}

}  // namespace dbgfake
