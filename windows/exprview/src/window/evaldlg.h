// The evaluation dialog: an expression combo box with the last five
// expressions (kept while the add-in is loaded), its value as a one-row
// watch window, and a button that hands the expression to the watch
// window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"
#include "window/basewnd.h"

class CComboBox;

namespace exprview {

inline constexpr UINT kEvalDialog = 9114;
inline constexpr UINT kEvalCombo = 10055;
inline constexpr UINT kEvalIcon = 9028;  // the dialog's large icon
inline constexpr UINT kEvalResult = 10056;
inline constexpr UINT kEvalAddWatch = 10057;
inline constexpr UINT kEvalButton = 10058;

// The module's history, most recent first.
std::vector<std::string>& EvalHistory();
// The text to the top of the list: an equal entry removed, at most five
// entries kept.
void PushHistory(std::vector<std::string>& list, const std::string& text);
// The text without blanks at either end.
std::string Trimmed(const std::string& text);

class CEvalWnd : public CWatchBaseWnd {
 public:
  CEvalWnd();
  BOOL OnEndEditItem(HTREEITEM hItem, int nCol, const CString& text) override;
};

class CEvalDlg : public dbgwin::CAddinDialog {
 public:
  CEvalDlg(const std::string& expression, const std::vector<std::string>& history, CWnd* parent = nullptr);
  ~CEvalDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void OnCancel() override;
  void OnOK() override { OnEvaluate(); }

  CEvalWnd* Result() const { return result_.get(); }
  const std::vector<std::string>& History() const { return history_; }

  void OnEvaluate();
  void OnAddToWatch();

 protected:
  CComboBox* Combo();
  std::string EditText();
  void EnableButtons(const std::string& text);
  afx_msg void OnEditChange();
  afx_msg void OnComboSelect();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnResultSelected(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  struct Layout {
    UINT id;
    int horizontal, vertical;
    int right = 0, bottom = 0;
  };
  std::string expression_;
  std::vector<std::string> history_;
  std::unique_ptr<CEvalWnd> result_;
  std::vector<Layout> layout_;
  DECLARE_MESSAGE_MAP()
};

}  // namespace exprview
