// EditStyle: the colours of the text kinds, the colour pairs, the colours
// of single lines, of the line-mark types and of the keyword groups.  The
// keyword-file colours are read with the keyword file (keyword.cpp).
#include "engine/editstyle.h"

#include "engine/decor.h"
#include "engine/secedit.h"
#include "engine/startup.h"
#include "win/syscolor.h"

namespace {

constexpr int kLineLayers = kLineAttrLayers;

BOOL SetPair(COLORREF* pair, COLORREF text, COLORREF back) {
  pair[0] = text;
  pair[1] = back;
  return TRUE;
}

BOOL GetPair(const COLORREF* pair, COLORREF& text, COLORREF& back) {
  text = pair[0];
  back = pair[1];
  return TRUE;
}

ColorPair* PairAt(const CTypedPtrArray<CPtrArray, ColorPair*>& pairs, int id) {
  if (id < 0 || id >= pairs.GetSize()) return nullptr;
  return pairs[id];
}

void DeletePairs(CTypedPtrArray<CPtrArray, ColorPair*>& pairs) {
  for (INT_PTR i = 0; i < pairs.GetSize(); ++i) delete pairs[i];
  pairs.RemoveAll();
}

}  // namespace

EditStyle::EditStyle()
    : m_tokenColor(RGB(0, 0, 255)),
      m_stringColors{kStyleNoColor, kStyleNoColor},
      m_stringColor(RGB(0, 0, 0)),
      m_commentColor(RGB(0, 128, 0)),
      m_commentBack(kStyleNoColor),
      m_textColor(RGB(0, 0, 0)),
      m_backColor(RGB(255, 255, 255)),
      m_braceColors{RGB(128, 0, 0), kStyleNoColor},
      m_marginColor(GetSysColor(COLOR_SCROLLBAR)),
      m_tokenBack(kStyleNoColor),
      m_numberColors{kStyleNoColor, kStyleNoColor},
      m_defaultColors{kStyleNoColor, kStyleNoColor},
      m_auxColors{kStyleNoColor, kStyleNoColor},
      m_lineColors(1, Pair{0, 0}) {}

EditStyle::~EditStyle() { DeletePairs(m_colorPairs); }

// ------------------------------------------------------------ text kinds

BOOL EditStyle::SetMarginColor(COLORREF color) {
  m_marginColor = color;
  return TRUE;
}
COLORREF EditStyle::GetMarginColor() const { return m_marginColor; }
BOOL EditStyle::SetCommentColor(COLORREF color) {
  m_commentColor = color;
  return TRUE;
}
BOOL EditStyle::SetCommentBack(COLORREF color) {
  m_commentBack = color;
  return TRUE;
}
BOOL EditStyle::GetCommentColor(COLORREF& color) const {
  color = m_commentColor;
  return TRUE;
}
BOOL EditStyle::GetCommentBack(COLORREF& color) const {
  color = m_commentBack;
  return TRUE;
}
BOOL EditStyle::SetStringColors(COLORREF text, COLORREF back) { return SetPair(m_stringColors, text, back); }
BOOL EditStyle::GetStringColors(COLORREF& text, COLORREF& back) const { return GetPair(m_stringColors, text, back); }
BOOL EditStyle::SetNumberColors(COLORREF text, COLORREF back) { return SetPair(m_numberColors, text, back); }
BOOL EditStyle::GetNumberColors(COLORREF& text, COLORREF& back) const { return GetPair(m_numberColors, text, back); }
BOOL EditStyle::SetBraceColors(COLORREF text, COLORREF back) { return SetPair(m_braceColors, text, back); }
BOOL EditStyle::GetBraceColors(COLORREF& text, COLORREF& back) const { return GetPair(m_braceColors, text, back); }
BOOL EditStyle::SetAuxColors(COLORREF text, COLORREF back) { return SetPair(m_auxColors, text, back); }
BOOL EditStyle::GetAuxColors(COLORREF& text, COLORREF& back) const { return GetPair(m_auxColors, text, back); }
BOOL EditStyle::GetDefaultColors(COLORREF& text, COLORREF& back) const { return GetPair(m_defaultColors, text, back); }
BOOL EditStyle::SetDefaultColors(COLORREF text, COLORREF back) {
  SetPair(m_defaultColors, text, back);
  m_textColor = text == kStyleNoColor ? 0 : text;
  m_backColor = back == kStyleNoColor ? RGB(255, 255, 255) : back;
  return TRUE;
}

