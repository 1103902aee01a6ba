// The emulator status window's dialogs: the modeless alerts of a serious
// item (9259) and of a halt or stop that the CPU can be released from
// (9260) on their common base, the modal detail of an item (9196) and of
// the target power (9298), and the refresh-cycle properties (9183).
#pragma once

#include <string>

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"

namespace probestateview {

class CProbeStateView;

class CEmulatorStatusWarningDialog : public CDialog {
 public:
  CEmulatorStatusWarningDialog(UINT templateId, CProbeStateView* owner);
  // Made modeless, its icon, caption and texts set, centred on the main window.
  BOOL Open(const std::string& title);
  std::string caption, name, text, explanation, errorText;
  const char* iconName = nullptr;
  UINT captionId = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnDetail();
  DECLARE_MESSAGE_MAP()
  CProbeStateView* owner_;
  UINT templateId_;
};

class CSeriousLevelMessageDialog : public CEmulatorStatusWarningDialog {
 public:
  enum { IDD = 9259 };
  explicit CSeriousLevelMessageDialog(CProbeStateView* owner);
};

class CReleaseCpuModeDialog : public CEmulatorStatusWarningDialog {
 public:
  enum { IDD = 9260 };
  explicit CReleaseCpuModeDialog(CProbeStateView* owner);

 protected:
  afx_msg void OnRelease();
  DECLARE_MESSAGE_MAP()
};

class CEmulatorDetailDialog : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9196 };
  explicit CEmulatorDetailDialog(CWnd* parent = nullptr);
  std::string caption, name, text, explanation;

 protected:
  BOOL OnInitDialog() override;
};

class CTargetPowerDetailDialog : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9298 };
  explicit CTargetPowerDetailDialog(CWnd* parent = nullptr);
  // Refreshes the texts and the power flag while open.
  void Update(const std::string& text, const std::string& explanation, bool powerOn);
  std::string name, text, explanation;
  bool powerOn = false;
  void OnPowerButton();

 protected:
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
};

class CEmulatorProperty : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9183 };
  explicit CEmulatorProperty(CWnd* parent = nullptr);
  LONG cycle = 500;
  LONG defaultCycle = 500;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};

}  // namespace probestateview
