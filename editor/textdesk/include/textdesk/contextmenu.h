// The context menu of the source, mixed and current-PC windows: built
// afresh from the source profile's entries for every opening, filtered by
// the debugger's state, the window and the debug item at the caret, with
// the events of the caret line as a submenu and the host's shortcut texts.
// Also what the views run around some debugger commands: the warning for
// an event without its partner and the trace window's dialogs.
#pragma once

#include "com/comptr.h"
#include "mfc/dialog.h"
#include "mfc/geometry.h"
#include "mfc/menu.h"

class CCmdUI;
class CSourceView;
struct IDispatch;

namespace textdesk {

inline constexpr UINT kCmdEventList = 39114;
inline constexpr UINT kCmdEventListStatic = 39115;
inline constexpr UINT kCmdFirstListedEvent = 39116;
inline constexpr int kMaxListedEvents = 8;

// Submenus 1 to 6 at index 0 to 5.
inline constexpr int kContextSubmenus = 6;

// The item's attribute (-1 when it cannot be read or there is no item).
SHORT DebugItemAttribute(IDispatch* item);

// Adds the profile's entries to the main menu and its submenus; TRUE.
BOOL BuildContextMenu(CSourceView& view, CMenu& main, CMenu* const (&submenus)[kContextSubmenus]);
// The events listed for the item's line; with a null menu it only counts.
int FillEventNumberMenu(CMenu* menu, IDispatch* item);
// Every item's text gets the host's shortcut text of its mapped command.
void AddShortcutKeyTexts(CMenu& menu);
// Drops trailing and doubled separators and empty popups.
void TidyContextMenu(CMenu& menu);
// The whole operation: the menu at a screen point ((-1, -1): the
// keyboard), tracked for the view's main window.
void ShowSourceContextMenu(CSourceView& view, CPoint point);

BOOL IsEventNumberCommand(LONG id);
BOOL ConfirmEventNumberCommand();

// The warning switch: on when the add-in loads, off once the warning's
// box was ticked.
BOOL& EventWarningEnabled();
// Types 1, 2 and 3: the warning when no event point carries the partner
// trigger of the event just set.
void WarnIfEventNotPaired(int type);

// The trace window's dialogs and entry, through "HistView.Service".
void OpenTraceModeDialog();
// 1 when the dialog answered S_OK, 0 for another answer, else the failure.
HRESULT OpenTraceTriggerDialog();
BOOL IsTraceEntryAvailable();

// The views' debugger-command handler and its state.
void RunContextCommand(CSourceView& view, UINT id);
void UpdateContextCommand(CSourceView& view, CCmdUI* cmd, UINT id);

}  // namespace textdesk

class CEventWarningDialog : public CDialog {
 public:
  enum { IDD = 9157 };
  CEventWarningDialog(int type, int number, CWnd* parent = nullptr);
  INT_PTR DoModal() override;

  int m_nType;
  int m_nNumber;
  BOOL m_bDontShow = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
