// The debugger tree: the active debugger profile with its breakpoints,
// events and timers, and the project's profile files, as a page of the
// workspace window.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mfc/gdi.h"
#include "toolkit/treectrl.h"
#include "tree/treepartners.h"

namespace runctl {

class TreeCommands;
class CDebuggrDropTarget;

// Data values of the tree's fixed items.
enum TreeItemKind : DWORD {
  kProfileEntryItem = 0,
  kActiveProfileItem = 1,
  kBreakFolder = 2,
  kEventFolder = 3,
  kTimerFolder = 4,
  kProfileFolder = 5,
  kMainTimerItem = 10,
};

// Images of the base bitmap the tree tells apart.
enum : int {
  kLapDetailImage = 0,
  kFolderImage = 7,
  kOpenFolderImage = 8,
  kMainTimerImage = 9,
  kLapTimerImage = 10,
  kSecurityProfileImage = 11,
};

// The user state word of an item shown disabled.
constexpr DWORD kDisabledItemState = 1;

bool IsFolderImage(int image);
bool IsProfileImage(int image);

// A relative profile path completed with the folder of the project file.
std::string CompleteProfilePath(const std::string& path, const std::string& projectFile);

// The tree's 16 by 16 images: the base bitmap, then the event images.
class CDebugImageList : public CImageList {};

class CDebugView : public SECTreeCtrl {
 public:
  explicit CDebugView(TreePartners& partners);
  ~CDebugView() override;

  // Commands, double-clicks, image clicks and drops inside the tree go to
  // the tree's command handlers.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Set when a drop onto a plain event asks for the drop menu.
  bool DropMenuWanted() const { return dropMenuWanted_; }
  // Label edits, the drag start and the expanding of the timer folder,
  // reflected from the parent.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The context menu at a screen point; outside the view, at its middle.
  void ShowContextMenu(CPoint screen);
  // Takes the workspace window's font.
  void ApplyViewFont();
  // The hover rule while something is dragged over the view: an item with
  // children whose label rests under the point for kHoverDelay ms is
  // expanded or collapsed, and again after every further kHoverDelay ms.
  void HoverAt(CPoint point);
  void StopHover();
  static constexpr UINT_PTR kHoverTimer = 0x4D31;
  static constexpr UINT kHoverDelay = 1000;
  // One row up or down: false when the view cannot move that way (test
  // only asks).
  bool ScrollRow(bool down, bool test);
  CDebuggrDropTarget* DropTarget() const { return dropTarget_.get(); }

  // Whether a command of the tree is enabled (flags 1) and checked (2);
  // false for an id that is not the tree's.
  bool CommandState(UINT id, LONG& flags);
  // The host hands the commands it does not route to the active docked
  // window: the tree's commands run here when enabled.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Creates the window and loads the folder captions.
  BOOL CreateView(CWnd* parent, const CRect& rect, UINT id);

  void RefreshTree(int mode);
  // The refresh command: the active profile is read again when its item
  // shows no ':' and the whole tree is rebuilt.
  void Refresh();

  bool SaveTreeState(bool force);
  void RestoreTreeState();
  bool SaveFolderExpand(int kind);
  void RestoreFolderExpand(int kind);
  bool SaveGroupExpand(int folder);
  void RestoreGroupExpand(int folder);
  bool SaveProfileFolderExpand();
  bool RestoreProfileFolderExpand(bool keep);
  void RememberProfileFolderExpand();
  void ReapplyProfileFolderExpand();

  // The first item below start (the top when null) whose data is kind.
  HTREEITEM FindItemByKind(DWORD kind, HTREEITEM start = HTREEITEM()) const;
  // The nearest item with a folder image, the item itself included.
  HTREEITEM TopFolderOf(HTREEITEM item) const;
  int ImageOf(HTREEITEM item) const;
  // The position of the profile entry named name (its text up to ':'), -1.
  int FindProfileIndex(const std::string& name) const;

