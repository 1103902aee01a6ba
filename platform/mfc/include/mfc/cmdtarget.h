// Command targets, message maps and command routing.
//
// A message map is a table of entries, each holding the message (or
// command code) it answers, a command-id range and a small thunk that
// calls the handler with the arguments unpacked from WPARAM/LPARAM.  The
// thunks are written by the ON_* macros (msgmap.h) inside the class's own
// scope, so handlers are named by member name and their signatures are
// checked by the compiler.
#pragma once

#include "mfc/cstring.h"
#include "mfc/object.h"
#include "ui/messages.h"
#include "ui/types.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;
struct AFX_MSGMAP_ENTRY;

#ifndef afx_msg
#define afx_msg
#endif

// Command codes of OnCmdMsg.  A control notification passes its code; a
// WM_NOTIFY passes MAKELONG(code, WM_NOTIFY).
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((int)(-1))
#define CN_EVENT 0xFFFD
#define CN_OLECOMMAND 0xFFFC

namespace zmfc {

// What a thunk may need of the message being handled.
struct MsgCall {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT nID = 0;            // command or control id
  int nCode = 0;           // command code or notification code
  void* pExtra = nullptr;  // CCmdUI* for updates, AFX_NOTIFY* for WM_NOTIFY
  LRESULT result = 0;      // the message's answer
};
// Answers FALSE when the handler declined (ON_COMMAND_EX and friends).
using MsgThunk = BOOL (*)(CCmdTarget* target, MsgCall& call);

}  // namespace zmfc

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;            // the message; 0xC000 with pnMessage for registered messages
  UINT nCode;               // command or notification code (low word)
  UINT nID;                 // first command id
  UINT nLastID;             // last command id
  const UINT* pnMessage;    // the variable holding a registered message's number
  zmfc::MsgThunk pfn;       // NULL ends the map
  bool bThreadMsg = false;  // ON_THREAD_MESSAGE entries
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
  const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY zmfcEntries[] = {
#define END_MESSAGE_MAP()                                                                \
  { 0, 0, 0, 0, nullptr, nullptr, false }                                                \
  }                                                                                      \
  ;                                                                                      \
  static const AFX_MSGMAP zmfcMap = {&TheBaseClass::GetThisMessageMap, &zmfcEntries[0]}; \
  return &zmfcMap;                                                                       \
  }

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // Routes a command or notification through this target's message map
  // chain.  nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra: the CCmdUI),
  // a control notification, or MAKELONG(code, WM_NOTIFY) (pExtra: an
  // AFX_NOTIFY).  With pHandlerInfo only tells (and fills in) whether a
  // handler exists.  TRUE when handled.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  // Called when the last reference of an automation object goes.
  virtual void OnFinalRelease();

  // The hourglass, nested like CWaitCursor: each Begin needs its End, and
  // the cursor from before comes back at the last one.  Restore shows the
  // hourglass again while a Begin is open (after a message box).
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The entry of the map chain answering (message, code, id), or NULL.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID, bool threadMsg = false) const;
  friend class CWnd;
  friend class CWinThread;
};

// The state of one command of a menu, a control bar or a dialog control,
// which update handlers set.
class CCmdUI {
 public:
  CCmdUI();
  virtual ~CCmdUI() = default;

  UINT m_nID;
  UINT m_nIndex;
  CMenu* m_pMenu;     // the menu holding the item, or NULL
  CMenu* m_pSubMenu;  // the item's pop-up, or NULL
  CWnd* m_pOther;     // the control, or NULL
  BOOL m_bEnableChanged;
  BOOL m_bContinueRouting;
  UINT m_nIndexMax;
  CMenu* m_pParentMenu;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 unchecked, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCSTR lpszText);
  // Lets the next target in the routing handle the update too.
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks pTarget's routing for the state; with bDisableIfNoHndler an item
  // that no update handler touched is enabled only when some target
  // handles the command.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

namespace zmfc {
// A probe: records whether the routing enabled or disabled a command.
class TestCmdUI : public CCmdUI {
 public:
  TestCmdUI() { m_bEnabled = TRUE; }
  void Enable(BOOL bOn = TRUE) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCSTR) override {}
  BOOL m_bEnabled;
};
}  // namespace zmfc
