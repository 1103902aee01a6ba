// SECEdit: the document object of the edit engine.  It owns one file's text
// as a doubly linked list of EditLine records, the editing settings, the
// syntax-colouring settings read from the keyword file, the undo log and
// the tables of line-mark types and keyword groups.  How the text is drawn
// (every colour) is the style it holds for its views (engine/editstyle.h);
// the buffer itself never reads it.
//
// Positions: line numbers are 1-based, display columns 0-based, byte
// offsets are used only where text goes in or out (ColumnToOffset and
// OffsetToColumn convert).  Every line but (as a rule) the last carries the
// buffer's line-end characters in its text.
//
// Result codes of the editing and file members: 0, a Windows error code,
// or the id of one of the engine's messages (engine/strings.h).
#pragma once

#include <memory>

#include "engine/keywordgroups.h"
#include "gdi/gdi.h"
#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "mfc/templ.h"
#include "win/base.h"

class CWnd;
class CImageList;
class EditStyle;

// Records of the keyword, colouring and mark tables (engine/decor.h).
struct OEExtraCommentType;
struct KeywordEntry;
struct LineMarkType;
struct KeywordGroup;
struct KeywordGroupHash;
class SECKeyWord;
struct SEC_FIND_SPEC;

// Line flags (EditLine::m_flags).
enum : DWORD {
  LINE_BOOKMARK = 0x4,
  LINE_BOOKMARK2 = 0x8,
  LINE_SELSTART = 0x1000,
  LINE_SELEND = 0x2000,
  LINE_HIGHLIGHT = 0x4000,
  LINE_UNDERLINE = 0x8000,
  LINE_CONTINUATION = 0x40000,
};

// Rows and columns of a line's margin image table.
constexpr int kLineAttrLayers = 8;
constexpr int kLineAttrColumns = 4;

// The widest line, in display columns.
constexpr int kMaxLineColumns = 16384;

// One line of text.  Created zero-filled by SECEdit::NewLine.
struct EditLine {
  EditLine* m_pNext;
  EditLine* m_pPrev;
  char* m_pText;       // NUL-terminated; holds the line end
  LONG m_length;       // bytes including the line end, excluding the NUL
  LONG m_capacity;     // bytes allocated at m_pText
  LONG m_lineNumber;   // 1-based position, valid after RenumberLines
  WORD m_selStartCol;  // with LINE_SELSTART
  WORD m_selEndCol;    // with LINE_SELEND
  DWORD m_flags;
  LONG m_highlightColors;  // style's line colours with LINE_HIGHLIGHT, 0 = the default
  LONG m_underlineColors;  // style's line colours with LINE_UNDERLINE, 0 = the default
  LONG m_underlineStyle;   // low byte pen width, next byte pen style
  LONG* m_attrTable;       // [kLineAttrLayers][kLineAttrColumns] image indices, or NULL
  LONG m_markCount;        // entries allocated in m_marks
  LONG* m_marks;           // line-mark type ids, free entries -1
  LONG m_colorPairId;      // background pair of a continuation line
  void* m_reserved;        // freed with the line
  LONG m_logicalNumber;    // numbering without continuation lines
  LONG m_loadNumber;       // number when the file was read or saved, 0 for new lines
};

// A position: a line record and a byte offset into its text.
struct TextPos {
  EditLine* line;
  LONG offset;
};

// Attributes of one line kept by an undo record.
struct UndoLineAttrs {
  DWORD flags;  // bits 0..4: LINE_BOOKMARK, LINE_BOOKMARK2, LINE_HIGHLIGHT, LINE_UNDERLINE, LINE_CONTINUATION
  LONG highlightColors;
  LONG underlineColors;
  LONG underlineStyle;
  LONG* attrTable;  // copy, or NULL when the line had none or only -1 entries
  LONG markCount;
  LONG* marks;  // copy, NULL when markCount is 0
  LONG colorPairId;
  LONG loadNumber;
};

// Undo record kinds.
enum : WORD {
  UNDO_NONE = 0,
  UNDO_INSERT_CHAR = 1,
  UNDO_DELETE_CHAR = 2,
  UNDO_DELETE_TEXT = 3,
  UNDO_INSERT_TEXT = 4,
  UNDO_SPLIT_LINE = 6,
  UNDO_JOIN_LINES = 7,
  UNDO_OVERWRITE_CHAR = 8,
  UNDO_DELETE_BLOCK = 9,
  UNDO_INSERT_BLOCK = 10,
  UNDO_INSERT_FILE = 11,
  UNDO_INSERT_LINES = 12,
  UNDO_DELETE_CHAR_BACK = 13,
  UNDO_INSERT_CHAR_NOMERGE = 14,
};
constexpr WORD kUndoSavePoint = 0x80;
constexpr int kUndoRecords = 512;
constexpr int kUndoDropCount = 128;

