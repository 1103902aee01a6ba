// The coverage window's text: every view turned into lines in one of the
// text forms (0 aligned, 1 comma-, 2 tab-, 3 blank-separated), for files,
// printing and the program summary view.  The formatting is pure; the
// builders read the model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model.h"

namespace reachview {

enum ViewKind {
  kViewEmpty = -1,
  kViewSummary = 0,
  kViewSource = 1,
  kViewResult = 2,
  kViewNone = 3,
  kViewCode = 4,
  kViewData = 5
};

inline bool IsTextForm(int form) { return form >= 0 && form <= 3; }
inline char FieldSeparator(int form) { return form == 1 ? ',' : form == 2 ? '\t' : ' '; }

// One summary row: five fields joined by line-feeds.
std::string SummaryRow(const std::string& file, const std::string& function, int total, int executed, float rate);
// Rows in a text form, each ended by a line-feed: form 0 pads every field
// to one more than its widest value, the others join with the separator.
std::vector<std::string> FormatSummary(const std::vector<std::string>& rows, int form);

// A source file's text as lines: without a final line-feed trailing 0x1A
// bytes go, else one is added; carriage returns are dropped.
std::vector<std::string> SplitSourceText(std::string text);

struct ListingEntry {
  long line = 0;
  bool hasCode = false;
  bool executed = false;
};
// The source listing of the entries (lines numbered from 1 in text):
// marker, number, text in quotes (or plain); nothing when the text is
// shorter than the last entry's line.
std::vector<std::string> FormatListing(const std::vector<std::string>& text, const std::vector<ListingEntry>& entries,
                                       short displayForm, int form, bool quoted);

// The text form of a save-as path: "csv" 1, "txt" 0 with filter index 4
// else 2, "prn" 3; -1 for other extensions (nothing is written).
int TextFormOfPath(const std::string& path, int filterIndex);

// Writes the lines (CR LF line ends); FALSE when the file cannot be opened.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines);

// The end (exclusive) of a listing of length addresses from start bounded
// by the maximum, in 64 bits: start near the top of the space never wraps.
std::uint64_t ListingEnd(std::uint32_t start, std::uint32_t length, std::uint32_t maxAddress);

class Reports {
 public:
  explicit Reports(const CoverageModel& model) : model_(model) {}

  // Progress of long fills: begin(text, count, cancel allowed), step(i),
  // cancelled(), end().  Unset: none.
  struct Progress {
    std::function<void(unsigned text, int count, bool cancel)> begin;
    std::function<void(int position)> step;
    std::function<bool()> cancelled;
    std::function<void()> end;
    // Called when the summary was cancelled (the list emptied, the notice shown).
    std::function<void()> onCancel;
  };
  Progress progress;
  // The source service (for the file path of a source); may be null.
  IDispatch* sourceService = nullptr;

  bool ExportLines(int kind, std::vector<std::string>& lines, const std::string& first, const std::string& second,
                   int form, bool quoted = true, bool withProgress = false) const;
  bool BuildSummary(std::vector<std::string>& lines, int form, bool withProgress) const;
  // The path of a source file as the source service gives it (the name
  // itself without the service).
  std::string SourceFilePath(const std::string& name) const;
  // The entries of a listing and its file text; FALSE when the source, the
  // function or the file cannot be had.
  bool ListingOf(const std::string& source, const std::string& scope, std::vector<std::string>& text,
                 std::vector<ListingEntry>& entries, bool allStatements) const;
  // Reads the coverage result list; FALSE (shown when failed) without one.
  bool ResultList(std::vector<std::uint8_t>& flags, std::vector<std::string>& names) const;

 private:
  void SourceLines(std::vector<std::string>& lines, const std::string& source, const std::string& scope, int form,
                   bool quoted) const;
  void ResultLines(std::vector<std::string>& lines, int form) const;
  void CodeLines(std::vector<std::string>& lines, const std::string& start, int form, bool quoted) const;
  void DataLines(std::vector<std::string>& lines, int form) const;
  const CoverageModel& model_;
};

// The mapped areas of the memory map (attribute not beginning with "*").
std::vector<struct DataArea> MappedAreas(const CoverageModel& model);

}  // namespace reachview
