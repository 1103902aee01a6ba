// "Trace.PdPatterns": the PD compare patterns and recording areas set,
// deleted, listed and saved by scripts.
#include <cstdio>

#include "addin.h"
#include "addrgrouppage.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pdmodel.h"
#include "scripting.h"
#include "win/text.h"

namespace histview {
namespace {

const ScriptSource kPd{CLSID_PdPatterns, "PdPatterns"};

// Report n: code 0x4111A041 + n with string 17574 + n.
HRESULT Report(UINT n) { return ScriptReport(kPd, 0x4111A041u + n, 17574 + n); }

// The answer of a change: detail codes as reports, then the options sent.
HRESULT Finish(HRESULT hr, DWORD detail, bool deleting) {
  // The meaning of a detail code depends on the action: a missing entry is report 1 when deleting
  // but report 4, the one for a bad index, when setting. Failures with other codes are reported by
  // their HRESULT.
  if (hr != S_OK) {
    if (detail == kPdNoEntry) return Report(deleting ? 1 : 4);
    if (detail == kPdSizeMask) return Report(6);
    return ScriptFailureReport(kPd, hr);
  }
  // Options are sent only after the change itself succeeded, and a failure to send them becomes
  // the script's result.
  const HRESULT sent = ApplyPdOptions();
  return sent == S_OK ? S_OK : ScriptFailureReport(kPd, sent);
}

// "Address" 0, "Data" 1, else -1.
int KindOf(const std::string& name) {
  if (zw::EqualNoCase(name, "Address")) return 0;
  if (zw::EqualNoCase(name, "Data")) return 1;
  return -1;
}

// Both save methods end here. The flag chooses how the path is resolved, which extension is
// demanded, and whether replayable script lines or the readable listing is written.
HRESULT PdSaveTo(BSTR file, bool script) {
  std::string path;
  if (!(script ? ResolveScriptPath(file, path) : ResolveTextPath(file, path))) return ScriptBadArgument(kPd);
  if (!CheckExtension(path, script ? "zis" : "txt")) return E_FAIL;
  if (!WriteScriptText(path, script ? PdScriptLines() : PdListing())) return ScriptFileFailed(kPd);
  return S_OK;
}

}  // namespace

HRESULT CPdPatternsAuto::Delete(BSTR kind, SHORT index) {
  const int k = KindOf(zo::AnsiFromBstr(kind));
  if (k < 0) return Report(0);
  DWORD detail = 0;
  // Going through LONG keeps the sign of the index, so -1 arrives as 0xFFFFFFFF and not as
  // 0x0000FFFF.
  const HRESULT hr =
      PdCallArray("PdDelete", {static_cast<DWORD>(k), static_cast<DWORD>(static_cast<LONG>(index))}, &detail);
  return Finish(hr, detail, true);
}

HRESULT CPdPatternsAuto::DeleteAll(VARIANT kind) {
  const VARIANT& v = Referred(kind);
  // The value 2 is sent when no kind is named, that is for a missing argument or an empty string.
  // A given argument that is not a string is refused with the same report as an unknown name.
  DWORD which = 2;
  if (v.vt == VT_BSTR) {
    const std::string name = zo::AnsiFromBstr(v.bstrVal);
    if (!name.empty()) {
      const int k = KindOf(name);
      if (k < 0) return Report(0);
      which = static_cast<DWORD>(k);
    }
  } else if (!IsMissing(v)) {
    return Report(0);
  }
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_UI4;
  in.ulVal = which;
  DWORD detail = 0;
  const HRESULT hr = PdCall("PdDeleteAll", in, nullptr, &detail);
  return Finish(hr, detail, true);
}

HRESULT CPdPatternsAuto::SaveText(BSTR file) { return PdSaveTo(file, false); }
HRESULT CPdPatternsAuto::SaveScript(BSTR file) { return PdSaveTo(file, true); }

HRESULT CPdPatternsAuto::SetAddress(VARIANT address, VARIANT mask, VARIANT index) {
  DWORD value = 0, maskValue = 0, code = 0;
  // The value must be a multiple of 4, so 0x1002 is refused with report 2 before anything reaches
  // the module.
  if (!ScriptNumber(address, value) || value % 4 != 0) return Report(2);
  // Only masks in the address table pass: 0x0000FFFF becomes code 3, while 0xFF000000 is refused.
  if (!ScriptNumber(mask, maskValue) || !AddressCodeOfMask(maskValue, code)) return Report(3);
  SHORT slot = -1;
  if (!ScriptIndex(index, slot)) return Report(4);
  DWORD detail = 0;
  const HRESULT hr = PdCallArray("PdSetAddress", {value, code, static_cast<DWORD>(static_cast<LONG>(slot))}, &detail);
  return Finish(hr, detail, false);
}

HRESULT CPdPatternsAuto::SetData(VARIANT value, SHORT size, VARIANT mask, VARIANT index) {
  DWORD data = 0, maskValue = 0, code = 0;
  if (!ScriptNumber(value, data)) return Report(5);
  if (!ScriptNumber(mask, maskValue) || !DataCodeOfMask(maskValue, code)) return Report(3);
  SHORT slot = -1;
  if (!ScriptIndex(index, slot)) return Report(4);
  DWORD detail = 0;
  // The size is passed on unchecked. The module compares it with the mask, and its size detail
  // comes back through Finish as report 6.
  const HRESULT hr = PdCallArray(
      "PdSetData",
      {data, static_cast<DWORD>(static_cast<LONG>(size)), code, static_cast<DWORD>(static_cast<LONG>(slot))}, &detail);
  return Finish(hr, detail, false);
}

HRESULT CPdPatternsAuto::ShowText() {
  ScriptOutputText(PdListing());
  return S_OK;
}

HRESULT CPdPatternsAuto::SetFilter(VARIANT address, VARIANT size, VARIANT enabled, VARIANT index) {
  // On targets without recording areas the call succeeds and does nothing, so a script can run
  // there without an error.
  if (!IsRecordingAreaTarget()) return S_OK;
  DWORD mode = 0;
  VARIANT none;
  VariantInit(&none);
  if (Addin().traceLockRequest && PdNumber("get_TraceMCUMode", none, mode) && mode == 1) return S_OK;
  // All bits set marks a start or size that was not given. That start value is therefore exempt
  // from the multiple-of-four check below.
  DWORD start = 0xFFFFFFFF, bytes = 0xFFFFFFFF;
  std::string text;
  if (!IsMissing(address)) {
    if (!ScriptNumber(address, start) || (start != 0xFFFFFFFF && start % 4 != 0)) return Report(2);
    const VARIANT& a = Referred(address);
    // An address given as a string keeps its own wording for display; otherwise the text is made
    // from the number.
    if (a.vt == VT_BSTR) text = zo::AnsiFromBstr(a.bstrVal);
  }
  if (text.empty()) text = FormatTraceAddress(start);
  // The text travels between "," and ";" of the wire texts.
  if (!IsAreaTextSafe(text)) return Report(2);
  if (!IsMissing(size) && !ScriptNumber(size, bytes)) return Report(3);
  // A flag left out is sent as -1, the same as a true one, so an area is enabled unless the script
  // says otherwise.
  LONG on = -1;
  if (!IsMissing(enabled)) {
    VARIANT flag;
    VariantInit(&flag);
    // Text that does not convert to a Boolean is tried as a number, where 0 switches the area off
    // and other values switch it on.
    if (FAILED(VariantChangeType(&flag, &Referred(enabled), 0, VT_BOOL))) {
      DWORD number = 0;
      if (!ScriptNumber(enabled, number)) return Report(3);
      on = number ? -1 : 0;
    } else {
      on = flag.boolVal ? -1 : 0;
    }
  }
  SHORT slot = -1;
  if (!ScriptIndex(index, slot)) return Report(4);
  char head[24];
  std::snprintf(head, sizeof head, "0x%08lx", static_cast<unsigned long>(start));
  // The size is written signed, so one left out appears as -1. Start 0x20000000, text "buf", 16
  // bytes, on and slot -1 give "0x20000000,buf,16,-1,-1".
  const std::string wire = std::string(head) + "," + text + "," + std::to_string(static_cast<int>(bytes)) + "," +
                           std::to_string(on) + "," + std::to_string(slot);
  DWORD detail = 0;
  const HRESULT hr = PdCall("PdSetRecAddress", CComVariant(wire.c_str()), nullptr, &detail);
  return Finish(hr, detail, false);
}

}  // namespace histview
