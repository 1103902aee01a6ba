#include <strings.h>

#include <cstdlib>

#include "buildstate.h"
#include "compilerunner/notify.h"
#include "kitbag/convert.h"
#include "mfc/coll.h"
#include "objects.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "ui/queue.h"
#include "win/kernel.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/handles.h"

namespace compilerunner {

namespace {

std::string TextOf(const VARIANT& v) {
  const VARIANT* value = v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v;
  if (!value) return {};
  if (value->vt == VT_BSTR) return zo::AnsiFromBstr(value->bstrVal);
  if (value->vt == (VT_BYREF | VT_BSTR)) return value->pbstrVal ? zo::AnsiFromBstr(*value->pbstrVal) : std::string();
  CString text;
  if (VariantTOCString(value, text)) return static_cast<const char*>(text);
  return {};
}

bool IsString(const VARIANT& v) {
  const VARIANT* value = v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v;
  return value && (value->vt == VT_BSTR || value->vt == (VT_BYREF | VT_BSTR));
}

// The strings of an array argument, the array left to its owner.
bool ReadStrings(const VARIANT& v, std::vector<std::string>& out) {
  const VARIANT* value = v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v;
  if (!value || !(value->vt & VT_ARRAY)) return false;
  SAFEARRAY* array = (value->vt & VT_BYREF) ? (value->pparray ? *value->pparray : nullptr) : value->parray;
  if (!array) return false;
  const VARTYPE element = value->vt & VT_TYPEMASK;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    if (element == VT_BSTR) {
      BSTR text = nullptr;
      SafeArrayGetElement(array, &i, &text);
      out.push_back(zo::AnsiFromBstr(text));
      SysFreeString(text);
    } else if (element == VT_VARIANT) {
      VARIANT item;
      VariantInit(&item);
      SafeArrayGetElement(array, &i, &item);
      out.push_back(TextOf(item));
      VariantClear(&item);
    } else {
      return false;
    }
  }
  return true;
}

// Takes the request list of a run. The engine runs one make per process:
// false, nothing taken, while a run is on, and for an empty or unreadable
// list.
bool TakeRequests(const VARIANT& requests) {
  BuildState& s = State();
  std::vector<std::string> list;
  if (!ReadStrings(requests, list) || list.empty() || s.marker) return false;
  s.requests = list;
  return true;
}

bool AllEmpty(const VARIANT& a, const VARIANT& b, const VARIANT& c, const VARIANT& d) {
  return a.vt == VT_EMPTY && b.vt == VT_EMPTY && c.vt == VT_EMPTY && d.vt == VT_EMPTY;
}

void StartWorker(std::function<void()> body) {
  BuildState& s = State();
  if (s.worker.joinable()) s.worker.join();
  s.marker = true;
  // The add-in's own thread shows the build's command states (Stop, the
  // configuration box) by its idle update: once the run has ended it is
  // woken, or an update made just before the end would leave them as they
  // were during the build until the next input.  The build is often asked
  // for from another worker, which has ended by then.
  const DWORD owner = s.uiThread ? s.uiThread : GetCurrentThreadId();
  s.worker = std::thread([body = std::move(body), owner] {
    body();
    PostThreadMessageA(owner, WM_NULL, 0, 0);
  });
}

}  // namespace

BuildState& State() {
  static BuildState* state = new BuildState();
  return *state;
}

void Configure(const BuildSetup& setup) {
  State().setup = setup;
  State().uiThread = GetCurrentThreadId();
}

void ResetState() {
  BuildState& s = State();
  WaitForWorker();
  s.setup = BuildSetup();
  s.run = false;
  s.marker = false;
  s.customStep = false;
  s.cancelAnnounced = false;
  s.synchronous = false;
  s.lastResult = 0;
  s.project.clear();
  s.configuration.clear();
  s.makeArguments.clear();
  s.buildFolder.clear();
  s.lastTarget.clear();
  ResetBuildMarks();
  s.banners = true;
  s.warningErrorFiles.RemoveAll();
  s.firstFailing.clear();
  s.lastSource.clear();
  s.kept.clear();
  s.requests.clear();
  s.collect.RemoveAll();
  s.stepFailed = false;
  s.records.clear();
}

