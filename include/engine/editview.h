// The window half of the edit engine: SECEditCore shows one SECEdit buffer
// in a window and keeps the caret, the selection, the scroll position, the
// font metrics and the mark margin of that window.  It is written once
// (SECEditCoreImpl) and put on two window bases: SECEditView on CView (the
// buffer comes from the derived class's GetEdit) and SECEditCtrl on CWnd
// (owns its buffer).
//
// The fields are a data interface: the source editor and the output window
// read and write them directly.  Line numbers are 1-based; columns are
// 0-based display columns (a tab runs to the next multiple of the tab size,
// a double-byte character takes two).  Operations answer 0 or the id of one
// of the engine's messages (engine/strings.h).
#pragma once

#include <string>

#include "engine/editstyle.h"
#include "engine/search.h"
#include "engine/secedit.h"
#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "mfc/doc.h"
#include "mfc/gdi.h"
#include "mfc/wnd.h"
#include "ui/imm.h"

class CCmdUI;
class CDC;
class COleDataObject;
class COleDataSource;
class CScrollBar;
class COleDropTarget;
class CSplitterWnd;
class CMenu;
class OEFindDlg;
class OEPageSetupDlg;

// The engine's own commands.
enum : UINT {
  ID_SEC_DOWN = 45000,
  ID_SEC_UP = 45001,
  ID_SEC_LEFT = 45002,
  ID_SEC_RIGHT = 45003,
  ID_SEC_PAGE_UP = 45004,
  ID_SEC_PAGE_DOWN = 45005,
  ID_SEC_HOME = 45006,
  ID_SEC_END = 45007,
  ID_SEC_TOP_OF_FILE = 45008,
  ID_SEC_BOTTOM_OF_FILE = 45009,
  ID_SEC_WORD_LEFT = 45010,
  ID_SEC_WORD_RIGHT = 45011,
  ID_SEC_MERGE = 45012,
  ID_SEC_SELECT_UP = 45013,
  ID_SEC_SELECT_LEFT = 45014,
  ID_SEC_SELECT_DOWN = 45015,
  ID_SEC_SELECT_END = 45016,
  ID_SEC_SELECT_HOME = 45017,
  ID_SEC_SELECT_PAGE_DOWN = 45018,
  ID_SEC_SELECT_WORD_LEFT = 45019,
  ID_SEC_SELECT_PAGE_UP = 45020,
  ID_SEC_SELECT_RIGHT = 45021,
  ID_SEC_SELECT_WORD_RIGHT = 45022,
  ID_SEC_BACKSPACE = 45023,
  ID_SEC_TAB = 45024,
  ID_SEC_BACKTAB = 45025,
  ID_SEC_FIND_NEXT = 45026,
  ID_SEC_TOGGLE_BOOKMARK = 45027,
  ID_SEC_NEXT_BOOKMARK = 45028,
  ID_SEC_PREV_BOOKMARK = 45029,
  ID_SEC_CLEAR_BOOKMARKS = 45030,
  ID_SEC_PAGE_SETUP = 45031,
  ID_SEC_FIND_PREVIOUS = 45032,
  ID_SEC_SELECT_WORD = 45033,
  ID_SEC_LINE_CUT = 45034,
  ID_SEC_FIND_BRACES = 45035,
  ID_SEC_SELECT_BRACES = 45036,
  ID_SEC_FIND_NEXT_DIRECT = 45037,
  ID_SEC_FIND_PREVIOUS_DIRECT = 45038,
  ID_SEC_SELECT_MODE = 45039,
  ID_SEC_SELECT_LINE_MODE = 45040,
  ID_SEC_TOP_OF_WINDOW = 45041,
  ID_SEC_BOTTOM_OF_WINDOW = 45042,
  ID_SEC_SELECT_TO_BOTTOM = 45100,
  ID_SEC_SELECT_TO_TOP = 45101,
  ID_SEC_LINE_SCROLL_DOWN = 45102,
  ID_SEC_LINE_SCROLL_UP = 45103,
};

// Resources of the window: its key table and the margin's pattern bitmap.
constexpr UINT kSecAccelTable = 22500;
constexpr UINT kSecMarginBitmap = 22501;
// Update hints: lines were deleted (with an SECEditHint), the caret or the
// first visible line moved.
constexpr LPARAM kSecHintDeleteLine = 22590;
constexpr LPARAM kSecHintCaretMoved = 49054;
// Timer of the auto-scroll while selecting with the mouse; timer that
// brings the frame to the front after a drop.
constexpr UINT_PTR kSecAutoScrollTimer = 6;
constexpr UINT_PTR kSecFrontTimer = 5;
// The cursor over the left margin.
constexpr UINT kSecMarginCursor = 22502;

// The line at which the caret stands after lines were deleted; the hint
// object of update 22590.
class SECEditHint : public CObject {
  DECLARE_DYNAMIC(SECEditHint)
 public:
  explicit SECEditHint(EditLine* line = nullptr) : m_pLine(line) {}
  EditLine* m_pLine;
};

// An extra item of the context menu.
class SECContextMenuItem : public CObject {
 public:
  UINT m_nFlags = 0;
  UINT m_nID = 0;
  CString m_strText;
};

class SECEditCoreImpl;