  bool CanSetEvents(bool forBreakpoints);
  bool CanChangeEvent(ULONG event);
  bool CanChangeSelectedEvents(bool allowMany);

  // The number of lap timers the debug unit has (0 without).
  int LapTimerCount();

  // The user opens the timer folder.
  void OnTimerFolderExpanding();

  // The execution service's notifications; queryRefused is set when a
  // query before closing is refused because a script runs.
  void OnServiceNotify(LONG id, LONG value, bool queryRefused);

  // Text and image of the item of the profile file at path.
  std::string MakeProfileItemText(const std::string& path, int& image);

  const std::string& ShownProfile() const { return shownProfile_; }
  // The active-profile item is rebuilt on the next refresh.
  void ForgetShownProfile() { shownProfile_.clear(); }
  const std::array<int, 10>& LapTimerExpanded() const { return lapTimerExpanded_; }

  // Whether a label edit may begin on item: a profile item other than the
  // active-profile item whose text holds ':', not during a double-click.
  // The edit then shows, and the view keeps, the text before the ':'.
  bool BeginLabelEdit(HTREEITEM item, bool handlingDoubleClick, std::string& shown);
  const std::string& EditedLabel() const { return editedLabel_; }
  void ForgetEditedLabel() { editedLabel_.clear(); }

  // The window service that takes a debug item dropped at point: the
  // break or event folder's, for a hit on an item's image or label.
  std::string GetDropServiceName(CPoint point);

  // The drag inside the tree: begins with the selected items.
  void BeginDrag();
  void EndDrag();
  std::vector<ULONG> draggedEvents;
  bool dragging = false;
  HTREEITEM dropTargetItem;
  bool dragFromBreakFolder = false;

  // Process-wide: the remembered profile folder state and the number of
  // images of the base bitmap.
  static int profileFolderExpanded;
  static int baseImageCount;

 private:
  // A fixed item at its own level: the active-profile item and the
  // profile folder at the top, the other folders below the first.
  HTREEITEM Folder(int kind) const;
  std::string ActiveProfilePath();
  void RebuildWholeTree();
  void FillEventFolders();
  void FillFolder(HTREEITEM folder, const std::vector<ULONG>& events, bool eventFolder);
  HTREEITEM InsertEvent(HTREEITEM parent, ULONG event);
  void RefreshTimerFolder(bool valuesWanted);
  void UpdateTimerItems(HTREEITEM folder, bool valuesWanted);
  std::vector<HTREEITEM> Children(HTREEITEM item) const;
  void DeleteChildren(HTREEITEM item);
  bool IsOpen(HTREEITEM item) const;
  void SetOpen(HTREEITEM item, bool open);
  int ReadShownInt(const std::string& key);
  bool WriteIfDiffers(const std::string& key, int state);
  std::string GroupKey(int folder, const std::string& text) const;
  void SaveLapTimerExpand();
  void RestoreLapTimerExpand();
  std::string ZopPath();

  // The view's own handling of a message; true when it answered it.
  bool OnInput(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void RegisterDropTarget();
  void TrackDrag(CPoint point, WPARAM keys);

  TreePartners& partners_;
  CDebugImageList images_;
  CFont font_;
  std::unique_ptr<CDebuggrDropTarget> dropTarget_;
  // Between the target's state notices 6 and 7 the refresh waits.
  bool targetUpdating_ = false;
  bool pressed_ = false;
  CPoint pressPoint_;
  bool hovering_ = false;
  CPoint hoverPoint_;
  std::unique_ptr<TreeCommands> commands_;
  bool dropMenuWanted_ = false;
  std::string shownProfile_;
  std::string editedLabel_;
  std::array<std::string, 4> captions_;
  bool breakGroupsSaved_ = false;
  bool eventGroupsSaved_ = false;
  bool timerFolderSaved_ = false;
  int timerFolderState_ = 0;
  std::array<int, 10> lapTimerExpanded_;
};

}  // namespace runctl
