// Buffer settings, line marks and line decorations through the edit window:
// each member forwards to the buffer and brings the window up to date.
#include "engine/decor.h"
#include "engine/editstyle.h"
#include "engine/editview.h"

void SECEditCoreImpl::RefreshIf(BOOL redraw) {
  if (!redraw) return;
  OnEditUpdate(this, 0, nullptr);
  if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
}

void SECEditCoreImpl::ShowCaretAndRefresh() {
  EnsureCaretVisible();
  OnEditUpdate(this, 0, nullptr);
  if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
}

BOOL SECEditCoreImpl::RefreshOnSuccess(BOOL result, BOOL redraw) {
  if (!result) return FALSE;
  RefreshIf(redraw);
  return TRUE;
}

// ------------------------------------------------ colouring and keywords

BOOL SECEditCoreImpl::SetChroma(BOOL on, BOOL redraw) {
  SECEdit* edit = GetEdit();
  const BOOL old = edit->m_chroma;
  edit->m_chroma = on;
  RefreshIf(redraw);
  return old;
}

BOOL SECEditCoreImpl::AddKeywords(const char* words, COLORREF color, int attr1, int attr2, BOOL redraw) {
  const BOOL result = GetEdit()->AddKeywords(words, color, attr1, attr2);
  RefreshIf(redraw);
  return result;
}

int SECEditCoreImpl::AddKeywordGroup(COLORREF text, COLORREF back, int attr1, int attr2) {
  SECEdit* edit = GetEdit();
  const int id = edit->AddKeywordGroup(text, back, attr1, attr2);
  edit->m_keywordGroupsOn = TRUE;
  return id;
}

BOOL SECEditCoreImpl::SetKeywordGroupColors(int group, COLORREF text, COLORREF back, int attr1, int attr2,
                                            BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->SetKeywordGroupColors(group, text, back, attr1, attr2), redraw);
}

BOOL SECEditCoreImpl::RemoveKeywordGroups(int group, BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (!edit->RemoveKeywordGroups(group)) return FALSE;
  if (group == -1) edit->m_keywordGroupsOn = FALSE;
  RefreshIf(redraw);
  return TRUE;
}

BOOL SECEditCoreImpl::SetKeywordGroupWords(int group, const CStringArray& words, BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->SetKeywordGroupWords(group, words), redraw);
}

BOOL SECEditCoreImpl::SetKeywordGroupWordList(int group, const char* words, BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->SetKeywordGroupWordList(group, words), redraw);
}

BOOL SECEditCoreImpl::RemoveKeywordGroupWords(int group, const CStringArray& words, BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->RemoveKeywordGroupWords(group, words), redraw);
}

BOOL SECEditCoreImpl::RemoveKeywordGroupWordList(int group, const char* words, BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->RemoveKeywordGroupWordList(group, words), redraw);
}

// ------------------------------------------ comments, quotes, colour classes

BOOL SECEditCoreImpl::SetCommentPair1(const char* start, const char* end, BOOL redraw) {
  GetEdit()->SetCommentPair1(start, end);
  if (redraw) RepaintNow(FALSE);
  return TRUE;
}

BOOL SECEditCoreImpl::SetCommentPair2(const char* start, const char* end, BOOL redraw) {
  GetEdit()->SetCommentPair2(start, end);
  if (redraw) RepaintNow(FALSE);
  return TRUE;
}

BOOL SECEditCoreImpl::SetCommentColor(COLORREF color, BOOL redraw) {
  GetEdit()->SetCommentColor(color);
  if (redraw) RepaintNow(FALSE);
  return TRUE;
}

BOOL SECEditCoreImpl::SetCommentBack(COLORREF color, BOOL redraw) {
  GetEdit()->SetCommentBack(color);
  if (redraw) RepaintNow(FALSE);
  return TRUE;
}

BOOL SECEditCoreImpl::GetCommentPair1(CString& start, CString& end) { return GetEdit()->GetCommentPair1(start, end); }
BOOL SECEditCoreImpl::GetCommentPair2(CString& start, CString& end) { return GetEdit()->GetCommentPair2(start, end); }
BOOL SECEditCoreImpl::GetCommentColor(COLORREF* color) { return GetEdit()->GetCommentColor(*color); }
BOOL SECEditCoreImpl::GetCommentBack(COLORREF* color) { return GetEdit()->GetCommentBack(*color); }

BOOL SECEditCoreImpl::SetQuote1(const char* text, BOOL redraw) {
  const BOOL result = GetEdit()->SetQuote1(text);
  RefreshIf(redraw);
  return result;
}