struct UndoRecord {
  WORD mark;  // kUndoSavePoint when the file was saved right after this record
  WORD kind;
  LONG startLine;
  LONG startOffset;
  LONG endLine;
  LONG endOffset;
  char character;
  char oldCharacter;
  DWORD group;
  char* text;                // owned
  UndoLineAttrs* lineAttrs;  // owned snapshot of the lines from startLine on, or NULL
  LONG lineAttrCount;        // entries of lineAttrs
};

// The five undo counters.
struct UndoState {
  LONG reserved;
  LONG position;       // records undo can take back; next record to write
  DWORD group;         // current explicit group, 0 = none
  LONG count;          // valid records; redo possible while position < count
  LONG savedPosition;  // position at the last successful save
};

class SECEdit : public KeywordGroupTable {
 public:
  SECEdit();
  virtual ~SECEdit();
  SECEdit(const SECEdit&) = delete;
  SECEdit& operator=(const SECEdit&) = delete;

  // ---- virtual operations, in slot order
  virtual BOOL IsModified();
  virtual BOOL SetModified(BOOL modified);
  virtual BOOL SetLockFiles(BOOL lock);
  virtual BOOL GetLockFiles();
  virtual BOOL SetReadOnly(BOOL readOnly);
  virtual BOOL IsReadOnly();
  virtual BOOL SetWordWrap(BOOL wrap);
  virtual BOOL GetWordWrap();
  virtual BOOL SetInsertMode(BOOL insert);
  virtual BOOL GetInsertMode();
  virtual BOOL SetTabSize(int size);
  virtual int GetTabSize();
  virtual int FindCommentStart(const char* text, int length, int* type);
  virtual int FindCommentEnd(const char* text, int length, int type);
  virtual BOOL FindNextKeyword(char** text, int* start, int* end);
  virtual BOOL LoadKeywordTable();
  virtual BOOL IsInBlockComment(EditLine* line, const char* start, const char* end, const char* other);
  virtual BOOL GetBlockCommentType(EditLine* line, int* type);
  virtual BOOL ReadKeywordFile(const CString& file);

  // ---- construction and reset
  void Initialize();
  void InitNew();
  void DeleteContents();
  void LoadSettings();
  void SetFileType(const char* name);

  // ---- accessors
  BOOL SetIndentSize(int size);
  int GetIndentSize();
  int GetLineEndLength();
  BOOL SetMarginColor(COLORREF color);
  COLORREF GetMarginColor();
  BOOL SetShowMargin(BOOL show);
  BOOL GetShowMargin();
  BOOL SetMarginScale(int scale);
  int GetMarginScale();
  BOOL SetShowLineNumbers(BOOL show);
  BOOL IsShowLineNumbers();
  BOOL SetCommentColor(COLORREF color);
  BOOL SetCommentBack(COLORREF color);
  BOOL GetCommentColor(COLORREF& color);
  BOOL GetCommentBack(COLORREF& color);
  BOOL GetCommentPair1(CString& start, CString& end);
  BOOL GetCommentPair2(CString& start, CString& end);
  BOOL SetQuote1(const char* quote);
  BOOL SetQuote2(const char* quote);
  BOOL GetQuote1(CString& quote);
  BOOL GetQuote2(CString& quote);
  BOOL SetStringColors(COLORREF text, COLORREF back);
  BOOL GetStringColors(COLORREF& text, COLORREF& back);
  BOOL SetNumberColors(COLORREF text, COLORREF back);
  BOOL GetNumberColors(COLORREF& text, COLORREF& back);
  BOOL SetBraceColors(COLORREF text, COLORREF back);
  BOOL GetBraceColors(COLORREF& text, COLORREF& back);
  BOOL SetAuxColors(COLORREF text, COLORREF back);
  BOOL GetAuxColors(COLORREF& text, COLORREF& back);
  BOOL SetDefaultColors(COLORREF text, COLORREF back);
  BOOL GetDefaultColors(COLORREF& text, COLORREF& back);
  // The style the views draw this buffer with.
  EditStyle& Style() { return *m_pStyle; }
  BOOL EditDone();
  BOOL SetBraceHighlight(BOOL on);
  BOOL GetBraceHighlight();
  BOOL GetWrapSearch();
  // Exported members that nothing calls.
  BOOL ReservedA(int, int);
  BOOL ReservedB(int, int);
  BOOL ReservedC(int, int);

