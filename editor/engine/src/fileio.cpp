// Reading a file into the line list, writing it back, renaming the file
// and inserting another file's lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/secedit.h"
#include "engine/strings.h"
#include "eolscan.h"
#include "fileio_paths.h"
#include "linestore.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/text.h"
#include "win/textfile.h"

#ifndef ERROR_WRITE_FAULT
#define ERROR_WRITE_FAULT 29L
#endif

namespace {

// A file is read one piece at a time: at most kPieceBytes that end after
// the first line end.  The bytes come through a large buffer, so a piece
// costs no system call of its own.
constexpr size_t kPieceBytes = 16384;
constexpr size_t kReadChunk = 1 << 20;

class PieceReader {
 public:
  explicit PieceReader(HANDLE file) : file_(file) {}
  ~PieceReader() { std::free(buf_); }
  bool Allocate() {
    // Room after the bytes: a line may be read a whole sixteen bytes at a time.
    buf_ = static_cast<char*>(std::malloc(kReadChunk + kPieceBytes + 64));
    return buf_ != nullptr;
  }

  // The next piece into out (kPieceBytes + 2 bytes), NUL-terminated:
  // its length, 0 at the end of the file, -1 when a read fails.
  int ReadLine(char* out) {
    if (!Fill(kPieceBytes)) return -1;
    const size_t avail = std::min(kPieceBytes, end_ - begin_);
    if (avail == 0) return 0;
    const char* p = buf_ + begin_;
    size_t length = avail;
    if (const char* eol = scribe_eol::FirstLineEnd(p, avail)) {
      const size_t i = static_cast<size_t>(eol - p);
      const char c = *eol;
      length = i + 1;
      // After a CR a following LF belongs to it, after an LF a CR.
      if (i + 1 < avail && p[i + 1] == (c == '\r' ? '\n' : '\r')) ++length;
    }
    std::memcpy(out, p, length);
    out[length] = '\0';
    begin_ += length;
    return static_cast<int>(length);
  }

  // The text of the next piece when it is one whole line ending in the
  // given line end (CR LF or LF, as ReadLine would cut it: an LF without
  // a CR after it) and holding no NUL: its length without the line end;
  // -1 when ReadLine is to take the piece.  TakePlain takes it.
  int PeekPlain(int eolLength, const char*& text) {
    if (!Fill(kPieceBytes)) return -1;
    const size_t avail = std::min(kPieceBytes, end_ - begin_);
    const char* p = buf_ + begin_;
    // A NUL before the line end, or no line end: not plain.
    const char* eol = scribe_eol::FirstLineEndOrNul(p, avail);
    if (!eol || *eol == '\0') return -1;
    const size_t i = static_cast<size_t>(eol - p);
    const bool paired = i + 1 < avail && p[i + 1] == (*eol == '\r' ? '\n' : '\r');
    if (eolLength == 2 ? !(*eol == '\r' && paired) : (*eol != '\n' || paired)) return -1;
    text = p;
    return static_cast<int>(i);
  }
  void TakePlain(int length, int eolLength) { begin_ += static_cast<size_t>(length + eolLength); }

  // The plain lines at the front of the bytes read (scribe_eol::
  // TakePlainLines), each given to add(text, length); false when add
  // failed.
  template <class Add>
  bool TakePlainLines(int eolLength, size_t maxText, Add&& add) {
    if (!Fill(kPieceBytes)) return false;
    const char* p = buf_ + begin_;
    bool ok = true;
    begin_ += scribe_eol::TakePlainLines(p, end_ - begin_, eolLength, maxText, [&](size_t at, size_t length) {
      ok = add(p + at, static_cast<int>(length));
      return ok;
    });
    return ok;
  }

  // One more byte: 1, 0 at the end of the file, -1 when the read fails.
  int ReadByte(char* c) {
    if (!Fill(1)) return -1;
    if (begin_ == end_) return 0;
    *c = buf_[begin_++];
    return 1;
  }

