// The commands that hand the item to another window or service: the watch
// and evaluation windows, the memory and disassembly windows, the source
// window, the coverage, performance, trace and event windows, and run to
// here / move the program counter here.
#include <cstdio>

#include "calls.h"
#include "item.h"
#include "oleaut/bstr.h"
#include "omfnames.h"
#include "ops.h"
#include "win/text.h"

namespace pilotagent {

HRESULT CDebuggerObject::RunHereCommand() {
  if (!DataOk) return S_FALSE;
  if (GetSourceLineAddress() == -1) return kNoHandler;
  return CallService("RunCtl.Service", "RunHere", DISPATCH_METHOD, {});
}

HRESULT CDebuggerObject::MoveHereCommand() {
  if (!DataOk) return S_FALSE;
  if (!GetExecutionCommand()) return E_FAIL;
  return CallService("RunCtl.Service", "MoveHere", DISPATCH_METHOD, {});
}

std::string CDebuggerObject::BuildScopePrefix() {
  std::string module, function;
  if (Obj execution = GetExecutionCommand()) {
    bool ok = false;
    const LONG address = AskLong(execution.get(), omf::kSelectedFrameAddress, {}, -1, &ok);
    Obj omf = ok ? GetOmf() : Obj();
    if (omf) {
      BSTR m = nullptr, s = nullptr, f = nullptr;
      LONG line = 0;
      if (Call(omf.get(), omf::kNamesAt,
               {Long(address), zo::ByRef(&m), zo::ByRef(&s), zo::ByRef(&f), zo::ByRef(&line)}) == S_OK) {
        module = zo::AnsiFromBstr(m);
        function = zo::AnsiFromBstr(f);
      }
      SysFreeString(m);
      SysFreeString(s);
      SysFreeString(f);
    }
  }
  std::string prefix;
  if (!ModuleName.empty() && !zw::EqualNoCase(ModuleName, module)) prefix = ModuleName + ":";
  if (!FunctionName.empty() && !zw::EqualNoCase(FunctionName, function))
    prefix = (ModuleName.empty() ? std::string() : ModuleName + ":") + FunctionName + ":";
  return prefix;
}

HRESULT CDebuggerObject::AddItemToWatch() {
  if (!DataOk && !RegisterData) return S_FALSE;
  std::string expression;
  if (RegisterData) {
    expression = "$" + RegisterName;
    if (RegisterBank != -1) {
      char bank[16];
      std::snprintf(bank, sizeof bank, "$%d", RegisterBank);
      expression += bank;
    }
  } else if (Attribute == KindLabel) {
    expression = "@" + String;
  } else {
    expression = BuildScopePrefix() + String;
  }
  return CallService("ExprView.Service", "AddItem", DISPATCH_METHOD, {Text(expression)});
}

HRESULT CDebuggerObject::OpenEvaluationWindow() {
  if (!DataOk) return S_FALSE;
  return CallService("ExprView.EvalService", "OpenWindow", DISPATCH_METHOD, {Text(String)});
}

HRESULT CDebuggerObject::ShowItemInDumpView() {
  if (ShowFunctionDialog() != S_OK) return S_FALSE;
  LONG address = 0;
  if (RegisterData)
    address = RegisterValue;
  else if (DataOk)
    address = Address;
  else
    return S_FALSE;
  if (Obj manager = GetDebuggerManager()) {
    bool ok = false;
    const LONG highest = AskLong(manager.get(), "GetMaxAddress", {}, -1, &ok);
    if (ok && static_cast<ULONG>(address) > static_cast<ULONG>(highest)) address = 0;
  }
  return CallService("DumpView.Service", "OpenWindow", DISPATCH_METHOD, {Long(address), Short(-1)});
}

HRESULT CDebuggerObject::OpenDisassemblyAtItem() {
  if (ShowFunctionDialog() != S_OK || !DataOk) return S_FALSE;
  HRESULT hr = CallService("InstrView.Service", "OpenWindow", DISPATCH_METHOD, {});
  if (hr == S_OK)
    hr = CallService("InstrView.Service", "DisplayAddress", DISPATCH_PROPERTYPUT, {Long(ApplyIsaMode(Address))});
  return hr;
}

HRESULT CDebuggerObject::OpenSourceAtItem(SHORT windowType) {
  std::string path = SourceFile;
  LONG line = SourceLineNumber;
  const LONG flags = ApplyIsaMode(Address);
  if ((Attribute == KindVariable || Attribute == KindFunction || Attribute == KindLabel) && !SourceWindowFile.empty()) {
    path = SourceWindowFile;
    line = SourceWindowLine;
  }
  const std::string name = windowType == 6 ? FunctionName : std::string();
  return CallService("TextDesk.SourceService", "OpenSource", DISPATCH_METHOD,
                     {Short(windowType), Text(path), Text(name), Long(line), Long(flags)});
}

HRESULT CDebuggerObject::SetDefaultSourceWindowType() {
  return CallService("TextDesk.SourceService", "WindowType", DISPATCH_PROPERTYPUT, {Short(5)}) == S_OK ? S_OK : E_FAIL;
}

HRESULT CDebuggerObject::BrowseAtItem() {
  if (ShowFunctionDialog() != S_OK || !DataOk) return S_FALSE;
  SetDefaultSourceWindowType();
  if (Attribute == KindFunction) return BrowseFunctionAtItem();
  if (Attribute == KindLabel) return BrowseLabelAtItem();
  return kNoHandler;
}

HRESULT CDebuggerObject::BrowseFunctionAtItem() {
  return CallService("TextDesk.SourceService", "BrowseFunction", DISPATCH_METHOD,
                     {Text(SourceFile), Text(FunctionName)});
}

HRESULT CDebuggerObject::BrowseLabelAtItem() {
  if (!DataOk) return S_FALSE;
  return CallService("TextDesk.SourceService", "BrowseLabel", DISPATCH_METHOD,
                     {Text(SourceFile), Text(FunctionName), Text(String)});
}

namespace {
// 0 when the service accepts the item, 1 otherwise (and when it cannot be
// asked).  The windows answer through an out parameter.
int Accepts(const char* progId, const char* member, IDispatch* item) {
  Obj service = HostObject(progId);
  VARIANT_BOOL accepted = VARIANT_FALSE;
  if (!service || FAILED(Call(service.get(), member, {ItemArg(item), zo::ByRef(&accepted)}))) return 1;
  return accepted != VARIANT_FALSE ? 0 : 1;
}
}  // namespace

int CDebuggerObject::CanEnterItem(LONG id) {
  const char* service = nullptr;
  if (id == 39136 || id == 39151) service = "TimingView.Service";
  if (id == 39137) service = "TriggerView.Service";
  if (id == 39156) service = "StopView.Service";
  if (id == 39167) service = "HistView.Service";
  return service ? Accepts(service, "EnableEntryByPilotAgent", Self()) : 1;
}

int CDebuggerObject::CanOpenCoverageAtItem() { return Accepts("ReachView.Service", "EnableOpenByPilotAgent", Self()); }

HRESULT CDebuggerObject::OpenCoverageAtItem() {
  return CallService("ReachView.Service", "OpenByPilotAgent", DISPATCH_METHOD, {ItemArg(Self())});
}

HRESULT CDebuggerObject::EnterItemInTimingView() {
  return CallService("TimingView.Service", "EntryByPilotAgent", DISPATCH_METHOD, {ItemArg(Self())});
}

HRESULT CDebuggerObject::EnterItemInHistView() {
  return CallService("HistView.Service", "EntryByPilotAgent", DISPATCH_METHOD, {ItemArg(Self())});
}

HRESULT CDebuggerObject::EnterItemInTriggerView() {
  return CallService("TriggerView.Service", "EntryByPilotAgent", DISPATCH_METHOD, {ItemArg(Self())});
}

}  // namespace pilotagent
