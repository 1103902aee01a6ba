// CTextDocument: the document of every editor window of TextDesk.  It owns
// the edit engine's buffer, reads and writes the file through it, asks
// about mixed line ends, remembers the file's time stamps and applies the
// tab settings of its file type.  Also the mixed line-end dialog, the
// path shortening of titles and messages, and the tab-settings functions.
#pragma once

#include "engine/secedit.h"
#include "mfc/dialog.h"
#include "mfc/doc.h"

class SECStreamView;

class CTextDocument : public CDocument {
  DECLARE_DYNCREATE(CTextDocument)
 public:
  CTextDocument();
  ~CTextDocument() override;

  void Serialize(CArchive& ar) override;
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCSTR lpszPathName) override;
  // The text has unsaved changes when the document or its buffer says so;
  // setting the flag sets both.
  BOOL IsModified() override { return CDocument::IsModified() || m_edit.IsModified(); }
  void SetModifiedFlag(BOOL bModified = TRUE) override {
    CDocument::SetModifiedFlag(bModified);
    m_edit.SetModified(bModified);
  }

  long long GetFileTimeDate(const CString& path);
  void SetFileTimeDate(const char* path);
  BOOL IsUpdateFileTimeDate(long long time, BOOL againstRemembered);
  static void AbbreviateName(char* path, int maxLength, BOOL atLeastName);
  void ChangeDocument(const CString& newPath);
  BOOL CheckReadFile(const char* path, int readResult);
  // The active view of the main window's active MDI child, when that is a
  // text child window and the view an editor view.
  static SECStreamView* GetActiveView();

  // The registry subkey of the document's file type ("TabC" ...), which the
  // language set-up of the source document fills; "" reads the tab values
  // directly in the editor's branch.
  CString m_strTabRegKey;

  SECEdit m_edit;
  CString m_strFileName;
  long long m_tFound = 0;
  long long m_tRemembered = 0;
  int m_nTitleFlag = 1;
  CString m_strTitle;
  int m_bAutoReload = 0;

 private:
  // The buffer's settings and the profile's font, before a new or opened text.
  void PrepareBuffer();
};

class CMultiCRLFDialog : public CDialog {
 public:
  CMultiCRLFDialog();
  // The path, shortened to the profile's "TitleFileSize".
  void SetPathText(const char* path);
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;

  CString m_strText;

 protected:
  void OnYes();
  void OnNo();
  void OnHelpButton();
  DECLARE_MESSAGE_MAP()
};

// Applies the file type's tab settings to a text document; FALSE for any
// other document.
BOOL ApplyTabSettings(CDocument* document, BOOL updateViews);
// On every document of the source, mixed and current-PC templates; TRUE.
BOOL ApplyTabSettingsToAll(BOOL updateViews);

// The editor's document templates, as the shell makes them (null when a
// template does not exist).
struct TextDeskTemplates {
  CDocTemplate* source = nullptr;
  CDocTemplate* mixed = nullptr;
  CDocTemplate* currentPc = nullptr;
};
TextDeskTemplates& DocTemplates();