// ------------------------------------------------------------ colour pairs

int EditStyle::AddColorPair(COLORREF fore, COLORREF back) {
  INT_PTR index = 0;
  while (index < m_colorPairs.GetSize() && m_colorPairs[index] != nullptr) ++index;
  if (index == m_colorPairs.GetSize()) m_colorPairs.Add(nullptr);
  m_colorPairs[index] = new ColorPair{fore, back};
  return static_cast<int>(index);
}

BOOL EditStyle::SetColorPair(int id, COLORREF fore, COLORREF back) {
  ColorPair* pair = PairAt(m_colorPairs, id);
  if (pair == nullptr) return FALSE;
  pair->m_fore = fore;
  pair->m_back = back;
  return TRUE;
}

BOOL EditStyle::GetColorPair(int id, COLORREF& fore, COLORREF& back) const {
  const ColorPair* pair = PairAt(m_colorPairs, id);
  if (pair == nullptr) return FALSE;
  fore = pair->m_fore;
  back = pair->m_back;
  return TRUE;
}

BOOL EditStyle::DeleteColorPair(int id) {
  if (id == -1) {
    DeletePairs(m_colorPairs);
    return TRUE;
  }
  ColorPair* pair = PairAt(m_colorPairs, id);
  if (pair == nullptr) return FALSE;
  delete pair;
  m_colorPairs[id] = nullptr;
  return TRUE;
}

ColorPair* EditStyle::GetColorPairRecord(int id) const { return PairAt(m_colorPairs, id); }

// ------------------------------------------------------ single lines

// Few distinct pairs are ever used (a tool's handful of message colours),
// so a linear search serves; ids stay valid for undo snapshots.
LONG EditStyle::LineColors(COLORREF fore, COLORREF back) {
  for (size_t i = 1; i < m_lineColors.size(); ++i)
    if (m_lineColors[i].fore == fore && m_lineColors[i].back == back) return static_cast<LONG>(i);
  m_lineColors.push_back(Pair{fore, back});
  return static_cast<LONG>(m_lineColors.size() - 1);
}

void EditStyle::HighlightColors(const EditLine* line, COLORREF& fore, COLORREF& back) const {
  const LONG id = line != nullptr ? line->m_highlightColors : 0;
  if (id <= 0 || static_cast<size_t>(id) >= m_lineColors.size()) {
    fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
    back = GetSysColor(COLOR_HIGHLIGHT);
    return;
  }
  fore = m_lineColors[static_cast<size_t>(id)].fore;
  back = m_lineColors[static_cast<size_t>(id)].back;
}

COLORREF EditStyle::UnderlineColor(const EditLine* line) const {
  const LONG id = line != nullptr ? line->m_underlineColors : 0;
  if (id <= 0 || static_cast<size_t>(id) >= m_lineColors.size()) return 0;
  return m_lineColors[static_cast<size_t>(id)].fore;
}

void EditStyle::SetHighlightColors(EditLine* line, COLORREF fore, COLORREF back) {
  if (line != nullptr) line->m_highlightColors = LineColors(fore, back);
}

void EditStyle::SetUnderlineColor(EditLine* line, COLORREF color) {
  if (line != nullptr) line->m_underlineColors = LineColors(color, 0);
}

// ---------------------------------------------------- line-mark types

void EditStyle::SetLineMarkColors(int id, COLORREF text, COLORREF back, COLORREF underline) {
  if (id < 0) return;
  if (m_markColors.size() <= static_cast<size_t>(id))
    m_markColors.resize(static_cast<size_t>(id) + 1, MarkColors{kStyleNoColor, kStyleNoColor, kStyleNoColor});
  m_markColors[static_cast<size_t>(id)] = MarkColors{text, back, underline};
}

const EditStyle::MarkColors* EditStyle::Mark(SECEdit& edit, int id) const {
  static const MarkColors kNone{kStyleNoColor, kStyleNoColor, kStyleNoColor};
  if (edit.GetLineMarkType(id) == nullptr) return nullptr;
  return static_cast<size_t>(id) < m_markColors.size() ? &m_markColors[static_cast<size_t>(id)] : &kNone;
}

