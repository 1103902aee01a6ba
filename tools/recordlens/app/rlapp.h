// RecordLens, the log viewer program: the application with its online
// link to the simulator, the log document, the main frame with its two
// docking panes (the view list and the operation messages), the record
// list views and the dialogs they share.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mfc/ctrlview.h"
#include "mfc/dialog.h"
#include "mfc/frame.h"
#include "mfc/mfc.h"
#include "mfc/sizecbar.h"
#include "mfc/splitter.h"
#include "recordlens/dbserver.h"
#include "rllogic.h"

namespace recordlens {

class CComDoc;
class CMainFrame;
class CDialogKeyword;
class CComListView;

// ------------------------------------------------------------ progress

class CProgressDlg : public CDialog, public Progress {
 public:
  explicit CProgressDlg(UINT titleId = 0);
  ~CProgressDlg() override;
  BOOL Create(CWnd* owner);
  void SetRange(int lower, int upper);
  void SetStep(int step);
  void SetPos(int position) override;
  void OffsetPos(int delta) override;
  void StepIt() override;
  bool IsCancelled() override;
  BOOL DestroyWindow() override;
  // " 0 %" ... "100%": the percentage text of a position.
  static std::string PercentText(int position, int lower, int upper);
  std::string percentText() const { return shown_; }
  int position() const { return position_; }

