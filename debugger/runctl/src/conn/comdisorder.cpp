#include "conn/comdisorder.h"

#include "conn/pagebase.h"
#include "ui/controls.h"
#include "ui/dlgids.h"

namespace runctl::conn {

namespace {

bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

HRESULT SwitchDebugMode(ConnHost& host, DisorderPartners& partners, bool on) {
  const HRESULT hr = partners.SetDebugMode(on);
  if (FAILED(hr)) ShowCommandFailure(host, hr);
  return hr;
}

}  // namespace

ComDisorderState& DisorderState() {
  static ComDisorderState state;
  return state;
}

ComDisorderOccurDialog::ComDisorderOccurDialog(ConnHost& host, CWnd* parent)
    : CTopicDialog(host, IDD_COMM_ERROR, "html\\DBG_DLG_BT_ConnectionFail.htm", parent) {
  DisorderState().errorDialogOff = false;
}

BOOL ComDisorderOccurDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowErrorIcon(IDC_COMMERR_ICON);
  ::CheckDlgButton(m_hWnd, IDC_COMMERR_DONTSHOW, DisorderState().errorDialogOff ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void ComDisorderOccurDialog::OnOK() {
  DisorderState().errorDialogOff = IsChecked(m_hWnd, IDC_COMMERR_DONTSHOW);
  CDialog::OnOK();
}

ComDisorderReadyDialog::ComDisorderReadyDialog(ConnHost& host, CWnd* parent)
    : CTopicDialog(host, IDD_COMM_READY, "html\\FAQ_DBG_Suspend.htm", parent) {}

BOOL ComDisorderReadyDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowErrorIcon(IDC_COMMREADY_ICON);
  ::CheckDlgButton(m_hWnd, IDC_COMMREADY_AUTO, DisorderState().autoConfirm ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

BOOL ComDisorderReadyDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_COMMREADY_OK:
        DisorderState().autoConfirm = IsChecked(m_hWnd, IDC_COMMREADY_AUTO);
        EndDialog(IDOK);
        return TRUE;
      case IDC_COMMREADY_CANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
      default:
        break;
    }
  }
  return CTopicDialog::OnCommand(wParam, lParam);
}

void ShowCommErrorDialog(ConnHost& host) {
  ComDisorderState& state = DisorderState();
  if (state.errorDialog || state.errorDialogOff) return;
  auto* dialog = new ComDisorderOccurDialog(host);
  state.errorDialog = dialog;
  dialog->DoModal();
  DestroyModelessDialog();
}

void EndCommErrorDialog() {
  ComDisorderOccurDialog* dialog = DisorderState().errorDialog;
  if (dialog && dialog->GetSafeHwnd()) dialog->EndDialog(0);
}

void DestroyModelessDialog() {
  ComDisorderState& state = DisorderState();
  delete state.errorDialog;
  state.errorDialog = nullptr;
}

void ShowCommReadyDialog(ConnHost& host, DisorderPartners& partners, LONG kind) {
  EndCommErrorDialog();
  ComDisorderState& state = DisorderState();
  if (state.readyFlow) return;
  state.readyFlow = true;
  INT_PTR answer = IDOK;
  if (!state.autoConfirm) {
    ComDisorderReadyDialog dialog(host);
    answer = dialog.DoModal();
  }
  if (answer == IDOK && kind == 3) {
    partners.NotifyResumed();
  } else if (answer == IDOK && kind == 2) {
    if (SUCCEEDED(SwitchDebugMode(host, partners, false))) {
      host.ShowErrorMessage(kCommReconnecting, "");
      state.reconnecting = true;
      SwitchDebugMode(host, partners, true);
      state.reconnecting = false;
      host.ShowErrorMessage(kCommReconnected, "");
    }
  } else if (answer != IDOK) {
    SwitchDebugMode(host, partners, false);
  }
  state.readyFlow = false;
}

}  // namespace runctl::conn