#define SCRIBE_STYLE_MARK_COLOR(Name, field)                                \
  BOOL EditStyle::Set##Name(SECEdit& edit, int id, COLORREF color) {        \
    const MarkColors* mark = Mark(edit, id);                                \
    if (mark == nullptr) return FALSE;                                      \
    MarkColors changed = *mark;                                             \
    changed.field = color;                                                  \
    SetLineMarkColors(id, changed.text, changed.back, changed.underline);   \
    return TRUE;                                                            \
  }                                                                         \
  BOOL EditStyle::Get##Name(SECEdit& edit, int id, COLORREF& color) const { \
    const MarkColors* mark = Mark(edit, id);                                \
    if (mark == nullptr) return FALSE;                                      \
    color = mark->field;                                                    \
    return TRUE;                                                            \
  }
SCRIBE_STYLE_MARK_COLOR(LineMarkTextColor, text)
SCRIBE_STYLE_MARK_COLOR(LineMarkBackColor, back)
SCRIBE_STYLE_MARK_COLOR(LineMarkUnderlineColor, underline)
#undef SCRIBE_STYLE_MARK_COLOR

BOOL EditStyle::GetLineMarkColors(SECEdit& edit, const EditLine* line, COLORREF& fore, COLORREF& back) const {
  if (line == nullptr) return FALSE;
  COLORREF text[kLineLayers];
  COLORREF backs[kLineLayers];
  for (int i = 0; i < kLineLayers; ++i) text[i] = backs[i] = kStyleNoColor;
  for (int i = 0; i < line->m_markCount && line->m_marks != nullptr; ++i) {
    const LONG id = line->m_marks[i];
    const LineMarkType* t = edit.GetLineMarkType(id);
    if (t == nullptr || !t->m_colorsLine || t->m_layer < 0 || t->m_layer >= kLineLayers) continue;
    const MarkColors* colors = Mark(edit, id);
    text[t->m_layer] = colors->text;
    backs[t->m_layer] = colors->back;
  }
  fore = back = kStyleNoColor;
  for (int i = 0; i < kLineLayers; ++i) {
    if (text[i] != kStyleNoColor) {
      fore = text[i];
      break;
    }
  }
  for (int i = 0; i < kLineLayers; ++i) {
    if (backs[i] != kStyleNoColor) {
      back = backs[i];
      break;
    }
  }
  return TRUE;
}

// ------------------------------------------------------ keyword groups

void EditStyle::SetKeywordGroupColors(int group, COLORREF fore, COLORREF back) {
  if (group < 0) return;
  if (m_groupColors.size() <= static_cast<size_t>(group))
    m_groupColors.resize(static_cast<size_t>(group) + 1, Pair{kStyleNoColor, kStyleNoColor});
  m_groupColors[static_cast<size_t>(group)] = Pair{fore, back};
}

BOOL EditStyle::GetKeywordGroupColors(int group, COLORREF& fore, COLORREF& back) const {
  if (group < 0 || static_cast<size_t>(group) >= m_groupColors.size()) return FALSE;
  fore = m_groupColors[static_cast<size_t>(group)].fore;
  back = m_groupColors[static_cast<size_t>(group)].back;
  return TRUE;
}

// A keyword of the file has no background of its own; a group's missing
// colours are the plain text's.
void EditStyle::TokenColors(const SECEdit& edit, COLORREF& fore, COLORREF& back) const {
  fore = m_tokenColor;
  back = m_tokenBack;
  if (edit.m_pTokenEntry != nullptr) {
    fore = edit.m_pTokenEntry->m_color;
    return;
  }
  if (edit.m_tokenGroup < 0) return;
  COLORREF f = kStyleNoColor;
  COLORREF b = kStyleNoColor;
  if (edit.m_tokenShared) {
    SECKeyWord* shared = ScribeSharedKeywords();
    if (shared != nullptr) shared->GetKeywordGroupColors(edit.m_tokenGroup, f, b);
  } else {
    GetKeywordGroupColors(edit.m_tokenGroup, f, b);
  }
  fore = f == kStyleNoColor ? m_textColor : f;
  back = b == kStyleNoColor ? m_backColor : b;
}