void WaitForWorker() {
  BuildState& s = State();
  if (s.worker.joinable()) s.worker.join();
}

void OnStepResult(const VARIANT& first, const VARIANT& second) {
  BuildState& s = State();
  LONG value = 0;
  VariantTOI4(&first, value);
  if (value == -1) {
    s.stepFailed = true;
    return;
  }
  if (value != 1) {
    s.stepFailed = false;
    return;
  }
  std::string text = TextOf(second);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && SearchArrayByString(line.c_str(), s.collect) < 0) s.collect.Add(line.c_str());
    start = end + 1;
  }
}

HRESULT CService::ExecuteMake(VARIANT project, VARIANT configuration, VARIANT command, VARIANT unused) {
  BuildState& s = State();
  if (AllEmpty(project, configuration, command, unused)) {
    CancelRun();
    return S_OK;
  }
  s.project = TextOf(project);
  s.configuration = TextOf(configuration);
  const std::string text = TextOf(command);
  if (!s.run) {
    struct Mode {
      const char* word;
      const char* prefix;
      UINT textId;
      const char* tail;
    };
    static const Mode kModes[] = {{"AppendString", "I-008-1000:", 5113, "\r\n"},
                                  {"CancelString", "I-008-1200:", 5103, ""},
                                  {"CleanUpString", "I-008-2000:", 5114, ""},
                                  {"CleanUpEndString", "I-008-2100:", 5115, ""}};
    if (text == "DeleteString") {
      ClearBuildTab();
      return S_OK;
    }
    for (const Mode& mode : kModes) {
      if (text == mode.word) {
        ActivateBuildTab();
        OutputBuildMessageLine("", 0, mode.prefix + ResourceText(mode.textId) + mode.tail, 18);
        return S_OK;
      }
    }
  }
  if (s.setup.threadTrace) {
    OutputBuildLine("Thread start or cancel", 0);
    for (const char* name : {"PATH", "QRHOME", "QRHOMEVorn"}) {
      OutputBuildLine(std::string(name) + "=", 0);
      OutputBuildLine(zw::GetEnv(name).value_or(""), 0);
    }
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    OutputBuildLine(std::string("GetCurrentDirectory = ") + folder, 0);
  }
  if (s.marker) {
    CancelRun();
    return S_OK;
  }
  if (!IsString(command)) return S_FALSE;
  StartWorker([text] { RunMake(text); });
  return S_OK;
}

HRESULT CService::IsBuilding(LONG* busy) {
  if (!busy) return E_POINTER;
  *busy = (State().run || State().marker) ? 1 : 0;
  return S_OK;
}

HRESULT CService::ExecuteMakeCollect(VARIANT project, VARIANT, VARIANT makeArguments, VARIANT eventIds,
                                     VARIANT* files) {
  if (!files || files->vt != (VT_BYREF | VT_ARRAY | VT_BSTR) || !files->pparray) return S_FALSE;
  BuildState& s = State();
  s.collect.RemoveAll();
  const std::string name = TextOf(project);
  CStringArray ids;
  StringToArray(TextOf(eventIds).c_str(), ids);
  for (INT_PTR i = 0; i < ids.GetSize() && s.setup.app; ++i) {
    VARIANT mode, text;
    VariantInit(&mode);
    VariantInit(&text);
    mode.vt = VT_I4;
    mode.lVal = 2;
    text.vt = VT_BSTR;
    text.bstrVal = zo::BstrFromAnsi(name);
    LONG result = 0;
    s.setup.app->CallNotify(std::atol(static_cast<const char*>(ids[i])), mode, text, 0, &result);
    VariantClear(&text);
  }
  RunForge(TextOf(makeArguments), CollectCallback);
  if (*files->pparray) SafeArrayDestroy(*files->pparray);
  *files->pparray = nullptr;
  StringArrayToSafeArray(files, s.collect);
  return S_OK;
}

