#include "conn/topicdialog.h"

#include "conn/pagebase.h"
#include "ui/controls.h"
#include "ui/dlgids.h"

namespace runctl::conn {

BOOL CTopicDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (AnswersHelpButton(wParam, host_, topic_)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CTopicDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswersHelp(message, host_, topic_)) return TRUE;
  return CDialog::WindowProc(message, wParam, lParam);
}

void CTopicDialog::ShowErrorIcon(int id) {
  SendDlgItemMessageA(m_hWnd, id, STM_SETICON, static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_ERROR).v), 0);
}

}  // namespace runctl::conn
