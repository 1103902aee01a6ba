// Painting of the edit window: rows of coloured text on a fixed cell grid,
// the mark margin, line numbers, underlines, the right-margin guide and the
// stream selection; the font and the cell metrics.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/decor.h"
#include "engine/editview.h"
#include "engine/search.h"
#include "mfc/ctrl.h"
#include "ui/imagelist.h"
#include "ui/input.h"

namespace {

// Each painted column holds one class value, and a later pass overwrites an earlier one. Style
// bytes live in a second array that starts from kClassPlain and has the style bits added by OR, so
// bold is 2 | 4 = 6, and the equal values of kClassKeyword and kStyleBold never meet.
constexpr BYTE kClassPlain = 2;
constexpr BYTE kClassKeyword = 0x4;
constexpr BYTE kClassString = 0x8;
constexpr BYTE kClassComment = 0x10;
constexpr BYTE kClassNumber = 0x20;
constexpr BYTE kClassBrace = 0x40;
constexpr BYTE kStyleBold = 0x4;
constexpr BYTE kStyleItalic = 0x8;
// All 32 bits are set, while RGB() leaves the top byte zero, so no colour built with RGB() can be
// mistaken for it.
constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);
// The comment state of a paint before the first row that needs it.
constexpr int kCommentUnknown = -2;

// The lead byte of a double-byte character whose second byte stands at
// column c of an expanded text, else 0.
char PendingLead(const char* text, int c) {
  if (text == nullptr || c <= 0) return 0;
  // A column equal to the length is still accepted, since only the byte at c - 1 is read; beyond
  // that the read would leave the text.
  if (static_cast<size_t>(c) > std::strlen(text)) return 0;
  return GetMBCharType(text, c - 1) == 1 ? text[c - 1] : 0;
}

// The line's own background: marks, its highlight, a continuation pair.
COLORREF LineBack(SECEdit* edit, EditLine* line) {
  // The order decides which background wins: a mark that has one, then the highlight, then the
  // colour pair of a continuation line, then the style's default. A null line gets the default.
  const EditStyle& style = edit->Style();
  if (line != nullptr) {
    COLORREF fore = kNoColour;
    COLORREF back = kNoColour;
    if (style.GetLineMarkColors(*edit, line, fore, back) && back != kNoColour) return back;
    if (line->m_flags & LINE_HIGHLIGHT) {
      style.HighlightColors(line, fore, back);
      return back;
    }
    if (line->m_flags & LINE_CONTINUATION) {
      if (style.GetColorPair(line->m_colorPairId, fore, back) && back != kNoColour) return back;
    }
  }
  return style.m_backColor;
}

// Keeps the pen inside the row. For a row at y 100 and 16 high, width 1 gives 115, the last pixel
// row; width 3 gives 114, and a pen centred there covers 113 to 115.
int UnderlineY(int y, int height, int width) { return width >= 3 ? y + height - width + 1 : y + height - 1; }

}  // namespace

// ------------------------------------------------------------ DoPaint

