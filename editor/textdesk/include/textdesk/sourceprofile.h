// SourceProFile: the editor profile with what the debugger's source windows
// read from the same file: the line-tag styles, the context-menu entries,
// the extensions whose files get no debugger commands, and the texts of
// event triggers and event states.  It only reads.
#pragma once

#include "textdesk/profile.h"

class SourceProFile : public DozeRuraProFile {
 public:
  SourceProFile();

  void LoadTagTable();
  void LoadPopupMenu();
  void ReadDisabledExtensions();

  BOOL IsDisabledExtension(const CString& path) const;
  BOOL IsGeneratedFromProjectFile(const CString& path) const;
  BOOL FindCounterpart(const CString& path, CString& found) const;
  void GetEventTriggerText(int trigger, CString& text) const;
  void GetEventStateText(BOOL noConnection, BOOL unassigned, CString& text) const;

  // Tag styles, parallel arrays of m_nTagCount entries.
  int m_nTagCount = 0;
  CDWordArray m_aTagNumber;
  CDWordArray m_aTagBitmapIndex;
  CDWordArray m_aTagBitmapColumn;
  CDWordArray m_aTagBitmapLayer;
  CDWordArray m_aTagInvertLine;
  CDWordArray m_aTagUnderline;
  CStringArray m_aTagToolHint;

  // Context-menu entries.
  int m_nPopupMenuCount = 0;
  CDWordArray m_aPopupStyle;
  CStringArray m_aPopupString;
  CDWordArray m_aPopupCommand;
  CStringArray m_aPopupAddin;
  CDWordArray m_aPopupEnable;
  CDWordArray m_aPopupSubNum;

  // Disabled extensions and the extensions they are generated from.
  CStringArray m_aDisabledExtension;
  CStringArray m_aPartnerExtension;
};

// The module's settings object as a source profile: the installed one
// when it is one, else a new one is installed.
SourceProFile& TheSourceProFile();