// The drag in progress in this process: its source window, and whether
// the drop landed there.
struct SEC_DND_STATE {
  SECEditCoreImpl* m_pSourceView = nullptr;
  BOOL m_bDroppedOnSource = FALSE;
};
// The process's drag state.
SEC_DND_STATE* GetDragState();

// The columns of one line covered by the selection.
struct SECSelSpan {
  int first;
  int count;
};

class SECEditCoreImpl {
 public:
  SECEditCoreImpl();
  virtual ~SECEditCoreImpl();
  SECEditCoreImpl(const SECEditCoreImpl&) = delete;
  SECEditCoreImpl& operator=(const SECEditCoreImpl&) = delete;

  // ---- fields, in declaration order
  CSplitterWnd* m_pSplitter = nullptr;
  int m_nSplitterRow = 0;
  int m_nSplitterCol = 0;
  BOOL m_bScrolling = FALSE;
  char* m_pSearchBuf = nullptr;
  EditLine* m_pAnchorLine = nullptr;
  int m_nAnchorCol = 0;
  HIMC m_hIMC = nullptr;
  CStringArray m_menuTexts;
  HACCEL m_hAccel;
  CBrush m_brush;
  CObArray m_menuItems;
  int m_nGutterWidthFull = 0;
  int m_charDx[kMaxLineColumns + 1] = {};
  int m_nStickySelect = 0;
  BOOL m_bFound = FALSE;
  BOOL m_bSelAtMouseDown = FALSE;
  int m_nLineCount = 0;
  BOOL m_bRightMargin = FALSE;
  int m_nRightMarginCol = 80;
  int m_nRightMarginWidth = 1;
  COLORREF m_crRightMargin = RGB(192, 192, 192);
  BOOL m_bDragDrop = TRUE;
  BOOL m_bVirtualSpace = FALSE;
  EditLine* m_pTopLine = nullptr;
  EditLine* m_pCaretLine = nullptr;
  OEFindDlg* m_pFindDlg = nullptr;
  OEFindDlg* m_pReplaceDlg = nullptr;
  BOOL m_bFindOpen = FALSE;
  BOOL m_bReplaceOpen = FALSE;
  BOOL m_bWrapSearch = FALSE;
  int m_nFirstVisibleCol = 0;
  int m_nTopLine = 1;
  int m_nCaretLine = 0;
  int m_nCaretCol = 0;
  int m_nTypingState = -1;
  int m_nDesiredCol = 0;
  int m_nLeftCol = 0;
  int m_nSelMode = 1;
  BOOL m_bSelection = FALSE;
  EditLine* m_pSelStartLine = nullptr;
  int m_nSelStartCol = 0;
  EditLine* m_pSelEndLine = nullptr;
  int m_nSelEndCol = 0;
  RECT m_rcText{};
  int m_nCharWidth = 0;
  int m_nLineHeight = 15;
  int m_nVScrollScale = 1;
  BOOL m_bRedraw = TRUE;
  BOOL m_bCapture = FALSE;
  BOOL m_bAutoScrollTimer = FALSE;
  BOOL m_bMouseMoved = FALSE;
  POINT m_ptLastMouse{};
  BOOL m_bCaretCreated = FALSE;
  RECT m_rcAvoid{};
  CFont m_font;
  int m_nGutterWidth = 0;
  HFONT m_hPrinterFont;
  HFONT m_hPrinterFontOwned;
  int m_nLinesPerPage = 0;
  int m_nPrintLineHeight = 0;
  long long m_headerTimeValue = 0;
  long long m_footerTimeValue = 0;
  BOOL m_bPrintSelection = FALSE;
  OEPageSetupDlg* m_pageSetupDlg = nullptr;

  // ---- virtual operations
  virtual CDocument* GetFrameDocument() { return nullptr; }
  virtual COLORREF GetMarginColor(COLORREF background);
  virtual void EnsureCaretVisible();
  virtual UINT MessageBoxNumber(UINT id, INT_PTR value, BOOL show);
  virtual UINT MessageBoxText(UINT id, BOOL show);
  virtual void DrawLineMarks(CDC* dc, RECT* margin, EditLine* line);
  virtual void OnDraw(CDC*) {}
  virtual BOOL DrawDoubleByteChars(CDC* dc, int x, int y, const char* text, int count, char pendingLead,
                                   EditLine* line);
  virtual BOOL DrawLine(CDC* dc, int x, int y, const char* text, int count, char pendingLead, EditLine* line);
  virtual void OnEditUpdate(void* sender, LPARAM hint, CObject* hintObject);
  virtual BOOL AddContextMenuItem(UINT flags, const char* text, UINT id);
  virtual BOOL RemoveContextMenuItem(UINT id);
  virtual void HandleChar(UINT ch, UINT repeat, UINT flags);
  virtual int InsertAtCaret(const char* text, int option);
  virtual SECEdit* GetEdit() { return nullptr; }
  virtual void ResetView();
  virtual void OnViewPositioned() {}
  virtual void UpdateCaretPos();
  virtual void SetScrollRangeEx(int bar, int minPos, int maxPos, BOOL redraw);
  virtual void SetScrollPosEx(int bar, int pos, BOOL redraw);
  virtual int GetScrollPosEx(int bar);
  virtual void GetScrollRangeEx(int bar, int* minPos, int* maxPos);
  virtual int InsertNewLine(BOOL redraw, BOOL undo);
  virtual int ClearSelection(BOOL redraw);
  virtual void OnPainted() {}