void SECEditCoreImpl::DoPaint() {
  CWnd* wnd = EditWnd();
  // Constructed ahead of every early return, because BeginPaint validates the update region;
  // without it Windows would keep sending WM_PAINT.
  CPaintDC paint(wnd);
  CDC* dc = &paint;
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  CDocument* document = GetFrameDocument();
  // A negative shift is a width in characters that still waits for the font. With 8 pixels per
  // character, -6 becomes 48 pixels, and later paints leave the positive value alone.
  if (edit->m_lineNumberShift < 0) edit->m_lineNumberShift = -edit->m_lineNumberShift * m_nCharWidth;
  const int scale = edit->m_marginScale;
  // Hiding the margin makes the local width 0, while m_marginWidth below keeps the full width.
  // With scale 2 the margin is 32 pixels for rows of 16 pixels or more and 16 pixels for lower
  // ones.
  const int margin = edit->m_showMargin && scale >= 1 ? scale * (m_nLineHeight < 16 ? 8 : 16) : 0;
  edit->m_marginWidth = scale >= 1 ? scale * (m_nLineHeight < 16 ? 8 : 16) : 0;
  m_nGutterWidth = margin;
  // Zero metrics would divide by zero below or keep the row loop from advancing, so nothing is
  // painted until a font has been measured and there is a top line.
  if (m_pTopLine == nullptr || m_nCharWidth == 0 || m_nLineHeight == 0) return;
  const int numbers = edit->m_lineNumberShift;
  const EditStyle& style = edit->Style();

  CFont* oldFont = dc->SelectObject(&m_font);
  dc->SetTextColor(style.m_textColor);
  dc->SetBkColor(style.m_backColor);
  CRect client;
  wnd->GetClientRect(&client);
  const RECT update = paint.m_ps.rcPaint;
  // The most columns drawn in one row, for example 800 / 8 - 1 = 99. The margin and the number
  // strip are not taken off, so it bounds the work per row and does not give the exact columns on
  // show.
  const int visible = client.Width() / m_nCharWidth - 1;
  const int x0 = client.left + margin + numbers;
  // Asked for once in a paint, at the first row with text to draw, and then handed from row to row
  // through the pointer given to PaintLineText. The value 2 makes a row begin inside a block
  // comment; -1 stands for no open comment.
  int commentState = kCommentUnknown;

  EditLine* line = m_pTopLine;
  for (int y = 0; y < update.bottom; y += m_nLineHeight) {
    EditLine* rowLine = line;
    // The line advances before the test against the update area, so rows above that area still use
    // up their line. Once the lines run out, rowLine stays null and the remaining rows are painted
    // blank.
    if (line != nullptr) line = line->m_pNext;
    if (y + m_nLineHeight <= update.top) continue;
    int fillX = margin;
    int n = 0;
    LineMarkType* markType = nullptr;
    if (rowLine != nullptr) {
      int expandedLength = 0;
      char* expanded = rowLine->m_pText != nullptr
                           ? edit->ExpandTabs(rowLine->m_pText, rowLine->m_length, edit->m_tabSize,
                                              edit->m_lineEndLength, expandedLength)
                           : nullptr;
      // Counted in columns after tab expansion and without the line end. With 10 columns of text
      // and m_nLeftCol at 12, n becomes -2: no text is drawn and the fill starts at the margin.
      int textLength = expanded != nullptr ? static_cast<int>(std::strcspn(expanded, "\r\n")) : 0;
      n = textLength - m_nLeftCol;
      const int top = edit->GetTopLineMark(rowLine);
      markType = top >= 0 ? edit->GetLineMarkType(top) : nullptr;
      if (n > 0) {
        if (commentState == kCommentUnknown) {
          int type = -1;
          commentState = edit->GetBlockCommentType(rowLine, &type) ? type : -1;
        }
        PaintLineText(edit, rowLine, expanded, m_nLeftCol + n, m_nLeftCol, visible, edit->m_chroma, dc, &commentState,
                      x0, y);
        fillX = margin + numbers + n * m_nCharWidth;
      }
      // The expanded copy belongs to this loop, so it must be released for each row, also when no
      // text was drawn. For a line without text it is null, which free accepts.
      std::free(expanded);
      const COLORREF back = LineBack(edit, rowLine);
      // Only the part right of the text is filled here; the text calls paint their own background.
      // A row without visible text is filled from the margin on, before its number is drawn over
      // it.
      if (fillX < client.right) dc->FillSolidRect(fillX, y, client.right - fillX, m_nLineHeight, back);
      // Underline of the row's empty part.
      if (fillX < client.right) {
        // An underline of the top mark replaces the line's own underline, the same precedence
        // DrawLine uses for the part below the text.
        if (markType != nullptr && markType->m_underlineOn) {
          COLORREF penColor = 0;
          style.GetLineMarkUnderlineColor(*edit, top, penColor);
          CPen pen(static_cast<int>(markType->m_underlinePenStyle), markType->m_underlineWidth, penColor);
          CPen* old = dc->SelectObject(&pen);
          const int uy = UnderlineY(y, m_nLineHeight, markType->m_underlineWidth);
          dc->MoveTo(fillX, uy);
          dc->LineTo(client.right, uy);
          dc->SelectObject(old);
        } else if (rowLine->m_flags & LINE_UNDERLINE) {
          DrawLineUnderline(dc, fillX, y, rowLine);
        }
      }
      // Selection, shown only in the view that last had the focus.
      if (m_bSelection && document == GetFrameDocument() && edit->m_pActiveView == wnd) {
        // The selection inverts pixels that are already on the screen, so it must come after text,
        // fill and underline and happen just once; inverting the same cells twice would make the
        // selection vanish.
        SECSelSpan span{0, 0};
        if (m_nSelMode == 2 && GetSelSpanInLine(rowLine, textLength, &span)) {
          // A box row is inverted by whole characters.
          TextPos a{rowLine, span.first};
          TextPos b{rowLine, span.first + span.count};
          InvertColumnBlockOn(dc, &a, &b);
        } else if (GetSelSpanInLine(rowLine, textLength, &span)) {
          int f = span.first - m_nLeftCol;
          int count = span.count;
          // Cuts off what is scrolled out on the left. A span from column 3 with 10 columns and
          // m_nLeftCol at 5 gives f = -2, which becomes 8 columns from cell 0.
          if (f < 0) {
            count += f;
            f = 0;
          }
          if (count > 0)
            dc->PatBlt(margin + numbers + f * m_nCharWidth, y, count * m_nCharWidth, m_nLineHeight, DSTINVERT);
        }
      }
    } else {
      dc->FillSolidRect(margin, y, std::max(0, static_cast<int>(client.right) - margin), m_nLineHeight,
                        style.m_backColor);
    }
    // Line numbers.
    if (numbers != 0) {
      CString label;
      // A row below the last line and a continuation row get fixed texts; any other row formats
      // its logical number, so continuation rows show no number of their own.
      if (rowLine == nullptr)
        label = edit->m_blankNumberText;
      else if (rowLine->m_flags & LINE_CONTINUATION)
        label = edit->m_continuationNumberText;
      else
        label.Format(edit->m_lineNumberFormat, static_cast<int>(rowLine->m_logicalNumber));
      dc->SetTextColor(style.m_textColor);
      dc->SetBkColor(style.m_backColor);
      // The length is capped because ExtTextOut reads one advance from m_charDx for each byte of
      // the label.
      dc->ExtTextOut(margin, y, 0, nullptr, label, static_cast<UINT>(std::min(label.GetLength(), kMaxLineColumns)),
                     m_charDx);
    }
    // Mark margin.
    if (edit->m_showMargin && margin > 0) {
      RECT rc{0, y, margin, y + m_nLineHeight};
      // A monochrome pattern brush takes its two colours from the text and background colours of
      // the DC, so both are set before FillRect and put back after it.
      const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
      const COLORREF oldText = dc->SetTextColor(GetMarginColor(style.m_backColor));
      if (m_brush.GetSafeHandle())
        dc->FillRect(&rc, &m_brush);
      else
        dc->FillSolidRect(&rc, GetMarginColor(style.m_backColor));
      dc->SetBkColor(oldBk);
      dc->SetTextColor(oldText);
      if (rowLine != nullptr) DrawLineMarks(dc, &rc, rowLine);
    }
    // Right-margin guide.
    if (m_bRightMargin) {
      // The guide scrolls with the text: column 80 with nothing scrolled, 8-pixel cells, a
      // 16-pixel margin and 48 pixels of numbers lies at 704. It is drawn row by row and after the
      // selection, so the inversion does not touch it.
      const int gx = (m_nRightMarginCol - m_nLeftCol) * m_nCharWidth + margin + numbers;
      if (gx > 0) {
        CPen pen(PS_SOLID, m_nRightMarginWidth, m_crRightMargin);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(gx, y);
        dc->LineTo(gx, y + m_nLineHeight);
        dc->SelectObject(old);
      }
    }
  }
  dc->SelectObject(oldFont);
}