 private:
  bool Fill(size_t want) {
    while (end_ - begin_ < want && !eof_) {
      if (begin_ > 0) {
        std::memmove(buf_, buf_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
      }
      DWORD got = 0;
      if (!::ReadFile(file_, buf_ + end_, static_cast<DWORD>(kReadChunk + kPieceBytes - end_), &got, nullptr))
        return false;
      if (got == 0) eof_ = true;
      end_ += got;
    }
    return true;
  }

  HANDLE file_;
  char* buf_ = nullptr;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
};

bool IsReadOnlyFile(const char* path) {
  DWORD attrs = GetFileAttributesA(path);
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY) && (attrs & FILE_ATTRIBUTE_READONLY);
}

HANDLE OpenShared(const char* path) {
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Completes a piece that ends with a CR split from its LF by the read.
int CompleteCr(PieceReader& reader, char* piece, int length) {
  if (length <= 0 || piece[length - 1] != '\r') return length;
  char c = 0;
  int got = reader.ReadByte(&c);
  if (got < 0) return -1;
  if (got == 1) {
    piece[length++] = c;
    piece[length] = '\0';
  }
  return length;
}

void NumberLoadedLines(EditLine* first) {
  LONG n = 0;
  for (EditLine* l = first; l; l = l->m_pNext) l->m_loadNumber = ++n;
}

}  // namespace

namespace {

// Gives the lines from `line` on the next positions after `count` (as
// line, load and logical numbers: a read file has no continuation lines);
// answers the last of them.
EditLine* NumberReadLines(EditLine* line, LONG& count) {
  EditLine* last = line;
  for (; line; line = line->m_pNext) {
    line->m_lineNumber = line->m_loadNumber = line->m_logicalNumber = ++count;
    last = line;
  }
  return last;
}

// The lines of a file as they are read: kept in a line store, where plain
// lines go straight from the read buffer; the records that the conversion
// of a piece makes go there too, but the last of them stays a record until
// the next piece (a piece of 16384 bytes without line end goes on in it).
class ReadLines {
 public:
  ReadLines(SECEdit& edit, std::size_t fileBytes, const scribe_fileio::LoadPaths& paths)
      : edit_(edit), paths_(paths), store_(fileBytes) {}
  ~ReadLines() {
    // The general path's last line is one of its list.
    if (first_)
      edit_.FreeLineList(first_);
    else if (pending_)
      edit_.FreeLine(pending_);
  }
  bool plainLines() const { return !paths_.general; }
  // The last line; null when it went to the store (it ended then).
  EditLine* last() const { return pending_; }
  bool lastEnded() const { return !pending_ || edit_.EndsWithLineEnd(pending_); }

  // Records of a piece, linked; all but the last go to the store.
  bool AddRecords(EditLine* records) {
    if (!Flush()) {
      edit_.FreeLineList(records);
      return false;
    }
    if (paths_.general) {
      // The general path keeps every record as it is made.
      if (last_) {
        last_->m_pNext = records;
        records->m_pPrev = last_;
      } else {
        first_ = records;
      }
      last_ = NumberReadLines(records, count_);
      pending_ = last_;
      return true;
    }
    while (records->m_pNext) {
      EditLine* next = records->m_pNext;
      next->m_pPrev = nullptr;
      const bool ok = Store(records);
      edit_.FreeLine(records);
      records = next;
      if (!ok) {
        edit_.FreeLineList(records);
        return false;
      }
    }
    pending_ = records;
    return true;
  }
  // A line ending in the buffer's line end, within the line limit, from the
  // read buffer.
  bool AddPlain(const char* text, int length) {
    if (!Flush()) return false;
    ++count_;
    return store_.AddPlain(text, static_cast<std::size_t>(length));
  }

  // The lines become the buffer's; their number.
  int Finish(LONG& count) {
    if (!Flush()) return IDS_SEC_CANT_READ;
    count = count_;
    if (paths_.general) {
      edit_.m_pFirstLine = first_;
      first_ = last_ = pending_ = nullptr;
      return 0;
    }
    edit_.m_pFirstLine = store_.Finish(paths_.lazy);
    if (!edit_.m_pFirstLine && count_ > 0) return IDS_SEC_CANT_READ;
    return 0;
  }

