// SECEdit construction, settings, accessors and line attributes.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app_profile.h"
#include "engine/editstyle.h"
#include "engine/secedit.h"
#include "mfc/ctrl.h"
#include "win/kobject.h"

namespace {

// Keys of the settings in the application profile.
constexpr const char* kKeyTabSize = "Tab size";
constexpr const char* kKeyKeepTabs = "Keep tabs";
constexpr const char* kKeyShowTabs = "Show tabs";
constexpr const char* kKeyFontName = "Font name";
constexpr const char* kKeyFontSize = "Font size";
constexpr const char* kKeyCharSet = "CharSet";
constexpr const char* kKeyFontWeight = "Font weight";
constexpr const char* kKeyFontItalic = "Font Italic";
constexpr const char* kKeyWordWrap = "Word wrap";
constexpr const char* kKeyInsert = "Insert";
constexpr const char* kKeyLockFiles = "Lock files";
constexpr const char* kKeyLineEndType = "Line end type";

constexpr int kDefaultTabSize = 3;
constexpr size_t kAttrTableEntries = kLineAttrLayers * kLineAttrColumns;

bool ValidAttrCell(int layer, int column) {
  return layer >= 0 && layer < kLineAttrLayers && column >= 0 && column < kLineAttrColumns;
}

}  // namespace

SECEdit::SECEdit()
    : m_padWithSpaces(0),
      m_mixedLineEnds(0),
      m_pFirstLine(nullptr),
      m_pUndo(nullptr),
      m_autoIndent(1),
      m_bookmarkCount(0),
      m_bookmarkCount2(0),
      m_undoState{},
      m_hLockedFile(nullptr),
      m_lineEndLength(2),
      m_lineEnd{'\r', '\n', 0, 0},
      m_inComment(0),
      m_lineCount(1),
      m_modified(0),
      m_readOnly(0),
      m_wordWrap(0),
      m_tabSize(kDefaultTabSize),
      m_indentSize(kDefaultTabSize),
      m_keepTabs(1),
      m_showTabs(0),
      m_insertMode(1),
      m_lockFiles(0),
      m_lineEndType(0),
      m_fontName("FixedSys"),
      m_fontSize(9),
      m_fontWeight(0),
      m_fontItalic(0),
      m_charSet(1),
      m_chroma(0),
      m_caseSensitive(0),
      m_pActiveView(nullptr),
      m_wordChars{},
      m_terminatorChars{},
      m_startChars{},
      m_pSearchWork(nullptr),
      m_pKeywordTable(nullptr),
      m_commentStart1{},
      m_commentEnd1{},
      m_commentStart2{},
      m_commentEnd2{},
      m_keywordSection("Keywords"),
      m_pKeywordText(nullptr),
      m_keywordTextLength(0),
      m_wrapSearch(1),
      m_smartIndent(0),
      m_braceLine(nullptr),
      m_matchLine(nullptr),
      m_braceOffset(-1),
      m_matchOffset(-1),
      m_braceHighlight(0),
      m_tokenAttr1(0),
      m_tokenAttr2(0),
      m_showMargin(1),
      m_marginWidth(16),
      m_marginScale(1),
      m_lineNumberShift(0),
      m_lineNumberFormat("%5d:"),
      m_continuationNumberText("     :"),
      m_blankNumberText("      "),
      m_keywordGroupsOn(0),
      m_commentColoring(0),
      m_smallMarkImages(nullptr),
      m_largeMarkImages(nullptr),
      m_quote1(0),
      m_quote2(0),
      m_pStyle(std::make_unique<EditStyle>()) {
  // The settings read here come from the unnamed profile section: callers
  // set the file type and load the settings again.
  Initialize();
  m_padWithSpaces = 0;
  m_profileSection = "Parameters";
  m_fileType = "Default";
  m_extKeysFile = "VuzuDidIver.ini";
  m_indentSize = m_tabSize;
  for (const char* word : {"if", "else", "switch", "case", "default", "for", "while", "do", "{"})
    m_smartIndentWords.Add(word);
}

