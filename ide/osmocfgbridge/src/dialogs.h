// The two settings dialogs: the configurator editor settings and the
// configuration settings with the command list (`CCheckListCtrl`, a
// report list with a check image and an edit over the second column of
// every row, `CListCtrlEdit`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "ocgprofile.h"
#include "projectdata.h"

namespace osmocfg {

inline constexpr UINT kEditorDialog = 7920, kConfigurationDialog = 7921;
inline constexpr UINT kEditorCheck = 7926, kEditorFolder = 7927, kEditorBrowse = 7928, kEditorLabel = 7930;
inline constexpr UINT kFilesEdit = 7931, kCommandList = 7932, kClearRow = 7933, kRowDown = 7934, kRowUp = 7935;
inline constexpr UINT kRowEdit = 7929;
inline constexpr int kRowCount = 256;

class CCheckListCtrl;

class CListCtrlEdit : public CEdit {
 public:
  CListCtrlEdit(CCheckListCtrl& list, int row) : list_(list), row_(row) {}
  int Row() const { return row_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CCheckListCtrl& list_;
  int row_;
};

class CCheckListCtrl : public CListCtrl {
 public:
  // The columns, the check images and kRowCount clear, empty rows.
  void Setup(CWnd* dialog, const std::string& checkTitle, const std::string& commandTitle);
  int Rows() const { return static_cast<int>(edits_.size()); }
  bool IsChecked(int row) const;
  void SetChecked(int row, bool checked);
  std::string RowText(int row) const;
  void SetRowText(int row, const std::string& text);
  int Selected() const;
  void SelectRow(int row);
  void ClearRow(int row);
  // Exchanges check and text with the neighbour and selects it.
  void MoveRow(int row, int by);
  // A click in the check column (x inside the first 12 pixels).
  void ClickCheck(int row);
  // The row edit of `row` takes the focus at the caret position.
  void FocusEdit(int row, int caret);
  bool IsRowEdit(HWND wnd) const;
  // The row edits over the second column of the rows shown.
  void PlaceEdits();
  CListCtrlEdit* Edit(int row) const { return edits_[static_cast<size_t>(row)].get(); }
  // The keys of a row edit: Enter, Up, Down, and Left at the start.
  bool EditKey(int row, UINT key);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CImageList images_;
  std::vector<std::unique_ptr<CListCtrlEdit>> edits_;
};

class CDlgSetOsmoCfgEditor : public CDialog {
 public:
  explicit CDlgSetOsmoCfgEditor(std::string projectFolder, CWnd* parent = nullptr)
      : CDialog(kEditorDialog, parent), projectFolder_(std::move(projectFolder)) {}
  // From the add-in's resource module.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableFolder();
  std::string EditorPath() const;
  std::string projectFolder_;
};

class CDlgSetConfiguration : public CDialog {
 public:
  explicit CDlgSetConfiguration(const ProjectPartners& partners, CWnd* parent = nullptr);
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  CCheckListCtrl& List() { return list_; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CZBPProfile project_;
  COsmoCfgProfile profile_;
  CCheckListCtrl list_;
  CToolTipCtrl tips_;  // of the row buttons
};

}  // namespace osmocfg
