// What the trace settings pages share: combo boxes that carry each
// setting's code as item data, showing and enabling controls, the run state
// and the refusal of a page's apply.
#pragma once

#include <functional>
#include <string>

#include "caps.h"
#include "mfc/ctrl.h"
#include "mfc/propsheet.h"

namespace histview {

// The item data of the selection (-1: none).
LONG ComboData(CWnd* page, UINT id);
// Selects the first entry whose item data is value (none when missing).
void SelectComboData(CWnd* page, UINT id, LONG value);
// One entry per code with its text.
void FillComboCodes(CWnd* page, UINT id, const NumberList& codes, const std::function<std::string(LONG)>& text);
void EnablePageControl(CWnd* page, UINT id, bool on);
void HidePageControl(CWnd* page, UINT id);
// The control before another in the page's child order (its label).
CWnd* ControlBefore(CWnd* page, UINT id);
bool TraceTargetRunning();
// A failed write: reported, the page made active again; answers FALSE.
BOOL RefuseApply(CPropertyPage* page, HRESULT hr);

}  // namespace histview
