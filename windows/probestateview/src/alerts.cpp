/*
 * Runs the dialogs that the status list opens for its items. An alert is modeless: Open creates
 * and fills it, and any way of closing it ends in DestroyWindow, after which PostNcDestroy tells
 * the owning view and deletes the object, so alerts have to come from new. The detail, power and
 * cycle dialogs are modal and live on their caller's stack. Alerts call back into the view through
 * owner_, to show a detail, to suppress a name or to release the CPU.
 */
#include "alerts.h"

#include "addin.h"
#include "addin/addin.h"
#include "mfc/msgmap.h"
#include "mfc/resscope.h"
#include "oleaut/ccomvariant.h"
#include "statuswnd.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace probestateview {

namespace {

enum : UINT {
  kDetailButton = 10270,
  kIcon = 10271,
  kNoMoreCheck = 10272,
  kErrorText = 10273,
  kReleaseButton = 10563,
  kCaption = 10314,
  kName = 10315,
  kText = 10316,
  kExplanation = 10313,
  kPowerButton = 10679,
  k200 = 10267,
  k500 = 10268,
  k1000 = 10269,
};

// Centres by half the difference of the sizes: a 400 wide dialog over a main window at left 100
// and 800 wide lands at 100 + (800 - 400) / 2 = 300. Without a main window the dialog stays where
// it was created.
void CentreOnMain(CWnd* dialog) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->m_hWnd) return;
  CRect outer, mine;
  main->GetWindowRect(&outer);
  dialog->GetWindowRect(&mine);
  dialog->MoveWindow(outer.left + (outer.Width() - mine.Width()) / 2, outer.top + (outer.Height() - mine.Height()) / 2,
                     mine.Width(), mine.Height(), TRUE);
}

}  // namespace

// --- CEmulatorStatusWarningDialog ---

BEGIN_MESSAGE_MAP(CEmulatorStatusWarningDialog, CDialog)
ON_BN_CLICKED(kDetailButton, OnDetail)
END_MESSAGE_MAP()

CEmulatorStatusWarningDialog::CEmulatorStatusWarningDialog(UINT templateId, CProbeStateView* owner)
    : CDialog(templateId, owner), owner_(owner), templateId_(templateId) {}

// On FALSE no window was made and the caller still owns the object; after TRUE the object deletes
// itself when its window goes.
BOOL CEmulatorStatusWarningDialog::Open(const std::string& title) {
  {
    // The template is in the add-in's own resources, so the handle is switched for the creation
    // alone and restored at the end of the block.
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    if (!Create(templateId_, AfxGetMainWnd())) return FALSE;
  }
  if (iconName)
    if (HWND icon = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(kIcon)))
      ::SendMessageA(icon, STM_SETICON, static_cast<WPARAM>(LoadIconA(zaddin::AddinResourceHandle(), iconName).v), 0);
  caption = zaddin::LoadAddinString(captionId);
  SetDlgItemText(kErrorText, errorText.c_str());
  ShowWindow(SW_SHOW);
  // An empty title keeps the one from the template.
  if (!title.empty()) SetWindowText(title.c_str());
  CentreOnMain(this);
  return TRUE;
}

BOOL CEmulatorStatusWarningDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

// The caption passed on is the one Open loaded from captionId; the view decides by the item's name
// which detail dialog appears.
void CEmulatorStatusWarningDialog::OnDetail() {
  if (owner_) owner_->ShowDetail(caption, name, text, explanation);
}

// The tick suppresses by item name, so later alerts for that item stay away for as long as the
// view lives. The dialog is modeless and is therefore destroyed rather than ended with EndDialog.
void CEmulatorStatusWarningDialog::OnOK() {
  if (IsDlgButtonChecked(kNoMoreCheck) == BST_CHECKED && owner_) owner_->suppressed.push_back(name);
  DestroyWindow();
}

// Also the path of CProbeStateView::CloseAlert, which sends IDCANCEL. Open detail and power
// dialogs are ended first, so that they don't outlast the alert.
void CEmulatorStatusWarningDialog::OnCancel() {
  if (owner_) {
    if (owner_->detailDialog && owner_->detailDialog->m_hWnd) owner_->detailDialog->EndDialog(1);
    if (owner_->powerDialog && owner_->powerDialog->m_hWnd) owner_->powerDialog->EndDialog(1);
  }
  DestroyWindow();
}

// The owner must be told before the delete, since AlertClosed still inspects the dialog's dynamic
// type.
void CEmulatorStatusWarningDialog::PostNcDestroy() {
  if (owner_) owner_->AlertClosed(this);
  delete this;
}