// ------------------------------------------------------------ one row

BOOL SECEditCoreImpl::PaintLineText(SECEdit* edit, EditLine* line, const char* text, int end, int left, int visible,
                                    BOOL chroma, CDC* dc, int* commentState, int x, int y) {
  // A line that any of its marks colours is drawn in the marks' colours,
  // as the rest of its row is, whichever mark lies on top.
  COLORREF markFore = kNoColour;
  COLORREF markBack = kNoColour;
  edit->Style().GetLineMarkColors(*edit, line, markFore, markBack);
  const bool markColoured = markFore != kNoColour || markBack != kNoColour;
  // These lines have one pair of colours for the whole row, or there is nothing to classify, so
  // they bypass the passes below and go through DrawLine.
  if ((line->m_flags & (LINE_HIGHLIGHT | LINE_CONTINUATION)) || markColoured ||
      (!chroma && !edit->m_keywordGroupsOn && !edit->m_commentColoring)) {
    return DrawLine(dc, x, y, text + left, std::min(end - left, visible), PendingLead(text, left), line);
  }
  // All passes share column numbers: work, cls and style are indexed like text. Capping columns at
  // kMaxLineColumns keeps each index inside the two arrays, which have one entry more; columns
  // past the cap are not drawn by these passes.
  const int length = static_cast<int>(std::strlen(text));
  const int columns = std::min(length, kMaxLineColumns);
  std::vector<BYTE> cls(static_cast<size_t>(kMaxLineColumns) + 1, kClassPlain);
  std::vector<BYTE> style(static_cast<size_t>(kMaxLineColumns) + 1, kClassPlain);
  std::string work(text, static_cast<size_t>(columns));

  const EditStyle& colors = edit->Style();
  const COLORREF defaultText = colors.m_textColor;
  const COLORREF defaultBack = colors.m_backColor;
  COLORREF lastTokenColor = colors.m_tokenColor;
  COLORREF lastTokenBack = colors.m_tokenBack;

  // Keywords, drawn as they are found.
  char* cur = work.data();
  // Each keyword is painted at once, because TokenColors may give each one other colours and only
  // the last pair is kept. A keyword that a later pass puts into a comment or string is simply
  // painted over when the runs are drawn.
  for (;;) {
    char* p = cur;
    int s = 0;
    int e = 0;
    if (!edit->FindNextKeyword(&p, &s, &e)) break;
    const int start = static_cast<int>(p - work.data());
    const int stop = std::min(columns, start + (e - s));
    colors.TokenColors(*edit, lastTokenColor, lastTokenBack);
    dc->SetTextColor(lastTokenColor);
    const bool back = lastTokenBack != kNoColour;
    if (back) dc->SetBkColor(lastTokenBack);
    // Clipped to the scroll position on the left and to the visible columns on the right; a
    // keyword wholly outside is classified below but not drawn.
    const int from = std::max(start, left);
    if (stop > from && from - left < visible) {
      CFont* old = SelectStyledFont(dc, edit->m_tokenAttr1, FALSE, edit->m_tokenAttr2);
      DrawDoubleByteChars(dc, x + (from - left) * m_nCharWidth, y, work.data() + from,
                          std::min(stop - from, visible - (from - left)), PendingLead(text, from), nullptr);
      // SelectStyledFont creates a new GDI font on each call. It can be deleted only after the old
      // font is selected back, and the test against m_font keeps the view's own font alive.
      CFont* mine = dc->SelectObject(old);
      if (mine != nullptr && mine != &m_font) mine->DeleteObject();
    }
    for (int c = start; c < stop; ++c) {
      cls[static_cast<size_t>(c)] = kClassKeyword;
      if (edit->m_tokenAttr1) style[static_cast<size_t>(c)] |= kStyleBold;
      if (edit->m_tokenAttr2) style[static_cast<size_t>(c)] |= kStyleItalic;
    }
    dc->SetTextColor(defaultText);
    if (back) dc->SetBkColor(defaultBack);
    // Moves on by at least one column, so an empty match cannot hold the loop in place.
    cur = work.data() + std::max(stop, start + 1);
    if (cur >= work.data() + columns) break;
  }

  // The highlighted brace pair; a brace keeps the brace colours also where
  // a comment or a string covers it.
  int braceCols[2] = {-1, -1};
  auto isBrace = [&braceCols](int c) { return c == braceCols[0] || c == braceCols[1]; };
  if (edit->m_braceHighlight) {
    for (int k = 0; k < 2; ++k) {
      EditLine* l = k == 0 ? edit->m_braceLine : edit->m_matchLine;
      const int off = k == 0 ? edit->m_braceOffset : edit->m_matchOffset;
      // Each brace of the pair may stand on another line, so only a brace on the line being
      // painted counts. Its offset is into the raw text and is turned into a column of the
      // expanded text.
      if (l != line || off < 0) continue;
      const int c = edit->OffsetToColumn(line, off);
      if (c < kMaxLineColumns && c < columns) {
        braceCols[k] = c;
        cls[static_cast<size_t>(c)] = kClassBrace;
        style[static_cast<size_t>(c)] |= kStyleBold;
      }
    }
  }

  // Numbers.
  if (colors.m_numberColors[0] != kNoColour || colors.m_numberColors[1] != kNoColour) {
    char* w = work.data();
    while (w < work.data() + columns) {
      int n = 0;
      char* word = edit->GetFirstWord(w, &n);
      if (word == nullptr || n <= 0) break;
      if (*word >= '0' && *word <= '9')
        for (int c = static_cast<int>(word - work.data());
             c < std::min(columns, static_cast<int>(word - work.data()) + n); ++c)
          cls[static_cast<size_t>(c)] = kClassNumber;
      w = word + n;
    }
  }

  // Comments.
  {
    int pos = 0;
    // The row begins inside a block comment left open by a row above. Everything up to the end
    // that FindCommentEnd reports is comment, and m_inComment, read right after the call, tells
    // whether the comment goes on into the next row.
    if (*commentState == 2) {
      const int stop = edit->FindCommentEnd(work.data(), columns, 2);
      for (int c = 0; c < std::min(stop, columns); ++c) cls[static_cast<size_t>(c)] = kClassComment;
      *commentState = edit->m_inComment ? 2 : -1;
      pos = stop;
    }
    while (pos < columns) {
      int type = 0;
      const int found = edit->FindCommentStart(work.data() + pos, columns - pos, &type);
      if (found < 0) break;
      const int start = pos + found;
      // For type 2 the search for the end starts behind the two-character opener, so the opener
      // cannot supply part of the end mark. With pos 10 and found 4, start is 14 and from is 16;
      // an end reported at 6 makes stop 22 and colours columns 14 to 21.
      const int from = type == 2 ? start + 2 : start;
      const int stop =
          from >= columns ? columns : from + edit->FindCommentEnd(work.data() + from, columns - from, type);
      for (int c = start; c < std::min(stop, columns); ++c) cls[static_cast<size_t>(c)] = kClassComment;
      *commentState = edit->m_inComment ? type : -1;
      pos = std::max(stop, start + 1);
    }
  }

  // Strings.
  if (chroma || edit->m_quote1 != 0 || edit->m_quote2 != 0) {
    const char q1 = chroma ? '"' : edit->m_quote1;
    const char q2 = chroma ? '\'' : edit->m_quote2;
    int open = -1;
    char quote = 0;
    for (int c = 0; c < std::min(end, columns); ++c) {
      if (cls[static_cast<size_t>(c)] == kClassComment) continue;
      const char ch = work[static_cast<size_t>(c)];
      // A backslash takes the next character with it, so an escaped quote neither opens nor closes
      // a string.
      if (ch == '\\') {
        ++c;
        continue;
      }
      if (open < 0) {
        if ((ch == q1 && q1 != 0) || (ch == q2 && q2 != 0)) {
          open = c;
          quote = ch;
        }
      } else if (ch == quote) {
        // Coloured only once the closing quote is found, and without the quotes: for "ab" in
        // columns 0 to 3, columns 1 and 2 get the class. A string left open at the end of the row
        // keeps its earlier classes.
        for (int k = open + 1; k < c; ++k) cls[static_cast<size_t>(k)] = kClassString;
        open = -1;
      }
    }
  }

  // Runs.
  int c = left;
  int px = x;
  const int limit = std::min(end, columns);
  while (c < limit && work[static_cast<size_t>(c)] != '\0') {
    const BYTE k = cls[static_cast<size_t>(c)];
    const BYTE st = style[static_cast<size_t>(c)];
    int runEnd = c + 1;
    const bool brace = isBrace(c);
    // A run is the longest stretch with equal class, style and brace state. Testing the brace
    // state too keeps a brace inside a comment in a run of its own, where it can still get the
    // brace colours.
    while (runEnd < limit && cls[static_cast<size_t>(runEnd)] == k && style[static_cast<size_t>(runEnd)] == st &&
           isBrace(runEnd) == brace)
      ++runEnd;
    const bool lastRun = runEnd >= limit;
    // Keyword runs are already on the screen. Only one that ends the row is drawn again, and
    // lastTokenColor still holds its colours, as it was the last keyword found.
    if (k != kClassKeyword || lastRun) {
      COLORREF fore = defaultText;
      COLORREF back = defaultBack;
      if (k == kClassComment) {
        fore = colors.m_commentColor;
        back = colors.m_commentBack;
      } else if (k == kClassString) {
        fore = colors.m_stringColors[0];
        back = colors.m_stringColors[1];
      } else if (k == kClassKeyword) {
        fore = lastTokenColor;
        back = lastTokenBack;
      } else if (k == kClassNumber) {
        fore = colors.m_numberColors[0];
        back = colors.m_numberColors[1];
      }
      if (brace && (st & kStyleBold)) {
        fore = colors.m_braceColors[0];
        back = colors.m_braceColors[1];
      }
      // Either colour of a class may be unset on its own and then falls back to the default text
      // or background colour.
      if (fore == kNoColour) fore = defaultText;
      if (back == kNoColour) back = defaultBack;
      dc->SetTextColor(fore);
      dc->SetBkColor(back);
      CFont* old = nullptr;
      if (st != kClassPlain)
        old = SelectStyledFont(dc, (st & kStyleBold) != 0, edit->m_braceHighlight, (st & kStyleItalic) != 0);
      const int offsetCols = c - left;
      // A run that starts 90 columns in and is 20 long is cut to 9 when 99 columns are visible.
      // PendingLead covers a run that begins on the second byte of a double-byte character.
      if (offsetCols < visible)
        DrawDoubleByteChars(dc, px, y, work.data() + c, std::min(runEnd - c, visible - offsetCols),
                            PendingLead(text, c), nullptr);
      if (old != nullptr) {
        CFont* mine = dc->SelectObject(old);
        if (mine != nullptr && mine != &m_font) mine->DeleteObject();
      }
      dc->SetBkColor(defaultBack);
    }
    // Advances for skipped runs as well; otherwise the text after a keyword would move left.
    px += (runEnd - c) * m_nCharWidth;
    c = runEnd;
  }
  dc->SetTextColor(defaultText);
  dc->SetBkColor(defaultBack);
  return TRUE;
}

