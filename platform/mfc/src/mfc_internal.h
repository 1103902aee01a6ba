// Helpers shared by the framework's sources.
#pragma once

#include <memory>
#include <unordered_map>

#include "mfc/cstring.h"
#include "ui/dialog.h"
#include "ui/inspect.h"

class CWnd;

namespace zui {
struct DLGDEF;
}

namespace zmfc {

// A dialog template of the resource module (then of the program), null
// when neither has it.
const zui::DLGDEF* FindDialogTemplate(LPCSTR lpszTemplateName);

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

// An inspection item of a bar's part: its client rectangle goes on the screen.
zui::InspectItem BarPartItem(CWnd* bar, const char* kind, int index, UINT_PTR id, std::string text, UINT state,
                             RECT client);

}  // namespace zmfc
