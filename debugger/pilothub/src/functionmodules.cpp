// The manager's debug-function modules: which are wanted, loading and
// binding them, handing their function objects to the command objects,
// and unloading them.  Function objects travel as handle-table tokens;
// every command object's list is emptied (waiting for members that run
// on other threads) and the tokens withdrawn before a library is freed.
#include <algorithm>

#include "oleaut/byref.h"
#include "addin/addin.h"
#include "dbgfunc/commands.h"
#include "manager.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/commandobjects.h"
#include "pilothub/session.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "textutil.h"
#include "ui/msgbox.h"
#include "win/error.h"
#include "win/handles.h"
#include "win/text.h"

namespace pilothub {

namespace {

// The kinds in the order they are handed out.
constexpr const char* kDistributionOrder[] = {
    "TimerFunction", "TargetFunction", "TargetFunctionKavel", "RegisterFunction", "MemoryFunction", "ExecutionFunction",
    "EventFunction", "TraceFunction",  "PerformanceFunction", "CoverageFunction", "TuningFunction", "RamtraceFunction",
};

constexpr const char* kModuleExports[] = {dbgfunc::kGetDbgFunctionObject, dbgfunc::kOnConnect, dbgfunc::kOnDisconnect,
                                          dbgfunc::kOnTargetConnect, dbgfunc::kOnTargetDisconnect};

template <class Proc>
Proc ModuleExport(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(GetProcAddress(module, name));
}

bool HasEveryExport(HMODULE module) {
  return std::all_of(std::begin(kModuleExports), std::end(kModuleExports),
                     [&](const char* name) { return GetProcAddress(module, name) != nullptr; });
}

// The two boxes of a module that could not be loaded: the platform's text
// of the error, then the component's own message naming the file.
void ReportModuleFailure(DWORD error, const std::string& file) {
  char* system = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<LPSTR>(&system), 0, nullptr);
  MessageBoxA(zui::QuestionOwner(), system ? system : "", nullptr, MB_OK);
  if (system) LocalFree(system);
  std::string text = ResourceText(17504);
  if (text.empty()) text = "The debug-function module %s cannot be loaded.";
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, file);
  MessageBoxA(zui::QuestionOwner(), text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

}  // namespace

std::string CManager::FileViewText(const char* member) {
  IDispatch* service = HostObject("TreeDesk.Service");
  if (!service) return {};
  std::string text = zaddin::CallTextMember(service, member);
  service->Release();
  return text;
}

std::string CManager::CpuName() { return FileViewText("GetCPUName"); }

std::string CManager::ModuleKey() {
  CTetherObject* target = SessionTarget();
  if (!target) return CpuName();
  SHORT processor = 0, type = 0;
  GetTargetInfoItem1(&processor);
  GetTargetInfoWord0(&type);
  int option = 0;
  if (CTetherInfo* info = TargetInfo()) info->GetInfoValue(8, &option);
  return zw::Format("Proc%lxType%lxOpt%lx", static_cast<ULONG>(static_cast<LONG>(processor)),
                    static_cast<ULONG>(static_cast<LONG>(type)), static_cast<ULONG>(option));
}

std::vector<std::string> CManager::ModuleNames() {
  const std::string key = ModuleKey();
  std::string value = definition_ ? definition_->String("FunctionModule", key, "") : std::string();
  if (value.empty() && definition_) value = definition_->String("FunctionModule", "default", "");
  std::vector<std::string> names;
  if (value.empty()) return names;
  value.push_back(',');
  std::size_t start = 0;
  for (std::size_t comma = value.find(','); comma != std::string::npos; comma = value.find(',', start)) {
    std::string name(TrimBlanks(std::string_view(value).substr(start, comma - start)));
    start = comma + 1;
    // A name listed again would link its objects to themselves and be
    // freed twice: the first place counts.
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return zw::EqualNoCase(n, name); }))
      names.push_back(std::move(name));
  }
  return names;
}

