// The buffer's colour members: each hands its colours to the style
// (engine/editstyle.h), or takes them from it.  A line gets the id of its
// colours, a line-mark type or keyword group its record here and its
// colours in the style under the same id.
#include "engine/editstyle.h"
#include "engine/secedit.h"

// ------------------------------------------------------------ text kinds

BOOL SECEdit::SetMarginColor(COLORREF color) { return m_pStyle->SetMarginColor(color); }
COLORREF SECEdit::GetMarginColor() { return m_pStyle->GetMarginColor(); }
BOOL SECEdit::SetCommentColor(COLORREF color) { return m_pStyle->SetCommentColor(color); }
BOOL SECEdit::SetCommentBack(COLORREF color) { return m_pStyle->SetCommentBack(color); }
BOOL SECEdit::GetCommentColor(COLORREF& color) { return m_pStyle->GetCommentColor(color); }
BOOL SECEdit::GetCommentBack(COLORREF& color) { return m_pStyle->GetCommentBack(color); }

#define SCRIBE_STYLE_PAIR(Name)                                                                     \
  BOOL SECEdit::Set##Name(COLORREF text, COLORREF back) { return m_pStyle->Set##Name(text, back); } \
  BOOL SECEdit::Get##Name(COLORREF& text, COLORREF& back) { return m_pStyle->Get##Name(text, back); }
SCRIBE_STYLE_PAIR(StringColors)
SCRIBE_STYLE_PAIR(NumberColors)
SCRIBE_STYLE_PAIR(BraceColors)
SCRIBE_STYLE_PAIR(AuxColors)
SCRIBE_STYLE_PAIR(DefaultColors)
#undef SCRIBE_STYLE_PAIR

// ------------------------------------------------------------ keywords

COLORREF SECEdit::GetKeywordColor(const char* keyword) { return m_pStyle->KeywordColor(m_keywordFile, keyword); }
COLORREF SECEdit::ParseColor(const char* text) { return EditStyle::ParseColor(text); }
void SECEdit::FormatColor(COLORREF color, char* buffer) { EditStyle::FormatColor(color, buffer); }

// ------------------------------------------------------------ colour pairs

int SECEdit::AddColorPair(COLORREF fore, COLORREF back) { return m_pStyle->AddColorPair(fore, back); }
BOOL SECEdit::SetColorPair(int id, COLORREF fore, COLORREF back) { return m_pStyle->SetColorPair(id, fore, back); }
BOOL SECEdit::GetColorPair(int id, COLORREF& fore, COLORREF& back) { return m_pStyle->GetColorPair(id, fore, back); }
BOOL SECEdit::DeleteColorPair(int id) { return m_pStyle->DeleteColorPair(id); }

// ------------------------------------------------------------ single lines

BOOL SECEdit::SetLineUnderline(int line, int width, int style, COLORREF color) {
  return SetLineUnderlineId(line, width, style, m_pStyle->LineColors(color, 0));
}

BOOL SECEdit::SetLineHighlight(int first, int last, COLORREF textColor, COLORREF backColor) {
  return SetLineHighlightId(first, last, m_pStyle->LineColors(textColor, backColor));
}

// Line 0 gives the default colours and FALSE.
BOOL SECEdit::GetLineHighlight(int line, COLORREF* backColor, COLORREF* textColor) {
  EditLine* l = line == 0 ? nullptr : GetLineOrLast(line);
  if (line != 0 && l == nullptr) return FALSE;
  COLORREF fore = 0;
  COLORREF back = 0;
  m_pStyle->HighlightColors(l, fore, back);
  if (backColor) *backColor = back;
  if (textColor) *textColor = fore;
  return l != nullptr && (l->m_flags & LINE_HIGHLIGHT) != 0;
}

// ------------------------------------------------------------ line-mark types

int SECEdit::AddLineMarkType(int layer, int column, int image, BOOL colorsLine, COLORREF lineTextColor,
                             COLORREF lineBackColor, BOOL underlineOn, int underlineWidth, COLORREF underlinePenColor) {
  const int id = AddLineMarkRecord(layer, column, image, colorsLine, underlineOn, underlineWidth);
  m_pStyle->SetLineMarkColors(id, lineTextColor, lineBackColor, underlinePenColor);
  return id;
}

#define SCRIBE_STYLE_MARK_COLOR(Name)                                                               \
  BOOL SECEdit::Set##Name(int id, COLORREF color) { return m_pStyle->Set##Name(*this, id, color); } \
  BOOL SECEdit::Get##Name(int id, COLORREF& color) { return m_pStyle->Get##Name(*this, id, color); }
SCRIBE_STYLE_MARK_COLOR(LineMarkTextColor)
SCRIBE_STYLE_MARK_COLOR(LineMarkBackColor)
SCRIBE_STYLE_MARK_COLOR(LineMarkUnderlineColor)
#undef SCRIBE_STYLE_MARK_COLOR

BOOL SECEdit::GetLineMarkColors(EditLine* line, COLORREF& fore, COLORREF& back) {
  return m_pStyle->GetLineMarkColors(*this, line, fore, back);
}

// ------------------------------------------------------------ keyword groups

int SECEdit::AddKeywordGroup(COLORREF fore, COLORREF back, int attr1, int attr2) {
  const int group = AddKeywordGroupRecord(attr1, attr2);
  m_pStyle->SetKeywordGroupColors(group, fore, back);
  return group;
}

BOOL SECEdit::SetKeywordGroupColors(int group, COLORREF fore, COLORREF back, int attr1, int attr2) {
  if (!SetKeywordGroupAttrs(group, attr1, attr2)) return FALSE;
  m_pStyle->SetKeywordGroupColors(group, fore, back);
  return TRUE;
}
