// The service "CueHost.Service": output, messages, paths, values and the
// members that start, stop and pace a run.

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "com/errorinfo.h"
#include "cuehostobjects.h"
#include "logpane/service.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "pilothub/manager.h"
#include "symstore/evalobjects.h"
#include "ui/queue.h"
#include "win/clock.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace cuehost {

namespace {

HRESULT GiveText(const std::string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}

// One line into a tab of the output window.
HRESULT WriteLine(logpane::IService* output, const std::string& tab, LONG type, const std::string& text) {
  BSTR t = zo::BstrFromAnsi(tab), file = zo::BstrFromAnsi(""), line = zo::BstrFromAnsi(text);
  const HRESULT hr = output->OutputLine(t, file, 0, type, line, Context().cookie);
  SysFreeString(t);
  SysFreeString(file);
  SysFreeString(line);
  return hr;
}

// The project's folder, else the workspace's, else the work folder.
std::string BaseFolder() {
  zaddin::IApplication* app = Context().partners.app;
  if (!app) return {};
  using Getter = HRESULT (zaddin::IApplication::*)(BSTR*);
  for (Getter get : {&zaddin::IApplication::get_ProjectPath, &zaddin::IApplication::get_WorkspacePath,
                     &zaddin::IApplication::get_WorkfolderPath}) {
    BSTR path = nullptr;
    std::string text;
    if (SUCCEEDED((app->*get)(&path))) text = zo::AnsiFromBstr(path);
    SysFreeString(path);
    if (!text.empty()) return text;
  }
  return {};
}

bool IsRooted(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

HRESULT ResolveAs(BSTR file, const std::vector<std::string>& extensions, BSTR* fullPath) {
  if (!fullPath) return E_POINTER;
  *fullPath = nullptr;
  std::string full;
  const HRESULT hr = ResolveFilePath(zo::AnsiFromBstr(file), extensions, full);
  if (hr != S_OK) return hr;
  return GiveText(full, fullPath);
}

// The number a script value stands for (the table of GetLongValue).
HRESULT NumberOf(const VARIANT& value, LONG* result) {
  const VARIANT* v = &value;
  while (v->vt == (VT_BYREF | VT_VARIANT)) {
    if (!v->pvarVal) return S_FALSE;
    v = v->pvarVal;
  }
  const bool byRef = (v->vt & VT_BYREF) != 0;
  if (byRef && !v->byref) return S_FALSE;
  switch (v->vt & ~VT_BYREF) {
    case VT_I2:
    case VT_BOOL:
      *result = byRef ? *v->piVal : v->iVal;
      return S_OK;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      *result = byRef ? *v->plVal : v->lVal;
      return S_OK;
    case VT_I1:
      *result = static_cast<signed char>(byRef ? *v->pcVal : v->cVal);
      return S_OK;
    case VT_UI1:
      *result = byRef ? *v->pbVal : v->bVal;
      return S_OK;
    case VT_UI2:
      *result = byRef ? *v->puiVal : v->uiVal;
      return S_OK;
    case VT_BSTR: {
      symstore::IEvaluate* evaluator = Context().partners.evaluator;
      if (!evaluator) return S_FALSE;
      IDispatch* evaluated = nullptr;
      if (evaluator->EvaluateValue(byRef ? *v->pbstrVal : v->bstrVal, &evaluated) != S_OK || !evaluated) {
        if (evaluated) evaluated->Release();
        return S_FALSE;
      }
      symstore::IEvalResult* answer = nullptr;
      HRESULT hr = evaluated->QueryInterface(symstore::IID_IEvalResult, reinterpret_cast<void**>(&answer));
      evaluated->Release();
      if (FAILED(hr)) return hr;
      LONG kind = 0;
      hr = answer->GetKind(&kind);
      if (FAILED(hr) || (kind != symstore::kEvalInteger && kind != symstore::kEvalAddress)) {
        answer->Release();
        return S_FALSE;
      }
      LONG number = -1;
      if (FAILED(kind == symstore::kEvalInteger ? answer->GetInteger(&number) : answer->GetAddress(&number)))
        number = -1;
      answer->Release();
      *result = number;
      return S_OK;
    }
    default:
      return S_FALSE;
  }
}

}  // namespace

HRESULT ResolveFilePath(const std::string& file, const std::vector<std::string>& extensions, std::string& full) {
  if (file.empty()) return E_FAIL;
  const std::string base = BaseFolder();
  // A base folder that is not there counts as none: the name is taken
  // against the process's current folder.
  const DWORD attributes = base.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(base.c_str());
  const bool usable = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  std::string joined = file;
  if (!IsRooted(file) && usable) {
    joined = base;
    if (joined.back() != '\\' && joined.back() != '/') joined += '\\';
    joined += file;
  }
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetFullPathNameA(joined.c_str(), MAX_PATH, buffer, nullptr);
  if (length == 0 || length > MAX_PATH) return E_FAIL;
  full.assign(buffer, length);
  if (extensions.empty()) return S_OK;
  const std::size_t slash = full.find_last_of("\\/");
  const std::size_t dot = full.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    full += "." + extensions.front();
    return S_OK;
  }
  if (dot + 1 == full.size()) {
    full += extensions.front();
    return S_OK;
  }
  const std::string extension = full.substr(dot + 1);
  for (const std::string& allowed : extensions)
    if (zw::EqualNoCase(allowed, extension)) return S_OK;
  return E_FAIL;
}

