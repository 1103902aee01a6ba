// Helpers shared by the framework's sources.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "mfc/cstring.h"
#include "ui/dialog.h"
#include "ui/inspect.h"

class CCmdTarget;
class CWnd;

namespace zui {
struct DLGDEF;
}

namespace zmfc {

// Tips for the picture buttons of a dialog just initialised.
void AddPictureButtonTips(HWND dialog);

// A dialog template of the resource module (then of the program), null
// when neither has it.
const zui::DLGDEF* FindDialogTemplate(LPCSTR lpszTemplateName);

// The creation parameters of a window of the program's instance.
CREATESTRUCT MakeCreateStruct(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                              int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, LPVOID lpParam);

// The full path of a name, or the name itself when it has none.
CString FullPath(LPCSTR name);
// The last part of a Windows or native path (after its last \, / or :).
CString NamePart(const CString& path);

// A modal dialog box of the framework: its loop hands each message to the
// thread's PreTranslateMessage (the dialog's own, IsDialogMessage) first,
// as the framework's message pump does.
INT_PTR RunModalDialog(const zui::DLGDEF* tmpl, HWND parent, DLGPROC proc);

// Makes wnd's window, a child dialog of parent (a dialog bar, a form view)
// from its template with the style the caller settled, without caption or
// menu, and gives it the id nID; false when it cannot be made.
BOOL CreateChildDialog(CWnd* wnd, zui::DLGDEF t, CWnd* parent, UINT nID);

// The items of a bar (status panes, tool buttons): their id, style and a
// third field, by index below count.
template <class Item>
int IndexOfId(const std::vector<Item>& items, UINT id) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].nID == id) return static_cast<int>(i);
  return -1;
}
template <class Item>
UINT IdAt(const std::vector<Item>& items, int count, int index) {
  if (index < 0 || index >= count) return 0;
  return items[static_cast<size_t>(index)].nID;
}
// All 0 for an index out of range.
template <class Item, class T>
void InfoAt(const std::vector<Item>& items, int count, int index, T Item::*third, UINT& id, UINT& style, T& value) {
  if (index < 0 || index >= count) {
    id = 0;
    style = 0;
    value = 0;
    return;
  }
  const Item& item = items[static_cast<size_t>(index)];
  id = item.nID;
  style = item.nStyle;
  value = item.*third;
}
// False, changing nothing, for an index out of range.
template <class Item, class T>
bool SetInfoAt(std::vector<Item>& items, int count, int index, T Item::*third, UINT id, UINT style, T value) {
  if (index < 0 || index >= count) return false;
  Item& item = items[static_cast<size_t>(index)];
  item.nID = id;
  item.nStyle = style;
  item.*third = value;
  return true;
}

// Temporary wrappers made by FromHandle, by handle key: per thread, not
// owning their handles, detached and gone at the thread's idle time
// (DeleteTempMap) or its end.
template <class Key, class Wrapper>
struct TempWrappers {
  std::unordered_map<Key, std::unique_ptr<Wrapper>> items;
  ~TempWrappers() { Clear(); }
  void Clear() {
    for (auto& [key, wrapper] : items) wrapper->Detach();
    items.clear();
  }
};

// While a command update is routed through a target (its handler runs, or
// the routing goes on past it), the target's object outlives its window: a
// handler that waits may meanwhile run a message that destroys the window,
// and the update then goes on with the object it started on.
class UpdateRouteHold {
 public:
  UpdateRouteHold(CCmdTarget* target, int nCode);
  ~UpdateRouteHold();
  UpdateRouteHold(const UpdateRouteHold&) = delete;
  UpdateRouteHold& operator=(const UpdateRouteHold&) = delete;

 private:
  CCmdTarget* target_ = nullptr;
};
// Deletes the object of a destroyed window (its PostNcDestroy), or, while
// an update is routed through it, once that routing has returned.
void DeleteWindowObject(CCmdTarget* object);

// An inspection item of a bar's part: its client rectangle goes on the screen.
zui::InspectItem BarPartItem(CWnd* bar, const char* kind, int index, UINT_PTR id, std::string text, UINT state,
                             RECT client);

}  // namespace zmfc
