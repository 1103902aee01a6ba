/*
 * Turns watch rows into archive bytes and back, and handles the plain text side of copying and
 * pasting. Writing recurses through a record's children, and reading mirrors it field by field, so
 * the order and width of the fields must change in both together. Counts and nesting from the data
 * are checked before they are used, and archive exceptions end as a false result. The text
 * functions keep no state and work on their arguments alone.
 */
#include "model/clipdata.h"

#include <cstdlib>
#include <cstring>

#include "mfc/archive.h"
#include "mfc/exception.h"
#include "mfc/file.h"
#include "win/text.h"

namespace exprview {

namespace {

void WriteRecord(CArchive& ar, const WatchRecord& record) {
  ar << CString(record.name.c_str());
  ar << static_cast<SHORT>(record.radix);
  ar << static_cast<SHORT>(record.expanded);
  ar << static_cast<int>(record.children.size());
  for (const WatchRecord& child : record.children) WriteRecord(ar, child);
}

// A record count beyond what the data could hold is malformed.
constexpr int kDepthLimit = 64;

// The outermost record has depth 0, so depth 64 is still read and depth 65 throws, which bounds
// the recursion on malformed data.
void ReadRecord(CArchive& ar, WatchRecord& record, std::size_t size, int depth) {
  if (depth > kDepthLimit) AfxThrowArchiveException(CArchiveException::badIndex);
  CString name;
  ar >> name;
  record.name = static_cast<const char*>(name);
  SHORT radix = 0, expanded = 0;
  int count = 0;
  ar >> radix >> expanded >> count;
  record.radix = radix;
  record.expanded = expanded;
  // Each child takes at least nine bytes.
  if (count < 0 || static_cast<std::size_t>(count) > size / 9) AfxThrowArchiveException(CArchiveException::badIndex);
  record.children.resize(static_cast<std::size_t>(count));
  for (WatchRecord& child : record.children) ReadRecord(ar, child, size, depth + 1);
}

}  // namespace

std::string WriteWatchRecords(const WatchRecordSet& set) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<int>(set.rows.size());
    for (std::size_t i = 0; i < set.rows.size(); ++i) {
      WriteRecord(ar, set.rows[i]);
      // A row without an entry in monitored is written as 0, so each row still carries its flag.
      ar << static_cast<int>(i < set.monitored.size() ? set.monitored[i] : 0);
    }
    // Closing flushes what the archive still buffers; the length taken below would otherwise fall
    // short.
    ar.Close();
  }
  const auto length = static_cast<std::size_t>(file.GetLength());
  // Detach passes ownership of the buffer to this function, hence the free once it is copied.
  BYTE* bytes = file.Detach();
  std::string out(reinterpret_cast<const char*>(bytes), length);
  std::free(bytes);
  return out;
}

bool ReadWatchRecords(const std::string& bytes, WatchRecordSet& set) {
  std::string copy = bytes;
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    int count = 0;
    ar >> count;
    // A row needs thirteen bytes: nine for the smallest record and four for its monitored flag.
    // Thirty bytes thus allow at most two rows.
    if (count < 0 || static_cast<std::size_t>(count) > bytes.size() / 13) return false;
    for (int i = 0; i < count; ++i) {
      WatchRecord record;
      ReadRecord(ar, record, bytes.size(), 0);
      int monitored = 0;
      ar >> monitored;
      // Appended only after record and flag were both read, so rows and monitored grow in step
      // even when a later row fails.
      set.rows.push_back(std::move(record));
      set.monitored.push_back(monitored);
    }
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

std::string RowsClipboardText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += name;
    if (names.size() > 1) text += "\r\n";
  }
  return text;
}

bool PastedLines(const char* block, std::size_t size, std::vector<std::string>& lines) {
  const void* end = block ? std::memchr(block, 0, size) : nullptr;
  if (!end) return false;
  const std::string text(block, static_cast<const char*>(end));
  std::size_t start = 0;
  while (start <= text.size()) {
    // CR and LF each end a piece: "a\r\nb" gives "a", an empty piece and "b", and the empty one is
    // dropped.
    const std::size_t stop = text.find_first_of("\r\n", start);
    const std::string line = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    if (!line.empty()) lines.push_back(line);
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
  return true;
}

bool DebugItemExpression(const DebugItemFacts& item, const std::string& currentModule,
                         const std::string& currentFunction, std::string& expression) {
  if (item.isRegister) {
    expression = "$" + item.registerName;
    if (item.registerBank != -1) expression += "$" + std::to_string(item.registerBank);
    return true;
  }
  if (item.attribute == 0) {
    std::string prefix;
    if (!item.moduleName.empty() && !zw::EqualNoCase(item.moduleName, currentModule)) prefix = item.moduleName + ":";
    // A foreign function rebuilds the prefix with its module, even the current one: module m,
    // function f and variable x give "m:f:x". Module names compare without case, function names
    // with it.
    if (!item.functionName.empty() && item.functionName != currentFunction)
      prefix = (item.moduleName.empty() ? std::string() : item.moduleName + ":") + item.functionName + ":";
    expression = prefix + item.variableName;
    return true;
  }
  if (item.attribute == 3) {
    expression = "@" + item.variableName;
    return true;
  }
  return false;
}

}  // namespace exprview