// ------------------------------------------------------------ hooks

BOOL SECEditCoreImpl::DrawLine(CDC* dc, int x, int y, const char* text, int count, char pendingLead, EditLine* line) {
  SECEdit* edit = GetEdit();
  COLORREF fore = kNoColour;
  COLORREF back = kNoColour;
  if (line != nullptr && edit != nullptr) {
    // Marks outrank the highlight, and the highlight outranks the continuation pair. That pair is
    // read into its own variables, so a failed lookup leaves the colours unset.
    edit->Style().GetLineMarkColors(*edit, line, fore, back);
    if (fore == kNoColour && back == kNoColour) {
      if (line->m_flags & LINE_HIGHLIGHT) {
        edit->Style().HighlightColors(line, fore, back);
      } else if (line->m_flags & LINE_CONTINUATION) {
        COLORREF f = kNoColour;
        COLORREF b = kNoColour;
        if (edit->Style().GetColorPair(line->m_colorPairId, f, b)) {
          fore = f;
          back = b;
        }
      }
    }
  }
  // The old colour is remembered only if a new one was set, so the restore below undoes exactly
  // what was changed here.
  const COLORREF oldFore = fore != kNoColour ? dc->SetTextColor(fore) : kNoColour;
  const COLORREF oldBack = back != kNoColour ? dc->SetBkColor(back) : kNoColour;
  // The line is passed as null to keep DrawDoubleByteChars from drawing the line's underline; that
  // is decided below, after it is known whether a mark's underline takes its place.
  const BOOL result = DrawDoubleByteChars(dc, x, y, text, count, pendingLead, nullptr);
  bool markUnderline = false;
  if (line != nullptr && edit != nullptr) {
    const int top = edit->GetTopLineMark(line);
    LineMarkType* type = top >= 0 ? edit->GetLineMarkType(top) : nullptr;
    if (type != nullptr && type->m_underlineOn) {
      COLORREF penColor = 0;
      edit->Style().GetLineMarkUnderlineColor(*edit, top, penColor);
      CPen pen(static_cast<int>(type->m_underlinePenStyle), type->m_underlineWidth, penColor);
      CPen* old = dc->SelectObject(&pen);
      const int uy = UnderlineY(y, m_nLineHeight, type->m_underlineWidth);
      dc->MoveTo(x, uy);
      dc->LineTo(m_rcText.right, uy);
      dc->SelectObject(old);
      markUnderline = true;
    }
  }
  if (oldFore != kNoColour) dc->SetTextColor(oldFore);
  if (oldBack != kNoColour) dc->SetBkColor(oldBack);
  if (!markUnderline && line != nullptr && (line->m_flags & LINE_UNDERLINE)) DrawLineUnderline(dc, x, y, line);
  return result;
}

