// ScribePrefs: the editor option sheet (view options, tab settings per
// file type, external editor) and the tab settings of the file types.
#pragma once

#include "mfc/cstring.h"
#include "mfc/object.h"
#include "win/base.h"

class CEditOptPropSheet;
class CEditOptPropPage1;
class CEditOptPropPage2;
class CEditOptPropPage3;

// Type indexes 0-3 ("TabDefault", "TabC", "TabAssembler",
// "TabLinkcommand"); items 0 "Autoindent", 1 "Tab size", 2 "Indent size",
// 3 "Keep tabs", 4 "Smartindent".  Outside these ranges GetTab answers 0
// and SetTab writes nothing.
extern "C" {
void CreateDefaultTabRegistry();
DWORD ScribePrefs_GetTab(int typeIndex, int item);
void ScribePrefs_SetTab(int typeIndex, int item, DWORD value);
}

class CEditOption : public CObject {
 public:
  CEditOption();
  ~CEditOption() override;
  CEditOption(const CEditOption&) = delete;
  CEditOption& operator=(const CEditOption&) = delete;

  const CString& GetSourceFile() const { return m_strSourceFile; }
  void SetSourceFile(const CString& file) { m_strSourceFile = file; }
  const CString& GetHelpFile() const { return m_strHelpFile; }
  void SetHelpFile(const CString& file) { m_strHelpFile = file; }
  // Runs the sheet; TRUE when it ended with OK.
  BOOL CreatePropSheet(CString caption);

  CString m_strSourceFile;
  CString m_strHelpFile;
  CEditOptPropSheet* m_pSheet = nullptr;
  CEditOptPropPage1* m_pPage1 = nullptr;
  CEditOptPropPage2* m_pPage2 = nullptr;
  CEditOptPropPage3* m_pPage3 = nullptr;
};

namespace scribeprefs {

// ScribePrefs' resource library (the library itself when it has none).
HINSTANCE ResourceHandle();
CString LoadPrefsString(unsigned id);
// The external-editor command split into program and arguments.
void SplitCommand(const CString& command, CString& program, CString& arguments);
// A program text that is not empty, does not begin with a double quote
// and holds a blank, put into double quotes.
CString QuoteProgram(const CString& program);
// TRUE when the keyword index maps the extension to a file type whose
// "TabRegKey" is the subkey.
BOOL KeywordFileMatches(const CString& extension, const CString& subkey);

}  // namespace scribeprefs
