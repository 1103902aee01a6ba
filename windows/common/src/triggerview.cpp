#include "dbgwin/triggerview.h"

#include <algorithm>
#include <string>
#include <utility>

#include "addin/addin.h"
#include "dbgwin/errors.h"
#include "mfc/gdi.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"

namespace dbgwin {

LONG EventKind(pilothub::IEventCommand* events, std::uint32_t id) {
  LONG kind = -1;
  if (events) events->GetItemKind(id, &kind);
  return kind;
}

SHORT EventTrigger(pilothub::IEventCommand* events, std::uint32_t id) {
  SHORT trigger = -1;
  if (events) events->GetEventTrigger(id, &trigger);
  return trigger;
}

std::uint32_t EventOwner(pilothub::IEventCommand* events, std::uint32_t id) {
  ULONG owner = 0;
  return events && SUCCEEDED(events->GetEventOwner(id, &owner)) ? owner : 0;
}

std::string EventCaption(pilothub::IEventCommand* events, std::uint32_t id) {
  BSTR text = nullptr;
  if (events) events->GetEventText(id, &text);
  std::string caption = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return caption;
}

std::vector<std::uint32_t> ConnectionMembers(pilothub::IEventCommand* events, std::uint32_t connection) {
  std::vector<std::uint32_t> members;
  if (events) TakeIdList([&](VARIANT v) { return events->GetConnectionMembers(connection, v); }, members);
  return members;
}

HRESULT ReadSequence(pilothub::IEventCommand* events, std::uint32_t sequence, std::vector<std::uint32_t>& members,
                     std::vector<std::uint32_t>& clears, std::string& text) {
  SAFEARRAY *memberArray = nullptr, *clearArray = nullptr;
  BSTR condition = nullptr;
  const HRESULT hr =
      events ? events->GetSequenceInfo(sequence, IdArrayRef(&memberArray), IdArrayRef(&clearArray), &condition)
             : E_FAIL;
  text = zo::AnsiFromBstr(condition);
  SysFreeString(condition);
  members.clear();
  clears.clear();
  for (auto [array, out] : {std::pair{memberArray, &members}, std::pair{clearArray, &clears}})
    if (array) {
      ReadIdArray(array, *out);
      SafeArrayDestroy(array);
    }
  return hr;
}

std::string FormatWithText(UINT format, const std::string& argument) {
  std::string text = zaddin::LoadAddinString(format);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

void SetMenuItemText(CMenu& menu, UINT id, const std::string& text) {
  if (!text.empty()) menu.ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, text.c_str());
}

void LoadEventImages(pilothub::IEventCommand* events, CImageList& images, UINT flags, COLORREF mask) {
  images.Create(16, 16, flags, 0, 10);
  LONG strip = 0;
  if (events && SUCCEEDED(events->GetImageStrip(16, &strip)) && strip)
    images.Add(HBITMAP(static_cast<std::uint32_t>(strip)), mask);
}

void TreeInPlaceOf(CWnd& dialog, UINT id, CTriggerView& tree) {
  CWnd* place = dialog.GetDlgItem(static_cast<int>(id));
  if (!place) return;
  CRect rect;
  place->GetWindowRect(&rect);
  dialog.ScreenToClient(&rect);
  place->DestroyWindow();
  tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_SHOWSELALWAYS, rect, &dialog, id);
}

void EnableEventButtons(CWnd& dialog, const EventButtons& buttons, const EventButtonIds& ids) {
  const std::pair<UINT, bool> states[] = {{ids.entry, buttons.newEdit}, {ids.remove, buttons.remove},
                                          {ids.andOr, buttons.andOr},   {ids.sequence, buttons.sequence},
                                          {ids.toggle, buttons.toggle}, {ids.breakMap, buttons.breakMap}};
  for (const auto& [id, on] : states)
    if (CWnd* w = id ? dialog.GetDlgItem(static_cast<int>(id)) : nullptr) w->EnableWindow(on ? TRUE : FALSE);
}

void HandleEventTreeNotify(LPARAM lParam, UINT treeId, const EventTreeHandlers& handlers) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->idFrom != treeId) return;
  switch (header->code) {
    case TVN_SELCHANGED:
      handlers.selected();
      break;
    case TVN_BEGINDRAG:
      handlers.drag();
      break;
    case NM_DBLCLK:
      handlers.open();
      break;
    case TVN_KEYDOWN:
      if (reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_DELETE) handlers.remove();
      break;
    default:
      break;
  }
}

bool TreeContextMenuAt(const CWnd& tree, UINT message, WPARAM wParam, LPARAM lParam, CPoint& point) {
  if (message != WM_CONTEXTMENU || !tree.m_hWnd || HWND(static_cast<std::uint32_t>(wParam)) != tree.m_hWnd)
    return false;
  point = CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  return true;
}

