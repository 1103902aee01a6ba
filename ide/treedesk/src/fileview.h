// The file view: the workspace's project tree on the toolkit's tree
// control.  The project service fills it (DrawFileViewEx); the view knows
// the node kinds by their images, draws build and version-control state,
// finds nodes for the rest of TreeDesk, expands function lists, searches
// for the host's Find dialog and runs the listener's timers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "copydata.h"
#include "filechange.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "mfc/ole.h"
#include "oleaut/dispatch.h"
#include "toolkit/treectrl.h"

namespace treedesk {

class CPrjSvc;
class CFileView;

// The views' drop target: hands each callback to the view unless a build
// runs.
class COleDropTargetTreeView : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;
  DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

 private:
  static CFileView* ViewOf(CWnd* pWnd);
};

// Node kinds: the normal image of a node.
enum NodeKind : int {
  kNodeWorkspace = 0,
  kNodeProject = 2,
  kNodeFolder = 4,
  kNodeCSource = 6,
  kNodeSource = 8,
  kNodeLinkProject = 10,
  kNodeDependencyGroup = 12,
  kNodeDependency = 14,
  kNodeExcluded = 16,
  kNodeOtherFile = 18,
  kNodeCustomBuild = 20,
  kNodeLinkerFile = 22,
  kNodeFunction = 28,
};

// Images that are not node kinds.
inline constexpr int kImageMark = 24;
inline constexpr int kImageGreySource = 25;
inline constexpr int kImageGreyExcluded = 26;
inline constexpr int kImageGreyOther = 27;

// Flag bits of a file node's record.
inline constexpr DWORD kFileFlagMark = 0x1;
inline constexpr DWORD kFileFlagBuilt = 0x4;
inline constexpr DWORD kFileFlagCLook = 0x18;

// Colour pairs (text, background).
enum ColorPair { kColorNormal = 0, kColorSelected = 1, kColorNotBuilt = 2, kColorVersioned = 3 };

// The host's find message to the active docking window.
inline constexpr UINT kMsgHostFind = 0x1C01;
inline constexpr UINT kCmdSelectAll = 0xE12A;

// Resource numbers of the view.
inline constexpr UINT kBitmapNodes = 4403;
inline constexpr UINT kBitmapChecks = 4401;
inline constexpr UINT kTextFileViewTab = 4418;
inline constexpr UINT kColorItemNormal = 4502;
inline constexpr UINT kColorItemNotBuilt = 4503;
inline constexpr UINT kColorItemVersioned = 4504;
inline constexpr UINT kColorItemSelected = 4505;

// A node kind counts as a file.
bool IsFileKind(int kind);

class CFileView : public SECTreeCtrl, public FileViewTimers {
 public:
  CFileView();
  ~CFileView() override;

  // The window: a child of parent with the given control id.
  BOOL CreateView(CWnd* parent, UINT id);

  // ---- nodes
  int NodeKind(HTREEITEM node) const;
  // The properties of the context node (its image pair); answers the
  // dialog's result.
  INT_PTR ShowProperties(int kind, int selectedImage);
  // The flag word of a node's record; 0 when it has none.
  bool NodeFlags(HTREEITEM node, DWORD& flags) const;
  std::string NodeText(HTREEITEM node) const;
  // The project name of a project node's text: up to its last blank.
  static std::string ProjectNameOfText(const std::string& text);

