// The build-step pages (before build, before link, after build): a step
// title and an ordered list of command lines per project and
// configuration, edited in a list-box editor, and the in-place edit of
// that editor.
#pragma once

#include <toolkit/lbedit.h>

#include <vector>

#include "pagebase.h"

namespace settings {

// The in-place edit laid over one line of the list while it is edited.
// It ends editing by telling the editor whether the text is dropped
// (LBE_MSG_CANCELLED) and notifying it (LBEN_ENDEDIT).
class CListBoxEdit : public SECListBoxEdit {
 public:
  CListBoxEdit(CListBox* list, UINT id, int index, BOOL isNewLine, UINT browseId, const char* text, int autoAdvance,
               int advanceColumn);
  // Creates the edit over the line's rectangle, grown by 2 pixels at the
  // top and the bottom.
  BOOL CreateOver(const CRect& lineRect);
  void EndEdit(UINT key);

  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();

 private:
  // Moves the focus past the list box (backwards with Shift).
  void TabOut(BOOL backwards);
  CListBox* m_list;
  UINT m_id;
  int m_index;
  BOOL m_isNewLine;
  int m_previousSelection;
  UINT m_browseId;
  CString m_text;
  int m_autoAdvance;
  int m_advanceColumn;
  BOOL m_ending = FALSE;
  DECLARE_MESSAGE_MAP()
};

// The command-list editor: its in-place edit is a CListBoxEdit; no browse.
class CListBoxEditor : public SECListBoxEditor {
 public:
  SECListBoxEdit* CreateEditControl(const CRect& rect, int nIndex, BOOL bNewLine, LPCSTR lpszText) override;
  using SECListBoxEditor::CreateEditControl;
  BOOL StartEdit(int index, BOOL isNewLine, const char* text);
  void OnBrowse() override {}
  // Deletes line 0 until the editor refuses (the blank line stays).
  void DeleteAllLines();
  // The lines in order before the blank line.
  void FillLines(const std::vector<CString>& lines);
  // The lines that hold text, in order; TRUE when the list has lines and
  // one of them was taken.
  BOOL ReadLines(std::vector<CString>& lines) const;

  int m_autoAdvance = 0;
  int m_advanceColumn = 1;
};

class CBuildStepPage;

// The editor of a build-step page: after every edit the page stores its
// list; deleting the only command under an empty title disables Clear.
class CStepListBoxEditor : public CListBoxEditor {
 public:
  explicit CStepListBoxEditor(CBuildStepPage* page) : m_page(page) {}
  void OnEditingStopped() override;
  BOOL CanDeleteItem(int nIndex) override;

 private:
  CBuildStepPage* m_page;
};
using CAfBuildListBoxEditor = CStepListBoxEditor;
using CBfLinkListBoxEditor = CStepListBoxEditor;

// What tells the three pages apart (Kavel numbers and value ids).
struct BuildStepKind {
  UINT pageTemplate;
  UINT titleEdit;
  UINT clearButton;
  UINT commandList;
  UINT listCaption;
  UINT confirmation;
  const char* helpTopic;
  int titleId;
  int countId;
  int listId;
  // Clear's state from the stored title and count only (no list store).
  bool clearFromCountOnly;
};

class CBuildStepPage : public CSettingsPage {
 public:
  explicit CBuildStepPage(const BuildStepKind& kind);
  ~CBuildStepPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnHelpInfo(HELPINFO* info) override;

  void LoadStep();
  virtual BOOL GetBuildSteps(CString& title, CString& count, std::vector<CString>& commands);
  virtual BOOL StoreTitle(const CString& title);
  virtual BOOL StoreCommands(const CString& count, const std::vector<CString>& commands);
  void FillList(const std::vector<CString>& commands);
  BOOL ReadList(std::vector<CString>& commands);
  void SaveTitle(CWnd* source);
  BOOL SaveList();
  void UpdateClearButton();
  void OnClearAll();

  CListBoxEditor* GetEditor() const { return m_editor; }
  CWnd* TitleEdit() const { return Item(m_kind.titleEdit); }
  CWnd* ClearButton() const { return Item(m_kind.clearButton); }
  const CString& GetLoadedConfiguration() const { return m_configuration; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnWindowDestroyed() override;
  // Takes the node of the dialog's selected item.
  void TakeNode();

  BuildStepKind m_kind;
  CString m_configuration;
  COneProject* m_project = nullptr;
  COneFolder* m_folder = nullptr;
  COneSource* m_file = nullptr;
  CListBoxEditor* m_editor = nullptr;
};

class CpAfBuild : public CBuildStepPage {
 public:
  CpAfBuild();

 protected:
  explicit CpAfBuild(const BuildStepKind& kind) : CBuildStepPage(kind) {}
};

class CpBfBuild : public CpAfBuild {
 public:
  CpBfBuild();
  BOOL OnInitDialog() override;
};

class CpBfLink : public CBuildStepPage {
 public:
  CpBfLink();
};

}  // namespace settings