  // ---- window class, key pre-filter, command updates
  BOOL PreCreateEditWindow(CREATESTRUCT& cs);
  // TRUE when the key message was turned into a command by m_hAccel.
  BOOL PreFilterKey(UINT message);
  void OnToggleInsert();
  void OnUpdateAlwaysEnabled(CCmdUI* cmd);
  void OnUpdateEditCopy(CCmdUI* cmd);
  void OnUpdateEditCut(CCmdUI* cmd);
  void OnUpdateEditPaste(CCmdUI* cmd);
  void OnUpdateFindNext(CCmdUI* cmd);
  void OnUpdateFindPrevious(CCmdUI* cmd);
  void OnUpdateEditUndo(CCmdUI* cmd);
  void OnUpdateEditRedo(CCmdUI* cmd);
  void OnUpdateBookmarkNav(CCmdUI* cmd);
  void OnUpdateClearBookmarks(CCmdUI* cmd);
  void OnUpdateInsertIndicator(CCmdUI* cmd);
  CFont* GetFontObject() { return &m_font; }
  BOOL SetBraceHighlight(BOOL on);
  BOOL GetBraceHighlight();
  BOOL GetWrapSearch();

  // ---- window handlers
  int OnCreate(LPCREATESTRUCT cs);
  void OnSetFocus(CWnd* oldWnd);
  void OnKillFocus(CWnd* newWnd);
  void OnSize(UINT type, int width, int height);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  void OnPaint();
  BOOL OnEditUndo();
  BOOL OnEditRedo();
  void OnLineScrollDown();
  void OnLineScrollUp();

  // ---- rows, columns and scrolling
  int GetVisibleLines() const;
  int GetLastVisibleLine() const;
  BOOL IsLineVisible(int n) const;
  int GetVisibleCols() const;
  int GetLastVisibleCol() const;
  BOOL IsColumnVisible(int c) const;
  int ColumnsToPixels(int, int, int n) const { return n * m_nCharWidth; }
  int ScrollLineUp(BOOL redraw);
  int ScrollLineDown(BOOL redraw);
  int ScrollPageUp(BOOL redraw);
  int ScrollPageDown(BOOL redraw);
  int SetTopLine(int n, BOOL redraw, BOOL logical);
  void RepairTopLine(EditLine* line);
  void GoToLineRecord(EditLine* line);
  int RenumberView();
  void SaveWindowRect(CWnd* w);
  void Refresh();
  void UpdateImeWindow();

  // ---- caret placement and hit testing
  int SnapCaretCol(int col);
  int ColumnLeftOf(int col);
  int ColumnRightOf(int col);
  int CaretToLineStart(BOOL redraw);
  int CaretEnd(BOOL redraw);
  int PointToCaret(int x, int y);
  int StripIndent(EditLine* line, BOOL undo);
  BOOL FirstNonBlank(EditLine* line, int* offset);
  int LineLengthNoEol(EditLine* line);
  void OnTopOfWindow();
  void OnBottomOfWindow();

  // ---- character classes of the word steps: single-byte white space, and
  // ASCII letters, digits and "_" (bytes from 0x80 are neither)
  static BOOL IsAsciiSpace(unsigned char c);
  static BOOL IsIdentChar(char c);

  // ---- caret movement
  void GoToLine(int line, int column, BOOL logical);
  int CaretUp(BOOL redraw);
  int CaretDown(BOOL redraw);
  int PageUp(BOOL redraw);
  int PageDown(BOOL redraw);
  int GoToTop(BOOL redraw);
  int GoToBottom(BOOL redraw);
  int WordRight(BOOL redraw);
  int CaretLeft(BOOL redraw);
  int CaretRight(BOOL redraw);
  int WordLeft(BOOL redraw);
  int GoToLineNumber(int line, BOOL logical);

  // ---- selection state and text retrieval
  static BOOL PositionNotAfter(const TextPos* a, const TextPos* b);
  int BeginSelection(int mode, int unused = 0);
  int CollapseIfEmpty();
  int ClearLineSelMarks();
  static void ClearSelMarksRun(TextPos* p);
  void GetSelFromLineMarks(TextPos* start, TextPos* end);
  BOOL GetSelSpanInLine(EditLine* line, int lineEndCol, SECSelSpan* out);
  void InvertSelection();
  BOOL GetSelection(TextPos* start, TextPos* end, BOOL* isBlock);
  char* GetSelectedText(BOOL* isBlock);
  int CopyBlockToClipboard(BOOL unused, int option);
  int GetContentLength();
  int CopyContent(char* buffer, int max);
  void GetContent(CString& out);
  // Extends the selection from the anchor to the caret.
  int ExtendSelectionToCaret(BOOL redraw);