  // ---- look-ups
  HTREEITEM GetProjectItemOf(HTREEITEM node) const;
  BOOL GetProjectNameOfItem(HTREEITEM node, std::string& name) const;
  HTREEITEM FindProjectItem(const std::string& name) const;
  HTREEITEM FindProjectItemByName(const std::string& name) const;
  BOOL FindFolderItem(HTREEITEM start, const std::string& folder, HTREEITEM& found) const;
  BOOL FindFolderInProject(const std::string& project, const std::string& folder, HTREEITEM& found) const;
  HTREEITEM FindFileItem(HTREEITEM first, const std::string& path, int mode) const;
  BOOL SetActiveProject(const std::string& name, BOOL select = FALSE);
  BOOL DrawBuildCheck();
  BOOL CollectSourceFiles(HTREEITEM node, std::vector<std::string>& paths) const;
  BOOL CollectSelectedFilePaths(HTREEITEM node, std::vector<std::string>& paths, BOOL all) const;
  BOOL CollectSelectedProjects(std::vector<std::string>& names) const;
  BOOL SelectionContainsSource() const;
  BOOL GetSelectedCompileFile(BOOL& flag, std::string& text) const;
  // A C source: kind 6, or a source the project service gives an object
  // file in the active configuration.
  bool IsCSourceItem(HTREEITEM node) const;
  // What Compile takes: a C source or a custom-build file.
  bool IsCompileItem(HTREEITEM node) const;
  // The node of the source the active editor window shows, when it is a
  // C source or a custom-build file of the tree; none otherwise.
  HTREEITEM ActiveSourceItem() const;
  // What Compile compiles: the selected source, else the active editor's
  // source, which then becomes the selection; false when there is neither.
  bool SelectCompileSource();
  BOOL IsProjectItem(HTREEITEM node) const { return node && NodeKind(node) == kNodeProject; }
  BOOL IsFileItem(HTREEITEM node) const { return node && IsFileKind(NodeKind(node)); }
  BOOL IsFolderItem(HTREEITEM node) const { return node && NodeKind(node) == kNodeFolder; }
  void DeselectAll();
  // Every node under the root selected.
  void SelectAllNodes();
  // Opens a function node's source at its line (window kind 8 in the
  // external editor, 7 otherwise; the choice inverted on request).
  bool OpenFunctionSource(HTREEITEM node, bool invertEditor);
  // Builds the selection: kind 0 build, 1 rebuild, 2 compile, 3 clean
  // (the selected projects with the projects they link, or the selected
  // sources); false when a project's link list cannot be read.
  bool RequestBuild(LONG kind);
  // Searches the node texts for the host's find request; 1 when found.
  LRESULT FindFromHost(WPARAM request, IDispatch* editJump);

  // ---- commands and context menu
  // The ids the view answers while it has the focus.
  static bool IsViewCommand(UINT id);
  virtual bool IsCommandEnabled(UINT id);
  // Runs a command of the view; false when it did not run or failed.
  virtual bool RunCommand(UINT id);
  // originFlags: 1 keyboard (the point is unused), 0 mouse (a screen
  // point); 0x10 added by the dependency view.
  void ShowContextMenu(CPoint point, UINT originFlags);
  // The submenu of menu 4403 for the context, with its entries adjusted
  // (the caller destroys `menu`); null without one.
  HMENU BuildContextMenu(HMENU menu, UINT originFlags);
  // Command 57632.
  void DeleteSelection();
  bool CanDeleteSelection() const;
  // Commands 36700 and 36701.
  void RunProjectDataCommands(LONG firstCode, LONG secondCode);
  // Commands 36696 and 36697.
  void NewFileInProject();
  // Opens the outputs (36688), listings (36690) or the project file of
  // query 122 (36694) one by one.
  void OpenOutputs(UINT id);
  // The selected nodes in selection order.
  std::vector<HTREEITEM> SelectedNodes() const;
  // Drops the first of the first two neighbouring items with the same id.
  static void MendSeparators(HMENU menu);
  // The main-menu command whose key text a context-menu entry shows.
  static UINT KeyTextCommand(UINT id);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // ---- copy, cut and paste (the view's own clipboard)
  // Fills list from the selection; 0 when nothing is selected.
  int CopySelection(CopyList& list);
  bool CanCopySelection() const;
  bool CanPaste() const;
  void CutSelection();
  void PasteSelection();
  void MarkDuplicates(HTREEITEM projectNode, CopyList& list);
  void PasteItems(HTREEITEM target, CopyList& list);
  void PasteItem(HTREEITEM target, CFVCopyData& entry, LONG position);
  CopyList copyList;
  CopyList pasteList;

