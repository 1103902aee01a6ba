/*
 * Takes the range (-ra) and fill (-P) options out of an option text and turns them into list rows.
 * CConvertAnalyze::Parse cuts out each option, has CRA or CP read its comma-separated fields, and
 * files the record under the file it names. MergeAll then joins each range with the first fill
 * area its output touches, and FillList or Rows hand out the result, so the calls must come in
 * that order: before MergeAll there are no rows. Text that isn't a readable option collects in
 * m_rest.
 */
#include "convertanalyze.h"

#include <mfc/ctrl.h>

#include <cstring>
#include <sstream>

#include "toolchain/numbers.h"

namespace settings {
namespace {

CString Unquoted(const std::string& field) {
  if (field.size() > 2 && field.front() == '"' && field.back() == '"') return field.substr(1, field.size() - 2);
  return field;
}

bool Read32(const std::string& field, bool suffix, std::uint32_t& value) {
  std::uint64_t v = 0;
  if (!tc::read_number(field, suffix, 0xFFFFFFFFu, v)) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

CString Formatted(const char* format, std::uint32_t value) {
  CString text;
  text.Format(format, static_cast<unsigned>(value));
  return text;
}

bool HasSuffixSwitch(const char* text) {
  std::istringstream words(text ? text : "");
  for (std::string word; words >> word;)
    if (word == "-H") return true;
  return false;
}

}  // namespace

// Returns the index where the argument stopped, not its length: for " 0,10 -P" the leading space
// is skipped, buffer gets "0,10" and the answer is 5. A space inside quotes doesn't end the
// argument, and the quotes stay in buffer for Unquoted to remove later.
int NextArgument(const char* text, std::string& buffer) {
  buffer.clear();
  const std::size_t length = std::strlen(text);
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool inside = false;
  int quotes = 0;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c == '"') {
      inside = !inside;
      ++quotes;
      buffer += c;
      continue;
    }
    if ((c == ' ' && !inside) || quotes >= 2) break;
    buffer += c;
  }
  return static_cast<int>(i);
}

// Empty fields are kept, since a field's position gives its meaning: "100,,+20" splits into 100,
// an empty field and +20. Empty text gives one empty field.
BOOL SplitFields(const std::string& text, std::vector<std::string>& fields, const char* separators) {
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = text.find_first_of(separators, start);
    fields.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return TRUE;
}

// Both ends are inclusive: 0x100-0x1FF touches an area that starts at 0x1FF but not one that
// starts at 0x200.
BOOL RangesOverlap(std::uint32_t rangeStart, std::uint32_t rangeEnd, std::uint32_t areaStart, std::uint32_t areaEnd) {
  return !(areaStart > rangeEnd || areaEnd < rangeStart);
}

namespace {

// The fields of a range or fill argument, with its start and its size
// (up to a limit) read where given; false when one of them is no number.
bool ReadStartAndSize(const char* argument, bool suffix, std::uint64_t limit, std::vector<std::string>& fields,
                      std::uint32_t& start, std::uint64_t& size) {
  SplitFields(argument ? argument : "", fields, ",");
  if (fields.size() > 0 && !fields[0].empty() && !Read32(fields[0], suffix, start)) return false;
  return fields.size() < 2 || fields[1].empty() || tc::read_size(fields[1], suffix, limit, size);
}

}  // namespace

// The fields are start, size, output and file; one that is missing leaves its member's earlier
// value. An empty output field means no output address, a sign makes it an offset ("+100" gives
// kOutputPlus and the number 100), and otherwise it is absolute. After FALSE some members may
// already have changed, so the record should be dropped, as CConvertAnalyze::Parse does.
BOOL CRA::Parse(const char* argument, bool suffix) {
  std::vector<std::string> fields;
  std::uint64_t size = m_size;
  if (!ReadStartAndSize(argument, suffix, ~std::uint64_t(0), fields, m_start, size)) return FALSE;
  m_size = size;
  if (fields.size() > 2) {
    std::string output = fields[2];
    if (output.empty()) {
      m_mode = kOutputNone;
      m_output = 0xFFFFFFFFu;
    } else {
      m_mode = kOutputAbsolute;
      if (output[0] == '+' || output[0] == '-') {
        m_mode = output[0] == '+' ? kOutputPlus : kOutputMinus;
        output.erase(0, 1);
      }
      if (!Read32(output, suffix, m_output)) return FALSE;
    }
  }
  if (fields.size() > 3) m_file = Unquoted(fields[3]);
  return TRUE;
}