SECEdit::~SECEdit() {
  DeleteContents();
  FreeDecorations();
  delete m_smallMarkImages;
  delete m_largeMarkImages;
  // A held file is released with its buffer.
  if (m_hLockedFile) CloseHandle(m_hLockedFile);
}

void SECEdit::Initialize() {
  InitNew();
  LoadSettings();
  SetLineEndType(EngineProfileInt(m_profileSection, kKeyLineEndType, 0));
}

void SECEdit::InitNew() {
  // The keyword table and text belong to the process-wide caches.
  m_pKeywordTable = nullptr;
  m_pKeywordText = nullptr;
  std::free(m_pSearchWork);
  m_pSearchWork = nullptr;
  // A buffer started afresh lets go of the list and undo records it held
  // (the control initialises the buffer its constructor already set up).
  if (m_pFirstLine) FreeLineList(m_pFirstLine);
  ResetUndo();
  std::free(m_pUndo);
  m_pUndo = nullptr;
  m_pFirstLine = NewLine(64);
  ListChanged();
  SetModified(FALSE);
  SetReadOnly(FALSE);
  // A file still held would stay locked with nothing left to release it.
  if (m_hLockedFile) CloseHandle(m_hLockedFile);
  m_hLockedFile = nullptr;
  ClearUndoState();
  m_lineCount = 1;
}

void SECEdit::DeleteContents() {
  if (m_pFirstLine) FreeLineList(m_pFirstLine);
  m_pFirstLine = nullptr;
  ResetUndo();
  std::free(m_pUndo);
  m_pUndo = nullptr;
  std::free(m_pSearchWork);
  m_pSearchWork = nullptr;
  m_pKeywordTable = nullptr;
  m_pKeywordText = nullptr;
}

void SECEdit::LoadSettings() {
  ReadKeywordFile(CString());
  const char* s = m_profileSection;
  int tab = EngineProfileInt(s, kKeyTabSize, kDefaultTabSize);
  // The tab arithmetic divides by the size: a stored value outside the
  // range SetTabSize accepts falls back to the default.
  m_tabSize = tab >= 1 && tab <= 64 ? tab : kDefaultTabSize;
  m_keepTabs = EngineProfileInt(s, kKeyKeepTabs, 1);
  m_showTabs = EngineProfileInt(s, kKeyShowTabs, 0);
  m_fontName = EngineProfileString(s, kKeyFontName, "FixedSys");
  m_fontSize = EngineProfileInt(s, kKeyFontSize, 9);
  m_charSet = EngineProfileInt(s, kKeyCharSet, 1);
  m_fontWeight = EngineProfileInt(s, kKeyFontWeight, 0);
  m_fontItalic = EngineProfileInt(s, kKeyFontItalic, 0);
  m_wordWrap = EngineProfileInt(s, kKeyWordWrap, 0);
  m_insertMode = EngineProfileInt(s, kKeyInsert, 1);
  m_lockFiles = EngineProfileInt(s, kKeyLockFiles, 0);
}

void SECEdit::SetFileType(const char* name) { m_fileType = name ? name : ""; }

// ---- virtual operations

namespace {

// Stores a size of 1..most; FALSE, the size kept, outside that.
BOOL StoreSize(LONG& field, int size, int most) {
  if (size < 1 || size > most) return FALSE;
  field = size;
  return TRUE;
}

}  // namespace

