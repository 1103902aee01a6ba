// Which of the debugger tree's commands are enabled for the selection.
#include <algorithm>
#include <initializer_list>

#include "addin/addin.h"
#include "mfc/cmdtarget.h"
#include "tree/debugview.h"
#include "tree/treemenu.h"

namespace runctl {
namespace {

bool In(UINT id, std::initializer_list<UINT> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The commands on the selected breakpoints and events that need them
// changeable (several allowed).
bool ChangesEvents(UINT id) {
  return In(id, {39450, 39451, 39452, 39460, 39461, 39462, 39322, 39323, 39327, 39329, 39331, 39332, 39334, 39464,
                 39465, 39466, 39477, 39478, 39479, 39480, 39481, 39505, 39506, 39507, 10382, 10383, 10384}) ||
         (id >= 39366 && id <= 39389);
}

}  // namespace

bool CDebugView::CommandState(UINT id, LONG& flags) {
  flags = 0;
  std::vector<HTREEITEM> selected;
  for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item)) selected.push_back(item);
  const bool one = selected.size() == 1;
  auto profileItem = [&](HTREEITEM item) { return IsProfileImage(ImageOf(item)); };
  auto active = [&](HTREEITEM item) { return (GetItemState(item, TVIS_OVERLAYMASK) & TVIS_OVERLAYMASK) != 0; };
  auto folderHasItems = [&](int kind) {
    HTREEITEM folder = Folder(kind);
    return folder && GetChildItem(folder);
  };
  auto allUnder = [&](int kind) {
    HTREEITEM folder = Folder(kind);
    return folder &&
           std::all_of(selected.begin(), selected.end(), [&](HTREEITEM item) { return TopFolderOf(item) == folder; });
  };
  bool enabled = false;
  if (In(id, {43041, 39436, 39437, 39440, 39339, 39340, 39341})) {
    enabled = true;
  } else if (id == 43042) {
    bool docked = false;
    if (FAILED(partners_.GetDocking(docked))) return true;
    flags = zaddin::CMDUI_ENABLE | (docked ? zaddin::CMDUI_CHECK : 0);
    return true;
  } else if (id == 39435) {
    enabled = partners_.OpenProjectFlag() && !partners_.ScriptRunning();
  } else if (id == 39438) {
    enabled = !partners_.ScriptRunning() && one && profileItem(selected[0]) && !active(selected[0]);
  } else if (id == 39439) {
    enabled = !selected.empty() && !IsFolderImage(ImageOf(selected[0])) && allUnder(kProfileFolder) &&
              !(partners_.DebugMode() && std::any_of(selected.begin(), selected.end(), active));
  } else if (id == 39463) {
    enabled = one && profileItem(selected[0]);
  } else if (id == 54002) {
    if (one) {
      HTREEITEM item = selected[0];
      if (!IsFolderImage(ImageOf(item)))
        enabled = profileItem(item) || partners_.DebugMode();
      else if (GetItemData(item) == kProfileFolder)
        enabled = false;
      else if (GetItemData(item) == kEventFolder)
        enabled = partners_.DebugMode() && partners_.GetEventSensitive() != 0;
      else if (GetItemData(item) == kTimerFolder)
        enabled = partners_.DebugMode() && partners_.IsTimerEnabled();
      else
        enabled = partners_.DebugMode();
    }
  } else if (id == 54000) {
    enabled = !targetUpdating_;
  } else if (In(id, {39441, 54003, 39442})) {
    enabled = partners_.DebugMode() && partners_.IsTimerEnabled() && allUnder(kTimerFolder);
  } else if (id == 39443) {
    enabled = partners_.DebugMode() && partners_.IsTimerEnabled();
  } else if (id == 39444) {
    enabled = CanSetEvents(true);
  } else if (id == 39454) {
    enabled = CanSetEvents(false);
  } else if (id == 39445) {
    enabled = partners_.IsStopped();
  } else if (id == 39455) {
    enabled = partners_.IsStopped() && (!partners_.DebugMode() || partners_.GetEventSensitive() != 0);
  } else if (In(id, {39446, 39447, 39448})) {
    enabled = partners_.IsStopped() && folderHasItems(kBreakFolder);
  } else if (In(id, {39456, 39457, 39458})) {
    enabled = partners_.IsStopped() && folderHasItems(kEventFolder);
  } else if (id == 39449 || id == 39459) {
    enabled = partners_.IsStopped() && partners_.DebugMode() && one && !GetChildItem(selected[0]);
  } else if (id == 39453 || id == 39181) {
    std::string file;
    LONG value = 0, start = 0;
    enabled = one && partners_.GetEventDisplayAddress(static_cast<ULONG>(GetItemData(selected[0])), file, value,
                                                      start) == S_OK;
  } else if (id == 39174) {
    enabled = CanChangeSelectedEvents(true) && TreeMenu(*this, partners_).FindContextCommand(kToggleCommands) != 0;
  } else if (id == 39175) {
    enabled = CanSetEvents(false) && TreeMenu(*this, partners_).FindContextCommand(kNewEntryCommands) != 0;
  } else if (id >= 39517 && id <= 39519) {
    enabled = CanChangeSelectedEvents(true) &&
              TreeMenu(*this, partners_).FindGroupCommand(static_cast<int>(id - 39517) + 4) != 0;
  } else if (id == 57634) {
    enabled = partners_.DebugMode() && partners_.IsStopped() && one;
  } else if (id == 57632) {
    // The delete key follows the rule of its folder.
    HTREEITEM folder = selected.empty() ? HTREEITEM() : TopFolderOf(selected[0]);
    if (folder && folder != selected[0] &&
        std::all_of(selected.begin(), selected.end(), [&](HTREEITEM item) { return TopFolderOf(item) == folder; })) {
      const DWORD_PTR kind = GetItemData(folder);
      LONG ruled = 0;
      if (kind == kBreakFolder || kind == kEventFolder)
        CommandState(39450, ruled);
      else if (kind == kProfileFolder)
        CommandState(39439, ruled);
      enabled = (ruled & zaddin::CMDUI_ENABLE) != 0;
    }
  } else if (ChangesEvents(id)) {
    enabled = CanChangeSelectedEvents(true);
  } else {
    return false;
  }
  if (enabled) flags = zaddin::CMDUI_ENABLE;
  return true;
}

BOOL CDebugView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  LONG flags = 0;
  if (pHandlerInfo || !CommandState(nID, flags)) return SECTreeCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    if (!ui) return FALSE;
    ui->Enable((flags & zaddin::CMDUI_ENABLE) != 0);
    if (nID == 43042) ui->SetCheck((flags & zaddin::CMDUI_CHECK) ? 1 : 0);
    return TRUE;
  }
  if (nCode == CN_COMMAND) {
    if (flags & zaddin::CMDUI_ENABLE) SendMessage(WM_COMMAND, nID, 0);
    return TRUE;
  }
  return SECTreeCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

}  // namespace runctl