HRESULT CService::SetOutputMode(LONG mode) {
  State().outputMode = mode;
  return S_OK;
}

HRESULT CService::ExecuteRequests(VARIANT requests) {
  if (!TakeRequests(requests)) return S_FALSE;
  BuildState& s = State();
  if (s.synchronous) {
    s.synchronous = false;
    s.marker = true;
    RunRequestList(false);
    return S_OK;
  }
  StartWorker([] { RunRequestList(true); });
  return S_OK;
}

HRESULT CService::CancelBuild() {
  CancelRun();
  return S_OK;
}

HRESULT CService::ExecuteRequestsSync(VARIANT requests) {
  if (!TakeRequests(requests)) return S_FALSE;
  ClearBuildTab();
  State().marker = true;
  RunRequestList(false);
  return S_OK;
}

HRESULT CService::ReadMakefiles(VARIANT commandLines, VARIANT records) {
  BuildState& s = State();
  std::vector<std::string> lines;
  if (!ReadStrings(commandLines, lines)) return S_FALSE;
  LONG token = 0;
  if (records.vt == (VT_BYREF | VT_I4) && records.plVal)
    token = *records.plVal;
  else if (records.vt == VT_I4)
    token = records.lVal;
  auto* target = static_cast<CPtrArray*>(zw::PointerFromToken(static_cast<std::uint32_t>(token)));
  s.records.clear();
  HRESULT hr = S_OK;
  for (const std::string& line : lines) {
    if (!RunForge(line, DumpCallback)) {
      hr = S_FALSE;
      break;
    }
  }
  for (void* record : s.records) {
    if (target)
      target->Add(record);
    else
      FreeMakefileRecord(static_cast<MakefileRecord*>(record));
  }
  s.records.clear();
  return hr;
}

HRESULT CService::AddBuildMessage(BSTR file, LONG line, BSTR text, LONG type) {
  BuildState& s = State();
  if (type == 16) ++s.errors;
  if (type == 17) ++s.warnings;
  OutputBuildMessageLine(zo::AnsiFromBstr(file), line, zo::AnsiFromBstr(text), type);
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&IService::ExecuteMake, VT_VARIANT | zo::kOptional, VT_VARIANT | zo::kOptional,
                     VT_VARIANT | zo::kOptional, VT_VARIANT | zo::kOptional>(
              "ExecuteMake", {"project", "configuration", "command", "unused"}),
          zo::Method<&IService::IsBuilding, VT_I4 | VT_BYREF | zo::kOut>("IsBuilding", {"busy"}),
          zo::Method<&IService::ExecuteMakeCollect, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT,
                     VT_VARIANT | VT_BYREF>("ExecuteMakeCollect",
                                            {"project", "unused", "makeArguments", "eventIds", "files"}),
          zo::Method<&IService::SetOutputMode, VT_I4>("SetOutputMode", {"mode"}),
          zo::Method<&IService::ExecuteRequests, VT_VARIANT>("ExecuteRequests", {"requests"}),
          zo::Method<&IService::CancelBuild>("CancelBuild"),
          zo::Method<&IService::ExecuteRequestsSync, VT_VARIANT>("ExecuteRequestsSync", {"requests"}),
          zo::Method<&IService::ReadMakefiles, VT_VARIANT, VT_VARIANT>("ReadMakefiles", {"commandLines", "records"}),
          zo::Method<&IService::AddBuildMessage, VT_BSTR, VT_I4, VT_BSTR, VT_I4>("AddBuildMessage",
                                                                                 {"file", "line", "text", "type"}),
      });
  return table;
}

}  // namespace compilerunner