BOOL SECEdit::IsModified() { return m_modified; }
BOOL SECEdit::SetModified(BOOL modified) { return m_modified = modified; }
BOOL SECEdit::SetLockFiles(BOOL lock) {
  m_lockFiles = lock;
  return TRUE;
}
BOOL SECEdit::GetLockFiles() { return m_lockFiles; }
BOOL SECEdit::SetReadOnly(BOOL readOnly) {
  m_readOnly = readOnly;
  return TRUE;
}
BOOL SECEdit::IsReadOnly() { return m_readOnly; }
BOOL SECEdit::SetWordWrap(BOOL wrap) {
  m_wordWrap = wrap;
  return TRUE;
}
BOOL SECEdit::GetWordWrap() { return m_wordWrap; }
BOOL SECEdit::SetInsertMode(BOOL insert) {
  m_insertMode = insert;
  return TRUE;
}
BOOL SECEdit::GetInsertMode() { return m_insertMode; }
BOOL SECEdit::SetTabSize(int size) { return StoreSize(m_tabSize, size, 64); }
int SECEdit::GetTabSize() { return m_tabSize; }

// ---- accessors

BOOL SECEdit::SetIndentSize(int size) { return StoreSize(m_indentSize, size, 64); }
int SECEdit::GetIndentSize() { return m_indentSize; }
int SECEdit::GetLineEndLength() { return m_lineEndLength; }
BOOL SECEdit::SetShowMargin(BOOL show) {
  m_showMargin = show;
  return TRUE;
}
BOOL SECEdit::GetShowMargin() { return m_showMargin; }
BOOL SECEdit::SetMarginScale(int scale) {
  if (!StoreSize(m_marginScale, scale, 4)) return FALSE;
  m_marginWidth = 0;
  return TRUE;
}
int SECEdit::GetMarginScale() { return m_marginScale; }
BOOL SECEdit::SetShowLineNumbers(BOOL show) {
  m_lineNumberShift = show ? -static_cast<LONG>(m_blankNumberText.GetLength()) : 0;
  RenumberLines(m_pFirstLine);
  return TRUE;
}
BOOL SECEdit::IsShowLineNumbers() { return m_lineNumberShift != 0; }
BOOL SECEdit::GetCommentPair1(CString& start, CString& end) {
  start = m_commentStart1;
  end = m_commentEnd1;
  return TRUE;
}
BOOL SECEdit::GetCommentPair2(CString& start, CString& end) {
  start = m_commentStart2;
  end = m_commentEnd2;
  return TRUE;
}
BOOL SECEdit::SetQuote1(const char* quote) {
  m_quote1 = quote ? quote[0] : 0;
  return TRUE;
}
BOOL SECEdit::SetQuote2(const char* quote) {
  m_quote2 = quote ? quote[0] : 0;
  return TRUE;
}
BOOL SECEdit::GetQuote1(CString& quote) {
  quote = m_quote1 ? CString(m_quote1) : CString();
  return TRUE;
}
BOOL SECEdit::GetQuote2(CString& quote) {
  quote = m_quote2 ? CString(m_quote2) : CString();
  return TRUE;
}

BOOL SECEdit::EditDone() { return TRUE; }
BOOL SECEdit::SetBraceHighlight(BOOL on) { return m_braceHighlight = on; }
BOOL SECEdit::GetBraceHighlight() { return m_braceHighlight; }
BOOL SECEdit::GetWrapSearch() { return m_wrapSearch; }
BOOL SECEdit::ReservedA(int, int) { return 0; }
BOOL SECEdit::ReservedB(int, int) { return 0; }
BOOL SECEdit::ReservedC(int, int) { return 1; }

// ---- line attributes

BOOL SECEdit::SetLineUnderlineId(int line, int width, int style, LONG colors) {
  EditLine* l = GetLineOrLast(line);
  if (!l) return FALSE;
  l->m_flags |= LINE_UNDERLINE;
  l->m_underlineColors = colors;
  l->m_underlineStyle = (width & 0xFF) | (style & 0xFF) << 8;
  return TRUE;
}

BOOL SECEdit::ClearLineUnderline(int line) {
  if (line == -1) {
    for (EditLine* l = GetFirstLine(m_pFirstLine); l; l = l->m_pNext) l->m_flags &= ~LINE_UNDERLINE;
    return TRUE;
  }
  EditLine* l = GetLineOrLast(line);
  if (!l) return FALSE;
  l->m_flags &= ~LINE_UNDERLINE;
  return TRUE;
}

