/*
 * Carries trace settings between the pages and the loaded trace command, and picks the pages that
 * fit the target. The functions share Addin().trace and reach the debugger profile through the
 * manager found from it. Named reads and writes both go through CallNamed, whose known flag tells
 * a name nobody handles from a call that failed.
 */
#include "tracesettings.h"

#include <algorithm>

#include "addin.h"
#include "caps.h"
#include "dbgwin/errors.h"
#include "dbgwin/profile.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"

namespace histview {

void ReportTraceFailure(HRESULT hr) {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  dbgwin::ReportServerError(manager.Get(), hr, kErrorBase);
}

void MarkTraceSettingsWritten() {
  if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace)) manager->SetProfileModified(1);
}

BOOL GetTraceNamed(const char* name, LONG& value) {
  VARIANT in;
  VariantInit(&in);
  CComVariant out;
  bool known = false;
  const HRESULT hr = CallNamed(Addin().trace, name, in, &out, &known);
  if (!known || FAILED(hr)) return FALSE;
  if (out.vt == VT_I4 || out.vt == VT_UI4)
    value = out.lVal;
  else if (out.vt == VT_I2 || out.vt == VT_UI2)
    value = out.iVal;
  else
    return FALSE;
  return TRUE;
}

HRESULT PutTraceNamed(const char* name, LONG value) {
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_UI4;
  in.ulVal = static_cast<ULONG>(value);
  CComVariant out;
  bool known = false;
  const HRESULT hr = CallNamed(Addin().trace, name, in, &out, &known);
  return known ? hr : S_OK;
}

// With depth 4096, word0 other than 2 and mode 6 on offer, the limit is 65536 - 4096 = 61440. With
// depth 61440 it is 4096, and a minimum of 5000 then gives 61440 back. Without a manager word0
// stays 2 and the depth is used.
LONG TraceDelayLimit(LONG minimum) {
  LONG depth = 0;
  if (Addin().trace) Addin().trace->GetTraceFrameCount(&depth);
  SHORT word0 = 2;
  if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace)) manager->GetTargetInfoWord0(&word0);
  NumberList modes;
  GetRecordModes(modes);
  LONG limit = depth;
  if (word0 != 2 && std::find(modes.begin(), modes.end(), 6u) != modes.end()) limit = 0x10000 - depth;
  return limit < minimum ? depth : limit;
}

// The order of the pushes is the order of the tabs. PcPd and VornPcPd are tested separately, so a
// target can get both.
std::vector<TracePage> TraceSettingsPages() {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  const auto key = [&](const char* name) { return dbgwin::ConfigInt(manager.Get(), "Trace", name, 0); };
  std::vector<TracePage> pages;
  pages.push_back(key("ModePage") != 0 ? TracePage::KavelMode : TracePage::Mode);
  pages.push_back(TracePage::Whole);
  pages.push_back(TracePage::Filter);
  NumberList levels;
  if (GetTraceLevels(levels)) pages.push_back(TracePage::PcPd);
  if (key("PCPDTrace") == 4) pages.push_back(TracePage::VornPcPd);
  if (key("AddressGroup") != 0) pages.push_back(TracePage::AddressGroup);
  return pages;
}

}  // namespace histview