// Draws on the fixed cell grid, starting at x. If the text begins with the second byte of a
// double-byte character, pendingLead supplies the first byte, so that the character is drawn whole
// from one cell further left.
BOOL SECEditCoreImpl::DrawDoubleByteChars(CDC* dc, int x, int y, const char* text, int count, char pendingLead,
                                          EditLine* line) {
  if (count <= 0 || text == nullptr) return TRUE;
  if (pendingLead != 0) {
    const char pair[2] = {pendingLead, text[0]};
    dc->TextOut(x - m_nCharWidth, y, pair, 2);
    const CSize drawn = dc->GetTextExtent(pair, 2);
    // A glyph narrower than its two cells would leave old pixels beside it. With 8-pixel cells and
    // a glyph 14 wide, the last 2 pixels are filled.
    if (drawn.cx < 2 * m_nCharWidth) {
      SECEdit* edit = GetEdit();
      dc->FillSolidRect(x - m_nCharWidth + drawn.cx, y, 2 * m_nCharWidth - drawn.cx, m_nLineHeight,
                        edit != nullptr ? edit->Style().m_backColor : RGB(255, 255, 255));
    }
    x += m_nCharWidth;
    ++text;
    --count;
    if (count == 0) return TRUE;
  }
  int n = 0;
  int room = (m_rcText.right - m_rcText.left) + 64;
  // Stops at the line end or when the text area plus 64 pixels is used up: an 800-pixel area with
  // 8-pixel cells takes at most 107 characters. The clamp keeps the index inside m_charDx.
  while (n < count && text[n] != '\0' && text[n] != '\r' && text[n] != '\n') {
    if (room - m_charDx[std::min(n, kMaxLineColumns)] < 1) break;
    room -= m_charDx[std::min(n, kMaxLineColumns)];
    ++n;
  }
  // The advances in m_charDx put each byte into its own cell whatever width the font gives it; all
  // column arithmetic in the painting depends on that.
  if (n > 0) dc->ExtTextOut(x, y, 0, nullptr, text, static_cast<UINT>(n), m_charDx);
  if (line != nullptr && (line->m_flags & LINE_UNDERLINE)) DrawLineUnderline(dc, x, y, line);
  return TRUE;
}

