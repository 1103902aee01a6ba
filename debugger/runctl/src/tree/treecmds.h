// What the debugger tree's commands, clicks and drops do on breakpoints,
// events and the other windows.
#pragma once

#include <string>
#include <vector>

#include "oleaut/dispatch.h"
#include "tree/debugview.h"

namespace runctl {

class TreeCommands {
 public:
  TreeCommands(CDebugView& view, TreePartners& partners) : view_(view), partners_(partners) {}

  // Runs a command of the tree; false for an id it does not handle.
  bool OnCommand(UINT id);

  // Calls a member of another window by name; a dispatch exception is
  // reported by the error rule, other failures are ignored.
  HRESULT CallWindow(const std::string& object, const std::string& member, const std::vector<VARIANT>& args = {},
                     VARIANT* result = nullptr, WORD kind = DISPATCH_METHOD);
  HRESULT OpenEntryDialog(bool breakpoints, LONG entry);

  void SetEventsEnabled(const std::vector<ULONG>& events, bool enable);
  void DeleteSelectedEvents();
  void RemoveAll(DWORD folder);
  void ShowSource();
  void DefaultAction();
  // A double-click on item: true when handled, false for the tree's own
  // expanding or collapsing.
  bool DoubleClick(HTREEITEM item);
  // A click on the image of item: false when it is swallowed (no default
  // handling of the button).
  bool ImageClick(HTREEITEM item);
  // The drop target's callbacks for debug items from other windows.
  int DragOverItem(IDispatch* item, const std::string& service);
  int DropItem(IDispatch* item, const std::string& service);
  void BeginItemDrop(const std::string& service);
  void EndItemDrop(const std::string& service);
  // Files dropped from the shell.
  void DropFiles(const std::vector<std::string>& files);

  // Set while a double-click is handled: label editing is refused.
  bool HandlingDoubleClick() const { return doubleClick_; }

 private:
  std::vector<HTREEITEM> Selection() const;
  std::vector<ULONG> ChildValues(DWORD folder) const;
  std::vector<ULONG> SelectedValues() const;
  HTREEITEM TopFolder(HTREEITEM item) const { return view_.TopFolderOf(item); }

  CDebugView& view_;
  TreePartners& partners_;
  bool doubleClick_ = false;
};

}  // namespace runctl
