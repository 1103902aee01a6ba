// The interrupt and reset page: interrupts while running and stepping,
// break on interrupt level, target reset and the Kavel reset settings;
// the question before all breakpoints go; and the event routines the
// execution server asks.
#pragma once

#include <string>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"
#include "mfc/dialog.h"

namespace runctl::conn {

enum : int {
  IDC_INT_INTERRUPT = 10052,
  IDC_INT_STEPINTERRUPT = 10053,
  IDC_INT_BREAK = 10385,
  IDC_INT_LEVELLABEL = 10386,
  IDC_INT_LEVEL = 10387,
  IDC_INT_LEVELSPIN = 10388,
  IDC_INT_IFF = 10389,
  IDC_INT_LEVELNOTE = 10390,
  IDC_INT_RESETDISABLE = 10427,
  IDC_INT_POWERONRESET = 10602,
  IDC_INT_PERIPHERAL = 10603,
  IDC_BPCONFIRM_ICON = 10397,
  IDC_BPCONFIRM_NOASK = 10399,
};
inline constexpr LONG kMsgStepInterruptOff = static_cast<LONG>(0xE10B3100);
inline constexpr LONG kMsgInterruptOn = static_cast<LONG>(0xE10B3000);
inline constexpr LONG kMsgEventsDisabled = static_cast<LONG>(0xE10BFF00);

// Ask before disabling all breakpoints; cleared by the question's "do not
// ask again", set again when a target connects (event 0x2000).
bool AskBeforeDisablingBreakpoints();
void ResetBreakpointQuestion();

// Some event of the event command is enabled.
bool HasActiveEvents(PagePartners& partners);
// Disables every enabled event around the event command's profile, with
// the message when any was.
void DisableActiveEvents(ConnHost& host, PagePartners& partners);
// A reset would lose the breakpoints: without a target the active profile
// names "OCD(Vorn/H1)" with the reset enabled; with one, a Calder device
// whose reset is enabled and whose reset control has bit 1.
bool AreBreakpointsBlockedByReset(ConnHost& host, PagePartners& partners);

class CBreakpointAllDisableConfirmDialog : public CDialog {
 public:
  CBreakpointAllDisableConfirmDialog(ConnHost& host, CWnd* parent = nullptr);
  BOOL m_noAsk = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ConnHost& host_;
};

class CSelectInterrupt : public CConnectionPage {
 public:
  CSelectInterrupt(ConnHost& host, PagePartners& partners, const std::string& profile);

  BOOL m_interruptOff = FALSE, m_stepInterruptOff = FALSE, m_break = FALSE;
  int m_level = 0;
  int m_levelMaximum = 7;
  BOOL m_resetDisable = FALSE, m_poweronReset = FALSE, m_peripheral = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  bool WizardActivate() override;
  LRESULT WizardBack() override;
  bool WizardFinish() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  // The wizard's apply step: every setting to the connected target; a
  // refused one is shown and fails the step, the later ones still go.
  bool WizardApply();
  void PlaceInterruptControls();
  void EnableInterruptFields();
  void OnInterruptClicked();
  void OnStepInterruptClicked();
  void OnLevelSpin(int delta);
  bool ApplyResetDisable();
  bool ApplyKavel(KavelSetting which, const char* key, BOOL flag, int control);
  bool Visible(int id) { return ::IsWindowVisible(::GetDlgItem(m_hWnd, id)) != FALSE; }

  PagePartners& partners_;
  bool levelSettable_ = false;
};

}  // namespace runctl::conn
