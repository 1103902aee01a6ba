// The framework's modeless Find/Replace dialog over the shell layer's
// common dialog (shell/findtext.h), and the lookup of the module that holds
// a resource.
#pragma once

#include "mfc/commdlg.h"
#include "mfc/cstring.h"
#include "shell/findtext.h"

// Kinds of resources AfxFindResourceHandle knows.
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_TOOLBAR MAKEINTRESOURCEA(241)

// The module among the application's resource handle, the extension
// modules' resource modules (newest first) and the instance handle that
// holds the resource; the resource handle when none does.  Dialogs,
// strings, bitmaps and tool bars are looked up; any other kind answers the
// resource handle.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// Created with new and Create; the object deletes itself when its window
// is destroyed (the dialog closes itself on Cancel).  The owner receives
// the registered message GetFindReplaceMsg with the record as lParam;
// GetNotifier turns that lParam back into the dialog.
class CFindReplaceDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)
 public:
  CFindReplaceDialog();
  ~CFindReplaceDialog() override;

  // FALSE when the dialog cannot be made (CommDlgExtendedError tells why).
  virtual BOOL Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith = nullptr,
                      DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);

  static CFindReplaceDialog* GetNotifier(LPARAM lParam);
  static UINT GetFindReplaceMsg();

  CString GetReplaceString() const { return CString(m_szReplaceWith); }
  CString GetFindString() const { return CString(m_szFindWhat); }
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) ? TRUE : FALSE; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) ? TRUE : FALSE; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) ? TRUE : FALSE; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) ? TRUE : FALSE; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) ? TRUE : FALSE; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) ? TRUE : FALSE; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) ? TRUE : FALSE; }

  FINDREPLACEA m_fr;

 protected:
  // The buttons go to the common dialog, which tells the owner.
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  // Deletion waits until the dialog's own messages have returned, so an
  // owner may destroy the dialog while handling its notification.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  char m_szFindWhat[128];
  char m_szReplaceWith[128];

 private:
  int m_nDepth = 0;
  BOOL m_bDeletePending = FALSE;
};
