// The drag state of the watch pages, the drop effect rule and the drop
// targets of the pages and of the tab window.
#pragma once

#include <vector>

#include "mfc/ole.h"
#include "ui/commctrl.h"

namespace exprview {

class CWatchPage;

// A drag that began in a watch page: its page and rows (one for the
// add-in).
struct DragState {
  CWatchPage* source = nullptr;
  std::vector<HTREEITEM> rows;
};

// A point in a window's client area in its window rectangle's coordinates,
// where the image drag places its picture.
CPoint DragImagePoint(CWnd* wnd, CPoint client);
DragState& WatchDrag();

struct DropFacts {
  bool targetIsMember = false;  // the row under the point is a member row
  bool pageDrag = false;        // a watch page's drag runs
  bool acceptable = false;      // data from elsewhere the page can take
  bool ctrl = false;
  bool draggedMember = false;  // a dragged row is a member row
  bool samePage = false;       // the target page is the drag's source
  bool targetDragged = false;  // the row under the point is being dragged
};
DROPEFFECT WatchDropEffect(const DropFacts& facts);

// Whether a page takes these debug items of another window: registers,
// variables, and addresses with data outside the program's code and data
// sections.  own: one of them is this add-in's (then the data's other
// formats decide).
bool DebugItemsAcceptable(const std::vector<IDispatch*>& items, LONG cookie, bool& own);

// The page's drop target.  While a drag is over the page, an insert caret
// (a line one pixel high across the page) marks the top of the row the
// items would go in front of.
class CWatchPageDropTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override;
  void OnDragLeave(CWnd* wnd) override;
  BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keys, CPoint point) override;

  // The insert caret's place in the page's client area (for tests).
  bool CaretShown() const { return caretShown_; }
  int CaretY() const { return caretY_; }

 private:
  DROPEFFECT Effect(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point, bool enter);
  void ShowCaretAt(CWnd* wnd, HTREEITEM target);
  void HideCaret(CWnd* wnd);
  void DestroyCaret(CWnd* wnd);

  bool caretMade_ = false;
  bool caretShown_ = false;
  int caretY_ = 0;
};

class CTabDropTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override;
  void OnDragLeave(CWnd* wnd) override;
  BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
};

}  // namespace exprview