void SECEditCoreImpl::DrawLineUnderline(CDC* dc, int x, int y, EditLine* line) {
  if (line == nullptr) return;
  // The style packs two bytes: 0x0203 means pen style 2 and width 3.
  const int width = line->m_underlineStyle & 0xFF;
  const int penStyle = (line->m_underlineStyle >> 8) & 0xFF;
  SECEdit* edit = GetEdit();
  CPen pen(penStyle, width, edit != nullptr ? edit->Style().UnderlineColor(line) : 0);
  CPen* old = dc->SelectObject(&pen);
  const int uy = UnderlineY(y, m_nLineHeight, width);
  dc->MoveTo(x, uy);
  dc->LineTo(m_rcText.right, uy);
  dc->SelectObject(old);
}

// Draws the bookmark first and the images over it. Each image sits in a cell given by a layer and
// a column; layers share the same place, and columns stand side by side.
void SECEditCoreImpl::DrawLineMarks(CDC* dc, RECT* margin, EditLine* line) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || line == nullptr || margin == nullptr) return;
  const int width = margin->right - margin->left;
  if (line->m_flags & LINE_BOOKMARK) {
    CBrush brush(RGB(0, 255, 255));
    CBrush* old = dc->SelectObject(&brush);
    dc->RoundRect(1, margin->top + 1, 2 * (width / 2) - 1, margin->top + m_nLineHeight, m_nLineHeight / 2,
                  m_nLineHeight / 2);
    dc->SelectObject(old);
  }
  LONG table[kLineAttrLayers][kLineAttrColumns];
  // Starts from the line's own table, stored layer after layer, with -1 for an empty cell. The
  // marks then overwrite cells, so of two marks for one cell the later in m_marks shows.
  for (int l = 0; l < kLineAttrLayers; ++l)
    for (int c = 0; c < kLineAttrColumns; ++c)
      table[l][c] = line->m_attrTable != nullptr ? line->m_attrTable[l * kLineAttrColumns + c] : -1;
  for (int i = 0; i < line->m_markCount && line->m_marks != nullptr; ++i) {
    if (line->m_marks[i] < 0) continue;
    LineMarkType* type = edit->GetLineMarkType(line->m_marks[i]);
    // Layer and column come from the mark type, so they are checked before they index the table.
    if (type != nullptr && type->m_layer >= 0 && type->m_layer < kLineAttrLayers && type->m_column >= 0 &&
        type->m_column < kLineAttrColumns)
      table[type->m_layer][type->m_column] = type->m_image;
  }
  const bool small = m_nLineHeight < 16;
  CImageList* images = small ? edit->m_smallMarkImages : edit->m_largeMarkImages;
  if (images == nullptr) return;
  const int cell = small ? 8 : 16;
  // A margin narrower than the table shows only the first columns: 32 pixels with 16-pixel cells
  // leave 2.
  const int columns = std::min(kLineAttrColumns, width / cell);
  for (int c = 0; c < columns; ++c)
    for (int l = 0; l < kLineAttrLayers; ++l)
      if (table[l][c] >= 0)
        ImageList_Draw(images->GetSafeHandle(), table[l][c], dc->GetSafeHdc(), margin->left + c * cell,
                       margin->top + (m_nLineHeight - cell) / 2, ILD_TRANSPARENT);
}

