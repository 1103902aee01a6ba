/*
 * Turns the coverage model into lines of text for a file, for printing or for the window's summary
 * list. ExportLines clears the caller's vector and picks a builder by the kind of view; the
 * builder reads the model and ends each line with a line-feed. The source view goes through
 * ListingOf and FormatListing, the summary through line-feed joined rows that FormatSummary splits
 * and lays out again. A star marks executed items when the model's displayForm is 1 and unexecuted
 * ones otherwise, except in the data view, which has cell signs of its own. A view that cannot be
 * read leaves the vector empty or ends early.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "datarows.h"
#include "dbgwin/arrays.h"
#include "dbgwin/split.h"
#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "resources.h"
#include "win/pathmap.h"
#include "win/textfile.h"
#include "win/text.h"

namespace reachview {

namespace {

// The format must consume exactly one unsigned long. With "0x%04lx" the value 0x1F gives "0x001f",
// while 0x12345 keeps all five digits because 4 is only a minimum width.
std::string Number(const char* format, unsigned long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

// SummaryRow("a.c", "-", 8, 3, 37.5f) gives "a.c\n-\n8\n3\n37.50". FormatSummary splits at the
// same line-feed, so a name must not contain one.
std::string SummaryRow(const std::string& file, const std::string& function, int total, int executed, float rate) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d\n%d\n%.2f", total, executed, static_cast<double>(rate));
  return file + "\n" + function + "\n" + buf;
}

// Works in two passes, because a column's width is known only after every row has been split.
std::vector<std::string> FormatSummary(const std::vector<std::string>& rows, int form) {
  std::vector<std::string> lines;
  if (!IsTextForm(form)) return lines;
  std::vector<std::vector<std::string>> split;
  std::vector<std::size_t> widths;
  for (const std::string& row : rows) {
    split.push_back(dbgwin::SplitAt(row, '\n'));
    // Rows may differ in their number of fields: widths grows to the longest row, so the index i
    // stays in range in both passes.
    if (widths.size() < split.back().size()) widths.resize(split.back().size(), 0);
    for (std::size_t i = 0; i < split.back().size(); ++i) widths[i] = std::max(widths[i], split.back()[i].size());
  }
  const char separator = FieldSeparator(form);
  for (const auto& fields : split) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (form == 0) {
        // With "a.c" and "main.c" in one column the width is 6 + 1 = 7, so "a.c" gets four blanks.
        // The last field is padded too.
        line += PadRight(fields[i], widths[i] + 1);
      } else {
        if (i) line += separator;
        line += fields[i];
      }
    }
    lines.push_back(line + "\n");
  }
  return lines;
}

std::vector<std::string> SplitSourceText(std::string text) {
  if (text.empty() || text.back() != '\n') {
    const std::size_t keep = text.find_last_not_of('\x1A');
    // For empty text both sides are npos, since size() - 1 wraps, so the else branch makes one
    // empty line of it. Text of nothing but 0x1A is erased whole and gives no lines.
    if (keep != text.size() - 1 && !text.empty()) {
      text.erase(keep == std::string::npos ? 0 : keep + 1);
    } else {
      text += '\n';
    }
  }
  std::vector<std::string> lines;
  std::string line;
  for (char ch : text) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  }
  // Reached with text left over when the 0x1A bytes followed an unfinished line: "a\r\nb\x1A"
  // gives "a" and "b".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> FormatListing(const std::vector<std::string>& text, const std::vector<ListingEntry>& entries,
                                       short displayForm, int form, bool quoted) {
  std::vector<std::string> lines;
  if (!IsTextForm(form) || entries.empty()) return lines;
  long last = 0;
  for (const ListingEntry& e : entries) last = std::max(last, e.line);
  // Checked once against the largest line number, so that every text[line - 1] below is in range
  // whatever the order of the entries.
  if (last < 1 || static_cast<std::size_t>(last) > text.size()) return lines;
  std::size_t width = 0;
  for (const ListingEntry& e : entries) width = std::max(width, std::to_string(e.line).size());
  const char separator = FieldSeparator(form);
  for (const ListingEntry& e : entries) {
    if (e.line < 1) continue;
    const bool star = displayForm == 1 ? e.executed : !e.executed;
    std::string number = std::to_string(e.line);
    if (form == 0) number = PadRight(number, width);
    std::string line(1, star ? '*' : ' ');
    line += separator;
    line += number;
    line += separator;
    const std::string& body = text[static_cast<std::size_t>(e.line - 1)];
    line += quoted ? "\"" + body + "\"" : body;
    lines.push_back(line + "\n");
  }
  return lines;
}

int TextFormOfPath(const std::string& path, int filterIndex) {
  const std::string ext = kbg::ExtensionOf(path);
  if (zw::EqualNoCase(ext, "csv")) return 1;
  if (zw::EqualNoCase(ext, "txt")) return filterIndex == 4 ? 0 : 2;
  if (zw::EqualNoCase(ext, "prn")) return 3;
  return -1;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return zw::WriteTextFile(path, text, true);
}

// The sum needs 64 bits: 0xFFFFFFF0 + 0x100 is 0x1000000F0 and is cut to maxAddress, where 32 bits
// would wrap to 0xF0, below the start.
std::uint64_t ListingEnd(std::uint32_t start, std::uint32_t length, std::uint32_t maxAddress) {
  return std::min<std::uint64_t>(static_cast<std::uint64_t>(start) + length, maxAddress);
}

std::vector<DataArea> MappedAreas(const CoverageModel& model) {
  std::vector<DataArea> areas;
  pilothub::IMemoryCommand* memory = model.Memory();
  if (!memory) return areas;
  SAFEARRAY* array = nullptr;
  VARIANT list = dbgwin::IdArrayRef(&array);
  if (FAILED(memory->GetMappingInfoList(list)) || !array) return areas;
  // These starting bounds describe an empty array, so the loop does nothing if the bounds cannot
  // be read.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    ULONG entry = 0;
    if (FAILED(SafeArrayGetElement(array, &i, &entry))) continue;
    // Calls one of the text getters for the entry, converts the result and frees the BSTR. A
    // failed call gives an empty string, which strtoul below turns into 0.
    auto text = [&](auto member) {
      BSTR b = nullptr;
      std::string t;
      if (SUCCEEDED((memory->*member)(entry, &b)) && b) t = zo::AnsiFromBstr(b);
      SysFreeString(b);
      return t;
    };
    // An empty attribute does not compare equal to "*", so such an area counts as mapped.
    if (text(&pilothub::IMemoryCommand::GetMapAreaAttribute).compare(0, 1, "*") == 0) continue;
    DataArea area;
    area.start =
        static_cast<std::uint32_t>(std::strtoul(text(&pilothub::IMemoryCommand::GetMapAreaStart).c_str(), nullptr, 0));
    area.size =
        static_cast<std::uint32_t>(std::strtoul(text(&pilothub::IMemoryCommand::GetMapAreaSize).c_str(), nullptr, 0));
    areas.push_back(area);
  }
  SafeArrayDestroy(array);
  return areas;
}

std::string Reports::SourceFilePath(const std::string& name) const {
  if (!sourceService) return name;
  BSTR path = nullptr;
  VARIANT ref;
  VariantInit(&ref);
  // The service returns the path by writing a BSTR through this reference; it is freed below,
  // whether or not it was used. A failed call or an empty path keeps the name as given.
  ref.vt = VT_BYREF | VT_BSTR;
  ref.pbstrVal = &path;
  CComVariant in(name.c_str());
  std::string result = name;
  if (SUCCEEDED(zo::Invoke(sourceService, "SourceFilePathName", DISPATCH_METHOD, {in, ref})) && path && *path)
    result = zo::AnsiFromBstr(path);
  SysFreeString(path);
  return result;
}

// Passing the source name as scope lists the whole source, as SourceLines does for an empty scope.
// The file is read afresh on each call and must reach at least to the last line of the range.
bool Reports::ListingOf(const std::string& source, const std::string& scope, std::vector<std::string>& text,
                        std::vector<ListingEntry>& entries, bool allStatements) const {
  text.clear();
  entries.clear();
  zc::ComPtr<symstore::IOmfSource> object;
  LONG first = 0, last = 0;
  if (!model_.LineRange(source, scope, first, last, std::addressof(object))) return false;
  BSTR name = nullptr;
  object->GetName(&name);
  const std::string path = SourceFilePath(name ? zo::AnsiFromBstr(name) : source);
  SysFreeString(name);
  // A source without line numbers is no failure: the result is TRUE with text and entries empty.
  if (first == 0 || last == 0) return true;
  std::string content;
  if (!zw::ReadTextFile(path, content)) return false;
  text = SplitSourceText(content);
  if (static_cast<std::size_t>(last) > text.size()) return false;
  zc::ComPtr<symstore::IOmfSection> section = CoverageModel::NewSection();
  if (!section) return false;
  for (LONG line = first; line <= last; ++line) {
    const CoverageModel::LineState state = allStatements ? model_.ListingLine(object.Get(), section.Get(), line)
                                                         : model_.Statement0Line(object.Get(), section.Get(), line);
    entries.push_back({line, state.hasCode, state.executed});
  }
  return true;
}

// An unknown form still walks the model but yields no lines. FALSE comes back only when the
// functions of a source cannot be read, and the progress display is ended first.
bool Reports::BuildSummary(std::vector<std::string>& lines, int form, bool withProgress) const {
  lines.clear();
  const std::vector<std::string>& sources = model_.Sources();
  if (sources.empty()) return true;
  const bool shown = withProgress && progress.begin;
  if (shown) progress.begin(kTextSummaryProgress, static_cast<int>(sources.size()), true);
  std::vector<std::string> rows;
  int total = 0, executed = 0;
  bool cancelled = false;
  // Starts at 1 because entry 0 is not a source; the window's tree uses it as the caption of its
  // root.
  for (std::size_t i = 1; i < sources.size(); ++i) {
    std::vector<std::string> functions;
    if (!model_.FunctionsOfSource(sources[i], functions)) {
      if (shown && progress.end) progress.end();
      return false;
    }
    const std::string file = zw::FileNameOf(sources[i]);
    // Entry 0 of functions is not a function either, so a size of 1 means none are known and the
    // source gets a single row with "-" as function.
    if (functions.size() == 1) {
      const CoverageRecord r = model_.CoverageOfSource(sources[i], sources[i]);
      rows.push_back(SummaryRow(file, "-", r.total, r.executed, r.rate));
      total += r.total;
      executed += r.executed;
    } else {
      for (std::size_t f = 1; f < functions.size(); ++f) {
        const CoverageRecord r = model_.CoverageOfSource(sources[i], functions[f]);
        rows.push_back(SummaryRow(file, functions[f], r.total, r.executed, r.rate));
        total += r.total;
        executed += r.executed;
      }
    }
    if (shown) {
      if (progress.step) progress.step(static_cast<int>(i));
      if (progress.cancelled && progress.cancelled()) {
        cancelled = true;
        if (progress.onCancel) progress.onCancel();
        break;
      }
    }
  }
  // A cancelled summary keeps the rows made so far but has no total row, as the sums would cover
  // only part of the sources.
  if (!cancelled)
    rows.push_back(SummaryRow(AddinText(kTextTotal), "-", total, executed, CoverageRate(executed, total)));
  if (shown && progress.end) progress.end();
  lines = FormatSummary(rows, form);
  return true;
}

void Reports::SourceLines(std::vector<std::string>& lines, const std::string& source, const std::string& scope,
                          int form, bool quoted) const {
  std::vector<std::string> text;
  std::vector<ListingEntry> entries;
  if (!ListingOf(source, scope.empty() ? source : scope, text, entries, false)) return;
  lines = FormatListing(text, entries, model_.displayForm, form, quoted);
}

bool Reports::ResultList(std::vector<std::uint8_t>& flags, std::vector<std::string>& names) const {
  flags.clear();
  names.clear();
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  if (!coverage) return false;
  VARIANT f, n;
  VariantInit(&f);
  VariantInit(&n);
  const HRESULT hr = coverage->GetCoverageResult(&f, &n);
  bool ok = false;
  if (FAILED(hr)) {
    model_.ShowError(hr);
  } else if (hr == S_OK && f.vt != VT_EMPTY && n.vt != VT_EMPTY) {
    // Other element types are refused, because SafeArrayGetElement writes raw elements into the
    // byte and the BSTR below.
    if (f.vt != (VT_ARRAY | VT_UI1) || n.vt != (VT_ARRAY | VT_BSTR) || !f.parray || !n.parray) {
      model_.ShowError(E_INVALIDARG);
    } else {
      LONG fl = 0, fh = -1, nl = 0, nh = -1;
      SafeArrayGetLBound(f.parray, 1, &fl);
      SafeArrayGetUBound(f.parray, 1, &fh);
      SafeArrayGetLBound(n.parray, 1, &nl);
      SafeArrayGetUBound(n.parray, 1, &nh);
      // Only the counts must agree, not the lower bounds: flags 0..2 and names 1..3 pair up as
      // 0-1, 1-2 and 2-3.
      if (fh - fl == nh - nl) {
        for (LONG i = 0; i <= fh - fl; ++i) {
          LONG fi = fl + i, ni = nl + i;
          std::uint8_t flag = 0;
          BSTR b = nullptr;
          SafeArrayGetElement(f.parray, &fi, &flag);
          SafeArrayGetElement(n.parray, &ni, &b);
          flags.push_back(flag);
          names.push_back(zo::AnsiFromBstr(b));
          // SafeArrayGetElement hands out a copy of the string, so it is freed here, while
          // VariantClear frees the arrays.
          SysFreeString(b);
        }
        ok = true;
      }
    }
  }
  VariantClear(&f);
  VariantClear(&n);
  return ok;
}

void Reports::ResultLines(std::vector<std::string>& lines, int form) const {
  std::vector<std::uint8_t> flags;
  std::vector<std::string> names;
  if (!ResultList(flags, names)) return;
  const char separator = FieldSeparator(form);
  // ResultList adds flags and names in pairs, so one index serves both.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool star = model_.displayForm == 1 ? flags[i] != 0 : flags[i] == 0;
    lines.push_back(std::string(1, star ? '*' : ' ') + separator + names[i] + "\n");
  }
}

void Reports::CodeLines(std::vector<std::string>& lines, const std::string& startText, int form, bool quoted) const {
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  pilothub::IMemoryCommand* memory = model_.Memory();
  if (!coverage || !memory) return;
  const auto start = static_cast<std::uint32_t>(std::strtoul(startText.c_str(), nullptr, 0));
  LONG length = 0;
  const HRESULT hr = coverage->GetExAddSize(&length);
  if (FAILED(hr)) {
    model_.ShowError(hr);
    return;
  }
  const LONG max = model_.MaxAddress();
  // Compared as unsigned, so that a maximum of 0x80000000 or more is not taken for a negative
  // number.
  if (static_cast<std::uint32_t>(max) < start) return;
  const std::uint64_t end = ListingEnd(start, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(max));
  const char separator = FieldSeparator(form);
  // The 64-bit counter can step past 0xFFFFFFFF without starting again at 0. A failed read ends
  // the listing and keeps the lines so far.
  for (std::uint64_t address = start; address < end;) {
    VARIANT bytes;
    VariantInit(&bytes);
    if (FAILED(memory->ReadMemoryArrayEx(static_cast<LONG>(address), 7, 0, &bytes)) || !(bytes.vt & VT_ARRAY)) {
      VariantClear(&bytes);
      break;
    }
    SHORT size = 0;
    BSTR text = nullptr;
    std::string body = "???";
    bool executed = false;
    if (SUCCEEDED(memory->DisassembleMemory(0, static_cast<LONG>(address), bytes, &size, &text)) && size > 0) {
      body = zo::AnsiFromBstr(text);
      executed = model_.RangeExecuted(static_cast<DWORD>(address), static_cast<DWORD>(size));
    } else {
      size = 1;
    }
    SysFreeString(text);
    VariantClear(&bytes);
    // Only the first line of the disassembly is kept, so one instruction stays one line of output.
    if (const std::size_t lf = body.find('\n'); lf != std::string::npos) body.erase(lf);
    const bool star = model_.displayForm == 1 ? executed : !executed;
    std::string line(1, star ? '*' : ' ');
    line += separator;
    line += Number("0x%04lx", static_cast<unsigned long>(address));
    line += separator;
    line += quoted ? "\"" + body + "\"" : body;
    lines.push_back(line + "\n");
    address += static_cast<std::uint64_t>(size);
  }
}

void Reports::DataLines(std::vector<std::string>& lines, int form) const {
  constexpr std::uint32_t kPerRow = 32;
  const LONG max = model_.MaxAddress();
  const DataRowSet set = BuildDataRows(MappedAreas(model_), 0, kPerRow, static_cast<std::uint32_t>(max));
  if (set.rows.empty()) return;
  const bool shown = progress.begin != nullptr;
  if (shown) progress.begin(kTextDataProgress, static_cast<int>(set.rows.size()), false);
  const char separator = FieldSeparator(form);
  int n = 0;
  for (const DataRow& row : set.rows) {
    if (shown && ++n % 20 == 0 && progress.step) progress.step(n);
    if (row.gap) continue;
    std::string line = model_.FormatAddressText(row.address);
    line += separator;
    // When the whole row is mapped the bytes need no mapping query of their own.
    const bool whole = model_.IsMapped(row.address, kPerRow);
    for (std::uint32_t i = 0; i < kPerRow; ++i) {
      const std::uint64_t at = static_cast<std::uint64_t>(row.address) + i;
      char cell = '-';
      // The last row may reach past the address space: 0xFFFFFFF0 + 16 is 0x100000000, which must
      // show as '-' and not wrap to address 0. Mapped bytes show '*' when executed, else '.'.
      if (at <= 0xFFFFFFFFull && (whole || model_.IsMapped(static_cast<DWORD>(at), 1)))
        cell = model_.RangeExecuted(static_cast<DWORD>(at), 1) ? '*' : '.';
      line += cell;
      // Form 3 writes the 32 cells as one unbroken word; the other forms end each cell with the
      // separator, the last one too.
      if (form != 3) line += separator;
    }
    lines.push_back(line + "\n");
  }
  if (shown) {
    if (progress.step) progress.step(static_cast<int>(set.rows.size()));
    if (progress.end) progress.end();
  }
}

// The meaning of first depends on the kind: the source name for kViewSource, the start address as
// text for kViewCode. The result is TRUE in every case, so callers test whether lines is empty.
bool Reports::ExportLines(int kind, std::vector<std::string>& lines, const std::string& first,
                          const std::string& second, int form, bool quoted, bool withProgress) const {
  lines.clear();
  if (!IsTextForm(form)) return true;
  switch (kind) {
    case kViewSummary:
      BuildSummary(lines, form, withProgress);
      break;
    case kViewSource:
      SourceLines(lines, first, second, form, quoted);
      break;
    case kViewResult:
      ResultLines(lines, form);
      break;
    case kViewCode:
      CodeLines(lines, first, form, quoted);
      break;
    case kViewData:
      DataLines(lines, form);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace reachview