HRESULT EnableEventsThrough(IDispatch* enabler, const std::vector<std::uint32_t>& ids, bool on,
                            HRESULT& exceptionCode) {
  VARIANT list = MakeIdArray(ids), flag;
  VariantInit(&flag);
  flag.vt = VT_BOOL;
  flag.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  EXCEPINFO excep{};
  const HRESULT hr = zo::Invoke(enabler, "EventEnable", DISPATCH_METHOD, {zo::ByRef(&list), flag}, nullptr, &excep);
  if (hr == DISP_E_EXCEPTION) exceptionCode = ExceptionCode(excep);
  zo::ClearExcepInfo(&excep);
  VariantClear(&list);
  return hr;
}

}  // namespace dbgwin

BEGIN_MESSAGE_MAP(CTriggerView, SECTreeCtrl)
ON_WM_CREATE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// A SAFEARRAY of VT_UI4 handed back by reference, read and destroyed;
// false (nothing read) when none came back or an element read failed.
bool TakeIds(SAFEARRAY* array, CTriggerView::IdArray& out) {
  if (!array) return false;
  CTriggerView::IdArray ids;
  const bool read = dbgwin::ReadIdArray(array, ids);
  SafeArrayDestroy(array);
  if (read) out = std::move(ids);
  return read;
}

