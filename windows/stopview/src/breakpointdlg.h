// The breakpoint window: the modal dialog CBreakPointDlg over the list
// CStopView (the event tree window with a show-all switch), with its
// command buttons, context menu, drops and the break map.
#pragma once

#include <string>
#include <vector>

#include "dbgwin/eventeditor.h"
#include "dbgwin/triggerview.h"
#include "events.h"
#include "mfc/bitmapbutton.h"
#include "mfc/ctrl.h"
#include "mfc/dialog.h"

namespace stopview {

class CBreakPointDlg;

// The record of a row of the breakpoint list: the kit's node with one more
// flag bit in its state word and two texts.
class CStopViewNode : public SECTreeNode {
 public:
  static constexpr UINT kFlag = 0x20;
  BOOL GetStopFlag() const { return GetFlag(kFlag); }
  void SetStopFlag(BOOL bSet) { SetFlag(kFlag, bSet); }
  std::string m_firstText;
  std::string m_secondText;
};

class CStopView : public CTriggerView {
 public:
  CBreakPointDlg* m_owner = nullptr;
  void RefreshEvents(BOOL showAll);
  void RefreshEvents(int, BOOL showAll) override { RefreshEvents(showAll); }
  SECTreeNode* CreateTreeNode(HTREEITEM) override { return new CStopViewNode; }
  // The record of a row (none for an unknown item).
  CStopViewNode* GetStopNode(HTREEITEM hItem) const { return static_cast<CStopViewNode*>(GetTreeNode(hItem)); }
  // The kit's client-rectangle query: this window's own client rectangle.
  void GetInsideRect(LPRECT rect) const override { GetClientRect(rect); }

 protected:
  zc::ComPtr<pilothub::IEventCommand> EventCommand() override;
  void OnDropEvents(std::uint32_t target) override;
};

class CBreakPointDlg : public CDialog {
 public:
  enum { IDD = 9120 };
  enum : UINT {
    kList = 10072,
    kNew = 10131,
    kDelete = 10132,
    kToggle = 10133,
    kShowAll = 10134,
    kBreakMap = 10135,
    kSequence = 10311,
    kAndOr = 10312
  };
  explicit CBreakPointDlg(CWnd* parent);

  CStopView m_list;
  CBitmapButton m_commandButtons[5];
  CImageList m_images;
  CBitmap m_toggleBitmap, m_showAllBitmap;
  bool m_showAll = false;
  bool m_anySelectedEnabled = false;
  bool m_connections = false;
  dbgwin::EventButtons m_buttons;
  HandleList m_andList, m_orList, m_sequenceList;
  DWORD m_dropTarget = 0;

  void Refresh();
  void UpdateButtons();
  dbgwin::EventSelection DescribeSelection();
  void DeleteSelected();
  void ToggleSelectedEnable();
  void EditFocusedEvent();
  void TakeOutOfConnection(LONG kind);
  void ReleaseConnection(int list);
  void AddToListedConnection(int type, std::size_t n);
  // The sequence with the given events appended: through the sequence
  // dialog, or registered again directly.
  void ExtendSequence(DWORD sequence, const HandleList& added, bool viaDialog);
  void NewConnection(int type, const HandleList& members);
  // The drop of the dragged events onto a target (0: the blank row).
  void OnDropEvents(DWORD target);
  void RunCombine(UINT command);
  void AndOrButton(bool orDefault);
  void SequenceButton();
  // The context menu as it would be shown now (null: none).
  bool BuildContextMenu(CMenu& menu, CMenu*& popup);
  static const dbgwin::EventMenuPolicy& MenuPolicy();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowContextMenu(CPoint point);
  void ApplyButtons();
};

}  // namespace stopview
