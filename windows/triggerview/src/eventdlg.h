// The event window: the modal dialog CEventDlg over the event tree
// CEventTree (every event and event group of the debugger server), with
// the entry, delete, enable, filter, sequence and AND/OR buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dbgwin/columnlayout.h"
#include "dbgwin/eventeditor.h"
#include "dbgwin/triggerview.h"
#include "mfc/bitmapbutton.h"
#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "mfc/menu.h"

namespace triggerview {

class CEventDlg;

class CEventTree : public CTriggerView {
 public:
  CEventDlg* m_owner = nullptr;
  // Rebuilds the rows: without showAll only the objects whose trigger the
  // [Triggers] value of the mode names.
  void Refresh(int mode, BOOL showAll);
  void RefreshEvents(int mode, BOOL showAll) override { Refresh(mode, showAll); }

 protected:
  zc::ComPtr<pilothub::IEventCommand> EventCommand() override;
  void OnDropEvents(std::uint32_t target) override;
};

class CEventDlg : public CDialog {
 public:
  enum { IDD = 9133 };
  enum : UINT {
    kTree = 10128,
    kEntry = 10140,
    kDelete = 10141,
    kToggle = 10142,
    kFilter = 10143,
    kSequence = 10311,
    kAndOr = 10312
  };
  using Ids = std::vector<std::uint32_t>;
  explicit CEventDlg(CWnd* parent = nullptr);

  std::int32_t m_mode = 0;
  std::int32_t m_showAll = 0;
  std::int32_t m_anyEnabled = 0;
  CEventTree m_tree;
  CBitmapButton m_buttons[4];
  CBitmap m_toggleBitmap, m_filterBitmap;
  CImageList m_images;
  dbgwin::EventButtons m_enables;
  std::unique_ptr<dbgwin::CColumnLayout> m_layout;

  void UpdateControls();
  Ids GetSelectedRefs() const;
  // TRUE when a selected object is in the AND (0), OR (1) or sequence (2) list.
  BOOL IsInGroupList(int which) const;
  // The named call "IsEnableEventSetRun" with the object.
  static BOOL IsSetWhileRunning(std::uint32_t ref);
  void Rebuild();

  void OnEntry();
  void OnDelete();
  void OnToggleEnable();
  void OnToggleFilter();
  void OnSequence();
  void OnAndOrSet(bool orChoice);
  void OnNewSequence();
  void OnEditSequence();
  void OnReleaseFromGroup(LONG kind);
  void OnDissolveGroup(int list);
  void OnDrop(std::uint32_t target);
  void OnDropMakeAnd() { DropMakeGroup(0); }
  void OnDropMakeOr() { DropMakeGroup(1); }
  void OnDropMakeSequence();
  // Adds the selection to the group of a pop-up (0 AND, 1 OR, 2 sequence; n its place).
  void AddToListedGroup(int which, std::size_t n);
  // The context menu and the drop menu as they would be shown now (false: none).
  bool BuildContextMenu(CMenu& menu, CMenu*& popup);
  bool BuildDropMenu(CMenu& menu, CMenu*& popup);
  // The groups of the pop-ups last built (AND, OR, sequence).
  Ids m_menuGroups[3];
  std::uint32_t m_dropTarget = 0;
  // A group change the target may refuse for want of event resources: the
  // release dialog of the breakpoint window and the retry of the kind.
  dbgwin::ResourceRetryResult RetryGroupChange(dbgwin::ResourceRetry kind, const std::function<HRESULT()>& call);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::uint32_t CurrentRef() const;
  void OpenSequenceDialog(std::uint32_t sequence, const Ids& members, const Ids& clears, SHORT trigger, SHORT last);
  void DropMakeGroup(SHORT type);
  void ShowContextMenu(CPoint point);
  // Opens popup at point when it lies in the client area (screen
  // coordinates), else at the client area's centre.
  void TrackInClient(CMenu& popup, const CPoint* point);
  // The dragged objects in drag order: a group's members, other objects themselves.
  Ids CollectDragged(const Ids& start);
  void PruneWhileRunning(CMenu& menu);
};

// Constructs the event window in a mode, runs it modally and destroys it.
void RunEventWindow(int mode);

}  // namespace triggerview