BOOL SECEditCoreImpl::SetQuote2(const char* text, BOOL redraw) {
  const BOOL result = GetEdit()->SetQuote2(text);
  RefreshIf(redraw);
  return result;
}

BOOL SECEditCoreImpl::GetQuote1(CString& text) { return GetEdit()->GetQuote1(text); }
BOOL SECEditCoreImpl::GetQuote2(CString& text) { return GetEdit()->GetQuote2(text); }

#define SCRIBE_VIEW_COLOR_CLASS(Name)                                          \
  BOOL SECEditCoreImpl::Set##Name(COLORREF text, COLORREF back, BOOL redraw) { \
    const BOOL result = GetEdit()->Set##Name(text, back);                      \
    RefreshIf(redraw);                                                         \
    return result;                                                             \
  }                                                                            \
  BOOL SECEditCoreImpl::Get##Name(COLORREF* text, COLORREF* back) { return GetEdit()->Get##Name(*text, *back); }
SCRIBE_VIEW_COLOR_CLASS(StringColors)
SCRIBE_VIEW_COLOR_CLASS(NumberColors)
SCRIBE_VIEW_COLOR_CLASS(DefaultColors)
SCRIBE_VIEW_COLOR_CLASS(AuxColors)
#undef SCRIBE_VIEW_COLOR_CLASS

// ------------------------------------------------------------ colour pairs

int SECEditCoreImpl::AddColorPair(COLORREF text, COLORREF back) { return GetEdit()->AddColorPair(text, back); }

BOOL SECEditCoreImpl::SetColorPair(int id, COLORREF text, COLORREF back, BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->SetColorPair(id, text, back), redraw);
}

BOOL SECEditCoreImpl::DeleteColorPair(int id, BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->DeleteColorPair(id), redraw);
}

BOOL SECEditCoreImpl::GetColorPair(int id, COLORREF* text, COLORREF* back) {
  return GetEdit()->GetColorPair(id, *text, *back) ? TRUE : FALSE;
}

ColorPair* SECEditCoreImpl::GetColorPairRecord(int id) { return GetEdit()->Style().GetColorPairRecord(id); }

// ----------------------------------------------- indent, margins, undo log

BOOL SECEditCoreImpl::SetIndentSize(int size) { return GetEdit()->SetIndentSize(size); }
int SECEditCoreImpl::GetIndentSize() { return GetEdit()->GetIndentSize(); }

BOOL SECEditCoreImpl::SetMarginScale(int scale, BOOL redraw) {
  if (scale < 1 || scale > 4) return FALSE;
  SECEdit* edit = GetEdit();
  edit->m_marginScale = scale;
  edit->m_marginWidth = scale * (m_nLineHeight >= 16 ? 16 : 8);
  m_nGutterWidth = edit->m_showMargin ? edit->m_marginWidth : 0;
  RefreshIf(redraw);
  return TRUE;
}

int SECEditCoreImpl::GetMarginScale() { return GetEdit()->m_marginScale; }
BOOL SECEditCoreImpl::GetShowMargin() { return GetEdit()->m_showMargin; }
BOOL SECEditCoreImpl::SetMarkImages(HBITMAP small, HBITMAP large) { return GetEdit()->SetMarkImages(small, large); }

void SECEditCoreImpl::SetRightMargin(BOOL show, COLORREF color, int penWidth, BOOL redraw) {
  m_bRightMargin = show;
  m_crRightMargin = color;
  m_nRightMarginWidth = penWidth;
  RefreshIf(redraw);
}

void SECEditCoreImpl::SetRightMarginCol(int column, BOOL redraw) {
  m_nRightMarginCol = column;
  RefreshIf(redraw);
}

void SECEditCoreImpl::FreeAllSnapshots() { GetEdit()->FreeAllSnapshots(); }
void SECEditCoreImpl::ForgetSnapshotMarks() { GetEdit()->ForgetSnapshotMarks(); }

// --------------------------------------------------- line-mark types, marks

int SECEditCoreImpl::AddLineMarkType(int layer, int column, int image, BOOL colorsLine, COLORREF lineText,
                                     COLORREF lineBack, BOOL underlineOn, int underlineWidth, COLORREF underlineColor) {
  return GetEdit()->AddLineMarkType(layer, column, image, colorsLine, lineText, lineBack, underlineOn, underlineWidth,
                                    underlineColor);
}

BOOL SECEditCoreImpl::DeleteLineMarkType(int id, BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->DeleteLineMarkType(id), redraw);
}

LineMarkType* SECEditCoreImpl::GetLineMarkType(int id) { return GetEdit()->GetLineMarkType(id); }

