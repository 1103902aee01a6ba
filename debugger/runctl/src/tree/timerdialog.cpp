#include "tree/timerdialog.h"

#include <array>
#include <string>

#include "mfc/resscope.h"
#include "mfc/wnd.h"
#include "options/profilesheet.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/dlgids.h"
#include "ui/messages.h"

namespace runctl {
namespace {

constexpr int kRadios[4] = {10298, 10297, 10650, 10323};
constexpr int kClockEdit = 10426;
constexpr const char* kHelpTopic = "html\\DBG_DLG_PfmTimerSet.htm";

struct TimerDialogState {
  TreePartners* partners = nullptr;
  bool modified = false;
  bool cpuClockInput = false;
  bool filling = false;
};

TimerDialogState* StateOf(HWND dialog) {
  return reinterpret_cast<TimerDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void Show(HWND window, bool on) {
  ShowWindow(window, on ? SW_SHOW : SW_HIDE);
  EnableWindow(window, on);
}

// The clock edit with its label before and its unit text after it.
std::array<HWND, 3> ClockEditParts(HWND dialog) {
  HWND edit = GetDlgItem(dialog, kClockEdit);
  return {GetWindow(edit, GW_HWNDPREV), edit, GetWindow(edit, GW_HWNDNEXT)};
}

void EditRule(HWND dialog, const TimerDialogState& state) {
  const std::array<HWND, 3> parts = ClockEditParts(dialog);
  const bool cpu = IsDlgButtonChecked(dialog, kRadios[0]) == BST_CHECKED;
  for (HWND part : parts) {
    if (!part) continue;
    if (state.cpuClockInput) {
      ShowWindow(part, SW_SHOW);
      EnableWindow(part, cpu);
    } else {
      Show(part, false);
    }
  }
}

// The group's ids are not in numeric order: each button is set on its own.
void CheckRadio(HWND dialog, int index) {
  for (int i = 0; i < 4; ++i) CheckDlgButton(dialog, kRadios[i], i == index ? BST_CHECKED : BST_UNCHECKED);
}

void SetupControls(HWND dialog, TreePartners& partners, LONG unit) {
  const LONG bits = partners.GetEnableUnit(unit);
  HWND external = GetDlgItem(dialog, kRadios[2]);
  if (bits & 8) {
    RECT sub{};
    GetWindowRect(GetDlgItem(dialog, kRadios[1]), &sub);
    POINT corner{sub.left, sub.top};
    ScreenToClient(dialog, &corner);
    MoveWindow(external, corner.x, corner.y, sub.right - sub.left, sub.bottom - sub.top, TRUE);
  } else {
    Show(external, false);
  }
  const LONG cycles = partners.ConfigInt("Timer", "MachineCycleDisp", 0);
  if (cycles == 2 || cycles == 1)
    SetDlgItemTextA(dialog, kRadios[3], partners.String(cycles == 2 ? 17766 : 17767).c_str());
  if (!(bits & 4)) Show(GetDlgItem(dialog, kRadios[1]), false);
  if (!(bits & 1)) EnableWindow(GetDlgItem(dialog, kRadios[3]), FALSE);
  CheckRadio(dialog, IndexOfClock(partners.GetTimerClock(unit)));
}

int CheckedIndex(HWND dialog) {
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(dialog, kRadios[i]) == BST_CHECKED) return i;
  return 0;
}

bool Commit(HWND dialog, TimerDialogState& state) {
  TreePartners& partners = *state.partners;
  const int index = CheckedIndex(dialog);
  HRESULT hr = partners.SetTimerClock(1, ClockOfIndex(index));
  if (SUCCEEDED(hr) && state.cpuClockInput && index == 0) {
    char text[128] = {};
    GetDlgItemTextA(dialog, kClockEdit, text, sizeof text);
    hr = partners.SetSimulatorCpuClock(text);
  }
  if (FAILED(hr)) partners.ShowFailure(hr);
  return SUCCEEDED(hr);
}

INT_PTR CALLBACK TimerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    TimerDialogState& state = *StateOf(dialog);
    TreePartners& partners = *state.partners;
    state.filling = true;
    SetupControls(dialog, partners, 1);
    state.cpuClockInput = partners.IsCpuClockFixed() == 0;
    if (state.cpuClockInput) {
      SetDlgItemTextA(dialog, kClockEdit, partners.GetSimulatorCpuClock().c_str());
      SetWindowTextA(GetWindow(GetDlgItem(dialog, kRadios[0]), GW_HWNDPREV), partners.String(17765).c_str());
    } else {
      SetDlgItemTextA(dialog, kClockEdit, "1");
    }
    EditRule(dialog, state);
    state.filling = false;
    return TRUE;
  }
  TimerDialogState* state = StateOf(dialog);
  if (msg == WM_HELP && state) {
    state->partners->ShowHelp(kHelpTopic);
    return TRUE;
  }
  if (msg != WM_COMMAND || !state) return FALSE;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  for (int radio : kRadios)
    if (id == radio && code == BN_CLICKED) {
      state->modified = true;
      EditRule(dialog, *state);
      return TRUE;
    }
  if (id == kClockEdit && code == EN_CHANGE && !state->filling) {
    state->modified = true;
    return TRUE;
  }
  if (id == IDOK) {
    if (!state->modified || Commit(dialog, *state)) EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

LONG ClockOfIndex(int index) { return index >= 0 && index < 3 ? index + 1 : 0; }

int IndexOfClock(LONG clock) { return clock >= 1 && clock <= 3 ? static_cast<int>(clock) - 1 : clock == 0 ? 3 : 0; }

INT_PTR RunTimerSettingDialog(HINSTANCE resources, HWND parent, TreePartners& partners) {
  TimerDialogState state;
  state.partners = &partners;
  return DialogBoxParamA(resources, MAKEINTRESOURCE(9198), parent, TimerDialogProc, reinterpret_cast<LPARAM>(&state));
}

CTimerSettingPage::CTimerSettingPage(TreePartners& partners, LONG unit, const std::string& caption)
    : CPropertyPage(9198), partners_(partners), unit_(unit), caption_(caption) {
  m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
  if (!caption_.empty()) {
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = caption_.c_str();
  }
}

BOOL CTimerSettingPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const HWND page = GetSafeHwnd();
  for (HWND part : ClockEditParts(page))
    if (part) Show(part, false);
  for (int button : {IDOK, IDCANCEL}) ::ShowWindow(::GetDlgItem(page, button), SW_HIDE);
  SetupControls(page, partners_, unit_);
  m_clockIndex = CheckedIndex(page);
  return TRUE;
}

BOOL CTimerSettingPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED)
    for (int radio : kRadios)
      if (LOWORD(wParam) == radio) {
        modified_ = true;
        SetModified(TRUE);
        return TRUE;
      }
  return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CTimerSettingPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) {
    partners_.ShowHelp(kHelpTopic);
    return TRUE;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL CTimerSettingPage::OnApply() {
  if (modified_) {
    m_clockIndex = CheckedIndex(GetSafeHwnd());
    const HRESULT hr = partners_.SetTimerClock(unit_, ClockOfIndex(m_clockIndex));
    if (FAILED(hr)) {
      partners_.ShowFailure(hr);
      return FALSE;
    }
    modified_ = false;
  }
  return CPropertyPage::OnApply();
}

INT_PTR RunTimerSettingSheet(HINSTANCE resources, HWND parent, TreePartners& partners, bool secondPage) {
  zmfc::ResourceHandleScope scope(resources);
  CTimerSettingPage first(partners, 1, partners.String(11358));
  CTimerSettingPage second(partners, 0, partners.String(11359));
  options::CProfilePropertySheet sheet;
  sheet.SetTitle(partners.String(17768).c_str());
  sheet.m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
  sheet.m_pParentWnd = parent ? CWnd::FromHandle(parent) : nullptr;
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  sheet.SetActivePage(secondPage ? 1 : 0);
  return sheet.DoModal();
}

}  // namespace runctl