  // ---- keyboard selection
  int SelectUp(int kind, BOOL redraw);
  int SelectDown(int kind, BOOL redraw);
  int SelectLeft(int kind, BOOL redraw);
  int SelectRight(int kind, BOOL redraw);
  int SelectLineStart(int kind, BOOL redraw);
  int SelectLineEnd(int kind, BOOL redraw);
  int SelectWordLeft(int kind, BOOL redraw);
  int SelectWordRight(int kind, BOOL redraw);
  int SelectPageUp(int kind, BOOL redraw);
  int SelectPageDown(int kind, BOOL redraw);
  int SelectToTop(int kind, BOOL redraw);
  int SelectToBottom(int kind, BOOL redraw);
  int SelectPositions(TextPos from, TextPos to, BOOL box);

  // ---- command handlers of typing, movement and paste
  void OnMoveCommand(UINT id);
  void OnSelectCommand(UINT id);
  void OnTab();
  void OnBackTab();
  void OnEditPaste();
  int BackTab(BOOL redraw, BOOL undo);
  BOOL ReplaceSelection(const char* text, BOOL asBlock, BOOL undo);
  void InsertFile(const char* path);
  void UpperCaseSelection();
  void LowerCaseSelection();
  int PasteClipboard(BOOL redraw, BOOL undo);

  // ---- editing at the caret
  int InsertCharAtCaret(char ch, BOOL redraw, BOOL undo);
  int InsertStringAtCaret(const char* text, BOOL redraw, BOOL undo);
  int PasteText(BOOL redraw, BOOL undo);
  int DeleteSelection(BOOL redraw, BOOL undo);
  int DeleteCharAtCaret(BOOL redraw, BOOL undo);
  int DeleteCharBeforeCaret(BOOL redraw, BOOL undo);
  void OnEditCut();
  void OnEditCopy();
  void OnEditClear();
  void OnBackspace();
  void OnLineCut();
  int InsertTab(BOOL redraw, BOOL undo);
  int CopySelection(BOOL redraw, BOOL flag);
  int DeleteBoxSelection(BOOL redraw, BOOL undo);
  int JoinWithNextLine(BOOL redraw, BOOL undo);

  // ---- painting and font
  void DoPaint();
  BOOL PaintLineText(SECEdit* edit, EditLine* line, const char* text, int end, int left, int visible, BOOL chroma,
                     CDC* dc, int* commentState, int x, int y);
  void DrawLineUnderline(CDC* dc, int x, int y, EditLine* line);
  void SetFont(CFont* font, BOOL redraw);
  void SetFont(LOGFONTA* font);
  CFont* SelectStyledFont(CDC* dc, BOOL bold, BOOL alsoBold, BOOL emphasis);
  // Fills the font description from the buffer's font settings.
  void MakeBufferFont(LOGFONTA* lf, CDC* dc);
  BOOL ShowLineNumbers(BOOL show, BOOL redraw);
  BOOL SetLineNumbers(BOOL show, BOOL redraw) { return ShowLineNumbers(show, redraw); }
  BOOL IsShowLineNumbers();
  void SetParenthesisBold(BOOL on, BOOL redraw);
  BOOL UpdateBraceMatch();

  // ---- bookmarks, line attributes and appended lines
  void OnToggleBookmark();
  void OnNextBookmark();
  void OnPrevBookmark();
  void OnClearBookmarks();
  int CountBookmarks();
  int CountMarks2();
  BOOL EnableLineColors(int first, int last, BOOL on, BOOL redraw);
  BOOL SetLineColors(int first, int last, COLORREF text, COLORREF back, BOOL redraw);
  BOOL SetLineBackColor(int first, int last, COLORREF back, BOOL redraw);
  BOOL SetLineTextColor(int first, int last, COLORREF text, BOOL redraw);
  BOOL GetLineColors(int line, COLORREF* back, COLORREF* text);
  BOOL EnableLineUnderline(int first, int last, BOOL on, BOOL redraw);
  BOOL SetLineUnderlineColor(int first, int last, COLORREF color, BOOL redraw);
  BOOL SetLineUnderlineWidth(int first, int last, int width, BOOL redraw);
  BOOL SetLineUnderlineStyle(int first, int last, int style, BOOL redraw);
  BOOL GetLineUnderline(int line, COLORREF* color, int* width, int* style);
  void ResetLineAttributes(BOOL redraw, BOOL resetValues);
  void SetMarginColorEx(COLORREF color, BOOL redraw);
  void SetShowMarginEx(BOOL show, BOOL redraw);
  BOOL GetMarginInfo(int* width, COLORREF* color);
  BOOL AppendLine(const char* text, EditLine** added);
  BOOL AppendText(const char* text, int, int, int, int, BOOL redraw);
  int AppendLineRecorded(const char* text, BOOL redraw, BOOL recordUndo);
  BOOL InsertAnnotationLines(int line, const char* text, COLORREF color, BOOL redraw);
  BOOL IsAnnotationLine(int line);

  // ---- mouse selection and drag and drop
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  // The drop effect, 0 when no drag took place.
  virtual DWORD StartDrag();
  virtual BOOL OnDrop(COleDataObject* data, DWORD effect, CPoint point);
  virtual BOOL OnScroll(UINT codes, UINT pos, BOOL doScroll);
  virtual DWORD OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
  virtual DWORD OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave();
  virtual COleDataSource* CreateDataSource();
  virtual BOOL CacheGlobalData(COleDataSource* source, CLIPFORMAT format, HGLOBAL block);
  // Whether a client point lies on the line-number and mark area.
  BOOL IsInLeftMargin(CPoint point);

