// The tree-list window of the debugger's events (CTriggerView): event
// rows, and AND, OR, sequence and sequence-clear groups with their members
// as children; a blank last row; the per-kind lists; dragging selected
// events onto a row, reported to the parent.  The trace window, the event
// window and the breakpoint window each build it; what a refresh shows
// and where a drop goes is theirs (virtual members).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgwin/arrays.h"
#include "dbgwin/eventeditor.h"
#include "dbgfunc/commands.h"
#include "mfc/menu.h"
#include "toolkit/treectrl.h"

namespace dbgwin {
// What the event command tells of one event; without the command the kind
// and trigger are -1, the owner 0, the caption and the members empty.
LONG EventKind(pilothub::IEventCommand* events, std::uint32_t id);
SHORT EventTrigger(pilothub::IEventCommand* events, std::uint32_t id);
std::uint32_t EventOwner(pilothub::IEventCommand* events, std::uint32_t id);
std::string EventCaption(pilothub::IEventCommand* events, std::uint32_t id);
std::vector<std::uint32_t> ConnectionMembers(pilothub::IEventCommand* events, std::uint32_t connection);
// A sequence's members, its clear list and its condition text (all emptied
// first); the event command's answer, E_FAIL without one.
HRESULT ReadSequence(pilothub::IEventCommand* events, std::uint32_t sequence, std::vector<std::uint32_t>& members,
                     std::vector<std::uint32_t>& clears, std::string& text);

// The event menus' texts: the add-in's string format with one text
// argument in place of its first "%s", and a menu item's text replaced
// (not when text is empty).
std::string FormatWithText(UINT format, const std::string& argument);
void SetMenuItemText(CMenu& menu, UINT id, const std::string& text);
}  // namespace dbgwin

class CTriggerView;

namespace dbgwin {
// The event command's 16-pixel picture strip for the event rows: images
// made with flags, the strip added with mask keyed out (none without the
// command or its strip).
void LoadEventImages(pilothub::IEventCommand* events, CImageList& images, UINT flags, COLORREF mask);
// The dialog's placeholder control id destroyed and the event tree made in
// its place under the same id; nothing without the placeholder.
void TreeInPlaceOf(CWnd& dialog, UINT id, CTriggerView& tree);
// The ids of a window's event buttons (0: the window has none).
struct EventButtonIds {
  UINT entry, remove, andOr, sequence, toggle = 0, breakMap = 0;
};
// The window's event buttons enabled or disabled as the rules say; a
// button the window lacks is passed over.
void EnableEventButtons(CWnd& dialog, const EventButtons& buttons, const EventButtonIds& ids);
// What a window does on the notifications of its event tree: the
// selection changed, a drag began, a double click, the Delete key.
struct EventTreeHandlers {
  std::function<void()> selected, drag, open, remove;
};
// A notification (the NMHDR of lParam) of the tree treeId handed to its
// handler; others are passed over.
void HandleEventTreeNotify(LPARAM lParam, UINT treeId, const EventTreeHandlers& handlers);
// A WM_CONTEXTMENU message for the tree: point receives where it asks
// for the menu (screen coordinates).  FALSE for any other message.
bool TreeContextMenuAt(const CWnd& tree, UINT message, WPARAM wParam, LPARAM lParam, CPoint& point);
// EventEnable of the breakpoint window's offered event enabler for the
// ids (on: enabled); its answer, with the code of the exception it raised
// in exceptionCode (untouched without one).
HRESULT EnableEventsThrough(IDispatch* enabler, const std::vector<std::uint32_t>& ids, bool on, HRESULT& exceptionCode);
}  // namespace dbgwin

class CTriggerView : public SECTreeCtrl {
 public:
  using IdArray = std::vector<std::uint32_t>;
  static constexpr int kBlankLength = 29;

  CTriggerView() = default;

  HTREEITEM InsertItemText(const char* label, int image, const char* caption, HTREEITEM parent);
  void GetAndEvents(IdArray& out) const { out = m_andEvents; }
  void GetOrEvents(IdArray& out) const { out = m_orEvents; }
  void GetSequenceEvents(IdArray& out) const { out = m_sequenceEvents; }
  // 0 in the AND list, 1 in the OR list, 2 in the sequence list, else -1.
  int FindItemIndex(std::uint32_t event) const;
  // The row of an item; the number of rows when it is none.
  int FindRowIndex(HTREEITEM item) const;
  void BeginDrag(const IdArray& events);
  bool Dragging() const { return m_dragging != 0; }
  virtual LONG GetEventImage(std::uint32_t event);
  void InsertConnectionMembers(std::uint32_t event, HTREEITEM parent, IdArray& members);
  // Rebuilds the rows: filter 1, 2 or 3 selects a trigger category (any
  // other value all); showAll switches the category test off.
  virtual void RefreshEvents(int filter, BOOL showAll);

  // The event of a row (0 for the blank row and unknown items).
  std::uint32_t EventOfItem(HTREEITEM item) const;
  // The events of the selected rows, the blank row left out.
  IdArray GetSelectedIds() const;
  HTREEITEM BlankItem() const { return m_blank; }
  // The drop a release would decide now, for tests and the mouse alike.
  void DropAt(HTREEITEM target);

  IdArray m_allEvents, m_andEvents, m_orEvents, m_sequenceEvents, m_rowEvents;
  std::vector<HTREEITEM> m_rowItems;
  IdArray m_draggedEvents;
  std::int32_t m_dragging = 0;
  HTREEITEM m_dropTarget;

 protected:
  // The event command for one operation (null: the operation ends).
  virtual zc::ComPtr<pilothub::IEventCommand> EventCommand() = 0;
  // The drop report (target event, 0 for the blank row or none).
  virtual void OnDropEvents(std::uint32_t target) = 0;
  // What a refresh does with one event: skip it, a plain row or a group
  // row with members.  The kind lists are filled by Rebuild.
  enum class RowKind { Skip, Row, Group };
  // Kinds 4 to 6 enter their list before (listFirst) or only after the
  // decision admits them.
  void Rebuild(const std::function<RowKind(std::uint32_t event, LONG kind)>& decide, bool listFirst);

  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  HTREEITEM m_blank;
};
