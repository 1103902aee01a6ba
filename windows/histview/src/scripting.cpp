/*
 * Gives the script objects common argument reading, path resolution, error reports and output,
 * mostly by passing the work to the script host held in Addin().cueService. The argument readers
 * first go through Referred, so by-reference arguments behave like direct ones. Failures come back
 * as false from the helpers, and the caller turns them into a report.
 */
#include "scripting.h"

#include "addin.h"
#include "addin/addin.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/output.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "win/text.h"
#include "win/textfile.h"

namespace histview {

HRESULT ScriptReport(const ScriptSource& source, std::uint32_t code, UINT textId) {
  return dbgwin::ScriptFailure(Addin().cueService, source.cls, source.name, code,
                               textId ? zaddin::LoadAddinString(textId) : std::string());
}

HRESULT ScriptFailureReport(const ScriptSource& source, HRESULT hr) {
  dbgwin::ScriptServerFailure(Addin().cueService, source.cls, source.name, 0x41110000u, hr,
                              zaddin::LoadAddinString(kNoErrorText));
  return E_FAIL;
}

HRESULT ScriptFileFailed(const ScriptSource& source) { return ScriptReport(source, kFileFailedCode, kFileFailedText); }

HRESULT ScriptBadArgument(const ScriptSource& source) { return ScriptReport(source, kScriptHostBadArgument, 0); }

// Follows nested references to the innermost VARIANT and stops at a null pointer. Other
// by-reference types, such as VT_BYREF | VT_I4, are returned as they are. The result points into
// the caller's data and must not outlive it.
const VARIANT& Referred(const VARIANT& v) {
  const VARIANT* at = &v;
  while (at->vt == (VT_BYREF | VT_VARIANT) && at->pvarVal) at = at->pvarVal;
  return *at;
}

bool IsMissing(const VARIANT& v) {
  const VARIANT& r = Referred(v);
  // An empty VARIANT counts as missing here, while ScriptIndex gives -1 only for VT_ERROR.
  return r.vt == VT_ERROR || r.vt == VT_EMPTY;
}

bool ScriptNumber(const VARIANT& v, DWORD& value) {
  zc::ComPtr<IDispatch> host;
  if (!Addin().cueService ||
      FAILED(Addin().cueService->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(host.GetAddressOf()))))
    return false;
  VARIANT copy;
  VariantInit(&copy);
  if (FAILED(VariantCopy(&copy, &Referred(v)))) return false;
  LONG number = 0;
  const HRESULT hr = zo::Invoke(host.Get(), "GetLongValue", DISPATCH_METHOD, {copy, zo::ByRef(&number)});
  VariantClear(&copy);
  // Only S_OK counts, so other success codes are failures too and value stays unchanged. A
  // negative number wraps: -1 is returned as 0xFFFFFFFF.
  if (hr != S_OK) return false;
  value = static_cast<DWORD>(number);
  return true;
}

bool ScriptIndex(const VARIANT& v, SHORT& index) {
  const VARIANT& r = Referred(v);
  if (r.vt == VT_ERROR) {
    index = -1;
    return true;
  }
  LONG wide = 0;
  if (!dbgwin::IntegerArgument(r, wide)) return false;
  index = static_cast<SHORT>(wide);
  return true;
}

bool ResolveTextPath(BSTR name, std::string& path) {
  return dbgwin::ScriptFilePath(Addin().cueService, "GetLogFilePath", zo::AnsiFromBstr(name), path);
}

bool ResolveScriptPath(BSTR name, std::string& path) {
  return dbgwin::ScriptFilePath(Addin().cueService, "GetCueFilePath", zo::AnsiFromBstr(name), path);
}

BOOL CheckExtension(std::string& path, const char* ext) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("\\/");
  // A dot before the last slash belongs to a folder, so "a.b\log" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return FALSE;
  // With ext "txt", "log." becomes "log.txt" in the caller's string. ext is given without its dot.
  if (dot + 1 == path.size()) {
    path += ext;
    return TRUE;
  }
  return lstrcmpiA(path.c_str() + dot + 1, ext) == 0;
}

bool WriteScriptText(const std::string& path, const std::string& text) { return zw::WriteTextFile(path, text, true); }

void ScriptOutputText(const std::string& text) { dbgwin::ScriptOutput(Addin().cueService, text); }

}  // namespace histview
