// The moving-control page: debug level, TCK stop, memory verify, code from
// the target, the startup label and three Kavel settings, on the profile
// or the live target; and the layout helpers that close the gap of a
// hidden group.
#pragma once

#include <string>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"

namespace runctl::conn {

enum : int {
  IDC_MOVE_STARTUPLABEL = 10327,
  IDC_MOVE_MEMORYVERIFY = 10454,
  IDC_MOVE_DEBUGLEVEL = 10498,
  IDC_MOVE_CODEFROMTARGET = 10501,
  IDC_MOVE_ROMCORRECTION = 10604,
  IDC_MOVE_BOOTROMACCESS = 10605,
  IDC_MOVE_SECURITY = 10606,
  IDC_MOVE_TCKSTOP = 10665,
};

// The target is stopped, or its target command allows level changes while
// it runs ("IsEnableChangeDebugLevelRun" bit 1).
bool CanChangeDebugLevelWhileRunning(ConnHost& host);
// The active profile has a "System"/"DebugLevel".
bool GetSystemDebugLevel(ConnHost& host);
// Top of lower minus top of upper, in the dialog's client coordinates.
int GetControlOffset(HWND dialog, HWND upper, HWND lower);
// Moves the control up by distance, keeping its size and z-order.
void MoveControlUp(HWND dialog, HWND control, int distance);

// The page's settings as they were when it was last initialised.
struct MovingControlSettings {
  std::string level;
  int memoryVerify = 0;
  int codeFromTarget = 0;
  std::string startupLabel;
  int romCorrection = 0, bootRomAccess = 0, securityProgram = 0;

  bool Equals(const MovingControlSettings& other) const;
};

class CSelectMovingControl : public CConnectionPage {
 public:
  CSelectMovingControl(ConnHost& host, PagePartners& partners, const std::string& profile);

  CString m_level, m_startupLabel;
  int m_memoryVerify = 0;
  BOOL m_codeFromTarget = FALSE, m_romCorrection = FALSE, m_bootRomAccess = FALSE, m_securityProgram = FALSE;

  MovingControlSettings Capture() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  void WizardInitPage() override;
  bool WizardActivate() override;
  LRESULT WizardBack() override;
  void WizardCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsMemoryVerifyTarget();
  bool ReadMemoryVerify(int& value);
  bool ReadKavel(KavelSetting which, const char* key, SHORT& value);
  bool IsRunning();
  void OnCodeFromTargetClicked();
  void HideLevelGroup();
  bool ApplyDebugLevel();
  bool ApplyTargetSettings();
  bool WriteKavel(KavelSetting which, const char* key, BOOL flag, int control);
  bool ControlUsable(int id);
  HWND Item(int id) { return ::GetDlgItem(m_hWnd, id); }

  PagePartners& partners_;
  bool memoryVerifyShown_ = false;
  bool noDebugLevel_ = false;
  bool tckAvailable_ = false;
  LONG initialLevel_ = -1;
  SHORT romValue_ = -1;
  bool romRead_ = false;
};

}  // namespace runctl::conn
