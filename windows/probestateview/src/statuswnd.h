// The emulator status window: a docking bar with a tool bar over a
// two-column list of the status items with a level icon each, the level
// filters, the refresh and check timers, the alerts of serious items and
// release requests, the text export, and the host status-bar panes of the
// status-bar items.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dbgwin/windowbar.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "statusdata.h"

namespace probestateview {

inline constexpr UINT kBarId = 9039;
inline constexpr UINT kListId = 0xE900;
inline constexpr UINT kToolBarId = 39170;

class CEmulatorStatusWarningDialog;
class CTargetPowerDetailDialog;
class CEmulatorDetailDialog;

class CProbeStateView : public CListCtrl {
 public:
  CProbeStateView();
  ~CProbeStateView() override;

  BOOL CreateList(const RECT& rect, CWnd* parent, UINT id);
  void ApplyFontAndColours();
  void Refresh(bool forced);
  void ShowNoStatusNote();
  // Refresh timing with a cycle (timer 1).
  void StartRefreshTiming(LONG cycle);
  void OnTimerTick(UINT_PTR id);
  void Detail();
  void ShowDetail(const std::string& caption, const std::string& name, const std::string& text,
                  const std::string& explanation);
  void Properties();
  // The text export to a file; false when nothing was written.
  bool ExportTo(const std::string& path);
  void SaveLayout();
  void Command(UINT id);
  bool Enabled(UINT id) const;
  // The target-status reactions (0x2400).
  void TargetStatus(LONG code);
  // Alerts.
  void ReportMessages();
  void Check();
  void ShowReleaseDialog(bool stopTitle);
  void CloseAlert();
  void AlertClosed(CEmulatorStatusWarningDialog* dialog);
  void RefreshPowerDialog();
  void Release();
  // Panes.
  void CreatePanes();
  void UpdatePanes();
  void RemovePanes();

  bool filters[3] = {true, true, true};
  StatusItemSet items;  // of the last refresh
  LONG refreshCycle = 500, defaultCycle = 500, checkCycle = 10000;
  bool refreshTimer = false, checkTimer = false;
  std::string powerName, powerOnText, explanationPath;
  std::vector<std::string> iconNames;
  bool iconNamesRead = false;
  std::vector<std::string> panes;
  CEmulatorStatusWarningDialog* alert = nullptr;
  std::vector<std::string> suppressed;
  struct Request {
    std::string name, text, explanation, errorText;
    bool empty() const { return name.empty() && text.empty(); }
  } pending;
  struct Reported {
    std::string name;
    bool reported = false;
  };
  std::vector<Reported> reportedMessages;
  CTargetPowerDetailDialog* powerDialog = nullptr;
  CEmulatorDetailDialog* detailDialog = nullptr;
  CFont font;
  COLORREF textColour = 0, backColour = 0xFFFFFF;
  CImageList images;
  // Names shown in the list, in order (tests).
  std::vector<std::string> ShownNames() const;
  int refreshes = 0;  // refreshes that rebuilt the list

 protected:
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnCommandRange(UINT id);
  afx_msg void OnUpdateCommandRange(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

 private:
  HICON LevelIcon(int level);
  void SaveAs();
  void Print(const char* member);
};

class CEmulatorStatusBar : public dbgwin::ListViewBar<CProbeStateView> {
  DECLARE_DYNAMIC(CEmulatorStatusBar)
 public:
  CEmulatorStatusBar();

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnSetFocus(CWnd* old);
  DECLARE_MESSAGE_MAP()
};

}  // namespace probestateview