  // ---- line attributes (1-based line numbers; past the end = last line)
  BOOL SetLineUnderline(int line, int width, int style, COLORREF color);
  BOOL ClearLineUnderline(int line);
  BOOL EnableLineHighlight(int first, int last, BOOL on);
  BOOL SetLineHighlight(int first, int last, COLORREF textColor, COLORREF backColor);
  BOOL GetLineHighlight(int line, COLORREF* backColor, COLORREF* textColor);
  // The same with an id of the style's line colours (EditStyle::LineColors).
  BOOL SetLineUnderlineId(int line, int width, int style, LONG colors);
  BOOL SetLineHighlightId(int first, int last, LONG colors);
  BOOL SetLineAttr(int line, int layer, int column, int image);
  int GetLineAttr(int line, int layer, int column);
  BOOL ClearLineAttr(int line, int layer, int column);
  BOOL ClearAttrRow(int layer);
  BOOL SetMarkImages(HBITMAP smallBitmap, HBITMAP largeBitmap);

  // ---- positions and text extraction (results are malloc'd; free() them)
  BOOL ComparePositions(const TextPos& a, const TextPos& b);
  char* GetStreamText(const TextPos& start, const TextPos& end);
  char* GetColumnText(const TextPos& a, const TextPos& b);
  char* ExpandTabs(const char* text, int length, int tabSize, int eolLength, int& outLength);
  int ColumnToOffset(EditLine* line, int column);
  int OffsetToColumn(EditLine* line, int offset);

  // ---- prepared lines
  BOOL InsertLines(int beforeLine, const CStringArray& lines, int tag);
  BOOL InsertLinesPlain(int beforeLine, const CStringArray& lines);
  BOOL InsertLinesFromText(int beforeLine, const char* text);
  // Cuts a text into lines at CR, LF and CR LF; without keepEmpty, runs of
  // line ends count as one break.  Text after the last break is a last line.
  static void SplitTextLines(const char* text, CStringArray& lines, BOOL keepEmpty);

  // ---- string and quote queries
  BOOL IsInString(const char* text, const char* position);
  BOOL IsColumnInString(int column, int line, BOOL* result);
  BOOL FindQuotedSpan(int column, int line, int& start, int& end, int& kind);
  BOOL GetQuotedSpan(int column, int line, int* kind);
  BOOL GetQuotedText(int column, int line, CString* text, int* kind);

  // ---- line list (lines.cpp)
  EditLine* NewLine(int capacity);
  int FreeLine(EditLine* line);
  BOOL EnsureCapacity(EditLine* line, int needed);
  int LinkBefore(EditLine* rec, EditLine* line);
  int LinkAfter(EditLine* rec, EditLine* line);
  int Unlink(EditLine* line);
  int FreeLineList(EditLine* anyLine);
  int FreeLineListAll(EditLine* anyLine);  // the second exported form: 0 for NULL too
  EditLine* GetFirstLine(EditLine* line, int* position = nullptr);
  EditLine* GetLastLine(EditLine* line);
  int GetLineNumber(EditLine* line);
  EditLine* GetLine(int n);
  EditLine* GetLineOrLast(int n);
  EditLine* GetLineByLogicalNumber(int n);
  int RenumberLines(EditLine* anyLine);
  void SetLineEndType(int type);
  int DetectLineEnd(char* text, int length);
  int ConvertLineEnds(char** text, int length, int type);
  int DisplayWidth(const char* text, int n);
  int FitToLineLimit(const char* text);
  EditLine* TextToLines(const char* text);
  // The visible length: m_length without the buffer's line end.
  int VisibleLength(const EditLine* line) const;
  BOOL EndsWithLineEnd(const EditLine* line) const;
  // GetLine remembers where it last stopped.  The list functions above keep
  // that memory right; code that relinks records by hand calls ListChanged.
  void ListChanged() { ++m_listGeneration; }

  // ---- file reading and writing (fileio.cpp)
  int ReadFile(const char* path);
  int WriteFile(const char* path);
  int RenameFile(const char* oldPath, const char* newPath);
  int InsertFileAt(TextPos& pos, const char* path, BOOL recordUndo);

