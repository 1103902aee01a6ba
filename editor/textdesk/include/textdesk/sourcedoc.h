// CSourceDocument: the document of a source window.  On top of the text
// document it names its file for the debugger, keeps its file in step with
// the disk (outside changes, read-only state, reloads that keep the views'
// positions), takes the editor font, and knows whether it was the last
// active source document.  The debugger's line tags hang off the
// RefreshAllTags / RemoveAllTags / CommitTagLines hooks.
#pragma once

#include <functional>
#include <vector>

#include "com/comptr.h"
#include "oleaut/dispatch.h"
#include "oleaut/variant.h"
#include "textdesk/sourcelang.h"
#include "textdesk/sourcetags.h"
#include "textdesk/textdoc.h"

class CSourceDocument : public CTextDocument {
  DECLARE_DYNCREATE(CSourceDocument)
 public:
  CSourceDocument();
  ~CSourceDocument() override;

  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCSTR lpszPathName) override;
  void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  void SetTitle(LPCSTR lpszTitle) override;
  // The titles of the open documents that show other files than this one.
  std::vector<CString> OtherFilesTitles() const;

  virtual void ActivateAndCheckFile();
  // The first view's frame: restored when iconic, else the active child.
  void ActivateFrame();
  void CheckFileOnDisk(int mode);
  BOOL ReloadFromDisk();
  void AskSaveWhenReadOnly();
  void ApplyProfileFont();
  void MarkLastActive();
  BOOL IsLastActive() const { return m_bLastActive; }
  virtual BOOL AreDebuggerCommandsDisabled();

  // The first view goes to the line, then the file is checked.  The view's
  // own go-to-line flags belong to the source view.
  virtual void GotoLine(LONG line, DWORD flags);
  // The line of a function of this source, when the program has one.
  void GotoFunction(const CString& name, DWORD flags);

  // Debugger look-ups on the document's file.
  zc::ComPtr<IDispatch> GetSourceObject();
  BOOL GetSourceName(CString& name);
  zc::ComPtr<IDispatch> GetModuleObject();
  CString GetShortPath() const;
  CString GetDataTipText(const CString& expression, const CString& following, LONG line);

  // Debugger line marks.
  BOOL MatchesPath(const CString& path);
  BOOL ResolveDebuggerPath(CString& path);
  BOOL ContainsPosition(const CString& path) { return ContainsPosition(path, CString(), -1, -1); }
  // Whether the position belongs to this document: the file, and with a
  // symbol, a view that shows that function (activated).
  virtual BOOL ContainsPosition(const CString& path, const CString& symbol, LONG item, LONG address);
  BOOL MapToEditorLine(LONG sourceLine, LONG& editorLine);
  virtual void FindLinesOfPosition(LONG line, LONG address, std::vector<LONG>& lines);
  virtual BOOL GetEventLines(DWORD event, SHORT& condition, std::vector<LONG>& startLines, std::vector<LONG>& endLines);
  // Whether a source-placed event's file is this document's (cached both ways).
  BOOL MatchesEventFile(DWORD event);
  void RefreshFrameTags();
  void RemoveFrameTags();
  virtual BOOL RefreshEventTags();
  virtual void CommitEventLines();
  BOOL RefreshBookmarkTags();
  void CommitBookmarkLines();
  virtual BOOL GetMeasureLines(DWORD item, std::vector<LONG>& startLines, std::vector<LONG>& endLines);
  virtual BOOL RefreshMeasureTags();
  virtual void CommitMeasureLines();
  void RefreshMessageTags();
  void RefreshCurrentMessageTag();
  void ClearCurrentMessageMarks();
  virtual void CommitTagLines();
  void RefreshAllTags();
  void RemoveAllTags();
  virtual void RebuildTags();
  virtual LONG OnDebuggerNotify(LONG id, const VARIANT& value1, const VARIANT& value2);

  // The profile's colours of a colour entry; an automatic colour gives
  // the entry's default.
  static void GetColourPair(int entry, COLORREF& fore, COLORREF& back);

  // Language set-up: the keyword groups of the edit buffer (one per colour
  // entry of textdesk::kKeywordGroupEntries) and the file type's settings.
  virtual void SetupLanguage(const CString& path);
  // The object file's function and variable names (C) or labels (others).
  void ApplyObjectFileKeywords();
  void ApplyKeywordColours();
  BOOL IsCSource();
  BOOL IsAsmSource();
  // An entry outside the colour tables throws the invalid-argument
  // exception.
  static void GetSystemColourPair(int entry, COLORREF& fore, COLORREF& back);
  static BOOL IsColourAutomatic(int entry);
  int KeywordGroupOf(int entry) const;  // -1 when the entry has none

  // The document and its windows.
  BOOL IsEmptyDocument() const { return m_strFilePath.IsEmpty(); }
  // The first address of a line that starts a statement, -1 when none.
  virtual LONG AddressOfLine(LONG line);
  virtual int GetFrameTagStyle(LONG line, LONG frameAddress, LONG pc);
  virtual LONG SourceLineOfViewLine(LONG line) { return line; }
  virtual LONG ViewLineOfSourceLine(LONG line) { return line; }
  virtual void ShowPosition(LONG, LONG, LONG, LONG) {}
  virtual void ClearDocument();
  virtual BOOL LoadSource(const CString& path);
  virtual void RefreshViews();
  // The source lines first to last with tabs expanded; TRUE when any.
  BOOL GetLinesText(LONG firstLine, LONG lastLine, CString& text);
  CFrameWnd* GetDocumentFrame();
  CView* GetCurrentView();
  void ActivateView(CView* view);
  void RepaintActiveView();
  void GoToLineInView(LONG line, DWORD flags);
  // After the buffer was replaced: the views' line records again from
  // their line numbers.
  void ResyncViewLines();

  // The commit pass of the tags of one kind of debugger item: a deleted
  // line removes its item (once), a moved one writes its line back (FALSE:
  // the item's lines could not be read, the tag goes).
  void CommitItemTags(WORD kind, const std::function<bool(const SourceTag&)>& applies,
                      const std::function<void(DWORD item)>& removeItem,
                      const std::function<bool(const SourceTag&, LONG present)>& moveItem);

  // The first refresh pass over the tags of one kind: a tag whose item's
  // lines cannot be read goes, the others follow their item or are
  // re-styled.  TRUE when a tag went.
  BOOL RecheckItemTags(WORD kind, const std::function<bool(const SourceTag&, LONG& start, LONG& end)>& readLines);

  // The lines of every event item of the event command, by GetEventLines:
  // its starting lines in state 0, or for a range (condition 5) its starting
  // lines in state 1 and its ending lines in state 2.
  void PlaceEventLines(IDispatch* ev,
                       const std::function<void(DWORD event, const std::vector<LONG>& lines, LONG state)>& place);

  // A print job of the source service: mark 0 none, 1 print, 2 preview;
  // the file, its title and the host's docking-window value before it.
  struct PrintJob {
    int mark = 0;
    CString path;
    CString title;
    LONG dockWnd = 0;
  } m_printJob;
  // A print job's pages carry no path name.
  void ClearPathName() { m_strPathName.Empty(); }

  CString m_strFilePath;
  CStringArray m_aMatchingPaths;
  CStringArray m_aNonMatchingPaths;
  CSourceTagList m_tags{&m_edit};
  int m_nMixed = 0;
  BOOL m_bLastActive = FALSE;
  textdesk::LanguageSettings m_language;
  std::vector<int> m_aKeywordEntries;
  std::vector<int> m_aKeywordGroups;
  BOOL m_bCheckingFile = FALSE;
};

// Whether a source's folder is one of the debugger's source folders and
// whether a program is loaded: the source service answers these; until it
// is bound they answer FALSE.
struct SourceServiceQueries {
  std::function<BOOL(const CString& folder)> isSourcePathFolder;
  // The file search for a name the debugger reports: the found path, ""
  // when none; unset, a path that exists is taken as it is.
  std::function<CString(const CString& path)> findSourcePath;
  // A line of a file corrected for unsaved edits of its open document.
  std::function<BOOL(const CString& path, LONG line, LONG& realLine)> realLine;
  std::function<BOOL()> isProgramLoaded;
};
SourceServiceQueries& SourceQueries();