  UINT titleId;
  int lower = 0, upper = 100, step = 10;
  bool cancelled = false;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  void PumpMessages();
  void Show();
  HWND owner_{};
  bool ownerDisabled_ = false;
  int position_ = 0;
  std::string shown_;
};

// ------------------------------------------------------------ dialogs

// The keyword search, modeless, one for the whole program.
class CDialogKeyword : public CDialog {
 public:
  CDialogKeyword();
  BOOL Create(CWnd* parent);
  // Points the dialog at a list: its rows, the start row.
  void PointAt(CWnd* target, int viewKind, const ItemList* rows, int start);
  // "NEXT" with the keyword text, as the dialog's controls give it.
  void Search(const std::string& keyword);
  void SetDirection(int direction) { walk.direction = direction; }
  void SetIgnoreCase(bool on) { ignoreCase = on; }
  CWnd* target = nullptr;
  int viewKind = 0;
  const ItemList* rows = nullptr;
  KeywordWalk walk;
  bool ignoreCase = false;
  std::string lastKeyword;
  // Matches a row of the target's own kind (the data transition list).
  std::function<bool(int row, const std::string& keyword, bool ignoreCase)> matcher;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Display condition: five rows of field, condition text and relation.
struct ConditionRow {
  int field = 0;  // 0 "(no item)"
  std::string text;
  int relation = 0;  // 0 OR, 1 AND
};
// Filters rows of a view kind by the rows in order; none when a filter failed.
std::unique_ptr<ItemList> ApplyConditions(CDBServer& db, int viewKind, const ItemList& rows,
                                          const std::vector<ConditionRow>& conditions);
// One condition row's filter: (field, rows, condition text) -> the rows kept, none on failure.
using RowFilter = std::function<std::unique_ptr<ItemList>(int field, const ItemList& rows, const std::string& text)>;
// The same over a view's own filter of one row.
std::unique_ptr<ItemList> ApplyConditionsBy(const RowFilter& filter, const ItemList& rows,
                                            const std::vector<ConditionRow>& conditions);
// Sorts by the keys (key index from 1, descending flag), the first most significant.
void ApplySort(CDBServer& db, int viewKind, ItemList& rows, const std::vector<std::pair<int, bool>>& keys,
               Progress* progress);
// The compare key type of a view kind's key index; -1 none.
int SortKeyType(int viewKind, int keyIndex);

// A dialog over a list view's rows: the view's kind and columns, the rows it
// starts from and the rows it leaves on OK.
class CRowsDialog : public CDialog {
 public:
  explicit CRowsDialog(UINT templateId) : CDialog(templateId) {}
  int viewKind = 0;
  const ColumnTable* columns = nullptr;
  const ItemList* source = nullptr;
  ItemList* result = nullptr;
};

class CDialogCondition : public CRowsDialog {
 public:
  CDialogCondition();
  std::vector<ConditionRow> rows = std::vector<ConditionRow>(5);
  // A view's own filter (none: the log database's fields of viewKind).
  RowFilter rowFilter;
  // The OK step over rows; false keeps the dialog open (row 1 without a field).
  bool Apply(bool& failed);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CDialogSortOption : public CRowsDialog {
 public:
  CDialogSortOption();
  int key[5] = {}, descending[5] = {};
  // A view's own sort by (key index, descending) keys, the first most significant.
  std::function<void(ItemList& rows, const std::vector<std::pair<int, bool>>& keys)> rowSorter;
  bool Apply();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CDialogJump : public CDialog {
 public:
  CDialogJump();
  DWORD number = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CDialogEditItem : public CDialog {
 public:
  CDialogEditItem();
  const ColumnTable* available = nullptr;
  ColumnTable* edited = nullptr;
  // The chosen titles in order.
  std::vector<std::string> chosen;
  void ApplyChosen();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The available list draws its items: those in use grey, never highlighted.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawAvailable(const DRAWITEMSTRUCT& item);
};

class CDialogProperty : public CDialog {
 public:
  CDialogProperty();
  std::string version;

 protected:
  BOOL OnInitDialog() override;
};

class CDialogPath : public CDialog {
 public:
  CDialogPath();
  std::string text;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  // "Log Viewer Version %d.%d.%d.%d" of the program's version record.
  static std::string VersionLine(const std::string& programFile);

 protected:
  BOOL OnInitDialog() override;
};

// ------------------------------------------------------------ panes

// The operation messages, numbered.
class COpeMsgView : public CListCtrl {
 public:
  COpeMsgView();
  ~COpeMsgView() override;
  void Fill();
  void SelectRow(int row, int mode);
  int selectedRow = 0;
  ItemList rows;  // the identity, row -> message number
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // The export of the pane to a file.
  bool SaveTo(const std::string& path);

  afx_msg void OnSaveData();
  afx_msg void OnKeyword();
  afx_msg void OnJump();
  afx_msg void OnTop();
  afx_msg void OnEnd();
  afx_msg LRESULT OnMessageAdded(WPARAM, LPARAM);
  afx_msg LRESULT OnSelectRow(WPARAM, LPARAM);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnSetFocus(CWnd* pOldWnd);

 protected:
  DECLARE_MESSAGE_MAP()
};

class COpeMsg : public CSizingControlBar {
 public:
  COpeMsg();
  COpeMsgView list;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnClose();

 protected:
  DECLARE_MESSAGE_MAP()
};

// View types of the tree's leaves.
struct ViewKindInfo {
  int type;
  const char* group;
  const char* leaf;
  UINT templateId;  // 0: none
  UINT message;     // 0: none
};
const std::vector<ViewKindInfo>& ViewKinds();

class CTreeViewList : public CTreeCtrl {
 public:
  CTreeViewList();
  void Build(bool sym, bool temporal);
  // Opens a view of type t (request or none); the new frame or none.
  CFrameWnd* OpenView(int type, ViewOpenRequest* request);
  void Forget(CWnd* dying);
  int opened[32] = {};
  CFrameWnd* firstFrame[32] = {};
  CView* firstView[32] = {};
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CViewList : public CSizingControlBar {
 public:
  CViewList();
  CTreeViewList tree;
  CImageList images;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);

 protected:
  DECLARE_MESSAGE_MAP()
};

// ------------------------------------------------------------ frame

// The MDI client's subclass: the client area's context menu.
class CRecordLensMainFrame : public CWnd {
 public:
  bool opened = false;
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  CStatusBar statusBar;
  CToolBar toolBar;
  COpeMsg opeMsg;
  CViewList viewList;
  CRecordLensMainFrame client;
  int exitsSent = 0;  // 3 written for an exit or close
  // Writes 3 to the simulator once, for an exit or a close.
  void TellEnd();
  void SaveFrameLayout();
  void ShowBar(CControlBar& bar, bool show);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // The caption is the program's: "Log Viewer", then the log's path.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnViewList();
  afx_msg void OnOperationMessage();
  afx_msg void OnUpdateViewList(CCmdUI* pCmdUI);
  afx_msg void OnUpdateOperationMessage(CCmdUI* pCmdUI);
  afx_msg void OnProperty();
  afx_msg void OnTile();
  afx_msg void OnCascade();
  afx_msg void OnLoadEnv();
  afx_msg void OnSaveEnv();
  afx_msg void OnSaveEnvAs();
  afx_msg void OnPath();
  afx_msg void OnHelpContents();
  afx_msg void OnHelpKeyword();
  afx_msg void OnUpdate();
  afx_msg void OnUpdateUpdate(CCmdUI* pCmdUI);
  afx_msg void OnAbout();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool UseSettingsFile(const std::string& path);

 protected:
  bool endTold_ = false;
  DECLARE_MESSAGE_MAP()
};

// ------------------------------------------------------------ documents

class CComDoc : public CDocument {
  DECLARE_DYNCREATE(CComDoc)
 public:
  CComDoc();
  ~CComDoc() override;
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  void OnCloseDocument() override;
  void DeleteContents() override;
  void SetTitle(LPCSTR lpszTitle) override;
  void BuildBaseLists();
  const ItemList* baseList(int viewType) const;
  std::unique_ptr<ItemList> dataRows, execRows, functionRows, transitionRows, messageRows;
  // The source coverage view's statement rows and function-table rows.
  std::unique_ptr<ItemList> statementRows, coverageTableRows;
  bool loaded = false, firstOpen = true;
  DWORD rangeFirst = 0, rangeLast = 0;  // the time range of hint 501
};

class CMultiDocTemplateEx : public CMultiDocTemplate {
 public:
  CMultiDocTemplateEx(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

class CComListDoc : public CDocument {
  DECLARE_DYNCREATE(CComListDoc)
};

class CComListFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CComListFrame)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg void OnClose();

 protected:
  // The client split into two views side by side, of those widths; the
  // one at `active` (0 the left, 1 the right) becomes the active view.
  BOOL SplitClient(CSplitterWnd& splitter, CRuntimeClass* left, int leftWidth, CRuntimeClass* right, int rightWidth,
                   CCreateContext* context, int active);
  DECLARE_MESSAGE_MAP()
};

// A time (hint 500) or a time range (501) of the synchronisation.
class CTimeHint : public CObject {
 public:
  DWORD first = 0, last = 0;
};

// Points the keyword search dialog (when there is one) at no view: the
// views that take no part in keyword search call it when they get the focus.
void RlDetachKeywordDialog();

// Writes an export's text to the file; a failure is told the user and
// answers false.
bool RlWriteExport(const std::string& path, const std::string& text);

// Makes a push button an icon button showing the program's icon of that id
// (its caption stays for when the icon is missing).
void RlSetButtonIcon(CWnd* button, UINT icon);

// The save dialog of the CSV exports, in the folder last saved to, which
// it remembers; none when cancelled.
std::optional<std::string> RlChooseCsvPath(CWnd* owner);

// ------------------------------------------------------------ tree views

// A view's tree pane: buttons and lines from the root, the selection always
// shown (and check boxes where asked); the view list forgets it when it goes.
class CLogTreeView : public CTreeView {
  DECLARE_DYNAMIC(CLogTreeView)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  // The item of that text under the parent (the root when none).
  HTREEITEM FindItem(const std::string& text, HTREEITEM parent = nullptr);
  // Builds the tree unless it was built.
  void OnInitialUpdate() override;
  // Past the time hints and the views' own updates: a tree not built yet or
  // a reloaded or replaced log builds the tree again, else Revise runs.
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  virtual void Build() = 0;

 protected:
  explicit CLogTreeView(bool checkBoxes = false) : checkBoxes_(checkBoxes) {}
  // What any other update of the document changes in the built tree.
  virtual void Revise() {}
  // The element of a view's items that a tree item's data indexes; null for none.
  template <class T>
  T* ElementOf(std::vector<T>& items, HTREEITEM item) {
    if (!item) return nullptr;
    const std::size_t at = GetTreeCtrl().GetItemData(item);
    return at < items.size() ? &items[at] : nullptr;
  }
  bool needsBuild = true;

 private:
  bool checkBoxes_;
};

// ------------------------------------------------------------ list views

class CComListView : public CListView {
  DECLARE_DYNCREATE(CComListView)
 public:
  CComListView();
  ~CComListView() override;

  void BindTables();
  virtual bool RebuildRows();
  virtual int FindRowByTime(DWORD time, const ItemList& rows);
  virtual void BuildColumns();
  virtual void FillRows();
  // The text of (row, display column); "" for none.
  virtual std::string CellText(int row, int column);
  virtual void SelectRow(int row, int mode, bool centre);
  // The time the row announces and "Open View" uses.
  virtual DWORD RowTime(int row);
  virtual ColumnTable* ItemTable() { return &itemTable; }
  // Gives the condition and sort dialogs the view's own row tests.
  virtual void Prepare(CDialogCondition&) {}
  virtual void Prepare(CDialogSortOption&) {}
  // The colours DrawItem paints a row in.
  virtual void RowColours(int row, bool selected, COLORREF& back, COLORREF& fore);

  void Refresh();
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  // Answers a time hint; false when it was the view's own.
  bool AnswerTime(LPARAM hint, CObject* pHint);
  // The row changed to r (the list reported it, or the view chose it).
  void RowChanged(int row);
  // Tells the other views the row's time (hint 500; the flow list's line
  // groups give a time range, hint 501).
  virtual void AnnounceRow(int row);
  void ToggleSynchronous();
  // The CSV export of the rows to a file; false when it cannot be written.
  bool ExportTo(const std::string& path);
  // The head, the titles and a line per row, behind the progress dialog.
  bool WriteExport(const std::string& path, const std::string& titles, const std::function<std::string(int row)>& line);
  int RowCount() const;
  // The record of a row (-1 outside the rows); the column kind at a display position (-1 none).
  int RecordOfRow(int row) const;
  int ColumnKind(int column) const;
  // The frame's caption.
  std::string Caption() const;

  int viewKind = 156;
  int currentIndex = 0;
  ColumnTable* columnsInUse = nullptr;
  ItemList* rowsInUse = nullptr;
  const ColumnTable* defaultColumns = nullptr;
  const ItemList* documentRows = nullptr;
  std::unique_ptr<ColumnTable> columnCopy;
  std::unique_ptr<ItemList> rowCopy;
  ColumnTable itemTable;
  bool refreshing = false, synchronous = false, broadcasting = false, selectedBySync = false;
  int tabSize = 4;
  DWORD pendingTime = 0;
  int answeredHints = 0;  // time hints of other views this view followed

  afx_msg void OnKeyword();
  afx_msg void OnJump();
  afx_msg void OnTop();
  afx_msg void OnEnd();
  afx_msg void OnDisplayAll();
  afx_msg void OnCondition();
  afx_msg void OnSort();
  afx_msg void OnReorder();
  afx_msg void OnSaveData();
  afx_msg void OnTabSize(UINT id);
  afx_msg void OnUpdateTabSize(CCmdUI* pCmdUI);
  afx_msg void OnSynchronous();
  afx_msg void OnUpdateSynchronous(CCmdUI* pCmdUI);
  afx_msg void OnOpenView(UINT id);
  afx_msg LRESULT OnSelectRowMessage(WPARAM, LPARAM);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnGetDispInfo(NMHDR* pNotify, LRESULT* pResult);
  afx_msg void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);

 protected:
  // A list of one kind with its context menu and default columns.
  CComListView(int kind, UINT contextMenu, const ColumnTable& columns);
  // The rows BindTables starts from: the document's list of the view's kind.
  virtual const ItemList* DocumentRows() const;
  CDBServer& db() const;
  CComDoc* doc() const;
  UINT contextMenu_ = 177;
  const ColumnTable* kindColumns_ = nullptr;
  DECLARE_MESSAGE_MAP()
};

// The execution flow list: one row per line group, or per record in Detail.
class CIEListView : public CComListView {
  DECLARE_DYNCREATE(CIEListView)
 public:
  CIEListView();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  static const ColumnTable& StaticColumns();
  bool RebuildRows() override;
  int FindRowByTime(DWORD time, const ItemList& rows) override;
  void BuildColumns() override;
  void FillRows() override;
  std::string CellText(int row, int column) override;
  void SelectRow(int row, int mode, bool centre) override;
  void AnnounceRow(int row) override;
  // The row of a time, or of the line group holding it.
  int RowOfGroupTime(DWORD time);
  void ToggleDetail();
  bool ExportFlow(const std::string& path);
  bool detail = false;
  int currentRow = -1, rememberedRow = -1;

  afx_msg void OnDetail();
  afx_msg void OnUpdateDetail(CCmdUI* pCmdUI);
  // Home, End, the arrows and the page keys move the current row.
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSaveFlow();

 protected:
  DECLARE_MESSAGE_MAP()
};

// The data transition list: one row per write to a logged variable.
class CDTListView : public CComListView {
  DECLARE_DYNCREATE(CDTListView)
 public:
  CDTListView();
  struct Row {
    int record = 0;
    std::string symbol, function, source, prevDecimal, prevHex, nextDecimal, nextHex;
  };
  static const ColumnTable& StaticColumns();
  int FindRowByTime(DWORD time, const ItemList& rows) override;
  void FillRows() override;
  std::string CellText(int row, int column) override;
  DWORD RowTime(int row) override;
  bool MatchRow(int row, const std::string& keyword, bool ignoreCase);
  std::vector<Row> rowObjects;
  bool hex = false;
  afx_msg void OnHex();
  afx_msg void OnUpdateHex(CCmdUI* pCmdUI);

 protected:
  DECLARE_MESSAGE_MAP()
};

// The execution message list.
class CEMListView : public CComListView {
  DECLARE_DYNCREATE(CEMListView)
 public:
  CEMListView();
  static const ColumnTable& StaticColumns();
  int FindRowByTime(DWORD time, const ItemList& rows) override;
  std::string CellText(int row, int column) override;
  DWORD RowTime(int row) override;
};

// ------------------------------------------------------------ application

class CRecordLensApp : public CWinApp {
 public:
  CRecordLensApp();
  ~CRecordLensApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The words of the command line as InitInstance reads them (tests).
  std::string commandLine;
  // Why the log of the start did not open (its last error message); empty
  // when it opened or none was given.
  std::string StartFailure() const { return startFailure; }
  std::string startFailure;
  afx_msg void OnOpen();

  bool writeCommand(std::uint8_t byte);
  int requestAllVariables();
  void showPopupMenu(int x, int y, UINT menu, CWnd* window);
  // The settings are read from and written to path from now on; false (the
  // settings file unchanged) when path names a file that is not one.
  bool setSettingsFile(const std::string& path);
  // RECORDLENS.INI in the user's settings folder (Zelt's, made when missing).
  static std::string UserSettingsFile();
  void readSettings();
  void writeSettings();
  void restoreWindowPlacement();
  void saveViewList();
  void restoreViewList();
  void closeAllViews();
  // "recordlens.ini" in the folder of path (the text before its last '\').
  static std::string SettingsFileBeside(const std::string& path);
  bool updateEnabled() const;
  void runUpdate();
  // Starts the pipe thread over the two handles; waits for it in ExitInstance.
  void startPipeThread(HANDLE read, HANDLE write);
  bool pipeThreadRunning() const { return pipeRunning_.load(); }
  int pipeResult() const { return pipeResult_.load(); }
  void joinPipeThread();
  // One command of the pipe (the thread's loop, for a stream of bytes).
  // Answers false when the loop ends.
  bool handleCommand(const rllink::Message& message);
  // The pipe thread's loop over a reader of bytes; its result.
  int pipeLoop(const std::function<bool(std::uint8_t& byte)>& readByte);
  void addAccessAreaFromPipe(const rllink::MapInfo& head);
  void registerVariableFromPipe(const rllink::Variable& variable);
  void Message(const std::string& text);

  CDBServer db;
  CComDoc* document = nullptr;
  CMultiDocTemplateEx* logTemplate = nullptr;
  std::vector<std::pair<UINT, CDocTemplate*>> viewTemplates;
  CDocTemplate* templateOf(UINT id) const;
  CMainFrame* mainFrame() const;

  bool startedOnline = false, online = false;
  std::atomic<bool> stopped{true}, newData{true}, handling{false}, waitingForVariables{false};
  std::atomic<bool> objectLoadEnded{false};
  DWORD ipc[8] = {};
  HANDLE pipeRead{}, pipeWrite{}, instanceMutex{};
  std::string settingsFile, docPath, versionText, onlinePath, programFile, helpFile;
  RLSettings settings;
  bool sym = false, temporal = false;
  ViewOpenRequest request;
  CDialogKeyword* keywordDialog = nullptr;
  // Makes the one keyword search dialog when there is none; false when it cannot be made.
  bool keywordDialogMade();
  int keywordDirection = 1;
  bool keywordIgnoreCase = false;
  std::string lastLoadEnv;
  bool closingViews = false;

 private:
  std::thread pipeThread_;
  std::atomic<bool> pipeRunning_{false}, pipeStarted_{false};
  std::atomic<int> pipeResult_{0};
  DECLARE_MESSAGE_MAP()
};

CRecordLensApp& App();

// Resource strings of the program's resource module.
std::string LoadText(UINT id);

}  // namespace recordlens