BOOL SECEdit::EnableLineHighlight(int first, int last, BOOL on) {
  if (first == 0 || last == 0) return FALSE;
  if (first > last) std::swap(first, last);
  EditLine* l = GetLineOrLast(first);
  EditLine* end = GetLineOrLast(last);
  for (; l; l = l->m_pNext) {
    if (on)
      l->m_flags |= LINE_HIGHLIGHT;
    else
      l->m_flags &= ~LINE_HIGHLIGHT;
    if (l == end) break;
  }
  return TRUE;
}

BOOL SECEdit::SetLineHighlightId(int first, int last, LONG colors) {
  EditLine* l;
  EditLine* end;
  if (first == 0 || last == 0) {
    l = GetFirstLine(m_pFirstLine);
    end = nullptr;
  } else {
    if (first > last) std::swap(first, last);
    l = GetLineOrLast(first);
    end = GetLineOrLast(last);
  }
  for (; l; l = l->m_pNext) {
    l->m_flags |= LINE_HIGHLIGHT;
    l->m_highlightColors = colors;
    if (l == end) break;
  }
  return TRUE;
}

// Layers and columns outside the table are refused rather than written
// past its end.
BOOL SECEdit::SetLineAttr(int line, int layer, int column, int image) {
  if (!ValidAttrCell(layer, column)) return FALSE;
  EditLine* l = GetLineOrLast(line);
  if (!l) return FALSE;
  if (!l->m_attrTable) {
    l->m_attrTable = static_cast<LONG*>(std::malloc(kAttrTableEntries * sizeof(LONG)));
    if (!l->m_attrTable) return FALSE;
    for (size_t i = 0; i < kAttrTableEntries; ++i) l->m_attrTable[i] = -1;
  }
  l->m_attrTable[layer * kLineAttrColumns + column] = image;
  return TRUE;
}

int SECEdit::GetLineAttr(int line, int layer, int column) {
  if (!ValidAttrCell(layer, column)) return -1;
  EditLine* l = GetLineOrLast(line);
  if (!l || !l->m_attrTable) return -1;
  return l->m_attrTable[layer * kLineAttrColumns + column];
}

BOOL SECEdit::ClearLineAttr(int line, int layer, int column) {
  if (!ValidAttrCell(layer, column)) return FALSE;
  EditLine* l = GetLineOrLast(line);
  if (!l) return FALSE;
  if (l->m_attrTable) l->m_attrTable[layer * kLineAttrColumns + column] = -1;
  return TRUE;
}

BOOL SECEdit::ClearAttrRow(int layer) {
  if (layer != -1 && (layer < 0 || layer >= kLineAttrLayers)) return FALSE;
  for (EditLine* l = GetFirstLine(m_pFirstLine); l; l = l->m_pNext) {
    if (!l->m_attrTable) continue;
    if (layer == -1) {
      std::free(l->m_attrTable);
      l->m_attrTable = nullptr;
    } else {
      for (int c = 0; c < kLineAttrColumns; ++c) l->m_attrTable[layer * kLineAttrColumns + c] = -1;
    }
  }
  return TRUE;
}

BOOL SECEdit::SetMarkImages(HBITMAP smallBitmap, HBITMAP largeBitmap) {
  auto ensure = [](CImageList*& list, int size) {
    if (list) return;
    list = new CImageList;
    list->Create(size, size, ILC_COLOR | ILC_MASK, 0, 64);
  };
  ensure(m_smallMarkImages, 8);
  ensure(m_largeMarkImages, 16);
  m_smallMarkImages->Add(smallBitmap, RGB(255, 255, 255));
  m_largeMarkImages->Add(largeBitmap, RGB(255, 255, 255));
  return TRUE;
}