  // ---- word runs, bracket partners and display tabs.  Line ends are found
  // at the text's end (CR LF or a bare LF).
  static BOOL WordBoundsAt(const char* text, int pos, int* start, int* end);
  static CString FirstTokenOf(const char* text);
  // 0 for an opening bracket (partner after it), 1 for a closing one, -1 for
  // any other character; BracePartnerParenCurly knows only ( ) { }.
  static int BracePartner(char c, char* partner);
  static int BracePartnerParenCurly(char c, char* partner);
  int ExpandTabsForDisplay(const char* src, char* dst, int len, int tabSize, int lineEndLen);

  // ---- buffer settings through the window
  BOOL SetChroma(BOOL on, BOOL redraw);
  BOOL AddKeywords(const char* words, COLORREF color, int attr1, int attr2, BOOL redraw);
  int AddKeywordGroup(COLORREF text, COLORREF back, int attr1, int attr2);
  BOOL SetKeywordGroupColors(int group, COLORREF text, COLORREF back, int attr1, int attr2, BOOL redraw);
  BOOL RemoveKeywordGroups(int group, BOOL redraw);
  BOOL SetKeywordGroupWords(int group, const CStringArray& words, BOOL redraw);
  BOOL SetKeywordGroupWordList(int group, const char* words, BOOL redraw);
  BOOL RemoveKeywordGroupWords(int group, const CStringArray& words, BOOL redraw);
  BOOL RemoveKeywordGroupWordList(int group, const char* words, BOOL redraw);
  BOOL SetCommentPair1(const char* start, const char* end, BOOL redraw);
  BOOL SetCommentPair2(const char* start, const char* end, BOOL redraw);
  BOOL SetCommentColor(COLORREF color, BOOL redraw);
  BOOL SetCommentBack(COLORREF color, BOOL redraw);
  BOOL GetCommentPair1(CString& start, CString& end);
  BOOL GetCommentPair2(CString& start, CString& end);
  BOOL GetCommentColor(COLORREF* color);
  BOOL GetCommentBack(COLORREF* color);
  BOOL SetQuote1(const char* text, BOOL redraw);
  BOOL SetQuote2(const char* text, BOOL redraw);
  BOOL GetQuote1(CString& text);
  BOOL GetQuote2(CString& text);
  BOOL SetStringColors(COLORREF text, COLORREF back, BOOL redraw);
  BOOL SetNumberColors(COLORREF text, COLORREF back, BOOL redraw);
  BOOL SetDefaultColors(COLORREF text, COLORREF back, BOOL redraw);
  BOOL SetAuxColors(COLORREF text, COLORREF back, BOOL redraw);
  BOOL GetStringColors(COLORREF* text, COLORREF* back);
  BOOL GetNumberColors(COLORREF* text, COLORREF* back);
  BOOL GetDefaultColors(COLORREF* text, COLORREF* back);
  BOOL GetAuxColors(COLORREF* text, COLORREF* back);
  int AddColorPair(COLORREF text, COLORREF back);
  BOOL SetColorPair(int id, COLORREF text, COLORREF back, BOOL redraw);
  BOOL DeleteColorPair(int id, BOOL redraw);
  BOOL GetColorPair(int id, COLORREF* text, COLORREF* back);
  ColorPair* GetColorPairRecord(int id);
  BOOL SetIndentSize(int size);
  int GetIndentSize();
  BOOL SetMarginScale(int scale, BOOL redraw);
  int GetMarginScale();
  BOOL GetShowMargin();
  BOOL SetMarkImages(HBITMAP small, HBITMAP large);
  void SetRightMargin(BOOL show, COLORREF color, int penWidth, BOOL redraw);
  void SetRightMarginCol(int column, BOOL redraw);
  void FreeAllSnapshots();
  void ForgetSnapshotMarks();

  // ---- line marks and line decorations through the window
  int AddLineMarkType(int layer, int column, int image, BOOL colorsLine, COLORREF lineText, COLORREF lineBack,
                      BOOL underlineOn, int underlineWidth, COLORREF underlineColor);
  BOOL DeleteLineMarkType(int id, BOOL redraw);
  LineMarkType* GetLineMarkType(int id);
  BOOL SetLineMark(int id, int line, BOOL redraw);
  BOOL GetLineMarks(int line, int* count, int** ids);
  BOOL FindLineMark(int id, int* line);
  BOOL SetLineMarkLayer(int id, int layer, BOOL redraw);
  BOOL GetLineMarkLayer(int id, int* layer);
  BOOL SetLineMarkImage(int id, int image, BOOL redraw);
  BOOL GetLineMarkImage(int id, int* image);
  BOOL SetLineMarkColorsLine(int id, BOOL on, BOOL redraw);
  BOOL GetLineMarkColorsLine(int id, BOOL* on);
  BOOL SetLineMarkTextColor(int id, COLORREF color, BOOL redraw);
  BOOL GetLineMarkTextColor(int id, COLORREF* color);
  BOOL SetLineMarkBackColor(int id, COLORREF color, BOOL redraw);
  BOOL GetLineMarkBackColor(int id, COLORREF* color);
  BOOL SetLineMarkUnderlineOn(int id, BOOL on, BOOL redraw);
  BOOL GetLineMarkUnderlineOn(int id, BOOL* on);
  BOOL SetLineMarkUnderlineWidth(int id, int width, BOOL redraw);
  BOOL GetLineMarkUnderlineWidth(int id, int* width);
  BOOL SetLineMarkUnderlineColor(int id, COLORREF color, BOOL redraw);
  BOOL GetLineMarkUnderlineColor(int id, COLORREF* color);
  BOOL SetLineAttr(int line, int row, int column, int image, BOOL redraw);
  BOOL GetLineAttr(int line, int row, int column, int* image);
  BOOL ClearLineAttr(int line, int row, int column, BOOL redraw);
  BOOL ClearAttrRow(int row, BOOL redraw);
  BOOL SetLineUnderline(int line, int penWidth, int penStyle, COLORREF color, BOOL redraw);
  BOOL ClearLineUnderline(int line, BOOL redraw);

