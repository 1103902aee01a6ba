// CAssembleView: the assemble window's list of rows.  Rows are typed in an
// edit box over the text column and assembled at once; rows not typed yet
// show the disassembly of target memory; the write command stores every
// row's code into target memory.  Undo steps record the whole list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assembledoc.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "mfc/wnd.h"

class CAssembleView;
class CDebuggrDropTarget;

// The edit box of one row: Enter commits (Shift+Enter without appending
// a row), Esc restores or ends the edit.
class CAssembleEditBox : public CEdit {
 public:
  enum : UINT { kControlId = 100 };
  CAssembleView* m_pView = nullptr;
  // Armed when editing begins; disarmed after an assembly error.
  BOOL m_bCommitOnKillFocus = FALSE;
  // Set when editing begins with the line selected, until a key or a click.
  BOOL m_bFresh = FALSE;

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  // The first click on an editor that has just begun (or that takes the
  // keys back) keeps its line selected: what is typed replaces it.  A
  // click after that puts the caret.
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

namespace instrview {

// One undo record: the list as it was (trailing untyped rows dropped).
struct CAssembleUndo : AssembleList {
  int scrollPosition = 0;
  bool SameList(const CAssembleUndo& other) const { return AssembleList::operator==(other); }
};

class CAssembleUndoList {
 public:
  void Record(CAssembleUndo record, bool listEmpty);
  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ + 1 < static_cast<int>(records_.size()); }
  const CAssembleUndo* Undo();
  const CAssembleUndo* Redo();
  int Size() const { return static_cast<int>(records_.size()); }
  int Position() const { return position_; }

 private:
  std::vector<std::unique_ptr<CAssembleUndo>> records_;
  int position_ = -1;
};

}  // namespace instrview

class CAssembleView : public CWnd {
 public:
  CAssembleView();
  ~CAssembleView() override;

  BOOL CreateView(CWnd* pParent, UINT nID);

  // --- lists ---
  void StartListAt(std::uint32_t address);
  void StartListFromDrop(std::uint32_t address);
  void ClearList();
  void Refresh();
  std::uint32_t AlignToInstruction(std::uint32_t address, int isaMode);
  int GetIsaModeAtAddress(std::uint32_t address, int mode);
  // -1 (kNoAddress) while busy, for an empty text, or when nothing gives a
  // number.
  std::uint32_t EvaluateAddressExpression(const std::string& text, bool align);

  // --- editing ---
  void BeginEdit(int autoAppend);
  // 1 when the edit ended, 0 when it goes on.
  int CommitEdit(int commitKey);
  void EscapeEdit();
  bool Editing() const;
  std::string EditText() const;
  void SetEditText(const std::string& text);
  // Enter, Shift+Enter in the edit box.
  void OnEditReturn(bool shift);
  void OnEditFocusLost();
  void InsertRow();
  void EditRow();
  void DeleteRow();
  HRESULT WriteAll();
  void RecordUndoStep();
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();

  // --- commands ---
  bool CommandEnabled(UINT id);
  void RunCommand(UINT id);
  HRESULT SaveList(const std::string& path, int form);
  // The debug item commands of the current row (menu and shared ids).
  bool ItemCommandEnabled(UINT id);
  void RunItemCommand(UINT id);
  // A dragged debug item is taken / dropped.
  bool CanDropItem(IDispatch* item);
  bool DropItem(IDispatch* item);
  void OpenStartAddressDialog();
  void OpenOptions();
  // The context menu as shown (the loaded menu, to be destroyed, and its
  // first submenu in popup).
  HMENU LoadContextMenu(HMENU& popup);
  // The Find/Replace/Jump sheet's message (action, jump object).
  LRESULT OnJump(WPARAM action, LPARAM object);
  // A row's code differs from target memory.
  bool IsRowUnwritten(int row);
  std::string RowText(int row) const;  // the drawn row (address, text, code cells)
  int AddressWidth() const;
  void ApplyFontAndColours();
  void LoadSettings();
  void StoreSettings();

  instrview::CAssembleDoc m_doc;
  CAssembleEditBox m_edit;
  instrview::CAssembleUndoList m_undo;
  CDebuggrDropTarget* m_pDropTarget = nullptr;
  std::uint32_t m_displayAddress = instrview::kNoAddress;
  int m_isaMode = 0;
  BOOL m_viewOption = FALSE;
  unsigned m_commandMask = 0xFFFF;
  int m_insertedRow = 0;
  CFont m_font;
  int m_charWidth = 8;
  int m_lineHeight = 16;
  COLORREF m_colours[4] = {};
  std::vector<std::string> m_history;
  int m_maxHistory = 20;
  int m_scrollPosition = 0;
  int m_hScroll = 0;
  int m_pendingSizes = 0;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg LRESULT OnSizeDone(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  DECLARE_MESSAGE_MAP()

 private:
  int AssembleCurrentRow(const std::string& text, int commitKey);
  int ReassembleFrom(int first);
  void DisassembleIntoRow(int row);
  void PlaceEdit();
  void EndEdit();
  void InsertNops(int after, std::uint32_t address, int count);
  void SelectRow(int row);
  void RecalcLayout();
  int RowsPerPage() const;
  int ColumnsPerPage() const;
  bool Blocked() const;
};