void CManager::LoadFunctionModules() {
  const std::vector<std::string> names = ModuleNames();
  CDbgFunctionLibraryArray unwanted;
  if (modules_) {
    const int all = modules_->MarkWanted(names);
    modules_->CopyEntriesWithMark(0, unwanted);
    if (all == 1 && unwanted.GetSize() == 0) return;
  }
  UnloadFunctionModules(&unwanted);

  auto fresh = std::make_unique<CDbgFunctionLibraryArray>();
  CDbgFunctionLibraryArray loaded;
  for (const std::string& name : names) {
    if (modules_) {
      if (CDbgFunctionLibrary* kept = modules_->FindEntry(name, 1)) {
        fresh->AddEntry(*kept);
        continue;
      }
    }
    const std::string file = name + ".dll";
    HMODULE module = LoadLibraryA(file.c_str());
    DWORD error = module ? ERROR_SUCCESS : GetLastError();
    if (module && !HasEveryExport(module)) {
      // Every export is called without a check later: refuse it now.
      FreeLibrary(module);
      module = nullptr;
      error = ERROR_PROC_NOT_FOUND;
    }
    if (!module) {
      ReportModuleFailure(error, file);
      continue;
    }
    fresh->AddEntry(module, name);
    loaded.AddEntry(module, name);
  }
  modules_ = std::move(fresh);
  CallModulesOnConnect(&loaded);
  DistributeFunctionObjects(true);
  if (CTetherObject* target = SessionTarget()) CallModulesOnTargetConnect(target);
}

void CManager::UnloadFunctionModules(CDbgFunctionLibraryArray* list) {
  CDbgFunctionLibraryArray* modules = list ? list : modules_.get();
  if (!modules) return;
  CallModulesOnDisconnect(modules);
  DistributeFunctionObjects(false);
  for (std::size_t i = 0; i < modules->GetSize(); ++i) FreeLibrary((*modules)[i].module);
}

void CManager::DropFunctionModules() {
  if (!modules_) return;
  UnloadFunctionModules();
  modules_.reset();
}

void CManager::CollectFunctionObjects(const char* kind, VARIANT& result, std::vector<ULONG>& tokens) {
  VariantClear(&result);
  std::vector<ULONG> found;
  if (modules_) {
    for (std::size_t i = 0; i < modules_->GetSize(); ++i) {
      auto get = ModuleExport<GetDbgFunctionObjectProc>((*modules_)[i].module, dbgfunc::kGetDbgFunctionObject);
      if (!get) continue;
      if (CDbgFunction* function = get(kind)) found.push_back(zw::TokenFromPointer(function));
    }
  }
  tokens.insert(tokens.end(), found.begin(), found.end());
  if (found.empty()) {
    result.vt = VT_ERROR;
    result.scode = 0;
    return;
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(found.size()));
  for (LONG i = 0; i < static_cast<LONG>(found.size()); ++i) SafeArrayPutElement(array, &i, &found[i]);
  result.vt = VT_ARRAY | VT_UI4;
  result.parray = array;
}

void CManager::DistributeFunctionObjects(bool fill) {
  std::vector<ULONG> tokens;
  VARIANT objects;
  VariantInit(&objects);
  for (const char* kind : kDistributionOrder) {
    if (fill) {
      CollectFunctionObjects(kind, objects, tokens);
    } else {
      VariantClear(&objects);
      objects.vt = VT_ERROR;
      objects.scode = 0;
    }
    if (IDebugCommon* common = Common(kind)) {
      common->SetFunctionObjects(objects);
      common->Release();
    }
  }
  VariantClear(&objects);
  // The command objects hold the new lists now; the old tokens name
  // nothing any more.
  for (ULONG token : tokens_) zw::ReleasePointerToken(token);
  tokens_ = std::move(tokens);
}

void CManager::CallModulesOnConnect(CDbgFunctionLibraryArray* list) {
  CDbgFunctionLibraryArray* modules = list ? list : modules_.get();
  if (!modules) return;
  for (std::size_t i = 0; i < modules->GetSize(); ++i) {
    auto call = ModuleExport<OnConnectProc>((*modules)[i].module, dbgfunc::kOnConnect);
    IManager* self = this;
    self->AddRef();
    if (call) call(HostApplication(), self);
    self->Release();
  }
}

void CManager::CallModulesOnDisconnect(CDbgFunctionLibraryArray* list) {
  CDbgFunctionLibraryArray* modules = list ? list : modules_.get();
  if (!modules) return;
  for (std::size_t i = 0; i < modules->GetSize(); ++i)
    if (auto call = ModuleExport<OnDisconnectProc>((*modules)[i].module, dbgfunc::kOnDisconnect)) call();
}

void CManager::CallModulesOnTargetConnect(void* target) {
  if (!modules_) return;
  for (std::size_t i = 0; i < modules_->GetSize(); ++i)
    if (auto call = ModuleExport<OnTargetConnectProc>((*modules_)[i].module, dbgfunc::kOnTargetConnect))
      call(static_cast<CTetherObject*>(target));
}

void CManager::CallModulesOnTargetDisconnect() {
  if (!modules_) return;
  for (std::size_t i = 0; i < modules_->GetSize(); ++i)
    if (auto call = ModuleExport<OnTargetDisconnectProc>((*modules_)[i].module, dbgfunc::kOnTargetDisconnect)) call();
}

}  // namespace pilothub