  // ---- position and text queries
  // The lead byte when a double-byte character starts at the 1-based
  // position, else 0.
  static char IsLeadByteAt(const char* text, int position);
  int GetCurrentLineNumber();
  // Column codes: 0 and up a display column, -1..-4 a mark column, -10 no
  // column, -11 the line-number area.
  BOOL HitTest(int x, int y, int* column, int* line);
  BOOL MoveCaretTo(int column, int line);
  BOOL SetCaretLineColumn(int line, int column, BOOL redraw);
  EditLine* CaretToLineRecord(EditLine* line);
  // A heap copy (free it with free()) of a line with its line end.
  char* GetLineText(int line);
  int GetLeftOfText();
  BOOL GetWordAt(int column, int line, CString& word, CString& following);
  BOOL GetWordAt(int column, int line, CString& word);
  BOOL IsInComment(int column, int line, BOOL* inComment);
  BOOL GetQuotedSpan(int column, int line, int* kind);
  BOOL GetQuotedText(int column, int line, CString* text, int* kind);
  BOOL IsColumnInString(int column, int line, BOOL* result);
  BOOL InsertLines(int beforeLine, const CStringArray& lines, BOOL redraw, int tag);

  // ---- brace pairs and column blocks
  BOOL FindBraceAtCaret(int* direction, char* brace, char* partner, int* adjust);
  BOOL SetBraceColors(COLORREF text, COLORREF back, BOOL redraw);
  BOOL GetBraceColors(COLORREF* text, COLORREF* back);
  BOOL NormalizeColumnSelection();
  // The positions hold display columns in their offsets.
  BOOL InvertColumnBlock(TextPos* a, TextPos* b);
  void OnFindBraces();
  void OnSelectBraces();

  // ---- selection operations
  int ExtendBoxSelectionToCaret(BOOL redraw);
  int SelectLine(BOOL redraw);
  int SelectWord(BOOL redraw);
  int SelectAll(BOOL redraw);
  virtual int SelectRange(TextPos* position, int length, BOOL redraw, BOOL lineEndAware);
  BOOL GetWordAtCaret(TextPos* start, TextPos* end);
  BOOL IsPointInSelection(int x, int y);
  BOOL GetSelectionInfo(int* startColumn, int* startLine, int* endColumn, int* endLine, CString& text);
  int ExtendLineSelection();
  void OnChangeSelectMode();
  void OnChangeSelectLineMode();
  void OnSelectWord();
  void OnEditSelectAll();
  BOOL OnNextPane(UINT id);

  // ---- indentation
  int ShiftLines(BOOL outdent, BOOL redraw, BOOL undo);
  void SmartIndentChar(char typed, BOOL undo);
  void SmartIndentLine(BOOL undo);
  void AutoIndentFromAbove(BOOL undo);
  int InsertIndent(EditLine* target, EditLine* reference, int offset, BOOL undo);

  // ---- find history, selected text, comment delimiters
  void AddFindHistory(const CString& text);
  void AddReplaceHistory(CString& text);
  void GetSelectedTextString(CString& text, BOOL* isBlock);
  BOOL IsCommentDelimiterChar(SECEdit* edit, char c);

  // ---- find and replace: the dialogs, Find Next/Previous, Mark All, the
  // Direct commands and the searches callers run directly.  A search or
  // replacement text over 16384 bytes is refused.
  void OnEditFind();
  void OnEditReplace();
  virtual void LoadFindSettings(OEFindDlg* dlg);
  virtual BOOL GetFindText(CString& out);
  void OnFindNext();
  void OnFindPrevious();
  BOOL FindNextWith(const char* text, BOOL matchCase, BOOL wholeWord);
  void OnPageSetup();
  LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
  void MarkAll(SEC_FIND_SPEC& spec);
  void SaveFindOptions(OEFindDlg& dlg);
  void SaveReplaceText(OEFindDlg& dlg);
  void OnFindNextDirect();
  void OnFindPreviousDirect();
  BOOL FindString(const CString& text, BOOL up, BOOL wholeWord, BOOL matchCase, BOOL regex, int mode);
  // FALSE when nothing was found (single replacement), the texts are too
  // long, or the buffer refused a replacement.
  BOOL ReplaceString(const CString& find, const CString& replace, BOOL all, BOOL up, BOOL wholeWord, BOOL matchCase,
                     BOOL regex, BOOL mark);