// ------------------------------------------------------------ fonts

void SECEditCoreImpl::SetFont(LOGFONTA* lf) {
  ApplyFont(lf);
  if (EditWnd()->GetSafeHwnd()) {
    EnsureCaretVisible();
    RepaintNow(FALSE);
  }
}

// Replaces the view's font and recomputes all that depends on its size: cell metrics, margin,
// character advances, number strip, IME font and caret. The LOGFONT passed in is altered in place.
// Without a window there is no DC to measure with, so the cell metrics keep their earlier values.
void SECEditCoreImpl::ApplyFont(LOGFONTA* lf) {
  SECEdit* edit = GetEdit();
  CWnd* wnd = EditWnd();
  lf->lfPitchAndFamily |= 0x31;
  lf->lfQuality = 1;
  lf->lfOutPrecision = 0;
  lf->lfClipPrecision = 0;
  if (m_font.GetSafeHandle()) m_font.DeleteObject();
  m_font.CreateFontIndirect(lf);
  if (wnd->GetSafeHwnd()) {
    CDC* dc = wnd->GetDC();
    CFont* old = dc->SelectObject(&m_font);
    TEXTMETRICA tm{};
    dc->GetTextMetrics(&tm);
    dc->SelectObject(old);
    wnd->ReleaseDC(dc);
    m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
    m_nCharWidth = tm.tmAveCharWidth;
  }
  if (edit != nullptr) {
    // Must follow the new line height, because crossing 16 pixels switches between the two mark
    // sizes and so doubles or halves the margin.
    const int scale = edit->m_marginScale;
    edit->m_marginWidth = scale >= 1 ? scale * (m_nLineHeight < 16 ? 8 : 16) : 0;
    m_nGutterWidthFull = edit->m_marginWidth;
    m_nGutterWidth = edit->m_showMargin ? edit->m_marginWidth : 0;
  }
  std::fill(std::begin(m_charDx), std::end(m_charDx), m_nCharWidth);
  // Called again so that a shift which SetShowLineNumbers leaves in characters is converted with
  // the new character width.
  if (edit != nullptr && edit->IsShowLineNumbers()) ShowLineNumbers(TRUE, FALSE);
  if (m_hIMC != nullptr) ImmSetCompositionFont(m_hIMC, lf);
  // A caret's size is fixed when it is created, so a new line height needs a new caret.
  if (m_bCaretCreated && wnd->GetSafeHwnd()) {
    DestroyCaret();
    wnd->CreateSolidCaret(2, m_nLineHeight);
    wnd->ShowCaret();
  }
}