CService::CService() : scriptTab_(CueText(13702)) {}

HRESULT CService::AddLogString(BSTR text) {
  logpane::IService* output = Context().partners.output;
  if (!output) return S_FALSE;
  const std::string all = zo::AnsiFromBstr(text);
  std::size_t from = 0;
  for (std::size_t at; (at = all.find('\n', from)) != std::string::npos; from = at + 1)
    WriteLine(output, scriptTab_, 0, all.substr(from, at - from));
  if (from < all.size()) WriteLine(output, scriptTab_, 0, all.substr(from) + "\n");
  return S_OK;
}

HRESULT CService::get_ScriptState(SHORT* state) {
  if (!state) return E_POINTER;
  *state = Context().state.load();
  return S_OK;
}

HRESULT CService::get_IsAutomation(SHORT* value) { return get_ScriptState(value); }

HRESULT CService::GetLongValue(VARIANT value, LONG* result) {
  if (!result) return E_POINTER;
  return NumberOf(value, result);
}

HRESULT CService::ClearOutput() {
  logpane::IService* output = Context().partners.output;
  if (!output) return S_FALSE;
  BSTR tab = zo::BstrFromAnsi(scriptTab_);
  const HRESULT hr = output->BeginOutput(tab, FALSE, FALSE);
  SysFreeString(tab);
  return hr;
}

HRESULT CService::SaveOutput(BSTR path) {
  logpane::IService* output = Context().partners.output;
  if (!output) return S_FALSE;
  BSTR tab = zo::BstrFromAnsi(scriptTab_);
  const HRESULT hr = output->SaveTab(tab, path);
  SysFreeString(tab);
  return hr;
}

HRESULT CService::StopScript(LONG code) {
  ScriptContext& context = Context();
  context.quit = -1;
  if (context.state.load() == kScriptRunning) SignalStop();
  char line[512];
  std::snprintf(line, sizeof line, "%s code %d", CueText(13707).c_str(), static_cast<int>(code));
  BSTR text = zo::BstrFromAnsi(line);
  AddLogString(text);
  SysFreeString(text);
  return S_OK;
}

HRESULT CService::Wait(ULONG milliseconds) {
  ScriptContext& context = Context();
  const DWORD start = GetTickCount();
  for (;;) {
    if (!PumpMessages()) return S_OK;
    if (CWinApp* app = AfxGetApp())
      for (LONG count = 0; app->OnIdle(count); ++count) {
      }
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed > milliseconds || context.userStop.load() == -1) break;
    // Sleep until a message comes or, in slices, until the time is up.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(milliseconds - elapsed + 1, 50), QS_ALLINPUT);
  }
  return S_OK;
}

HRESULT CService::get_BeepOnEnd(SHORT* value) {
  if (!value) return E_POINTER;
  *value = Context().beepOnEnd.load();
  return S_OK;
}

HRESULT CService::put_BeepOnEnd(SHORT value) {
  Context().beepOnEnd = value;
  return S_OK;
}