  // ---- context menu
  virtual BOOL BuildContextMenu(CMenu* menu);
  // point in screen coordinates; (-1, -1) from the keyboard.
  virtual void ShowContextMenu(CWnd* wnd, CPoint point);

  // ---- whole-text operations
  void ReplaceWholeText(const char* text);
  BOOL InsertLinesPlain(int beforeLine, const CStringArray& lines, BOOL redraw);
  BOOL InsertTaggedLines(int tag, int beforeLine, const CStringArray& lines, BOOL redraw);
  BOOL InsertLinesFromText(int beforeLine, const char* text, BOOL redraw);
  BOOL InsertTaggedLinesFromText(int tag, int beforeLine, const char* text, BOOL redraw);
  BOOL RemoveContinuationLines(BOOL redraw);
  BOOL RemoveContinuationLine(int line, BOOL redraw);

  // The window this core belongs to (the view or the control itself).
  CWnd* EditWnd() const { return m_pEditWnd; }

 protected:
  // The base window's own behaviour, supplied by SECEditCore<BASE>.
  virtual int BaseOnCreate(LPCREATESTRUCT cs) = 0;
  virtual BOOL BasePreCreateWindow(CREATESTRUCT& cs) = 0;

  CWnd* m_pEditWnd = nullptr;

 private:
  int CaretOffset();
  int TextEndCol(EditLine* line);
  void InvalidateCaretRow(BOOL whole);
  BOOL RepaintsWholeWindow(char ch);
  EditLine* PrepareAddedLine(const char* text);
  // Links the line of text before the last line of the buffer; null
  // (nothing changed) without text or memory.  last: that last line;
  // caretOnLast: whether the caret was on it.
  EditLine* LinkAddedLine(const char* text, EditLine*& last, bool& caretOnLast);
  template <class F>
  BOOL ForLineRange(int first, int last, bool zeroMeansAll, BOOL redraw, F f);
  void RefreshWindow();
  // Invalidates the client area and paints it at once.
  void RepaintNow(BOOL erase);
  // Makes the font and the cell metrics from a font description, without
  // painting.
  void ApplyFont(LOGFONTA* lf);
  // After text went in: renumber, keep the caret visible, repaint, notify.
  void RepaintAfterInsert();
  // The caret after an undo or redo step: on the record's line, after the
  // character when `after` is set.
  void PlaceCaretAfterReplay(const UndoRecord& r, bool after);
  EditLine* FindMarkedLine(bool forward);
  int SelectMove(int kind, BOOL redraw, int (SECEditCoreImpl::*move)(BOOL), bool snap);
  // The column of a byte offset, counting offsets past the text one column
  // each.
  int ColumnPastText(EditLine* line, int offset);
  // Indentation text of a display column: tabs as far as they reach when the
  // buffer keeps tabs, then spaces.
  CString IndentText(int column);
  void RefreshIf(BOOL redraw);
  // Keeps the caret in view, notifies and repaints the whole window.
  void ShowCaretAndRefresh();
  BOOL RefreshOnSuccess(BOOL result, BOOL redraw);
  void AddHistory(const CString& text, UINT keyFormat);
  void ReindentCaretLine(int target, BOOL undo);
  // The repaint marks of a caret move from (line, column) to the caret.
  void MarkCaretMove(EditLine* oldLine, int oldNumber, int oldCol);
  void InvertColumnBlockOn(CDC* dc, TextPos* a, TextPos* b);
  // Find braces, or with select Select braces.
  void BraceCommand(bool select);

  // A request of the Find/Replace dialog.
  struct FindRequest {
    SEC_FIND_SPEC spec{};
    std::string pattern;
    std::string replacement;
    bool hasReplacement = false;
  };
  OEFindDlg* OpenFindDialog(bool replace);
  void FindAgain(bool forward);
  void CaretToSelectionEdge(bool end);
  // The start of the text, or with last the end of its last line.
  TextPos TextEnd(bool last);
  // Forgets both dialogs and ends a Replace sequence; with destroy their
  // windows go too.
  void CloseFindDialogs(BOOL destroy);
  void RememberMatch();
  // A Replace press without a sequence under way (or over a selection the
  // user changed) only finds.
  void DialogSearch(OEFindDlg* dlg, FindRequest& request);
  void DialogReplace(OEFindDlg* dlg, FindRequest& request);
  void DialogReplaceAll(OEFindDlg* dlg, FindRequest& request);
  static void EnableItemOf(OEFindDlg* dlg, int id, BOOL enable);
  // Replaces every match from start up to end (no bound for a null line);
  // the count made.  A change the buffer refuses stops the loop with its
  // code in *refused.
  int ReplaceLoop(SEC_FIND_SPEC& spec, const std::string& replacement, TextPos start, TextPos end, BOOL mark,
                  int* refused);
  void DirectSearch(bool forward);
  static BOOL BuildFindSpec(SEC_FIND_SPEC& spec, std::string& pattern, const CString& text, BOOL up, BOOL wholeWord,
                            BOOL matchCase, BOOL regex);
};

// The core on a window base: the view (CView) or the control (CWnd).
template <class BASE>
class SECEditCore : public BASE, public SECEditCoreImpl {
 public:
  SECEditCore() { m_pEditWnd = this; }
  ~SECEditCore() override = default;