// Works on a copy of the font's description, so the caller keeps its font and the view creates its
// own.
void SECEditCoreImpl::SetFont(CFont* font, BOOL redraw) {
  if (font == nullptr) return;
  LOGFONTA lf{};
  font->GetLogFont(&lf);
  ApplyFont(&lf);
  if (redraw && EditWnd()->GetSafeHwnd()) {
    EnsureCaretVisible();
    RepaintNow(FALSE);
  }
}

// Selects a bold or italic variant of m_font into dc and returns the font that was selected
// before. With emphasis, a LOGFONT height of -16 becomes -14, a slightly smaller character height.
CFont* SECEditCoreImpl::SelectStyledFont(CDC* dc, BOOL bold, BOOL alsoBold, BOOL emphasis) {
  LOGFONTA lf{};
  m_font.GetLogFont(&lf);
  if (bold || alsoBold) lf.lfWeight = 700;
  if (emphasis) {
    lf.lfHeight += 2;
    lf.lfItalic = 1;
  }
  auto* styled = new CFont;
  styled->CreateFontIndirect(&lf);
  // The caller selects the returned font back; the styled font object then
  // goes with the temporary map of its handle.
  CFont* old = dc->SelectObject(styled);
  // Without Detach, deleting the CFont would delete the GDI font that dc is about to draw with.
  // The caller therefore has to delete the font it gets back when it restores the old one.
  styled->Detach();
  delete styled;
  return old;
}

BOOL SECEditCoreImpl::ShowLineNumbers(BOOL show, BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return TRUE;
  edit->SetShowLineNumbers(show);
  // Converts a width in characters to pixels only if the character width is known; otherwise the
  // value stays negative and is converted later.
  if (edit->m_lineNumberShift < 0 && m_nCharWidth > 0)
    edit->m_lineNumberShift = -edit->m_lineNumberShift * m_nCharWidth;
  if (redraw) {
    EnsureCaretVisible();
    OnEditUpdate(this, 0, nullptr);
    if (EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(TRUE);
  }
  return TRUE;
}

BOOL SECEditCoreImpl::IsShowLineNumbers() { return GetEdit() ? GetEdit()->IsShowLineNumbers() : FALSE; }

void SECEditCoreImpl::SetParenthesisBold(BOOL on, BOOL redraw) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  edit->m_braceHighlight = on;
  UpdateBraceMatch();
  if (redraw) EnsureCaretVisible();
}