// Reads the first two fields as CRA does, but the size must fit in 32 bits. An empty third field
// sets m_fill to -1, the mark for no fill value, which RangeRowCell shows as an empty cell.
BOOL CP::Parse(const char* argument, bool suffix) {
  std::vector<std::string> fields;
  std::uint64_t size = m_size;
  if (!ReadStartAndSize(argument, suffix, 0xFFFFFFFFu, fields, m_start, size)) return FALSE;
  m_size = static_cast<std::uint32_t>(size);
  if (fields.size() > 2) {
    if (fields[2].empty()) {
      m_fill = -1;
    } else {
      std::uint32_t fill = 0;
      if (!Read32(fields[2], suffix, fill)) return FALSE;
      m_fill = static_cast<int>(fill);
    }
  }
  if (fields.size() > 3) m_file = Unquoted(fields[3]);
  return TRUE;
}

// Makes one row for each range, testing overlap at the output addresses: start 0x1000, size 0x100
// and offset +0x2000 give 0x3000-0x30FF, so an area starting at 0x30F0 with size 0x20 supplies the
// fill. The first overlapping area in parsed order is used. Rows are appended, so merging twice
// would list them twice.
void CRAPAnalyze::Merge() {
  for (const auto& range : m_ranges) {
    auto row = std::make_unique<CRAP>();
    row->m_start = range->m_start;
    row->m_size = range->m_size;
    row->m_mode = range->m_mode;
    row->m_output = range->m_output;
    row->m_file = range->m_file;
    row->m_fill = -1;
    std::uint32_t outStart = range->m_start;
    if (range->m_mode == kOutputAbsolute)
      outStart = range->m_output;
    else if (range->m_mode == kOutputPlus)
      outStart = range->m_start + range->m_output;
    else if (range->m_mode == kOutputMinus)
      outStart = range->m_start - range->m_output;
    const std::uint32_t outEnd = outStart + static_cast<std::uint32_t>(range->m_size) - 1;
    for (const auto& area : m_areas) {
      const std::uint32_t areaEnd = area->m_start + area->m_size - 1;
      // An end below the start means the 32-bit arithmetic wrapped, as when start 0x100 with size
      // 0 ends at 0xFF. Such an area is passed over.
      if (areaEnd < area->m_start) continue;
      if (RangesOverlap(outStart, outEnd, area->m_start, areaEnd)) {
        row->m_fill = area->m_fill;
        break;
      }
    }
    m_rows.push_back(std::move(row));
  }
}

CString RangeRowCell(const CRAP& row, int column, const char* format) {
  switch (column) {
    case 0:
      return Formatted(format, row.m_start);
    case 1: {
      if (row.m_size == 0) return "0x";
      const int digits = Formatted(format, 0).GetLength() - 2;
      // One past the highest address the format has digits for: "0x%08X" prints 10 characters, 8
      // without the 0x, so limit is 0x100000000. Start 0xFFFFFF00 with size 0x100 reaches exactly
      // that and shows 0xFFFFFFFF; one byte more gives a bare "0x".
      const std::uint64_t limit = digits >= 16 ? ~std::uint64_t(0) : digits <= 0 ? 1 : std::uint64_t(1) << (4 * digits);
      const std::uint64_t end = std::uint64_t(row.m_start) + row.m_size;
      if (end < row.m_size || end > limit) return "0x";
      return Formatted(format, static_cast<std::uint32_t>(end - 1));
    }
    case 2: {
      if (row.m_size == 0) return "0x";
      if (row.m_size >> 32) {
        CString text;
        text.Format("0x%09I64X", static_cast<unsigned long long>(row.m_size));
        return text;
      }
      return Formatted(format, static_cast<std::uint32_t>(row.m_size));
    }
    case 3:
      if (row.m_mode == kOutputAbsolute) return Formatted(format, row.m_output);
      if (row.m_mode == kOutputPlus) return "+" + Formatted(format, row.m_output);
      if (row.m_mode == kOutputMinus) return "-" + Formatted(format, row.m_output);
      return CString();
    case 4: {
      if (row.m_fill == -1) return CString();
      CString text;
      text.Format("0x%02X", static_cast<unsigned>(row.m_fill));
      return text;
    }
    case 5:
      return row.m_file;
    default:
      return CString();
  }
}

