// EditStyle: how the edit engine draws a document.  The colours of each
// text kind (plain text, keywords, comments, strings, numbers, braces, the
// margin), the numbered colour pairs, the colours of the line-mark types
// and of the keyword groups, and the colours that single lines carry.
//
// A document (SECEdit) holds one style that all its views share; the views
// read it when they draw.  The document's own records name no colour: a line
// carries the ids of its highlight and underline colours, a line-mark type
// or keyword group is known here by its id.
#pragma once

#include <vector>

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "mfc/templ.h"
#include "win/base.h"

class SECEdit;
struct EditLine;
struct ColorPair;

// "No colour": the colour of the text kind underneath shows.
constexpr COLORREF kStyleNoColor = 0xFFFFFFFFu;

class EditStyle {
 public:
  EditStyle();
  ~EditStyle();
  EditStyle(const EditStyle&) = delete;
  EditStyle& operator=(const EditStyle&) = delete;

  // ---- text kinds
  BOOL SetMarginColor(COLORREF color);
  COLORREF GetMarginColor() const;
  BOOL SetCommentColor(COLORREF color);
  BOOL SetCommentBack(COLORREF color);
  BOOL GetCommentColor(COLORREF& color) const;
  BOOL GetCommentBack(COLORREF& color) const;
  BOOL SetStringColors(COLORREF text, COLORREF back);
  BOOL GetStringColors(COLORREF& text, COLORREF& back) const;
  BOOL SetNumberColors(COLORREF text, COLORREF back);
  BOOL GetNumberColors(COLORREF& text, COLORREF& back) const;
  BOOL SetBraceColors(COLORREF text, COLORREF back);
  BOOL GetBraceColors(COLORREF& text, COLORREF& back) const;
  BOOL SetAuxColors(COLORREF text, COLORREF back);
  BOOL GetAuxColors(COLORREF& text, COLORREF& back) const;
  // Also sets the plain text and background colours (black and white for
  // kStyleNoColor).
  BOOL SetDefaultColors(COLORREF text, COLORREF back);
  BOOL GetDefaultColors(COLORREF& text, COLORREF& back) const;

  // Reads the colours of a keyword file's section ("Comment", "Keyword",
  // "Default Text", "Background", "SQuote").
  void ReadKeywordColors(const CString& section, const CString& keywordFile);
  // The colour a keyword file gives a keyword (its [Keywords] entry names a
  // colour of [Colors]); the keyword colour when it names none.
  COLORREF KeywordColor(const CString& keywordFile, const char* keyword) const;
  // "r,g,b" texts.
  static COLORREF ParseColor(const char* text);
  static void FormatColor(COLORREF color, char* buffer);

  // ---- colour pairs (ids are indices; a deleted pair's id is reused)
  int AddColorPair(COLORREF fore, COLORREF back);
  BOOL SetColorPair(int id, COLORREF fore, COLORREF back);
  BOOL GetColorPair(int id, COLORREF& fore, COLORREF& back) const;
  BOOL DeleteColorPair(int id);
  ColorPair* GetColorPairRecord(int id) const;

  // ---- colours of single lines
  // The id of a colour pair for EditLine::m_highlightColors or
  // m_underlineColors; equal pairs share an id.  Id 0 is the system's
  // highlight colours for a highlight and black for an underline.
  LONG LineColors(COLORREF fore, COLORREF back);
  void HighlightColors(const EditLine* line, COLORREF& fore, COLORREF& back) const;
  COLORREF UnderlineColor(const EditLine* line) const;
  void SetHighlightColors(EditLine* line, COLORREF fore, COLORREF back);
  void SetUnderlineColor(EditLine* line, COLORREF color);

  // ---- line-mark types, by the buffer's type id
  void SetLineMarkColors(int id, COLORREF text, COLORREF back, COLORREF underline);
  BOOL SetLineMarkTextColor(SECEdit& edit, int id, COLORREF color);
  BOOL GetLineMarkTextColor(SECEdit& edit, int id, COLORREF& color) const;
  BOOL SetLineMarkBackColor(SECEdit& edit, int id, COLORREF color);
  BOOL GetLineMarkBackColor(SECEdit& edit, int id, COLORREF& color) const;
  BOOL SetLineMarkUnderlineColor(SECEdit& edit, int id, COLORREF color);
  BOOL GetLineMarkUnderlineColor(SECEdit& edit, int id, COLORREF& color) const;
  // The line colours of the marks on a line that colour it, per kind the
  // one of the lowest layer; kStyleNoColor where none gives one.
  BOOL GetLineMarkColors(SECEdit& edit, const EditLine* line, COLORREF& fore, COLORREF& back) const;

  // ---- keyword groups, by the buffer's group id
  void SetKeywordGroupColors(int group, COLORREF fore, COLORREF back);
  BOOL GetKeywordGroupColors(int group, COLORREF& fore, COLORREF& back) const;
  // The colours of the word the buffer's keyword scanner found last
  // (SECEdit::FindNextKeyword).
  void TokenColors(const SECEdit& edit, COLORREF& fore, COLORREF& back) const;

  // ---- fields
  COLORREF m_tokenColor;  // keywords
  COLORREF m_stringColors[2];
  COLORREF m_stringColor;
  COLORREF m_commentColor;
  COLORREF m_commentBack;
  COLORREF m_textColor;
  COLORREF m_backColor;
  COLORREF m_braceColors[2];
  COLORREF m_marginColor;
  COLORREF m_tokenBack;  // keywords of the file
  COLORREF m_numberColors[2];
  COLORREF m_defaultColors[2];
  COLORREF m_auxColors[2];
  CTypedPtrArray<CPtrArray, ColorPair*> m_colorPairs;

 private:
  struct MarkColors {
    COLORREF text, back, underline;
  };
  struct Pair {
    COLORREF fore, back;
  };
  const MarkColors* Mark(SECEdit& edit, int id) const;
  std::vector<Pair> m_lineColors;  // entry 0 unused: id 0 is the default
  std::vector<MarkColors> m_markColors;
  std::vector<Pair> m_groupColors;
};
