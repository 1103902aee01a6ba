/*
 * Asks the configured windows, one after another, to allow RAM monitoring, and words the monitor's
 * refusal of an item. The first helper stops at the first failed call or zero answer; the second
 * tests the access conflict before the block count, as the more exact reason.
 */
#include "watch/notice.h"

#include <cstdio>

#include "addin/addin.h"
#include "addin/interfaces.h"
#include "model/texts.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "pilothub/manager.h"
#include "watch/rammonitor.h"

namespace exprview {

bool AskNoticeWindows(zaddin::IApplication* app, pilothub::IManager* manager) {
  if (!manager) return true;
  CComBSTR section("Watch"), key("NoticeWindow"), fallback("");
  BSTR value = nullptr;
  std::string list;
  if (SUCCEEDED(manager->GetConfigString(section, key, fallback, &value)) && value) list = zo::AnsiFromBstr(value);
  SysFreeString(value);
  for (const std::int16_t number : ParseNoticeList(list)) {
    if (!app) return false;
    VARIANT window, ask;
    VariantInit(&window);
    VariantInit(&ask);
    window.vt = VT_I2;
    window.iVal = number;
    ask.vt = VT_I2;
    ask.iVal = 1;
    // Starts as TRUE, so a call that succeeds without writing an answer counts as consent.
    LONG answer = TRUE;
    const HRESULT hr = app->CallNotify(kNotifyNoticeWindow, window, ask, 0, &answer);
    if (FAILED(hr) || !answer) return false;
  }
  return true;
}

std::string RamTraceRefusalText(const RamMonitor& monitor) {
  if (monitor.LastErrorIsAccessConflict())
    return ReplaceMarker(zaddin::LoadAddinString(17755), "%s", monitor.GetDmaDisableText());
  SHORT count = 0;
  // A failed count has no number to show and falls through to the general text.
  if (monitor.GetBlockCount(count)) return ReplaceMarker(zaddin::LoadAddinString(11034), "%d", std::to_string(count));
  return zaddin::LoadAddinString(11459);
}

}  // namespace exprview