bool Has(const CTriggerView::IdArray& ids, std::uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

int CTriggerView::OnCreate(LPCREATESTRUCT create) {
  if (SECTreeCtrl::OnCreate(create) == -1) return -1;
  ModifyStyle(0, TVS_HASBUTTONS | TVS_LINESATROOT);
  SetListCtrlStyle(0x00000010 | TVXS_MULTISEL);
  return 0;
}

HTREEITEM CTriggerView::InsertItemText(const char* label, int image, const char* caption, HTREEITEM parent) {
  HTREEITEM item = InsertItem(label, image, image, parent, TVI_LAST);
  if (!item) return HTREEITEM();
  SetItemImage(item, image, image);
  SetItemText(item, caption);
  return item;
}

int CTriggerView::FindItemIndex(std::uint32_t event) const {
  if (Has(m_andEvents, event)) return 0;
  if (Has(m_orEvents, event)) return 1;
  if (Has(m_sequenceEvents, event)) return 2;
  return -1;
}

int CTriggerView::FindRowIndex(HTREEITEM item) const {
  for (std::size_t i = 0; i < m_rowItems.size(); ++i)
    if (m_rowItems[i] == item) return static_cast<int>(i);
  return static_cast<int>(m_rowItems.size());
}

void CTriggerView::BeginDrag(const IdArray& events) {
  m_draggedEvents = events;
  m_dragging = 1;
  m_dropTarget = HTREEITEM();
}

LONG CTriggerView::GetEventImage(std::uint32_t event) {
  zc::ComPtr<pilothub::IEventCommand> events = EventCommand();
  LONG image = -1;
  if (events) events->GetEventImageIndex(event, &image);
  return image;
}

void CTriggerView::InsertConnectionMembers(std::uint32_t event, HTREEITEM parent, IdArray& members) {
  zc::ComPtr<pilothub::IEventCommand> events = EventCommand();
  if (!events) return;
  SAFEARRAY* array = nullptr;
  VARIANT list = dbgwin::IdArrayRef(&array);
  events->GetConnectionMembers(event, list);
  IdArray ids;
  if (!TakeIds(array, ids)) return;
  for (std::uint32_t member : ids) {
    HTREEITEM item = InsertItemText("", static_cast<int>(GetEventImage(member)),
                                    dbgwin::EventCaption(events.Get(), member).c_str(), parent);
    m_rowItems.push_back(item);
  }
  Expand(parent, TVE_COLLAPSE);
  members = ids;
}

void CTriggerView::RefreshEvents(int filter, BOOL showAll) {
  zc::ComPtr<pilothub::IEventCommand> events = EventCommand();
  if (!events) return;
  Rebuild(
      [&](std::uint32_t id, LONG kind) {
        if (!showAll) {
          SHORT trigger = -1;
          events->GetEventTrigger(id, &trigger);
          const bool inCategory = filter == 1   ? trigger >= 4 && trigger <= 6
                                  : filter == 2 ? (trigger >= 1 && trigger <= 3) || trigger == 10
                                  : filter == 3 ? trigger >= 7 && trigger <= 9
                                                : true;
          if (!inCategory) return RowKind::Skip;
        }
        if (kind == 2 || kind == 9) return RowKind::Row;
        if (kind >= 4 && kind <= 7) return RowKind::Group;
        return RowKind::Skip;
      },
      false);
}

void CTriggerView::Rebuild(const std::function<RowKind(std::uint32_t, LONG)>& decide, bool listFirst) {
  zc::ComPtr<pilothub::IEventCommand> events = EventCommand();
  if (!events) return;
  IdArray expanded, selected;
  for (std::size_t i = 0; i < m_rowItems.size() && i < m_rowEvents.size(); ++i) {
    if (IsExpanded(m_rowItems[i])) expanded.push_back(m_rowEvents[i]);
    if (IsSelected(m_rowItems[i])) selected.push_back(m_rowEvents[i]);
  }
  ClearSelection();
  DeleteAllItems();
  m_allEvents.clear();
  m_andEvents.clear();
  m_orEvents.clear();
  m_sequenceEvents.clear();
  m_rowEvents.clear();
  m_rowItems.clear();
  m_blank = HTREEITEM();

  SAFEARRAY* array = nullptr;
  VARIANT list = dbgwin::IdArrayRef(&array);
  events->GetTopLevelItems(list);
  if (!TakeIds(array, m_allEvents)) return;
  for (std::uint32_t id : m_allEvents) {
    LONG kind = -1;
    events->GetItemKind(id, &kind);
    IdArray* kindList = kind == 4 ? &m_andEvents : kind == 5 ? &m_orEvents : kind == 6 ? &m_sequenceEvents : nullptr;
    if (kindList && listFirst) kindList->push_back(id);
    const RowKind row = decide(id, kind);
    if (row == RowKind::Skip) continue;
    if (kindList && !listFirst) kindList->push_back(id);
    HTREEITEM item = InsertItemText("", static_cast<int>(GetEventImage(id)),
                                    dbgwin::EventCaption(events.Get(), id).c_str(), TVI_ROOT);
    m_rowEvents.push_back(id);
    m_rowItems.push_back(item);
    if (row == RowKind::Group) {
      IdArray members;
      InsertConnectionMembers(id, item, members);
      m_rowEvents.insert(m_rowEvents.end(), members.begin(), members.end());
      if (Has(expanded, id)) Expand(item, TVE_EXPAND);
    } else {
      Expand(item, TVE_COLLAPSE);
    }
  }
  for (std::size_t i = 0; i < m_rowItems.size(); ++i)
    SetItemDisabled(m_rowItems[i], events->IsItemSet(m_rowEvents[i]) == S_FALSE);
  m_blank = InsertItemText("", -1, std::string(kBlankLength, ' ').c_str(), TVI_ROOT);

  // With no event rows nothing is selected, not even the blank row.
  HTREEITEM first = GetRootItem();
  if (!first || m_rowItems.empty()) return;
  if (selected.empty()) {
    SetSelected(first, FALSE);
    SelectItem(m_blank);
    SetSelected(m_blank, TRUE);
    return;
  }
  bool any = false, firstKept = false;
  for (std::uint32_t id : selected)
    for (std::size_t i = 0; i < m_rowItems.size(); ++i)
      if (m_rowEvents[i] == id) {
        if (!any) SelectItem(m_rowItems[i]);
        SetSelected(m_rowItems[i], TRUE);
        any = true;
        if (m_rowItems[i] == first) firstKept = true;
      }
  if (firstKept) return;
  SetSelected(first, FALSE);
  if (!any) {
    SelectItem(m_blank);
    SetSelected(m_blank, TRUE);
  }
}

std::uint32_t CTriggerView::EventOfItem(HTREEITEM item) const {
  const int row = FindRowIndex(item);
  return row < static_cast<int>(m_rowEvents.size()) ? m_rowEvents[static_cast<std::size_t>(row)] : 0;
}

CTriggerView::IdArray CTriggerView::GetSelectedIds() const {
  IdArray ids;
  for (std::size_t i = 0; i < m_rowItems.size(); ++i)
    if (IsSelected(m_rowItems[i])) ids.push_back(m_rowEvents[i]);
  return ids;
}

void CTriggerView::DropAt(HTREEITEM target) {
  zc::ComPtr<pilothub::IEventCommand> events = EventCommand();
  const int row = FindRowIndex(target);
  bool refused = false, sequenceDrop = false;
  if (events && target && row < static_cast<int>(m_rowItems.size())) {
    for (std::uint32_t dragged : m_draggedEvents) {
      if (dragged == m_rowEvents[static_cast<std::size_t>(row)]) refused = true;
      LONG kind = -1;
      events->GetItemKind(dragged, &kind);
      if (kind == 6) sequenceDrop = true;
    }
  }
  if (events && !refused) {
    const std::uint32_t targetEvent =
        row < static_cast<int>(m_rowItems.size()) ? m_rowEvents[static_cast<std::size_t>(row)] : 0;
    ULONG connection = 0;
    const bool member = targetEvent != 0 && SUCCEEDED(events->GetEventOwner(targetEvent, &connection));
    if (!member || !sequenceDrop) OnDropEvents(targetEvent);
  }
  m_dragging = 0;
  if (m_hWnd) SelectDropTarget(HTREEITEM());
}

void CTriggerView::OnMouseMove(UINT flags, CPoint point) {
  if (m_dragging) {
    if (HTREEITEM item = HitTest(point)) {
      SelectDropTarget(item);
      m_dropTarget = item;
    }
  }
  SECTreeCtrl::OnMouseMove(flags, point);
}

void CTriggerView::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragging) {
    if (GetCapture() == this) ReleaseCapture();
    DropAt(m_dropTarget);
  }
  SECTreeCtrl::OnLButtonUp(flags, point);
}

void CTriggerView::OnPaint() { PaintRowsOverTree(); }