HRESULT CService::AddMessage(const GUID* sourceClass, BSTR source, BSTR text, BSTR helpFile, LONG helpContext,
                             LONG code, VARIANT_BOOL show) {
  ScriptContext& context = Context();
  const auto value = static_cast<std::uint32_t>(code);
  std::string chosen;
  if (value >= 0x4100A001u && value <= 0x4100A007u) {
    chosen = CueText(13713 + (value - 0x4100A001u));
  } else {
    if (!text) return S_FALSE;
    chosen = zo::AnsiFromBstr(text);
  }
  const std::string message = MessageLine(code, chosen);
  logpane::IService* output = context.partners.output;
  if (context.toolCall.load()) {
    if (!output) return S_FALSE;
    const std::string toolTab = CueText(13727);
    BSTR tab = zo::BstrFromAnsi(toolTab);
    output->ActivateTab(tab);
    SysFreeString(tab);
    WriteLine(output, toolTab, 16, message);
    if (context.state.load() != kScriptRunning) return S_OK;
  }
  if (!source) return S_FALSE;
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || !create) return S_FALSE;
  BSTR description = zo::BstrFromAnsi(message);
  bool ok = SUCCEEDED(create->SetGUID(sourceClass ? *sourceClass : GUID_NULL)) &&
            SUCCEEDED(create->SetSource(source)) && SUCCEEDED(create->SetDescription(description)) &&
            SUCCEEDED(create->SetHelpFile(helpFile)) &&
            SUCCEEDED(create->SetHelpContext(static_cast<DWORD>(helpContext)));
  SysFreeString(description);
  IErrorInfo* info = nullptr;
  ok = ok && SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))) && info;
  create->Release();
  if (ok) ok = SUCCEEDED(SetErrorInfo(0, info));
  if (info) info->Release();
  if (!ok) return S_FALSE;
  if (show == VARIANT_TRUE) {
    if (!output) return S_FALSE;
    WriteLine(output, scriptTab_, 16, message);
  }
  return S_OK;
}

HRESULT CService::AddMessageByName(BYTE* sourceClass, BSTR source, BSTR text, BSTR helpFile, LONG helpContext,
                                   LONG code, SHORT show) {
  return AddMessage(reinterpret_cast<const GUID*>(sourceClass), source, text, helpFile, helpContext, code, show);
}

HRESULT CService::RunScriptFile(BSTR path) {
  if (Context().state.load() == kScriptRunning) return S_FALSE;
  const std::string file = zo::AnsiFromBstr(path);
  std::string lower = file;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.find(".zis") == std::string::npos) return S_FALSE;
  {
    std::ifstream probe(zw::ToNative(file), std::ios::binary);
    if (!probe) return S_FALSE;
  }
  return StartTopLevelRun(file);
}

HRESULT CService::GetLogFilePath(BSTR file, BSTR* fullPath) { return ResolveAs(file, {"txt", "csv", "prn"}, fullPath); }

HRESULT CService::GetCueFilePath(BSTR file, BSTR* fullPath) { return ResolveAs(file, {"zis"}, fullPath); }

HRESULT CService::GetFullPathName(BSTR file, BSTR* fullPath) { return ResolveAs(file, {}, fullPath); }

HRESULT CService::GetErrorText(LONG code, BSTR* text) {
  pilothub::IManager* manager = Context().partners.manager;
  if (!manager) return E_FAIL;
  return manager->GetErrorText(code, text);
}

HRESULT CService::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  if (names && ids && count == 1 && names[0]) {
    std::string asked;
    for (const OLECHAR* c = names[0]; *c; ++c) asked += *c < 0x80 ? static_cast<char>(*c) : '?';
    for (const ServiceAlias& alias : kServiceAliases) {
      if (!zw::EqualNoCase(alias.name, asked)) continue;
      const char* member = alias.slot == 7    ? "AddLogString"
                           : alias.slot == 9  ? "GetLongValue"
                           : alias.slot == 18 ? "GetLogFilePath"
                                              : "GetCueFilePath";
      std::u16string wide(member, member + std::char_traits<char>::length(member));
      ids[0] = Table().IdOfName(wide);
      return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
  }
  return zo::DispatchImpl<IService, CService>::GetIDsOfNames(riid, names, count, lcid, ids);
}

}  // namespace cuehost