  using SECEditCoreImpl::OnCreate;
  using SECEditCoreImpl::OnDraw;
  using SECEditCoreImpl::OnHScroll;
  using SECEditCoreImpl::OnKillFocus;
  using SECEditCoreImpl::OnLButtonDblClk;
  using SECEditCoreImpl::OnLButtonDown;
  using SECEditCoreImpl::OnLButtonUp;
  using SECEditCoreImpl::OnMouseMove;
  using SECEditCoreImpl::OnMouseWheel;
  using SECEditCoreImpl::OnPaint;
  using SECEditCoreImpl::OnSetCursor;
  using SECEditCoreImpl::OnSetFocus;
  using SECEditCoreImpl::OnSize;
  using SECEditCoreImpl::OnTimer;
  using SECEditCoreImpl::OnVScroll;
  using SECEditCoreImpl::SetFont;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override { return PreCreateEditWindow(cs); }
  BOOL PreTranslateMessage(MSG* msg) override { return CWnd::PreTranslateMessage(msg); }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (PreFilterKey(message)) return TRUE;
    return BASE::OnWndMsg(message, wParam, lParam, result);
  }
  virtual void DoDataExchange(void*) {}
  void OnChar(UINT ch, UINT repeat, UINT flags) { HandleChar(ch, repeat, flags); }
  void OnContextMenu(CWnd* wnd, CPoint point) { ShowContextMenu(wnd, point); }
  virtual void BeginModalState() { BASE::EnableWindow(FALSE); }
  virtual void EndModalState() { BASE::EnableWindow(TRUE); }

 protected:
  int BaseOnCreate(LPCREATESTRUCT cs) override;
  BOOL BasePreCreateWindow(CREATESTRUCT& cs) override { return BASE::PreCreateWindow(cs); }
};

template <>
inline int SECEditCore<CView>::BaseOnCreate(LPCREATESTRUCT cs) {
  return CView::OnCreate(cs);
}
template <>
inline int SECEditCore<CWnd>::BaseOnCreate(LPCREATESTRUCT) {
  return static_cast<int>(CWnd::Default());
}

// The document view form: the buffer comes from the derived class.
class SECEditView : public SECEditCore<CView> {
  DECLARE_DYNAMIC(SECEditView)
 public:
  SECEditView();

  CDocument* GetFrameDocument() override;
  void OnEditUpdate(void* sender, LPARAM hint, CObject* hintObject) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnDraw(CDC* dc) override { SECEditCoreImpl::OnDraw(dc); }
  // The view's drag members serve both its drop target and the core.
  DWORD OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override {
    return SECEditCoreImpl::OnDragEnter(data, keyState, point);
  }
  DWORD OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override {
    return SECEditCoreImpl::OnDragOver(data, keyState, point);
  }
  void OnDragLeave() override;
  BOOL OnDrop(COleDataObject* data, DWORD effect, CPoint point) override {
    return SECEditCoreImpl::OnDrop(data, effect, point);
  }
  BOOL OnScroll(UINT codes, UINT pos, BOOL doScroll) override {
    return SECEditCoreImpl::OnScroll(codes, pos, doScroll);
  }
  int OnCreate(LPCREATESTRUCT cs);
  ~SECEditView() override;

  // Panes of one splitter follow each other (hint 49054).
  void SetScrollPosEx(int bar, int pos, BOOL redraw) override;
  // A pane of a dynamic splitter scrolls through the splitter's bars.
  CScrollBar* GetScrollBarCtrl(int bar) const override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;

  // Printing with the page-setup header and footer; the page table holds
  // the line number each page starts with.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  COleDropTarget* m_dropTarget = nullptr;
  BOOL m_bOfferSelectionPrint = TRUE;
  CDWordArray m_pageStarts;
  // The rows of its first line a page leaves to the pages before it (a
  // line taller than a page runs over several).
  CDWordArray m_pageStartRows;

 private:
  // The view in another pane of the splitter, or null.
  SECEditView* SplitterPeer(CWnd* pane) const;
  void FollowPane(SECEditView* sender);
  // The lines printed: the whole text or the selected lines.
  void PrintRange(EditLine** first, EditLine** last);
  int PrintCharsPerRow(CDC* dc, const TEXTMETRICA& tm) const;
  std::string PrintedText(EditLine* line);

 protected:
  DECLARE_MESSAGE_MAP()
};

// The child-window form: owns its buffer.
class SECEditCtrl : public SECEditCore<CWnd> {
  DECLARE_DYNAMIC(SECEditCtrl)
 public:
  SECEditCtrl();
  ~SECEditCtrl() override;

  SECEdit* GetEdit() override;
  virtual BOOL RegisterDropTarget();
  virtual BOOL CreateFromDlgItem(UINT id, CWnd* parent, DWORD exStyle);
  virtual void CreateEdit();

  SECEdit* m_pEdit = nullptr;
  COleDropTarget* m_oleDropTarget = nullptr;

  int OnCreate(LPCREATESTRUCT cs);
  UINT OnGetDlgCode();
  int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  void OnSetFocus(CWnd* oldWnd);
  void OnKillFocus(CWnd* newWnd);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);

 protected:
  DECLARE_MESSAGE_MAP()
};
