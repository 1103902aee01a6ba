#include "tree/timerdialog.h"

#include <string>

#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/dlgids.h"
#include "ui/messages.h"

namespace runctl {
namespace {

constexpr int kRadios[4] = {10298, 10297, 10650, 10323};
constexpr int kClockEdit = 10426;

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
void EditRule(HWND dialog, const TimerDialogState& state) {
  HWND edit = GetDlgItem(dialog, kClockEdit);
  HWND parts[3] = {GetWindow(edit, GW_HWNDPREV), edit, GetWindow(edit, GW_HWNDNEXT)};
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
  CheckRadioButton(dialog, kRadios[0], kRadios[3], kRadios[IndexOfClock(partners.GetTimerClock(unit))]);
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
  return DialogBoxParamA(resources, MAKEINTRESOURCE(9198), parent, TimerDialogProc,
                         reinterpret_cast<LPARAM>(&state));
}

}  // namespace runctl
