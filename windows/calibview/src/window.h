// The tuning window: a docking bar with a tool bar over a report list of
// the tuning settings with a check box per row, the value editors (one
// drop-down combo box per row position with that row's value history),
// the commands, the drop target, the text forms and the window state.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dbgwin/windowbar.h"
#include "addin/dbgdialogs.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "settings.h"

namespace calibview {

inline constexpr UINT kBarId = 11461;
inline constexpr UINT kListId = 0xE900;
inline constexpr UINT kToolBarId = 39170;
inline constexpr UINT kEditorId = 101;
inline constexpr std::size_t kValueHistorySize = 10;

class CCalibView;

class CTuningValueComboBox : public CComboBox {
 public:
  CTuningValueComboBox(CCalibView* list, int row);
  ~CTuningValueComboBox() override;
  BOOL CreateEditor();
  // Keys while editing: Enter hides (and commits), Escape cancels.
  void OnEnter();
  void OnEscape();
  // The drop-down list's choice becomes the text, then the editor hides.
  void OnSelectionAccepted();
  // Hides a shown editor; commits unless cancelled.  TRUE when it was shown.
  BOOL Finish();
  BOOL PreTranslateMessage(MSG* msg) override;

  CCalibView* m_list;
  int m_row;
  BOOL m_cancelled = FALSE;
  std::vector<std::string> m_values;
};

class CCalibView : public CListCtrl {
 public:
  CCalibView();
  ~CCalibView() override;

  BOOL CreateList(const RECT& rect, CWnd* parent, UINT id);
  // Rebuilds the rows from the tuning module's list.
  void Refresh();
  void ApplyFontAndColours();
  void SetAddressDisplay(BOOL on);
  BOOL AddressDisplay() const { return m_showAddress; }
  std::vector<ListRow> Rows() const;
  std::string DelimitedFor(const std::string& path) const;
  std::string Formatted() const;
  // txt, csv, prn (a bare "." gets txt); E_INVALIDARG for others, E_FAIL
  // when the file cannot be written.
  HRESULT SaveToFile(const std::string& path, bool formatted);
  void SaveWindowState();
  void Command(UINT id);
  bool Enabled(UINT id) const;
  bool Checked(UINT id) const;
  std::vector<int> SelectedRows() const;
  void SelectRows(const std::vector<int>& rows);
  // The row showing a setting (-1: none).
  int RowOf(IDispatch* setting) const;
  pilothub::ITuningInfo* SettingAt(int row) const;
  // The module removed a setting: the editor of its row goes, the
  // following rows' histories move up.
  void DropEditorOf(IDispatch* setting);
  void HideEditors();
  BOOL BeginEdit(int row);
  // The value editors by row position.
  CTuningValueComboBox* Editor(int row) const;
  std::size_t EditorCount() const { return editors_.size(); }
  void AddValueHistory(int row, const std::string& value);
  void Commit(CTuningValueComboBox& editor);
  // The check box of a row changed (the bar's item-changed notification).
  void OnItemChanged(const NMLISTVIEW& change);
  // The entry dialog: editing the first selected row, or adding.
  void EditOrAdd();
  // The entry dialog for a new setting prepared from a dropped item; TRUE
  // when it was confirmed.
  BOOL AddFromTemplate(pilothub::ITuningInfo* prepared);
  // The context menu as it is shown (to be destroyed; popup its first
  // submenu); null without one.
  HMENU LoadContextMenu(HMENU& popup) const;
  // The list's columns as the profile keeps them.
  std::array<int, kColumnCount> ColumnWidths() const;
  // Drag-over and drop of a debug item.
  int DragOver(IDispatch* item);
  int Drop(IDispatch* item);

  CFont m_font;
  COLORREF m_textColor = 0, m_backColor = 0xFFFFFF;
  bool m_autoText = true, m_autoBack = true;
  int m_charWidth = 8, m_lineHeight = 16;
  BOOL m_showAddress = TRUE;
  BOOL m_refreshing = FALSE;
  int m_editRow = -1;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg LRESULT OnSysColorChange(WPARAM, LPARAM);
  afx_msg BOOL OnCommandRange(UINT id);
  afx_msg void OnUpdateCommandRange(CCmdUI* ui);
  afx_msg void OnDestroy();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void EnsureEditor(int row);
  void RemoveSelected();
  void StartMode(SHORT mode);
  void SaveAs();
  void Print(const char* member);
  void StreamProperties();
  int ColumnLeft(int column) const;
  std::vector<std::unique_ptr<CTuningValueComboBox>> editors_;
  std::vector<Setting> rowSettings_;
  std::unique_ptr<CDebuggrDropTarget> dropTarget_;
  bool registeredDrop_ = false;
};

class CTuningBar : public dbgwin::ListViewBar<CCalibView> {
  DECLARE_DYNAMIC(CTuningBar)
 public:
  CTuningBar();

 protected:
  afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

}  // namespace calibview
