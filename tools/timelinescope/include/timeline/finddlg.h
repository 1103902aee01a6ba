// The modeless finder "Find Track Event": one tab page per event category
// of the track's RTOS kind, each with drop-down lists of its criteria, and
// the direction.  Find Next and Cancel notify the parent frame; the chart
// searches with the active page's match.
#pragma once

#include <map>
#include <vector>

#include "mfc/dialog.h"
#include "timeline/finder.h"
#include "timeline/frameapi.h"

class CComboBox;
class CFrameWnd;

namespace timeline {

class CTrackDoc;
class CTrackFindDlg;

// Control ids of the pages' lists (top to bottom) and action buttons.
constexpr int kFindList1 = 1101;
constexpr int kFindList2 = 1102;
constexpr int kFindList3 = 1103;
constexpr int kFindList4 = 1104;
constexpr int kFindActionBegin = 1110;
constexpr int kFindTab = 1100;
constexpr int kFindLeft = 1041;

// The page of a category, over its own template (144 for the first
// category, then one up per category).
class CTrackFindPage : public CDialog {
 public:
  static constexpr UINT kFirstTemplate = 144;
  CTrackFindPage(FindPageKind kind, CTrackFindDlg* finder);
  virtual BOOL Match(const TrackEvent* event);

  FindPageKind Kind() const { return m_criteria.page; }
  UINT TemplateId() const { return m_nTemplate; }
  CString Caption() const { return FindPageLabel(m_criteria.page); }
  // Refills the target list from the chosen call's object kind.
  void UpdateTargetList();
  // The choices of a list (by control id), in the order they were added.
  const std::vector<FindChoice>& Choices(int control) { return m_choices[control]; }

  FindCriteria m_criteria;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void ResetCombo(int control);
  void AddChoice(int control, const FindChoice& choice);
  void AddObjectsOfKind(int control, int kind);
  void AddTasksAndHandlers(int control);
  void AddHandlers(int control);
  void AddServiceCalls(int control);
  void AddCodes(int control, int count, const int* codes, const char* (*name)(const CRTOS&, int));
  void DDX_ObjectCombo(CDataExchange* pDX, int control, FindObject& value);
  void DDX_CodeCombo(CDataExchange* pDX, int control, int& value);
  afx_msg void OnCallChanged();
  DECLARE_MESSAGE_MAP()

  UINT m_nTemplate;
  CTrackFindDlg* m_pFinder;
  std::map<int, std::vector<FindChoice>> m_choices;
};

class CTrackFindDlg : public CDialog, public ITrackFinder {
 public:
  CTrackFindDlg();
  ~CTrackFindDlg() override;

  // Builds the pages, calls and objects for the frame's active document
  // and creates the window with the frame as parent.
  BOOL CreateFor(CFrameWnd* frame);
  CTrackFindPage* GetActivePage() const;

  // ITrackFinder.
  BOOL MatchEvent(const TrackEvent* event) override;
  int GetDirection() const override { return m_nDirection; }
  void SetDirection(int direction) override;

  int m_nDirection = 1;  // Left 0, Right 1
  int m_nPageIndex = 0;
  UINT m_nNotifyMessage = 0;
  BOOL m_bClosing = FALSE;
  std::vector<CTrackFindPage*> m_pages;
  std::vector<CString> m_callNames;
  std::vector<int> m_callCodes;
  // Per object kind 0..15: names and ids, kept apart (any 32-bit id).
  std::vector<CString> m_objectNames[16];
  std::vector<std::uint32_t> m_objectIds[16];
  int m_nRtosKind = -1;
  const CRTOS* m_pRtos = nullptr;
  CWnd* m_pNotifyWnd = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void ShowPage(int index);
  afx_msg void OnTabChanging(NMHDR* pNotify, LRESULT* pResult);
  afx_msg void OnTabChange(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

}  // namespace timeline