  // ---- editing primitives (edit.cpp)
  int InsertChar(TextPos& pos, char c, BOOL insert, BOOL recordUndo, BOOL noMerge = FALSE);
  int InsertString(TextPos& pos, const char* s, BOOL insert, BOOL recordUndo);
  int PadToOffset(TextPos& pos, BOOL recordUndo);
  int SplitLine(TextPos& pos, BOOL recordUndo);
  int JoinLines(TextPos& pos, BOOL recordUndo);
  int DeleteChar(TextPos& pos, BOOL recordUndo);
  int DeleteCharBack(TextPos& pos, BOOL recordUndo);
  int DeleteChars(TextPos& pos, int count, BOOL recordUndo);
  int DeleteRange(TextPos& start, TextPos& end, BOOL recordUndo);
  int DeleteBlock(TextPos& a, TextPos& b, BOOL recordUndo);
  int InsertStream(TextPos& pos, const char* text, int length, BOOL recordUndo, int* outLength = nullptr);
  int InsertBlock(TextPos& pos, const char* text, int length, BOOL recordUndo);

  // ---- undo and redo (undo.cpp)
  int AddUndo(const UndoRecord& r, const char* text);
  int Undo();
  int Redo();
  void BeginUndoGroup();
  void EndUndoGroup();
  DWORD GetUndoGroup();
  void ClearUndoState();
  void ResetUndo();
  void DropOldestUndo();
  void SaveLineAttrs(UndoRecord& r, const TextPos& start);
  void RestoreLineAttrs(const UndoRecord& r, EditLine* first);
  void FreeAllSnapshots();
  void ForgetSnapshotMarks();
  // Marks the save point after a successful write.
  void MarkUndoSavePoint();

  // ---- keyword file and colouring (keyword*.cpp)
  BOOL AddKeywords(const char* list, COLORREF color, int attr1, int attr2);
  COLORREF GetKeywordColor(const char* keyword);
  BOOL SetCommentPair1(const char* start, const char* end);
  BOOL SetCommentPair2(const char* start, const char* end);
  int AddExtraCommentType(const char* start, const char* end);
  int GetKeywordFileString(const char* section, const char* key, const char* def, char* buffer, int size);
  BOOL IsWordChar(int c);
  COLORREF ParseColor(const char* text);
  void FormatColor(COLORREF color, char* buffer);

  // ---- comment and keyword scanning (scan*.cpp)
  char* FindMatch(char* pattern, char* text, int n);
  char* FindLastMatch(const char* pattern, const char* text, int n);
  char* GetFirstWord(char* text, int* length);

  // ---- colour pairs, line marks, keyword groups (colour*.cpp); every
  // colour is the style's, a mark type's and a group's by the same id
  int AddColorPair(COLORREF fore, COLORREF back);
  BOOL SetColorPair(int id, COLORREF fore, COLORREF back);
  BOOL GetColorPair(int id, COLORREF& fore, COLORREF& back);
  BOOL DeleteColorPair(int id);
  int AddLineMarkType(int layer, int column, int image, BOOL colorsLine, COLORREF lineTextColor, COLORREF lineBackColor,
                      BOOL underlineOn, int underlineWidth, COLORREF underlinePenColor);
  // The type's record alone, without its colours.
  int AddLineMarkRecord(int layer, int column, int image, BOOL colorsLine, BOOL underlineOn, int underlineWidth);
  LineMarkType* GetLineMarkType(int id);
  BOOL SetLineMarkLayer(int id, int layer);
  BOOL GetLineMarkLayer(int id, int& layer);
  BOOL SetLineMarkImage(int id, int image);
  BOOL GetLineMarkImage(int id, int& image);
  BOOL SetLineMarkColorsLine(int id, BOOL on);
  BOOL GetLineMarkColorsLine(int id, BOOL& on);
  BOOL SetLineMarkTextColor(int id, COLORREF color);
  BOOL GetLineMarkTextColor(int id, COLORREF& color);
  BOOL SetLineMarkBackColor(int id, COLORREF color);
  BOOL GetLineMarkBackColor(int id, COLORREF& color);
  BOOL SetLineMarkUnderlineOn(int id, BOOL on);
  BOOL GetLineMarkUnderlineOn(int id, BOOL& on);
  BOOL SetLineMarkUnderlineWidth(int id, int width);
  BOOL GetLineMarkUnderlineWidth(int id, int& width);
  BOOL SetLineMarkUnderlineColor(int id, COLORREF color);
  BOOL GetLineMarkUnderlineColor(int id, COLORREF& color);
  BOOL SetLineMark(int markId, int line);
  BOOL DeleteLineMarkType(int id);
  BOOL GetLineMarks(int line, int& count, LONG*& marks);
  BOOL FindLineMark(int markId, int& lineNumber);
  BOOL GetLineMarkColors(EditLine* line, COLORREF& fore, COLORREF& back);
  int GetTopLineMark(EditLine* line);
  int AddKeywordGroup(COLORREF fore, COLORREF back, int attr1, int attr2);
  BOOL SetKeywordGroupColors(int group, COLORREF fore, COLORREF back, int attr1, int attr2);
  // The group's record alone, without its colours.
  int AddKeywordGroupRecord(int attr1, int attr2);
  BOOL SetKeywordGroupAttrs(int group, int attr1, int attr2);
  SECKeyWord* GetSharedKeywords();

