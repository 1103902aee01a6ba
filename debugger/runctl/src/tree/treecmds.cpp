#include "tree/treecmds.h"

#include "tree/connections.h"
#include "tree/profilecmds.h"
#include "tree/timercmds.h"
#include "tree/treemenu.h"
#include "tree/variants.h"
#include "ui/commctrl.h"

namespace runctl {
namespace {

constexpr char kBreakService[] = "StopView.Service";
constexpr char kEventService[] = "TriggerView.Service";

enum : UINT {
  kCmdNewBreakpoint = 39444,
  kCmdNewEvent = 39454,
  kCmdEditBreakpoint = 39449,
  kCmdEditEvent = 39459,
  kCmdEnableAllBreaks = 39446,
  kCmdDisableAllBreaks = 39447,
  kCmdEnableAllEvents = 39456,
  kCmdDisableAllEvents = 39457,
  kCmdDeleteAllBreaks = 39448,
  kCmdDeleteAllEvents = 39458,
  kCmdDeleteKey = 57632,
  kCmdRefresh = 54000,
  kCmdDefault = 54002,
  kCmdHideWindow = 43041,
  kCmdDockWindow = 43042,
  kCmdClearTimer = 39441,
  kCmdClearTimerKey = 54003,
  kCmdClearAllTimers = 39442,
  kCmdCopyTimer = 57634,
};

constexpr UINT kEnableCommands[] = {39450, 39460, 39478, 39480, 39481};
constexpr UINT kDisableCommands[] = {39451, 39461, 39505, 39506, 39507};
constexpr UINT kDeleteCommands[] = {39452, 39462, 39329, 39331, 39334};
constexpr UINT kShowSourceCommands[] = {39453, 39181};

template <std::size_t N>
bool OneOf(UINT id, const UINT (&ids)[N]) {
  for (UINT each : ids)
    if (each == id) return true;
  return false;
}

}  // namespace

std::vector<HTREEITEM> TreeCommands::Selection() const {
  std::vector<HTREEITEM> items;
  for (HTREEITEM item = view_.GetFirstSelectedItem(); item; item = view_.GetNextSelectedItem(item))
    items.push_back(item);
  return items;
}

std::vector<ULONG> TreeCommands::ChildValues(DWORD folder) const {
  std::vector<ULONG> values;
  HTREEITEM item = view_.FindItemByKind(folder);
  if (!item) return values;
  for (HTREEITEM child = view_.GetChildItem(item); child; child = view_.GetNextSiblingItem(child))
    values.push_back(static_cast<ULONG>(view_.GetItemData(child)));
  return values;
}

std::vector<ULONG> TreeCommands::SelectedValues() const {
  std::vector<ULONG> values;
  for (HTREEITEM item : Selection()) values.push_back(static_cast<ULONG>(view_.GetItemData(item)));
  return values;
}

HRESULT TreeCommands::CallWindow(const std::string& object, const std::string& member, const std::vector<VARIANT>& args,
                                 VARIANT* result, WORD kind) {
  HRESULT raised = S_OK;
  const HRESULT hr = partners_.CallWindow(object, member, args, result, &raised, kind);
  if (FAILED(raised)) partners_.ShowFailure(raised);
  return hr;
}

HRESULT TreeCommands::OpenEntryDialog(bool breakpoints, LONG entry) {
  return CallWindow(breakpoints ? kBreakService : kEventService, "OpenEntryDialog", {LongVariant(entry)});
}

void TreeCommands::SetEventsEnabled(const std::vector<ULONG>& events, bool enable) {
  if (events.empty()) return;
  VARIANT list = EventListVariant(events);
  if (partners_.DebugMode()) {
    CallWindow("StopView.EventEnable", "EventEnable", {ByRefVariant(list), BoolVariant(enable)});
  } else {
    const HRESULT hr = partners_.EnableEvents(list, enable ? 1 : 0);
    if (FAILED(hr)) partners_.ShowFailure(hr);
  }
  VariantClear(&list);
}

void TreeCommands::RemoveAll(DWORD folder) {
  const std::vector<ULONG> values = ChildValues(folder);
  if (values.empty()) return;
  VARIANT list = EventListVariant(values);
  const HRESULT hr = partners_.RemoveEvents(list);
  VariantClear(&list);
  if (FAILED(hr)) partners_.ShowFailure(hr);
}

void TreeCommands::DeleteSelectedEvents() {
  const std::vector<HTREEITEM> items = Selection();
  if (items.empty()) return;
  const int position = view_.GetItemIndex(items[0]);
  HTREEITEM folder = TopFolder(items[0]);
  if (!folder) return;
  for (HTREEITEM item : items)
    if (item == folder || TopFolder(item) != folder) return;
  const DWORD folderKind = static_cast<DWORD>(view_.GetItemData(folder));
  VARIANT list = EventListVariant(SelectedValues());
  const HRESULT hr = partners_.RemoveEvents(list);
  VariantClear(&list);
  if (FAILED(hr)) {
    partners_.ShowFailure(hr);
    return;
  }
  view_.ClearSelection();
  // The tree may have been rebuilt by the removal's notification.
  folder = view_.FindItemByKind(folderKind);
  HTREEITEM next = position >= 0 ? view_.GetItemAtIndex(position) : HTREEITEM();
  HTREEITEM chosen = next && folder && next != folder && TopFolder(next) == folder ? next : folder;
  if (!chosen) return;
  view_.SelectItem(chosen);
  view_.SetSelected(chosen, TRUE);
}

void TreeCommands::ShowSource() {
  HTREEITEM item = view_.GetFirstSelectedItem();
  if (!item) return;
  std::string file;
  LONG value = 0;
  LONG start = 0;
  if (partners_.GetEventDisplayAddress(static_cast<ULONG>(view_.GetItemData(item)), file, value, start) != S_OK) return;
  if (!file.empty())
    partners_.OpenSource(5, file, value, start);
  else
    partners_.OpenSource(6, "", 0, value);
}

void TreeCommands::DefaultAction() {
  const std::vector<HTREEITEM> items = Selection();
  if (items.size() != 1) return;
  HTREEITEM item = items[0];
  const int image = view_.ImageOf(item);
  const DWORD_PTR data = view_.GetItemData(item);
  if (IsProfileImage(image)) {
    if (std::string(view_.GetItemText(item)).find(':') != std::string::npos)
      ProfileCommands(view_, partners_).Properties();
    return;
  }
  if (IsFolderImage(image)) {
    if (data == kBreakFolder)
      CallWindow(kBreakService, "OpenWindow");
    else if (data == kEventFolder)
      CallWindow(kEventService, "OpenWindow");
    else if (data == kTimerFolder)
      CallWindow(kEventService, "OpenWindowForTimer");
    return;
  }
  if (image == kMainTimerImage || image == kLapTimerImage) {
    CallWindow(kEventService, "OpenWindowForTimer");
    return;
  }
  HTREEITEM parent = view_.GetParentItem(item);
  if (!parent) return;
  CallWindow(view_.GetItemData(parent) == kBreakFolder ? kBreakService : kEventService, "OpenWindow");
}

bool TreeCommands::DoubleClick(HTREEITEM item) {
  if (!item) return false;
  doubleClick_ = true;
  bool handled = true;
  const bool debug = partners_.DebugMode();
  const DWORD_PTR data = view_.GetItemData(item);
  HTREEITEM parent = view_.GetParentItem(item);
  const DWORD_PTR parentData = parent ? view_.GetItemData(parent) : 0;
  const bool parentIsFolder = parent && IsFolderImage(view_.ImageOf(parent));
  if (!parent && data == kActiveProfileItem) {
    if (view_.IsSelected(item)) ProfileCommands(view_, partners_).Properties();
  } else if (parent && data == kBreakFolder && parentData == kActiveProfileItem) {
    handled = debug && (OnCommand(kCmdNewBreakpoint), true);
  } else if (parent && data == kEventFolder && parentData == kActiveProfileItem) {
    handled = debug && (OnCommand(kCmdNewEvent), true);
  } else if (parent && data == kTimerFolder && parentData == kActiveProfileItem) {
    handled = debug && (OnCommand(39443), true);
  } else if (!parent && data == kProfileFolder) {
    handled = false;
  } else if (parentIsFolder && parentData == kTimerFolder) {
    handled = debug && (OnCommand(39443), true);
  } else if (parentIsFolder && parentData == kProfileFolder) {
    view_.ClearSelection();
    view_.SetSelected(item, TRUE);
    ProfileCommands(view_, partners_).Properties();
  } else if (parentIsFolder && (parentData == kBreakFolder || parentData == kEventFolder)) {
    // A connection opens its dialog; any other event shows its source.
    const LONG kind = partners_.GetEventKind(static_cast<ULONG>(data));
    view_.ClearSelection();
    view_.SetSelected(item, TRUE);
    if (kind == 4 || kind == 5)
      OnCommand(10382);
    else if (kind == 6)
      OnCommand(39332);
    else
      ShowSource();
  } else if (debug) {
    HTREEITEM grand = parent ? view_.GetParentItem(parent) : HTREEITEM();
    const DWORD_PTR grandData = grand ? view_.GetItemData(grand) : 0;
    const bool grandIsFolder = grand && IsFolderImage(view_.ImageOf(grand));
    if (grandIsFolder && grandData == kBreakFolder)
      OpenEntryDialog(true, static_cast<LONG>(data));
    else if (grandIsFolder && grandData == kEventFolder)
      OpenEntryDialog(false, static_cast<LONG>(data));
  } else {
    handled = false;
  }
  doubleClick_ = false;
  return handled;
}

bool TreeCommands::ImageClick(HTREEITEM item) {
  HTREEITEM parent = item ? view_.GetParentItem(item) : HTREEITEM();
  if (!parent || !IsFolderImage(view_.ImageOf(parent))) return true;
  const DWORD_PTR folder = view_.GetItemData(parent);
  if (folder != kBreakFolder && folder != kEventFolder) return true;
  const ULONG event = static_cast<ULONG>(view_.GetItemData(item));
  if (!view_.CanChangeEvent(event)) return false;
  SetEventsEnabled({event}, partners_.IsEventEnabled(event) != S_OK);
  view_.ClearSelection();
  if (HTREEITEM again = view_.FindItemByKind(event, view_.FindItemByKind(static_cast<DWORD>(folder)))) {
    view_.SelectItem(again);
    view_.SetSelected(again, TRUE);
  }
  return true;
}

int TreeCommands::DragOverItem(IDispatch* item, const std::string& service) {
  if (!item) return 0;
  // The window's method answers through its out flag.
  VARIANT enabled;
  VariantInit(&enabled);
  enabled.vt = VT_BOOL;
  enabled.boolVal = VARIANT_FALSE;
  const HRESULT hr = CallWindow(service, "EnableEntryByPilotAgent", {DispatchVariant(item), ByRefVariant(enabled)});
  return SUCCEEDED(hr) && enabled.vt == VT_BOOL && enabled.boolVal != VARIANT_FALSE ? 1 : 0;
}

int TreeCommands::DropItem(IDispatch* item, const std::string& service) {
  if (!DragOverItem(item, service)) return 0;
  CallWindow(service, "EntryByPilotAgent", {DispatchVariant(item)});
  return 1;
}

void TreeCommands::BeginItemDrop(const std::string& service) {
  if (service == kEventService)
    CallWindow(service, "MultiDropData", {BoolVariant(true)}, nullptr, DISPATCH_PROPERTYPUT);
}

void TreeCommands::EndItemDrop(const std::string& service) {
  if (service == kEventService)
    CallWindow(service, "MultiDropData", {BoolVariant(false)}, nullptr, DISPATCH_PROPERTYPUT);
}

void TreeCommands::DropFiles(const std::vector<std::string>& files) {
  if (files.size() == 1)
    ProfileCommands(view_, partners_).AddProfileFile(files[0]);
  else if (files.size() > 1)
    partners_.ShowWarning(17696);
}

bool TreeCommands::OnCommand(UINT id) {
  const bool debug = partners_.DebugMode();
  HTREEITEM selected = view_.GetFirstSelectedItem();
  ProfileCommands profiles(view_, partners_);
  if (id == 39435) {
    profiles.NewProfile();
  } else if (id == 39436) {
    profiles.AddProfileFile();
  } else if (id == 39437) {
    profiles.CopySelected();
  } else if (id == 39438) {
    profiles.ActivateSelected();
  } else if (id == 39439) {
    profiles.RemoveSelected();
  } else if (id == 39440) {
    if (selected) view_.EditLabel(selected);
  } else if (id == 39463) {
    profiles.Properties();
  } else if (id == 39445 || id == 39455) {
    profiles.Import(id == 39445);
  } else if (id == kCmdNewBreakpoint) {
    if (view_.CanSetEvents(true)) OpenEntryDialog(true, 0);
  } else if (id == kCmdNewEvent) {
    if (view_.CanSetEvents(false)) OpenEntryDialog(false, 0);
  } else if (id == kCmdEditBreakpoint) {
    if (debug && partners_.IsStopped() && selected)
      OpenEntryDialog(true, static_cast<LONG>(view_.GetItemData(selected)));
  } else if (id == kCmdEditEvent) {
    if (debug && partners_.IsStopped() && partners_.GetEventSensitive() != 0 && selected)
      OpenEntryDialog(false, static_cast<LONG>(view_.GetItemData(selected)));
  } else if (id == kCmdEnableAllBreaks || id == kCmdDisableAllBreaks) {
    SetEventsEnabled(ChildValues(kBreakFolder), id == kCmdEnableAllBreaks);
  } else if (id == kCmdEnableAllEvents || id == kCmdDisableAllEvents) {
    SetEventsEnabled(ChildValues(kEventFolder), id == kCmdEnableAllEvents);
  } else if (OneOf(id, kEnableCommands) || OneOf(id, kDisableCommands)) {
    SetEventsEnabled(SelectedValues(), OneOf(id, kEnableCommands));
  } else if (id == kCmdDeleteAllBreaks) {
    RemoveAll(kBreakFolder);
  } else if (id == kCmdDeleteAllEvents) {
    RemoveAll(kEventFolder);
  } else if (OneOf(id, kDeleteCommands)) {
    DeleteSelectedEvents();
  } else if (id == kCmdDeleteKey) {
    HTREEITEM folder = selected ? TopFolder(selected) : HTREEITEM();
    const DWORD_PTR kind = folder ? view_.GetItemData(folder) : 0;
    if (kind == kBreakFolder || kind == kEventFolder)
      DeleteSelectedEvents();
    else if (kind == kProfileFolder)
      profiles.RemoveSelected();
  } else if (OneOf(id, kShowSourceCommands)) {
    ShowSource();
  } else if (id == 39174 || id == 39175) {
    TreeMenu menu(view_, partners_);
    if (const UINT found = menu.FindContextCommand(id == 39174 ? kToggleCommands : kNewEntryCommands)) OnCommand(found);
  } else if (id >= 39517 && id <= 39519) {
    TreeMenu menu(view_, partners_);
    if (const UINT found = menu.FindGroupCommand(static_cast<int>(id - 39517) + 4)) OnCommand(found);
  } else if (id == kCmdRefresh) {
    view_.Refresh();
  } else if (id == kCmdDefault) {
    DefaultAction();
  } else if (id == kCmdHideWindow) {
    const HRESULT hr = partners_.CloseWorkspaceWindow();
    if (FAILED(hr) && hr != E_NOINTERFACE) partners_.ShowFailure(hr);
  } else if (id == kCmdDockWindow) {
    bool docked = false;
    if (SUCCEEDED(partners_.GetDocking(docked))) partners_.PutDocking(!docked);
  } else if (id == kCmdClearTimer || id == kCmdClearTimerKey) {
    ClearSelectedTimer(view_, partners_);
  } else if (id == kCmdClearAllTimers) {
    ClearAllTimers(view_, partners_);
  } else if (id == 39443) {
    TimerSettings(view_, partners_);
  } else if (id == kCmdCopyTimer) {
    CopyTimerText(view_, partners_);
  } else {
    return EventConnections(view_, partners_, *this).OnCommand(id);
  }
  return true;
}

}  // namespace runctl