CSeriousLevelMessageDialog::CSeriousLevelMessageDialog(CProbeStateView* owner)
    : CEmulatorStatusWarningDialog(IDD, owner) {
  captionId = 11306;
  iconName = "IDI_STOP";
}

BEGIN_MESSAGE_MAP(CReleaseCpuModeDialog, CEmulatorStatusWarningDialog)
ON_BN_CLICKED(kReleaseButton, OnRelease)
END_MESSAGE_MAP()

CReleaseCpuModeDialog::CReleaseCpuModeDialog(CProbeStateView* owner) : CEmulatorStatusWarningDialog(IDD, owner) {
  captionId = 11307;
}

// Ends through OnOK and not DestroyWindow, so the suppression tick counts here as well.
void CReleaseCpuModeDialog::OnRelease() {
  if (owner_) owner_->Release();
  OnOK();
}

// --- CEmulatorDetailDialog ---

CEmulatorDetailDialog::CEmulatorDetailDialog(CWnd* parent) : CAddinDialog(IDD, parent) {}

BOOL CEmulatorDetailDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kCaption, caption.c_str());
  SetDlgItemText(kName, name.c_str());
  SetDlgItemText(kText, text.c_str());
  SetDlgItemText(kExplanation, explanation.c_str());
  return TRUE;
}

// --- CTargetPowerDetailDialog ---

BEGIN_MESSAGE_MAP(CTargetPowerDetailDialog, dbgwin::CAddinDialog)
ON_BN_CLICKED(kPowerButton, OnPowerButton)
END_MESSAGE_MAP()

CTargetPowerDetailDialog::CTargetPowerDetailDialog(CWnd* parent)
    : CAddinDialog(IDD, parent, "html\\DBG_DLG_EmuStsProp.htm") {}

BOOL CTargetPowerDetailDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(name.c_str());
  Update(text, explanation, powerOn);
  return TRUE;
}

// The members are set even without a window, and OnInitDialog then shows them. It passes the
// members themselves, which makes these self-assignments, and std::string allows that.
void CTargetPowerDetailDialog::Update(const std::string& newText, const std::string& newExplanation, bool on) {
  text = newText;
  explanation = newExplanation;
  powerOn = on;
  if (!m_hWnd) return;
  SetDlgItemText(kText, text.c_str());
  SetDlgItemText(kExplanation, explanation.c_str());
}

// With the power off, the button just has the manager show a message. With it on, nothing happens
// unless the hold flag is set, which TargetStatus sets on code 6 and drops on code 7.
void CTargetPowerDetailDialog::OnPowerButton() {
  pilothub::IManager* manager = Addin().manager;
  if (!powerOn) {
    if (manager) manager->ShowErrorMessage(static_cast<LONG>(0xE1092100u), nullptr);
    return;
  }
  if (!Addin().hold) return;
  if (manager) manager->ShowErrorMessage(0x01020400, nullptr);
  if (!Addin().app) return;
  VARIANT code, first, second;
  VariantInit(&code);
  VariantInit(&first);
  VariantInit(&second);
  code.vt = VT_I4;
  code.lVal = 7;
  // The first argument refers to code by address, so code has to live until CallNotify returns.
  first.vt = VT_BYREF | VT_VARIANT;
  first.pvarVal = &code;
  LONG result = 0;
  Addin().app->CallNotify(0x2400, first, second, 0, &result);
}

// --- CEmulatorProperty ---

BEGIN_MESSAGE_MAP(CEmulatorProperty, dbgwin::CAddinDialog)
END_MESSAGE_MAP()

CEmulatorProperty::CEmulatorProperty(CWnd* parent) : CAddinDialog(IDD, parent, "html\\DBG_DLG_EmuStsProp.htm") {}

BOOL CEmulatorProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  // Any cycle other than 200 or 500 selects the 1000 button; a stored 300 thus comes back from
  // OnOK as 1000 and counts as a change in Properties.
  CheckRadioButton(k200, k1000, cycle == 200 ? k200 : cycle == 500 ? k500 : k1000);
  // With a default of 1000 the two faster cycles can't be chosen.
  if (defaultCycle == 1000) {
    if (CWnd* w = GetDlgItem(k200)) w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(k500)) w->EnableWindow(FALSE);
  }
  return TRUE;
}

void CEmulatorProperty::OnOK() {
  cycle = IsDlgButtonChecked(k200) == BST_CHECKED ? 200 : IsDlgButtonChecked(k500) == BST_CHECKED ? 500 : 1000;
  EndDialog(IDOK);
}

}  // namespace probestateview