  // ---- text search and bracket scanning (search*.cpp)
  int FindText(TextPos& start, const TextPos& end, SEC_FIND_SPEC& spec);
  int FindBraceForward(char up, char down, const TextPos& from, TextPos& found);
  int FindBraceBackward(char up, char down, const TextPos& from, TextPos& found, int stopDepth);

  // ---- fields, in declared order
  CTypedPtrArray<CPtrArray, OEExtraCommentType*> m_extraCommentTypes;
  BOOL m_padWithSpaces;
  CString m_fileType;
  CString m_extKeysFile;
  CString m_filePath;
  LONG m_mixedLineEnds;
  EditLine* m_pFirstLine;
  UndoRecord* m_pUndo;  // kUndoRecords entries
  BOOL m_autoIndent;
  LONG m_bookmarkCount;
  LONG m_bookmarkCount2;
  UndoState m_undoState;
  HANDLE m_hLockedFile;
  LONG m_lineEndLength;
  char m_lineEnd[4];
  BOOL m_inComment;
  LONG m_lineCount;
  BOOL m_modified;
  BOOL m_readOnly;
  BOOL m_wordWrap;
  LONG m_tabSize;
  LONG m_indentSize;
  BOOL m_keepTabs;
  BOOL m_showTabs;
  BOOL m_insertMode;
  BOOL m_lockFiles;
  LONG m_lineEndType;
  CString m_fontName;
  LONG m_fontSize;
  LONG m_fontWeight;
  BOOL m_fontItalic;
  LONG m_charSet;
  BOOL m_chroma;
  BOOL m_caseSensitive;
  CString m_profileSection;
  CString m_keywordFile;
  CWnd* m_pActiveView;
  LONG m_wordChars[256];
  LONG m_terminatorChars[256];
  LONG m_startChars[256];
  char* m_pSearchWork;
  KeywordEntry* m_pKeywordTable;
  char m_commentStart1[16];
  char m_commentEnd1[16];
  char m_commentStart2[16];
  char m_commentEnd2[16];
  CString m_keywordSection;
  char* m_pKeywordText;
  LONG m_keywordTextLength;
  BOOL m_wrapSearch;
  LONG m_smartIndent;
  CStringArray m_smartIndentWords;
  EditLine* m_braceLine;
  EditLine* m_matchLine;
  LONG m_braceOffset;
  LONG m_matchOffset;
  BOOL m_braceHighlight;
  LONG m_tokenAttr1;
  LONG m_tokenAttr2;
  BOOL m_showMargin;
  LONG m_marginWidth;
  LONG m_marginScale;
  LONG m_lineNumberShift;
  CString m_lineNumberFormat;
  CString m_continuationNumberText;
  CString m_blankNumberText;
  CTypedPtrArray<CPtrArray, LineMarkType*> m_lineMarkTypes;
  BOOL m_keywordGroupsOn;
  BOOL m_commentColoring;
  CImageList* m_smallMarkImages;  // 8x8, masked
  CImageList* m_largeMarkImages;  // 16x16, masked
  char m_quote1;
  char m_quote2;
  // What FindNextKeyword found last: an entry of the keyword table, or the
  // id of a keyword group (of the buffer, or with m_tokenShared of the
  // process-wide groups).
  const KeywordEntry* m_pTokenEntry = nullptr;
  LONG m_tokenGroup = -1;
  BOOL m_tokenShared = FALSE;
  std::unique_ptr<EditStyle> m_pStyle;

 private:
  // Deletes the records of m_extraCommentTypes, the keyword groups, the
  // line-mark types and the colour pairs (defined with those tables).
  void FreeDecorations();
  // Replays one undo record backwards or forwards.
  void ReplayUndo(const UndoRecord& r);
  void ReplayRedo(const UndoRecord& r);
  int InsertStreamOneLine(TextPos& pos, const char* text, int length, BOOL recordUndo);

  // Last position found by GetLine, valid while m_walkGeneration equals
  // m_listGeneration.
  EditLine* m_walkHead = nullptr;
  EditLine* m_walkLine = nullptr;
  LONG m_walkPos = 0;
  DWORD m_walkGeneration = 0;
  DWORD m_listGeneration = 1;
};
