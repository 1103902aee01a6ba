// The undo and redo log: a bounded array of records, replayed backwards
// by the inverse primitives and forwards by the primitives themselves.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/secedit.h"
#include "win/clock.h"

namespace {

// One nesting counter for every buffer of the process.
LONG g_undoGroupNesting = 0;

// Group ids only ever grow, so two groups never share an id even when they
// are opened within one tick of the clock.
DWORD g_lastGroupId = 0;

constexpr size_t kAttrTableBytes = kLineAttrLayers * kLineAttrColumns * sizeof(LONG);

bool Merges(WORD kind) {
  return kind == UNDO_INSERT_CHAR || kind == UNDO_DELETE_CHAR || kind == UNDO_OVERWRITE_CHAR ||
         kind == UNDO_DELETE_CHAR_BACK;
}

bool CarriesText(WORD kind) {
  switch (kind) {
    case UNDO_DELETE_TEXT:
    case UNDO_INSERT_TEXT:
    case UNDO_DELETE_BLOCK:
    case UNDO_INSERT_BLOCK:
    case UNDO_INSERT_FILE:
    case UNDO_INSERT_LINES:
      return true;
    default:
      return false;
  }
}

void FreeSnapshot(UndoRecord& r) {
  if (r.lineAttrs) {
    for (LONG i = 0; i < r.lineAttrCount; ++i) {
      std::free(r.lineAttrs[i].attrTable);
      std::free(r.lineAttrs[i].marks);
    }
    std::free(r.lineAttrs);
  }
  r.lineAttrs = nullptr;
  r.lineAttrCount = 0;
}

void FreeRecord(UndoRecord& r) {
  std::free(r.text);
  FreeSnapshot(r);
  r = UndoRecord{};
}

constexpr DWORD kSnapshotFlags[5] = {LINE_BOOKMARK, LINE_BOOKMARK2, LINE_HIGHLIGHT, LINE_UNDERLINE, LINE_CONTINUATION};

}  // namespace

int SECEdit::AddUndo(const UndoRecord& r, const char* text) {
  UndoRecord snapshot{};
  snapshot.lineAttrs = r.lineAttrs;
  snapshot.lineAttrCount = r.lineAttrCount;
  if (m_undoState.count >= kUndoRecords) DropOldestUndo();
  if (!m_pUndo) {
    m_pUndo = static_cast<UndoRecord*>(std::calloc(kUndoRecords, sizeof(UndoRecord)));
    if (!m_pUndo) {
      FreeSnapshot(snapshot);
      return 0;
    }
  }
  char* copy = nullptr;
  if (CarriesText(r.kind) && text && !(r.startLine == r.endLine && r.startOffset == r.endOffset)) {
    copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    if (!copy) {
      FreeSnapshot(snapshot);
      return 0;
    }
    std::strcpy(copy, text);
  }
  const LONG position = m_undoState.position;
  UndoRecord& slot = m_pUndo[position];
  FreeRecord(slot);
  slot.kind = r.kind;
  slot.startLine = r.startLine;
  slot.startOffset = r.startOffset;
  slot.group = m_undoState.group;
  slot.lineAttrs = r.lineAttrs;
  slot.lineAttrCount = r.lineAttrCount;
  switch (r.kind) {
    case UNDO_INSERT_CHAR:
    case UNDO_DELETE_CHAR:
    case UNDO_DELETE_CHAR_BACK:
    case UNDO_INSERT_CHAR_NOMERGE:
      slot.character = r.character;
      break;
    case UNDO_OVERWRITE_CHAR:
      slot.character = r.character;
      slot.oldCharacter = r.oldCharacter;
      break;
    case UNDO_SPLIT_LINE:
    case UNDO_JOIN_LINES:
      slot.endLine = r.endLine;
      slot.endOffset = r.endOffset;
      break;
    default:
      if (CarriesText(r.kind)) {
        slot.text = copy;
        slot.endLine = r.endLine;
        slot.endOffset = r.endOffset;
        if (slot.startLine > slot.endLine) {
          std::swap(slot.startLine, slot.endLine);
          std::swap(slot.startOffset, slot.endOffset);
        }
      }
      break;
  }
  // The redo part of the log is gone.
  for (LONG i = position + 1; i < m_undoState.count; ++i) FreeRecord(m_pUndo[i]);
  m_undoState.position = position + 1;
  m_undoState.count = m_undoState.position;
  return 1;
}

