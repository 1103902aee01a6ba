// DozeRuraProFile: the source editor's settings object (the profile's
// section "DozeRURA", the editor options, font and colours of the
// registry's "TextDesk" branch), the module functions on the option table
// and the editor's message lookup.
#pragma once

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "mfc/object.h"
#include "oleaut/bstr.h"

// Indexes of the option table (registry values under "EditorOption").
enum EditorOptionIndex {
  EDOPT_OUTER_EDITOR_USED = 0,
  EDOPT_TAB_SIZE,
  EDOPT_AUTO_INDENT,
  EDOPT_GUTTER_VISIBLE,
  EDOPT_AUTO_RELOAD,
  EDOPT_DRAG_DROP_EDIT,
  EDOPT_KEEP_TABS,
  EDOPT_VERTICAL_SCROLL_BAR,
  EDOPT_HORIZONTAL_SCROLL_BAR,
  EDOPT_WINDOW_RECYCLE,
  EDOPT_LINE_NUMBER_DISPLAY,
  EDOPT_TOOL_BEFORE_SAVE,
  EDOPT_PROMPT_SAVE_FILE,
  EDOPT_EDITOR,
  EDOPT_READ_ONLY,
  EDOPT_PARENTHESES,
  EDOPT_COUNT
};

struct EditorOptionEntry {
  const char* name;
  DWORD defaultValue;
};
// The option table, by index.
const EditorOptionEntry& EditorOptionAt(int index);

// The colour items.
constexpr int kEditorColorCount = 23;

class DozeRuraProFile : public CObject {
  DECLARE_DYNCREATE(DozeRuraProFile)
 public:
  DozeRuraProFile();
  ~DozeRuraProFile() override;

  void LoadParameters();
  void LoadEditorOption();
  void LoadFontParameters();
  void WriteFontParameters();
  void WriteWindowRecycle(int value);
  int GetTitleFileSize();
  void GetDefaultFontAndSize(short* fixedPitch, BSTR* name, int* size);
  void GetSizeMinMax(long* minimum, long* maximum);
  COLORREF GetDefaultForeColor(int index);
  COLORREF GetDefaultBackColor(int index);

  char m_szProfilePath[520];
  int m_nMenuCount = 0;
  CDWordArray m_aMenuType;
  CDWordArray m_aMenuStyle;
  CDWordArray m_aMenuBitmap;
  CStringArray m_aMenuString;
  CDWordArray m_aMenuCommand;
  CDWordArray m_aMenuMethod;
  CString m_strEditor;
  CString m_strOpenFilter;
  CString m_strInsertFilter;
  int m_nOuterEditorUsed = 0;
  int m_nGutterVisible = 1;
  int m_nAutoReLoad = 0;
  int m_nDragDropEdit = 1;
  int m_nHorizontalScrollBar = 0;
  int m_nVerticalScrollBar = 1;
  int m_nWindowRecyle = 1;
  int m_nLineNumberDisplay = 0;
  int m_nToolBforeSave = 1;
  int m_nPromptSaveFile = 0;
  int m_nReadOnly = 0;
  int m_nParentheses = 1;
  CString m_strFontName;
  int m_nFontSize = 10;
  int m_nColorCount = 0;
  CStringArray m_aColorName;
  CDWordArray m_aForeColor;
  CDWordArray m_aBackColor;
  CDWordArray m_aAutoForeColor;
  CDWordArray m_aAutoBackColor;
  int m_nMinSize = 8;
  int m_nMaxSize = 24;
  int m_nFixedPitch = 1;
  CString m_strDefaultFontName;
  int m_nDefaultSize = 10;
  CDWordArray m_aDefaultForeColor;
  CDWordArray m_aDefaultBackColor;

 private:
  void LoadFontParameter();
  void LoadColorParameter();
  void WriteFontParameter();
  void WriteColorParameter();
};

// The module's settings object (made on first use; the source editor's
// shell may install its own derived instance).
DozeRuraProFile& TheProFile();
void SetProFile(DozeRuraProFile* profile);  // takes ownership; null deletes

// Module functions on the option table.
DWORD ReadEditorOption(int index);
void WriteEditorOption(int index, DWORD value);
CString ReadEditorCommand();
void WriteEditorCommand(const CString& command);
int ReloadEditorProfile();

// A text of TextDesk's resource library ("" when it has none).
CString TextDeskString(unsigned id);
// The text shown for a message code: the profile's "MESSAGE" value under
// "0x%08lx" of the code, else the resource string.
CString TextDeskMessage(unsigned long code, unsigned stringId);

// Splits at every ";" keeping empty pieces; a text without ";" is one piece.
void SplitAtSemicolons(const CString& text, CStringArray& out);