 private:
  // The last record goes to the store.
  bool Flush() {
    if (!pending_ || paths_.general) return true;
    const bool ok = Store(pending_);
    edit_.FreeLine(pending_);
    pending_ = nullptr;
    return ok;
  }
  bool Store(const EditLine* line) {
    ++count_;
    return store_.Add(line->m_pText, static_cast<std::size_t>(line->m_length),
                      static_cast<std::size_t>(line->m_capacity));
  }

  SECEdit& edit_;
  scribe_fileio::LoadPaths paths_;
  scribe_lines::LineStoreBuilder store_;
  EditLine* pending_ = nullptr;
  // The general path's list.
  EditLine* first_ = nullptr;
  EditLine* last_ = nullptr;
  LONG count_ = 0;
};

// Reads all pieces into a new line list that becomes the buffer's; count
// is the number of its lines.
int LoadFromFile(SECEdit& edit, PieceReader& reader, ReadLines& lines, LONG& count) {
  count = 0;
  char piece[kPieceBytes + 4];
  int n = reader.ReadLine(piece);
  if (n < 0) return IDS_SEC_CANT_READ;
  if (n == 0) return lines.Finish(count);
  n = CompleteCr(reader, piece, n);
  if (n < 0) return IDS_SEC_CANT_READ;

  int type = edit.DetectLineEnd(piece, n);
  bool undecided = type < 0;
  edit.SetLineEndType(undecided ? 0 : type);
  if (std::memchr(piece, '\0', static_cast<size_t>(n))) return IDS_SEC_NULLS_IN_FILE;
  if (n > static_cast<int>(kPieceBytes) && !std::memchr(piece, edit.m_lineEnd[0], static_cast<size_t>(n)))
    return IDS_SEC_LINE_TOO_LONG;
  if (piece[n - 1] == 0x1A) piece[--n] = '\0';
  EditLine* first = edit.TextToLines(piece);
  if (!first || !lines.AddRecords(first)) return IDS_SEC_CANT_READ;

  for (;;) {
    // A line that ends in the buffer's own line end (CR LF or LF) after a
    // line that ended, within the line limit: its text as TextToLines
    // would give it, without the piece's copy and checks.  Its line end
    // in the file is the buffer's, so text and line end are taken as one.
    const int eolLength = edit.m_lineEndLength;
    if (lines.plainLines() && lines.lastEnded() && !undecided && (edit.m_lineEndType == 0 || edit.m_lineEndType == 2)) {
      // Many at a time while they follow one another, then one.
      const size_t maxText =
          std::min<size_t>(kPieceBytes - static_cast<size_t>(eolLength),
                           edit.m_tabSize > 0 ? static_cast<size_t>(kMaxLineColumns / edit.m_tabSize) : kPieceBytes);
      if (!reader.TakePlainLines(eolLength, maxText, [&](const char* t, int n) { return lines.AddPlain(t, n); }))
        return IDS_SEC_CANT_READ;
      const char* text = nullptr;
      const int length = reader.PeekPlain(eolLength, text);
      if (length >= 0 && static_cast<long long>(edit.m_tabSize) * length <= kMaxLineColumns) {
        if (!lines.AddPlain(text, length + eolLength)) return IDS_SEC_CANT_READ;
        reader.TakePlain(length, eolLength);
        continue;
      }
    }
    n = reader.ReadLine(piece);
    if (n == 0) break;
    if (n > 0) n = CompleteCr(reader, piece, n);
    if (n < 0) return IDS_SEC_CANT_READ;
    type = edit.DetectLineEnd(piece, n);
    if (undecided) {
      if (type >= 0) {
        edit.SetLineEndType(type);
        undecided = false;
      }
    } else if (type >= 0 && type != edit.m_lineEndType) {
      edit.m_mixedLineEnds = 1;
    }
    if (std::memchr(piece, '\0', static_cast<size_t>(n))) return IDS_SEC_CANT_READ;
    if (piece[n - 1] == 0x1A) piece[--n] = '\0';
    if (n == 0) continue;
    EditLine* records = edit.TextToLines(piece);
    if (!records) return IDS_SEC_CANT_READ;
    if (EditLine* last = lines.last(); last && !edit.EndsWithLineEnd(last)) {
      // The last line was a full piece without line end: it goes on.
      if (!edit.EnsureCapacity(last, last->m_length + records->m_length)) {
        edit.FreeLineList(records);
        return IDS_SEC_CANT_READ;
      }
      std::memcpy(last->m_pText + last->m_length, records->m_pText, static_cast<size_t>(records->m_length));
      last->m_length += records->m_length;
      last->m_pText[last->m_length] = '\0';
      if (edit.m_lineEndLength == 2 && last->m_length >= 3 && last->m_pText[last->m_length - 3] == edit.m_lineEnd[0]) {
        --last->m_length;
        last->m_pText[last->m_length] = '\0';
      }
      EditLine* rest = records->m_pNext;
      edit.FreeLine(records);
      records = rest;
      if (!records) continue;
      records->m_pPrev = nullptr;
    }
    if (!lines.AddRecords(records)) return IDS_SEC_CANT_READ;
  }
  return lines.Finish(count);
}

}  // namespace

namespace scribe_fileio {

int ReadFileBy(SECEdit& edit, const char* path, const LoadPaths& paths) {
  edit.m_mixedLineEnds = 0;
  if (edit.m_hLockedFile) {
    CloseHandle(edit.m_hLockedFile);
    edit.m_hLockedFile = nullptr;
  }
  HANDLE file = OpenShared(path);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  PieceReader reader(file);
  if (!reader.Allocate()) {
    CloseHandle(file);
    return IDS_SEC_NO_MEMORY;
  }

  if (edit.m_pFirstLine) edit.FreeLineList(edit.m_pFirstLine);
  edit.m_pFirstLine = nullptr;
  // The log speaks of the old text.
  edit.ResetUndo();
  LARGE_INTEGER size{};
  const std::size_t bytes =
      GetFileSizeEx(file, &size) && size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) : 0;
  LONG count = 0;
  int r = 0;
  {
    ReadLines lines(edit, bytes, paths);
    r = LoadFromFile(edit, reader, lines, count);
  }
  if (r != 0) {
    edit.m_pFirstLine = edit.NewLine(32);
    edit.m_lineCount = edit.RenumberLines(edit.m_pFirstLine);
    CloseHandle(file);
    return r;
  }
  if (!edit.m_pFirstLine) {
    edit.m_pFirstLine = edit.NewLine(32);
    count = 0;
    NumberReadLines(edit.m_pFirstLine, count);
  }
  edit.ListChanged();
  if (IsReadOnlyFile(path)) edit.m_readOnly = TRUE;
  if (edit.m_lockFiles)
    edit.m_hLockedFile = file;
  else
    CloseHandle(file);
  edit.m_lineCount = count;
  edit.m_filePath = path;
  return edit.m_mixedLineEnds > 0 ? static_cast<int>(IDS_SEC_MIXED_LINE_ENDS) : 0;
}

}  // namespace scribe_fileio