void CRAPAnalyze::FillList(CListCtrl& list, const char* format) const {
  for (const auto& row : m_rows) {
    const int item = list.InsertItem(list.GetItemCount(), RangeRowCell(*row, 0, format));
    if (item < 0) continue;
    for (int column = 1; column < 6; ++column) {
      const CString text = RangeRowCell(*row, column, format);
      if (!text.IsEmpty()) list.SetItemText(item, column, text);
    }
  }
}

// Names compare without regard to case, so A.bin and a.bin share one group, which keeps the
// spelling met first.
CRAPAnalyze& CConvertAnalyze::GroupOf(const CString& file) {
  if (file.IsEmpty()) {
    if (!m_noFile) m_noFile = std::make_unique<CRAPAnalyze>();
    return *m_noFile;
  }
  for (auto& group : m_groups)
    if (group->m_file.CompareNoCase(file) == 0) return *group;
  m_groups.push_back(std::make_unique<CRAPAnalyze>());
  m_groups.back()->m_file = file;
  return *m_groups.back();
}

BOOL CConvertAnalyze::AddRange(CRA* range) {
  if (!range) return FALSE;
  GroupOf(range->m_file).m_ranges.emplace_back(range);
  return TRUE;
}

BOOL CConvertAnalyze::AddArea(CP* area) {
  if (!area) return FALSE;
  GroupOf(area->m_file).m_areas.emplace_back(area);
  return TRUE;
}

// An option that cannot be read (a field outside the notations, an
// argument longer than kMaxRangeArgument) stays in the rest text, so that
// rewriting the options keeps what was typed.
BOOL CConvertAnalyze::Parse(const char* input) {
  const std::string text = input ? input : "";
  // Looked up in the whole text first, so a -H after an option still decides how that option's
  // numbers are read.
  const bool suffix = m_suffixNotation || HasSuffixSwitch(text.c_str());
  std::string rest;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool wordStart = i == 0 || text[i - 1] == ' ';
    std::size_t optionLength = 0;
    bool range = false;
    if (wordStart && text[i] == '-') {
      if (text.compare(i + 1, 2, "ra") == 0) {
        optionLength = 3;
        range = true;
      } else if (text.compare(i + 1, 1, "P") == 0) {
        optionLength = 2;
      }
    }
    if (!optionLength) {
      rest += text[i++];
      continue;
    }
    std::string argument;
    const std::size_t argStart = i + optionLength;
    const std::size_t stop = argStart + static_cast<std::size_t>(NextArgument(text.c_str() + argStart, argument));
    // Steps over the space that ended the argument, but not past the end of the text. For "-ra0,10
    // -Q" the argument stops at 7, so next is 8 and the rest becomes "-Q".
    const std::size_t next = std::min(stop + 1, text.size());
    bool ok = argument.size() <= kMaxRangeArgument;
    if (ok && range) {
      auto record = std::make_unique<CRA>();
      ok = record->Parse(argument.c_str(), suffix);
      if (ok) AddRange(record.release());
    } else if (ok) {
      auto record = std::make_unique<CP>();
      ok = record->Parse(argument.c_str(), suffix);
      if (ok) AddArea(record.release());
    }
    if (!ok) rest += text.substr(i, next - i);
    i = next;
  }
  m_rest = rest;
  return TRUE;
}

BOOL CConvertAnalyze::MergeAll() {
  for (auto& group : m_groups) group->Merge();
  if (m_noFile) m_noFile->Merge();
  return TRUE;
}

void CConvertAnalyze::FillList(CListCtrl& list) const {
  for (const auto& group : m_groups) group->FillList(list, m_format);
  if (m_noFile) m_noFile->FillList(list, m_format);
}

// The pointers are borrowed from the groups and hold only while those keep their rows. The order
// is that of FillList, with ranges that name no file last.
std::vector<const CRAP*> CConvertAnalyze::Rows() const {
  std::vector<const CRAP*> rows;
  for (const auto& group : m_groups)
    for (const auto& row : group->m_rows) rows.push_back(row.get());
  if (m_noFile)
    for (const auto& row : m_noFile->m_rows) rows.push_back(row.get());
  return rows;
}

}  // namespace settings
