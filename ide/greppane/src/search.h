// Find in files: the search parameters, the state shared by the user
// interface and the worker, the line reader, the matching rules and the
// walk that writes one line per hit into the output.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "win/base.h"
#include "win/handles.h"

namespace greppane {

// The texts of the result lines (strings 4208-4211 of the resources).
struct SearchTexts {
  std::string header;     // "%s": the find text
  std::string done;       // "%d": the hit count
  std::string cancelled;  // no placeholder
  std::string none;       // "%s": the find text
};

// One search; built on the user-interface thread and owned by the worker.
struct CFileSearchParam {
  std::string filter;
  std::string findText;
  std::string folder;  // ends in a backslash
  BOOL wholeWord = FALSE;
  BOOL matchCase = FALSE;
  BOOL subFolder = FALSE;
  BOOL regExp = FALSE;
  BOOL inProject = FALSE;
  std::vector<std::string> projectFiles;
  SearchTexts texts;
};

// Where the worker writes: the output window's tab, or a sink of a test or
// benchmark.
class SearchOutput {
 public:
  virtual ~SearchOutput() = default;
  // Clears and shows the tab.
  virtual void Begin() = 0;
  virtual void Line(const std::string& file, LONG line, LONG type, const std::string& text) = 0;
};

// The search state of the process: one search at a time.
struct SearchState {
  std::atomic<DWORD> running{0};  // the worker's thread id while a search runs
  std::atomic<LONG> cancel{0};
  // Apart from the stop, which the search threads read all along.
  alignas(64) std::atomic<LONG> hits{0};
  HANDLE thread = nullptr;  // the worker, kept so that it can be waited for
};
SearchState& Search();

// Reads a file's lines: a line ends at CR or LF, and CR LF or LF CR count
// as one line end; the text stops at a NUL byte; a last line without line
// end is still a line.
class LineReader {
 public:
  // Fills the buffer, answers the bytes read (0 at the end).
  using Source = std::function<size_t(char* buffer, size_t size)>;
  // shortReadEnds: a source that answers fewer bytes than asked is at its
  // end (a disk file, whose reads fill what they can), so no read is made
  // only to learn that.
  explicit LineReader(Source source, bool shortReadEnds = false)
      : source_(std::move(source)), shortReadEnds_(shortReadEnds) {}
  // Reads another source from its start, keeping the buffer.
  void Restart(Source source, bool shortReadEnds);
  // FALSE only when nothing was left to read.
  bool ReadString(std::string& line);
  // As ReadString, the line seen in the reader's buffer: valid until the
  // next read.
  bool ReadView(std::string_view& line);
  // The bytes read and not yet taken, whether the source is at its end,
  // and taking them a piece at a time (a search over whole pieces of
  // lines); More reads further, FALSE at the end.
  std::string_view Unread() const { return std::string_view(buffer_.get() + pos_, end_ - pos_); }
  bool AtEnd() const { return atEnd_; }
  void Take(size_t n) { pos_ += n; }
  bool More() { return Fill(); }

 private:
  bool Fill();
  Source source_;
  std::unique_ptr<char[]> buffer_;  // not cleared: only bytes read are looked at
  size_t capacity_ = 0;
  size_t pos_ = 0;
  size_t end_ = 0;  // bytes of buffer_ read
  bool atEnd_ = false;
  bool shortReadEnds_ = false;
};

// Where `text` (not empty) first starts in `data` at or after `from`;
// npos when nowhere.
size_t FindText(std::string_view data, std::string_view text, size_t from);

// Every line of `bytes` read as the reader gets them, `piece` bytes at a
// time (the fuzz target and the tests compare piece sizes).
std::vector<std::string> ReadLinesInPieces(std::string_view bytes, size_t piece);

// The line test of one search: a regular expression (ECMAScript; invalid
// patterns match nothing) or the find text, whole word and case as set.
class LineMatcher {
 public:
  LineMatcher(const std::string& findText, BOOL wholeWord, BOOL matchCase, BOOL regExp);
  bool Matches(std::string_view line) const;
  // The plain find text with case, when it is searched across a piece of
  // lines at once (no regular expression, no CR, LF or NUL in it); empty
  // otherwise.
  std::string_view PieceText() const;

 private:
  std::string text_;  // lower-cased when case is off
  BOOL wholeWord_;
  BOOL matchCase_;
  BOOL regExp_;
  std::optional<std::wregex> pattern_;
  mutable std::string lower_;  // a copy of the line (lower-cased without match case), kept for the next
};

// The find text with CR and LF as blanks, and the line texts.
std::string SearchHeaderLine(const CFileSearchParam& param);
std::string SearchClosingLine(const CFileSearchParam& param, LONG hits);
std::string SearchHitLine(const std::string& path, LONG line, std::string_view text);

// TRUE when the folder of `path` holds an entry matching the pattern whose
// path equals `path` (no case).
bool FileMatchesPattern(const std::string& path, const std::string& pattern);

// How a walk reads the tree.  kListed lists each folder once, its
// sub-folders' listings made ahead of the walk on the threads, and reads
// plain files without a handle; kFound finds each folder's files and
// sub-folders through FindFirstFileA and reads through CreateFileA.  Both
// write the same lines.
enum class WalkRoad { kListed, kFound };

// The whole search from the calling thread (the worker's body without COM
// and the running mark), its files searched on `threads` threads (0: one
// a core; 1: the calling thread alone) and written in the walk's order;
// the cancel flag is read, not cleared.
void RunSearch(const CFileSearchParam& param, SearchOutput& output, unsigned threads = 0,
               WalkRoad road = WalkRoad::kListed);

// Clears the cancel flag and the hit count, marks the search as running
// and starts the worker below normal priority; it owns `param` and `output` and deletes them at its end.
// FALSE when no thread could be started (both are deleted then).
bool StartSearchWorker(CFileSearchParam* param, SearchOutput* output);

}  // namespace greppane
