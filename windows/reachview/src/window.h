// The coverage window: a docking bar (CCoverageBar) with a child tool bar
// (a label and the filter combo) over CReachView, which holds the tree of
// the loaded program (program, sources, functions and the result, data
// and code-address nodes) on the left, the coverage list on the right and
// a movable splitter between them.  The window owns the coverage commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/addinbar.h"
#include "addin/dbgdialogs.h"
#include "filters.h"
#include "list.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "mfc/tracker.h"
#include "model.h"
#include "report.h"

namespace reachview {

// The vertical splitter: 8 pixels wide, the west-east cursor over it.
class CLineTracker : public CRectTracker {
 public:
  static constexpr int kWidth = 8;

 protected:
  HCURSOR MiddleCursor() const override;
};

class CCoverageTree : public CTreeCtrl {
 public:
  // A right-button press selects the item under it first.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool rightSelection = false;
};

// A coverage result file's path: its extension replaced with ".cvg" (one
// without an extension gets it appended).
std::string ResultFilePath(std::string path);

class CReachView : public CWnd {
 public:
  CReachView();
  ~CReachView() override;

  BOOL CreateCoverageWindow(const RECT& rect, CWnd* parent, UINT id);

  // --- the model's operations ---
  void ShowSelectedNode(bool ask);
  // A target that measures no coverage: the list says so (true).
  bool ShowsRefusal();
  void RebuildTree();
  void UpdateCoverage(bool refreshData, bool keepTree);
  void RefreshView(bool refreshData);
  // FALSE when the user cancelled the save question.
  bool ClearCoverage(bool ask);
  // Path empty: the save dialog.  FALSE when cancelled or failed.
  bool SaveCoverage(const std::string& path, short remember);
  void OpenCoverageFile(const std::string& path);
  bool GoToAddress();
  bool SelectFunction(const std::string& source, const std::string& function);
  bool SelectResultEntry(const std::string& name);
  bool SelectLine(const std::string& source, LONG line, bool testOnly);
  bool SelectAddress(DWORD address);
  bool SetRecording(bool on);
  // Switches recording from the menu command: the opposite state.
  void ToggleRecording();
  void ApplyFontAndColors(LONG event);
  // The selection as GetCoverageData takes it.
  void CurrentSelectionRange(VARIANT& request) const;
  // The closing question (11239): Yes saves with remember 1.
  void AskSaveOnClose();
  void SaveAsText();
  void Print(bool preview);
  // The node kinds of a tree item.
  enum class Node { None, Root, Source, Function, Result, Data, Code };
  Node NodeOf(HTREEITEM item) const;

  // --- command routing ---
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSizeWindow(int cx, int cy);
  bool CommandEnabled(UINT id) const;
  void RunCommand(UINT id);

  CoverageModel& Model() { return model_; }
  Reports& Report() { return reports_; }
  CCoverageTree tree;
  CCoverageList list;
  CLineTracker splitter;
  std::vector<std::string> nodeTexts;
  std::vector<HTREEITEM> nodes;
  HTREEITEM resultNode{}, dataNode{}, codeNode{};
  DWORD currentAddress = 0xFFFFFFFF;
  std::vector<UserFilter> filters;
  std::vector<std::string> history;
  DWORD maxHistory = 20;
  bool firstLayout = true;
  bool progressFlag = true;
  CFont font;
  // The filter combo of the bar's tool bar (null without one).
  CComboBox* filterCombo = nullptr;
  int FilterSelection() const;
  void FillFilterCombo(int selection);
  // Adds a text at the front of the history (see MaxHistory).
  void AddHistory(const std::string& text);
  void LoadHistory();
  void SaveHistory() const;

 private:
  void Layout(int width, int height);
  void DrawSplitter(CDC& dc);
  void ShowNode(HTREEITEM item, bool ask);
  void FilterSelectionDialog();
  void FilterEditDialog();
  void SettingsDialog();
  void OpenSourceLine();
  void ContextMenu(CPoint point);
  CoverageModel& model_;
  Reports reports_;
  std::unique_ptr<CDebuggrDropTarget> dropTarget_;
};

class CCoverageBar : public CAddinBar {
  DECLARE_DYNAMIC(CCoverageBar)
 public:
  CCoverageBar();
  ~CCoverageBar() override;
  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);
  CReachView* GetView() const { return view_; }
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CReachView* view_;
};

}  // namespace reachview