void SECEdit::DropOldestUndo() {
  if (!m_pUndo) return;
  for (int i = 0; i < kUndoDropCount; ++i) FreeRecord(m_pUndo[i]);
  std::memmove(m_pUndo, m_pUndo + kUndoDropCount, (kUndoRecords - kUndoDropCount) * sizeof(UndoRecord));
  std::memset(static_cast<void*>(m_pUndo + (kUndoRecords - kUndoDropCount)), 0, kUndoDropCount * sizeof(UndoRecord));
  m_undoState.position = std::max<LONG>(0, m_undoState.position - kUndoDropCount);
  m_undoState.count = std::max<LONG>(0, m_undoState.count - kUndoDropCount);
  m_undoState.savedPosition = std::max<LONG>(0, m_undoState.savedPosition - kUndoDropCount);
}

void SECEdit::ReplayUndo(const UndoRecord& r) {
  TextPos s{GetLineOrLast(r.startLine), r.startOffset};
  TextPos e{GetLineOrLast(r.endLine), r.endOffset};
  const size_t textLength = r.text ? std::strlen(r.text) : 0;
  switch (r.kind) {
    case UNDO_INSERT_CHAR:
    case UNDO_INSERT_CHAR_NOMERGE:
      DeleteChar(s, FALSE);
      break;
    case UNDO_DELETE_CHAR:
    case UNDO_DELETE_CHAR_BACK:
      InsertChar(s, r.character, TRUE, FALSE);
      break;
    case UNDO_OVERWRITE_CHAR:
      if (r.oldCharacter == m_lineEnd[0] || r.oldCharacter == '\0')
        DeleteChar(s, FALSE);
      else
        InsertChar(s, r.oldCharacter, FALSE, FALSE);
      break;
    case UNDO_DELETE_TEXT:
      if (!r.text) break;
      InsertStream(s, r.text, static_cast<int>(textLength), FALSE);
      RestoreLineAttrs(r, GetLineOrLast(r.startLine));
      break;
    case UNDO_INSERT_TEXT:
    case UNDO_INSERT_FILE:
    case UNDO_INSERT_LINES:
      DeleteRange(s, e, FALSE);
      break;
    case UNDO_SPLIT_LINE:
      JoinLines(s, FALSE);
      break;
    case UNDO_JOIN_LINES:
      SplitLine(s, FALSE);
      RestoreLineAttrs(r, GetLineOrLast(r.startLine));
      break;
    case UNDO_DELETE_BLOCK:
      if (r.text) InsertBlock(s, r.text, static_cast<int>(textLength), FALSE);
      break;
    case UNDO_INSERT_BLOCK: {
      TextPos last{r.endLine != r.startLine ? GetLineOrLast(r.endLine - 1) : s.line, r.endOffset};
      DeleteBlock(s, last, FALSE);
      break;
    }
    default:
      break;
  }
}