  // ---- drag and drop
  // 0 into the node, 1 above, 2 below; -1 when the node takes no drop.
  static int GetDropPosition(int kind, int top, int height, int y);
  static bool IsDropTargetKind(int kind);
  void SetInsertMark(HTREEITEM node, LONG position);
  // The drag of the selection from a client point; false when none starts.
  bool BeginNodeDrag(CPoint point);
  // The nodes a drag takes; false (and none) when the selection holds a
  // node that cannot be dragged.
  virtual bool CollectDraggedNodes();
  virtual DROPEFFECT OnViewDragEnter(COleDataObject* data, DWORD keys, CPoint point);
  virtual DROPEFFECT OnViewDragOver(COleDataObject* data, DWORD keys, CPoint point);
  virtual BOOL OnViewDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual DROPEFFECT OnViewDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point);
  virtual void OnViewDragLeave();
  virtual DROPEFFECT OnViewDragScroll(DWORD keys, CPoint point);
  // An internal drop at a client point: the dragged nodes move there.
  void MoveDraggedNodes(CPoint point);
  // Files and folders from the shell dropped at a client point.
  void DropShellFiles(const std::vector<std::string>& paths, CPoint point);
  // The node under a client point (icon, label or indent) and its row's
  // drop position.
  HTREEITEM DropNodeAt(CPoint point, int& position) const;
  // Ends an image drag of this view.
  void EndDragImage();
  std::vector<HTREEITEM> draggedItems;
  CImageList dragImage;
  COleDropTargetTreeView dropTarget;

  // ---- display
  void ApplyFontsAndColors();
  void RedrawNow();
  void DrawItem(SECTreePaintContext& pc) override;
  // Draws one image of a list (the tree's images or the check marks).
  virtual void DrawNodeImage(CDC* dc, CImageList& list, int image, int x, int y);
  // Expansion of a node (the tree's item-expanding notification).
  void OnExpanding(HTREEITEM node, UINT action);

  // ---- timers (FileViewTimers: any thread)
  void SetViewTimer(UINT id, UINT milliseconds) override;
  void RedrawView() override;
  // The body of a firing timer.
  void RunTimer(UINT_PTR id);

  // The front the view works through (not owned).
  CPrjSvc* front = nullptr;

  // ---- view state
  COLORREF colors[8];
  LONG timerEnabled = 1;
  LONG versionControlFlags = 0;
  LONG openMode = 0;
  LONG newFileFlag = 0;
  bool contextCSource = false;  // the context node is a C source (IsCSourceItem)
  LONG newDialogFlag = 0;
  LONG contextKind = -1;
  HTREEITEM contextNode;
  // Context state of the last context menu.
  LONG busyAtMenu = 0;
  LONG selectedAtMenu = 0;
  LONG cSourceCount = 0;
  LONG outputCounts[4] = {0, 0, 0, 0};
  bool linkerFileFlag = false;
  HTREEITEM insertMark;
  LONG insertPosition = 0;
  LONG workspaceOpen = 0;
  std::string currentProject;
  // The help topic of F1.
  std::string helpTopic = "html\\BLD_WIN_WSP_FileView.htm";
  std::vector<std::string> sourceExtensions;
  CImageList images;
  CImageList checkImages;
  CFont viewFont;
  CBrush frameBrush;
  // Whether the view counts as having the focus when drawing (the window
  // system's focus unless set).
  int focusOverride = -1;

 protected:
  bool ViewHasFocus() const;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnHostFind(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTimerRequest(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSelectAll();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  // 0x10 in the dependency view.
  virtual UINT ContextMenuOrigin() const { return 0; }
  DECLARE_MESSAGE_MAP()

 private:
  void MarkActiveDockWindow();
  // Shift and click: the rows from the clicked one to the selection's far
  // end become the selection; false when the click selects as usual.
  bool ExtendSelection(HTREEITEM node);
  void RefreshVersionControlFlags();
  std::vector<HTREEITEM> PreOrder() const;
  void RefreshImages(HTREEITEM parent);
  bool ContainsSource(HTREEITEM node) const;
  HTREEITEM caretAtClick_;
  std::unique_ptr<CFVCopyData> CopyNode(HTREEITEM node);
  HTREEITEM InsertPastedFile(CFVCopyData& entry, HTREEITEM parent, HTREEITEM after);
  HTREEITEM AboveNotFunction(HTREEITEM node) const;
  void PasteFileIntoProject(HTREEITEM projectNode, CFVCopyData& entry, LONG position);
  void PasteFileAtFolder(HTREEITEM folder, CFVCopyData& entry, LONG position);
  void PasteFileAtFile(HTREEITEM target, CFVCopyData& entry, LONG position);
  void PasteFolder(HTREEITEM target, CFVCopyData& entry, LONG position);
  DWORD uiThread_ = 0;
};

// A file's node under a project's node of the front's file view (the
// view's search with mode); null with the front's error set when either
// is missing.
HTREEITEM FindProjectFile(CPrjSvc& front, const std::string& projectName, const std::string& file, int mode);

// The single file view (null before a workspace was opened).
CFileView* GetFileView();
void SetFileView(CFileView* view);

}  // namespace treedesk
