// The program-load settings of the profile and the program counter placed
// at the program's start after a load.
#include <cstdio>

#include "addin/interfaces.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/targetkind.h"
#include "fxexecution/executionvorn.h"
#include "internal.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/services.h"
#include "ui/msgbox.h"
#include "win/error.h"

namespace fxexec {

namespace {

constexpr const char* kProgram = "Program";

void GiveText(BSTR* out, const std::string& text) {
  if (out) *out = fxc::NewBstr(text);
}

// The program section's keys read out and written; S_OK.
HRESULT GiveProgramText(const fxc::Partners& p, const char* key, BSTR* out) {
  GiveText(out, p.ProfileString(kProgram, key, ""));
  return S_OK;
}
HRESULT StoreProgramText(const fxc::Partners& p, const char* key, BSTR text) {
  p.WriteProfileString(kProgram, key, fxc::TextOf(text));
  return S_OK;
}
HRESULT StoreProgramInt(const fxc::Partners& p, const char* key, LONG value) {
  p.WriteProfileInt(kProgram, key, value);
  return S_OK;
}

}  // namespace

zc::ComPtr<IDispatch> CExecutionFunctionVorn::ObjectFileManager() const {
  zc::ComPtr<IDispatch> omf;
  zaddin::IApplication* application = partners_.Application();
  if (!application) return omf;
  BSTR name = fxc::NewBstr("SymStore.Omf");
  application->get_Object(name, omf.GetAddressOf());
  SysFreeString(name);
  return omf;
}

HRESULT CExecutionFunctionVorn::DoGetLoadFile(BSTR* path) { return GiveProgramText(partners_, "LoadFile", path); }

HRESULT CExecutionFunctionVorn::DoSetLoadFile(BSTR path) { return StoreProgramText(partners_, "LoadFile", path); }

HRESULT CExecutionFunctionVorn::DoGetSourcePath(BSTR* path) { return GiveProgramText(partners_, "SourcePath", path); }

HRESULT CExecutionFunctionVorn::DoSetSourcePath(BSTR path) { return StoreProgramText(partners_, "SourcePath", path); }

HRESULT CExecutionFunctionVorn::DoGetLoadFileSyncBuilder(LONG* flag) {
  HRESULT answer = S_OK;
  const LONG value = partners_.ProfileInt(kProgram, "LoadFileSyncBuilder", 1, &answer);
  if (flag) *flag = value;
  return answer;
}

HRESULT CExecutionFunctionVorn::DoSetLoadFileSyncBuilder(LONG flag) {
  return StoreProgramInt(partners_, "LoadFileSyncBuilder", flag);
}

std::string CExecutionFunctionVorn::StartupLabel() const {
  return partners_.ProfileString(kProgram, "StartupLabel", resetByTarget_ ? std::string() : startupLabel_);
}

HRESULT CExecutionFunctionVorn::DoGetStartupLabel(BSTR* label) {
  GiveText(label, StartupLabel());
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoSetStartupLabel(BSTR label) {
  return StoreProgramText(partners_, "StartupLabel", label);
}

HRESULT CExecutionFunctionVorn::DoGetLoadScriptFile(LONG afterLoad, BSTR* file) {
  return GiveProgramText(partners_, afterLoad ? "PreloadScriptFile" : "PostloadScriptFile", file);
}

HRESULT CExecutionFunctionVorn::DoSetLoadScriptFile(LONG afterLoad, BSTR file) {
  return StoreProgramText(partners_, afterLoad ? "PreloadScriptFile" : "PostloadScriptFile", file);
}

HRESULT CExecutionFunctionVorn::DoGetReloadScript(LONG, LONG* flag) {
  const LONG value = partners_.ProfileInt(kProgram, "ReloadScript", 0);
  if (flag) *flag = value;
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoSetReloadScript(LONG, LONG flag) {
  return StoreProgramInt(partners_, "ReloadScript", flag);
}

HRESULT CExecutionFunctionVorn::DoSaveLoadSettings() {
  zc::ComPtr<IDispatch> omf = ObjectFileManager();
  if (!omf) return S_OK;
  BSTR file = nullptr;
  if (SUCCEEDED(zo::Invoke(omf.Get(), "GetFileName", DISPATCH_METHOD, {zo::ByRef(&file)})))
    partners_.WriteProfileString(kProgram, "LoadFile", fxc::TextOf(file));
  SysFreeString(file);
  CComVariant lower, upper;
  LONG mode = 0;
  zo::Invoke(omf.Get(), "GetObjectLowerAddress", DISPATCH_METHOD, {zo::ByRef(static_cast<VARIANT*>(&lower))});
  zo::Invoke(omf.Get(), "GetObjectUpperAddress", DISPATCH_METHOD, {zo::ByRef(static_cast<VARIANT*>(&upper))});
  zo::Invoke(omf.Get(), "GetObjectLoadMode", DISPATCH_METHOD, {zo::ByRef(&mode)});
  partners_.WriteProfileInt(kProgram, "UpperLimit", fxc::Payload(lower));
  partners_.WriteProfileInt(kProgram, "LowerLimit", fxc::Payload(upper));
  partners_.WriteProfileInt(kProgram, "LoadItem", mode);
  return S_OK;
}

HRESULT CExecutionFunctionVorn::FindStartupAddress(LONG* address, bool vectorFallback) {
  const std::string labels = StartupLabel();
  if (!labels.empty()) {
    zc::ComPtr<IDispatch> omf = ObjectFileManager();
    std::vector<std::string> names = fxc::SplitText(labels, ';');
    if (!names.empty() && names.back().empty() && labels.back() == ';') names.pop_back();
    for (const std::string& name : names) {
      if (!omf) break;
      BSTR text = fxc::NewBstr(name);
      LONG found = -1;
      const HRESULT hr =
          zo::Invoke(omf.Get(), "GetSymbolAddress", DISPATCH_METHOD, {CComVariant(text), zo::ByRef(&found)});
      SysFreeString(text);
      if (hr == S_OK) {
        *address = found;
        return S_OK;
      }
    }
  }
  if (!vectorFallback) return 1;
  LONG vector = 0;
  if (Command(pilothub::IID_ITargetCommand, "GetResetVectorAddress", {zo::ByRef(&vector)}) != S_OK) return 1;
  LONG value = 0;
  if (vector & 1) {
    value = vector & ~1;
  } else {
    const LONG size = partners_.ConfigInt("Interrupt", "ResetVectorSize", 4);
    if (size == 0) return dbgfunc::kNotCarriedOut;
    HRESULT hr = Command(pilothub::IID_IMemoryCommand, "ClearMemoryCache", {});
    if (hr != S_OK) return hr;
    hr = Command(pilothub::IID_IMemoryCommand, "ReadMemoryBlock",
                 {CComVariant(vector), CComVariant(LONG(0)), CComVariant(size), zo::ByRef(&value)});
    if (hr != S_OK) return hr;
  }
  *address = value & partners_.ConfigInt("Address", "AddressMask", -1);
  return S_OK;
}

void CExecutionFunctionVorn::ShowLoadFailure(HRESULT code) {
  const ULONG c = static_cast<ULONG>(code);
  if (code < 0 && (c & 0x7F0000u) == 0x40000u && ((c >> 8) & 0xFFu) > 1) {
    partners_.ShowErrorMessage((c & 0xFFFFu) | 0xE10B0000u, nullptr);
    return;
  }
  MessageBoxA(zui::QuestionOwner(), fxc::SystemErrorText(c).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

HRESULT CExecutionFunctionVorn::PlaceStartAddress() {
  SHORT word0 = 0;
  partners_.Call("GetTargetInfoWord0", {zo::ByRef(&word0)});
  if (word0 == dbgfunc::kTargetDebugMonitor) {
    DoResetTarget();
    return S_OK;
  }
  LONG address = -1;
  HRESULT result = FindStartupAddress(&address);
  if (result == S_OK) {
    result = DoSetProgramCounter(address);
    if (result == S_OK) return S_OK;
  }
  ShowLoadFailure(result);
  return result;
}

}  // namespace fxexec