void SECEdit::ReplayRedo(const UndoRecord& r) {
  TextPos s{GetLineOrLast(r.startLine), r.startOffset};
  TextPos e{GetLineOrLast(r.endLine), r.endOffset};
  const int textLength = r.text ? static_cast<int>(std::strlen(r.text)) : 0;
  switch (r.kind) {
    case UNDO_INSERT_CHAR:
    case UNDO_INSERT_CHAR_NOMERGE:
      InsertChar(s, r.character, TRUE, FALSE);
      break;
    case UNDO_DELETE_CHAR:
    case UNDO_DELETE_CHAR_BACK:
      DeleteChar(s, FALSE);
      break;
    case UNDO_OVERWRITE_CHAR:
      InsertChar(s, r.character, FALSE, FALSE);
      break;
    case UNDO_DELETE_TEXT:
      DeleteRange(s, e, FALSE);
      break;
    case UNDO_INSERT_TEXT:
    case UNDO_INSERT_LINES:
      if (r.text) InsertStream(s, r.text, textLength, FALSE);
      break;
    case UNDO_SPLIT_LINE:
      SplitLine(s, FALSE);
      break;
    case UNDO_JOIN_LINES:
      JoinLines(s, FALSE);
      break;
    case UNDO_DELETE_BLOCK:
      DeleteBlock(s, e, FALSE);
      break;
    case UNDO_INSERT_BLOCK:
      if (r.text) InsertBlock(s, r.text, textLength, FALSE);
      break;
    case UNDO_INSERT_FILE:
      if (r.text) InsertFileAt(s, r.text, FALSE);
      break;
    default:
      break;
  }
}

int SECEdit::Undo() {
  if (!m_pUndo || m_undoState.position <= 0) return 0;
  for (;;) {
    const UndoRecord r = m_pUndo[m_undoState.position - 1];
    ReplayUndo(r);
    --m_undoState.position;
    if (m_undoState.position == 0) break;
    const UndoRecord& p = m_pUndo[m_undoState.position - 1];
    if (r.group != 0 && r.group == p.group) continue;
    if (Merges(r.kind) && p.kind == r.kind && !(p.mark & kUndoSavePoint) && p.startLine == r.startLine) continue;
    break;
  }
  m_lineCount = RenumberLines(m_pFirstLine);
  return 1;
}

int SECEdit::Redo() {
  if (!m_pUndo || m_undoState.count == 0 || m_undoState.position + 1 > m_undoState.count) return 0;
  for (;;) {
    const UndoRecord r = m_pUndo[m_undoState.position];
    ReplayRedo(r);
    ++m_undoState.position;
    if (m_undoState.position >= m_undoState.count) break;
    const UndoRecord& n = m_pUndo[m_undoState.position];
    if (r.group != 0 && r.group == n.group) continue;
    if (Merges(r.kind) && n.kind == r.kind && !(r.mark & kUndoSavePoint) && n.startLine == r.startLine) continue;
    break;
  }
  m_lineCount = RenumberLines(m_pFirstLine);
  return 1;
}

void SECEdit::BeginUndoGroup() {
  if (g_undoGroupNesting <= 0) {
    g_undoGroupNesting = 0;
    DWORD id = GetTickCount();
    if (id <= g_lastGroupId) id = g_lastGroupId + 1;
    if (id == 0) id = 1;
    g_lastGroupId = id;
    m_undoState.group = id;
  }
  ++g_undoGroupNesting;
}

void SECEdit::EndUndoGroup() {
  if (g_undoGroupNesting > 0) --g_undoGroupNesting;
  if (g_undoGroupNesting == 0) m_undoState.group = 0;
}

DWORD SECEdit::GetUndoGroup() { return m_undoState.group; }

void SECEdit::ClearUndoState() { m_undoState = UndoState{}; }

void SECEdit::ResetUndo() {
  if (m_pUndo)
    for (int i = 0; i < kUndoRecords; ++i) FreeRecord(m_pUndo[i]);
  m_undoState.reserved = 0;
  m_undoState.position = 0;
  m_undoState.count = 0;
  m_undoState.savedPosition = 0;
}

void SECEdit::MarkUndoSavePoint() {
  m_undoState.savedPosition = m_undoState.position;
  if (m_undoState.position <= 0) return;
  if (!m_pUndo) {
    m_pUndo = static_cast<UndoRecord*>(std::calloc(kUndoRecords, sizeof(UndoRecord)));
    if (!m_pUndo) return;
  }
  UndoRecord& below = m_pUndo[m_undoState.position - 1];
  if (below.kind) below.mark |= kUndoSavePoint;
}