int SECEdit::ReadFile(const char* path) { return scribe_fileio::ReadFileBy(*this, path, scribe_fileio::LoadPaths()); }

int SECEdit::WriteFile(const char* path) {
  if (IsReadOnlyFile(path)) return IDS_SEC_READONLY;
  if (m_hLockedFile) {
    CloseHandle(m_hLockedFile);
    m_hLockedFile = nullptr;
  }
  // The whole text goes to a temporary file that replaces the old one, so
  // a failed write leaves the old file as it was.
  size_t total = 0;
  for (EditLine* l = GetFirstLine(m_pFirstLine); l; l = l->m_pNext)
    if (l->m_pText) total += static_cast<size_t>(l->m_length);
  std::string bytes;
  bytes.reserve(total);
  for (EditLine* l = GetFirstLine(m_pFirstLine); l; l = l->m_pNext)
    if (l->m_pText) bytes.append(l->m_pText, static_cast<size_t>(l->m_length));

  int result = 0;
  const bool written = zw::WriteTextFile(path, bytes, false);
  if (!written) {
    result = static_cast<int>(GetLastError());
    if (result == 0) result = ERROR_WRITE_FAULT;
  }
  if (written && m_lockFiles) {
    HANDLE h = OpenShared(path);
    if (h == INVALID_HANDLE_VALUE)
      result = static_cast<int>(GetLastError());
    else
      m_hLockedFile = h;
  }
  if (written) {
    MarkUndoSavePoint();
    SetModified(FALSE);
    NumberLoadedLines(GetFirstLine(m_pFirstLine));
  }
  DWORD attrs = GetFileAttributesA(path);
  if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_READONLY)) SetReadOnly(FALSE);
  if (result == 0) m_filePath = path;
  return result;
}