BOOL SECEditCoreImpl::SetLineMark(int id, int line, BOOL redraw) {
  return RefreshOnSuccess(GetEdit()->SetLineMark(id, line), redraw);
}

BOOL SECEditCoreImpl::GetLineMarks(int line, int* count, int** ids) {
  LONG* marks = nullptr;
  int n = 0;
  if (!GetEdit()->GetLineMarks(line, n, marks)) return FALSE;
  *count = n;
  *ids = marks;
  return TRUE;
}

BOOL SECEditCoreImpl::FindLineMark(int id, int* line) {
  int number = 0;
  if (!GetEdit()->FindLineMark(id, number)) return FALSE;
  *line = number;
  return TRUE;
}

BOOL SECEditCoreImpl::SetLineMarkLayer(int id, int layer, BOOL redraw) {
  if (static_cast<unsigned>(layer) > 7u) return FALSE;
  return RefreshOnSuccess(GetEdit()->SetLineMarkLayer(id, layer), redraw);
}

BOOL SECEditCoreImpl::GetLineMarkLayer(int id, int* layer) {
  int value = 0;
  if (!GetEdit()->GetLineMarkLayer(id, value)) return FALSE;
  *layer = value;
  return TRUE;
}

#define SCRIBE_VIEW_MARK_FIELD(Name, Type)                            \
  BOOL SECEditCoreImpl::Set##Name(int id, Type value, BOOL redraw) {  \
    return RefreshOnSuccess(GetEdit()->Set##Name(id, value), redraw); \
  }                                                                   \
  BOOL SECEditCoreImpl::Get##Name(int id, Type* value) {              \
    Type v{};                                                         \
    if (!GetEdit()->Get##Name(id, v)) return FALSE;                   \
    *value = v;                                                       \
    return TRUE;                                                      \
  }
SCRIBE_VIEW_MARK_FIELD(LineMarkImage, int)
SCRIBE_VIEW_MARK_FIELD(LineMarkColorsLine, BOOL)
SCRIBE_VIEW_MARK_FIELD(LineMarkTextColor, COLORREF)
SCRIBE_VIEW_MARK_FIELD(LineMarkBackColor, COLORREF)
SCRIBE_VIEW_MARK_FIELD(LineMarkUnderlineOn, BOOL)
SCRIBE_VIEW_MARK_FIELD(LineMarkUnderlineWidth, int)
SCRIBE_VIEW_MARK_FIELD(LineMarkUnderlineColor, COLORREF)
#undef SCRIBE_VIEW_MARK_FIELD

// ------------------------------------------------ attribute table, underline

namespace {

bool AttrCellValid(int row, int column) {
  return static_cast<unsigned>(row) < static_cast<unsigned>(kLineAttrLayers) &&
         static_cast<unsigned>(column) < static_cast<unsigned>(kLineAttrColumns);
}

}  // namespace

BOOL SECEditCoreImpl::SetLineAttr(int line, int row, int column, int image, BOOL redraw) {
  if (line < 0 || line > RenumberView() || !AttrCellValid(row, column)) return FALSE;
  GetEdit()->SetLineAttr(line, row, column, image);
  RefreshIf(redraw);
  return TRUE;
}

BOOL SECEditCoreImpl::GetLineAttr(int line, int row, int column, int* image) {
  if (line < 0 || line > RenumberView() || !AttrCellValid(row, column)) return FALSE;
  *image = GetEdit()->GetLineAttr(line, row, column);
  return TRUE;
}

BOOL SECEditCoreImpl::ClearLineAttr(int line, int row, int column, BOOL redraw) {
  if (line < 0 || line > RenumberView() || !AttrCellValid(row, column)) return FALSE;
  GetEdit()->ClearLineAttr(line, row, column);
  RefreshIf(redraw);
  return TRUE;
}

BOOL SECEditCoreImpl::ClearAttrRow(int row, BOOL redraw) {
  if (row != -1 && static_cast<unsigned>(row) >= static_cast<unsigned>(kLineAttrLayers)) return FALSE;
  GetEdit()->ClearAttrRow(row);
  RefreshIf(redraw);
  return TRUE;
}

BOOL SECEditCoreImpl::SetLineUnderline(int line, int penWidth, int penStyle, COLORREF color, BOOL redraw) {
  if (line == 0 || line > RenumberView()) return FALSE;
  GetEdit()->SetLineUnderline(line, penWidth, penStyle, color);
  RefreshIf(redraw);
  return TRUE;
}

BOOL SECEditCoreImpl::ClearLineUnderline(int line, BOOL redraw) {
  if (line == 0 || line > RenumberView()) return FALSE;
  GetEdit()->ClearLineUnderline(line);
  RefreshIf(redraw);
  return TRUE;
}