void SECEdit::SaveLineAttrs(UndoRecord& r, const TextPos& start) {
  FreeSnapshot(r);
  const LONG wanted = std::abs(r.endLine - r.startLine) + 1;
  auto* entries = static_cast<UndoLineAttrs*>(std::calloc(static_cast<size_t>(wanted), sizeof(UndoLineAttrs)));
  if (!entries) return;
  LONG n = 0;
  for (EditLine* line = start.line; line && n < wanted; line = line->m_pNext, ++n) {
    UndoLineAttrs& e = entries[n];
    for (int bit = 0; bit < 5; ++bit)
      if (line->m_flags & kSnapshotFlags[bit]) e.flags |= 1u << bit;
    e.highlightColors = line->m_highlightColors;
    e.underlineColors = line->m_underlineColors;
    e.underlineStyle = line->m_underlineStyle;
    if (line->m_attrTable) {
      bool any = false;
      for (int i = 0; i < kLineAttrLayers * kLineAttrColumns; ++i) any = any || line->m_attrTable[i] != -1;
      if (any) {
        e.attrTable = static_cast<LONG*>(std::malloc(kAttrTableBytes));
        if (e.attrTable) std::memcpy(e.attrTable, line->m_attrTable, kAttrTableBytes);
      }
    }
    if (line->m_marks && line->m_markCount > 0) {
      e.marks = static_cast<LONG*>(std::malloc(static_cast<size_t>(line->m_markCount) * sizeof(LONG)));
      if (e.marks) {
        std::memcpy(e.marks, line->m_marks, static_cast<size_t>(line->m_markCount) * sizeof(LONG));
        e.markCount = line->m_markCount;
      }
    }
    e.colorPairId = line->m_colorPairId;
    e.loadNumber = line->m_loadNumber;
  }
  r.lineAttrs = entries;
  r.lineAttrCount = n;
}

void SECEdit::RestoreLineAttrs(const UndoRecord& r, EditLine* first) {
  if (!r.lineAttrs) return;
  EditLine* line = first;
  for (LONG i = 0; i < r.lineAttrCount && line; ++i, line = line->m_pNext) {
    const UndoLineAttrs& e = r.lineAttrs[i];
    for (int bit = 0; bit < 5; ++bit) {
      if (e.flags & (1u << bit))
        line->m_flags |= kSnapshotFlags[bit];
      else
        line->m_flags &= ~kSnapshotFlags[bit];
    }
    line->m_highlightColors = e.highlightColors;
    line->m_underlineColors = e.underlineColors;
    line->m_underlineStyle = e.underlineStyle;
    if (e.attrTable) {
      if (!line->m_attrTable) line->m_attrTable = static_cast<LONG*>(std::malloc(kAttrTableBytes));
      if (line->m_attrTable) std::memcpy(line->m_attrTable, e.attrTable, kAttrTableBytes);
    }
    std::free(line->m_marks);
    line->m_marks = nullptr;
    line->m_markCount = 0;
    if (e.marks && e.markCount > 0) {
      line->m_marks = static_cast<LONG*>(std::malloc(static_cast<size_t>(e.markCount) * sizeof(LONG)));
      if (line->m_marks) {
        std::memcpy(line->m_marks, e.marks, static_cast<size_t>(e.markCount) * sizeof(LONG));
        line->m_markCount = e.markCount;
      }
    }
    line->m_colorPairId = e.colorPairId;
    line->m_loadNumber = e.loadNumber;
  }
}

void SECEdit::FreeAllSnapshots() {
  if (!m_pUndo) return;
  for (int i = 0; i < kUndoRecords; ++i) FreeSnapshot(m_pUndo[i]);
}

void SECEdit::ForgetSnapshotMarks() {
  if (!m_pUndo) return;
  for (int i = 0; i < kUndoRecords; ++i) {
    UndoRecord& r = m_pUndo[i];
    for (LONG k = 0; k < r.lineAttrCount && r.lineAttrs; ++k) {
      std::free(r.lineAttrs[k].marks);
      r.lineAttrs[k].marks = nullptr;
      r.lineAttrs[k].markCount = 0;
    }
  }
}