int SECEdit::RenameFile(const char* oldPath, const char* newPath) {
  if (!oldPath || !newPath) return IDS_SEC_CANT_READ;
  if (lstrcmpiA(oldPath, newPath) == 0) return 0;
  const bool relock = m_hLockedFile != nullptr;
  if (relock) {
    CloseHandle(m_hLockedFile);
    m_hLockedFile = nullptr;
  }
  // The target is replaced only once the source is known to be there, so
  // a failed rename loses neither file.
  int result = 0;
  if (IsReadOnlyFile(newPath))
    result = IDS_SEC_READONLY;
  else if (GetFileAttributesA(oldPath) == INVALID_FILE_ATTRIBUTES)
    result = IDS_SEC_CANT_READ;
  else if (!MoveFileExA(oldPath, newPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
    result = static_cast<int>(GetLastError());
  if (relock) {
    HANDLE h = OpenShared(result == 0 ? newPath : oldPath);
    if (h == INVALID_HANDLE_VALUE) {
      if (result == 0) result = static_cast<int>(GetLastError());
    } else {
      m_hLockedFile = h;
    }
  }
  return result;
}

int SECEdit::InsertFileAt(TextPos& pos, const char* path, BOOL recordUndo) {
  if (m_readOnly) return IDS_SEC_READONLY;
  if (!pos.line) return IDS_SEC_NO_TEXT;
  if (pos.offset > 0) pos.offset = 0;
  SECEdit source;
  if (int r = source.ReadFile(path)) return r;
  EditLine* first = source.GetFirstLine(source.m_pFirstLine);
  // An empty file adds nothing.
  if (!first || (!first->m_pNext && first->m_length == 0)) return 0;
  source.m_pFirstLine = nullptr;

  EditLine* target = pos.line;
  const bool targetWasHead = target->m_pPrev == nullptr && m_pFirstLine == target;
  const LONG firstNumber = target->m_lineNumber;
  LONG count = 0;
  EditLine* inserted = nullptr;
  for (EditLine* rec = first; rec;) {
    EditLine* next = rec->m_pNext;
    rec->m_pNext = rec->m_pPrev = nullptr;
    // Lines take this buffer's line end; the last line gets one too, so it
    // stays a line of its own before the target.
    const bool ended = source.EndsWithLineEnd(rec);
    const bool foreign = source.m_lineEndLength != m_lineEndLength ||
                         std::memcmp(source.m_lineEnd, m_lineEnd, static_cast<size_t>(m_lineEndLength)) != 0;
    if (!ended || foreign) {
      int visible = ended ? source.VisibleLength(rec) : rec->m_length;
      if (EnsureCapacity(rec, visible + m_lineEndLength)) {
        std::memcpy(rec->m_pText + visible, m_lineEnd, static_cast<size_t>(m_lineEndLength));
        rec->m_length = visible + m_lineEndLength;
        rec->m_pText[rec->m_length] = '\0';
      }
    }
    LinkBefore(rec, target);
    if (!inserted) inserted = rec;
    ++count;
    rec = next;
  }
  if (targetWasHead) m_pFirstLine = inserted;
  pos.line = inserted;
  if (recordUndo) {
    UndoRecord u{};
    u.kind = UNDO_INSERT_FILE;
    u.startLine = firstNumber;
    u.startOffset = 0;
    u.endLine = firstNumber + count;
    u.endOffset = 0;
    AddUndo(u, path);
  }
  SetModified(TRUE);
  m_lineCount += count;
  return 0;
}
