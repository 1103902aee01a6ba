/*
 * Turns the sections, timers and distribution result of the performance command object into the
 * strings that the window lists, saves and exports, and converts the stored column widths both
 * ways. ListSections supplies the handles, SectionRow and the two timer rows make rows of
 * kColumnCount cells, and SeparatedText and AlignedText flatten such rows. The distribution has
 * its own path: ReadDistribution fills a Distribution from a description object, and ChartRows
 * derives the class limits from it. CueScript walks the same handles but works on copies of the
 * descriptions. No state is kept between calls, and a cell text that cannot be read is left empty.
 */
#include "sections.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "com/objbase.h"
#include "dbgwin/arrays.h"
#include "dbgwin/errors.h"
#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "shell/waitcursor.h"
#include "win/textfile.h"
#include "win/text.h"

namespace timingview {

namespace {

using TextMember = HRESULT (pilothub::IPerformanceCommand::*)(ULONG, BSTR*);

// Takes the getter as a member pointer, so the eight text columns share one failure path. The
// string starts null because SysFreeString accepts null, which covers a failing getter whether or
// not it set one.
std::string ItemText(pilothub::IPerformanceCommand* command, TextMember member, std::uint32_t handle) {
  BSTR text = nullptr;
  if (FAILED((command->*member)(handle, &text))) {
    SysFreeString(text);
    return std::string();
  }
  return zo::TakeText(text);
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text has to leave here: substr with npos as its start would throw.
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The format must hold exactly one conversion for an unsigned long, since snprintf cannot check a
// format passed in at run time.
std::string Format(const char* format, unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A failed getter and a stored 0 look the same to the caller. Counts and times are cast to ULONG
// by the callers, so values above 0x7FFFFFFF stay positive.
LONG Prop(pilothub::IPerformanceInfo* info, HRESULT (pilothub::IPerformanceInfo::*get)(LONG*)) {
  LONG value = 0;
  if (FAILED((info->*get)(&value))) return 0;
  return value;
}

std::string PropText(pilothub::IPerformanceInfo* info, HRESULT (pilothub::IPerformanceInfo::*get)(BSTR*)) {
  BSTR text = nullptr;
  if (FAILED((info->*get)(&text))) {
    SysFreeString(text);
    return std::string();
  }
  return zo::TakeText(text);
}

}  // namespace

bool ListSections(pilothub::IPerformanceCommand* command, Handles& out, HRESULT* answer) {
  out.clear();
  // Both outputs are set before the null check, so a null command answers false with S_OK. Refresh
  // in the window shows an error text only for a failed answer, and therefore none in this case.
  if (answer) *answer = S_OK;
  if (!command) return false;
  SAFEARRAY* array = nullptr;
  // The variant refers to the local array pointer, so the result is tested and destroyed through
  // that pointer and the variant itself is not cleared.
  VARIANT list = dbgwin::IdArrayRef(&array);
  const HRESULT hr = command->GetMeasureList(list);
  if (answer) *answer = hr;
  if (FAILED(hr) || !array) {
    // An array delivered together with a failure is still destroyed here.
    if (array) SafeArrayDestroy(array);
    return false;
  }
  // The bounds are inclusive, and the starting pair 0 and -1 makes the loop run zero times if they
  // cannot be read.
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(array, 1, &lo);
  SafeArrayGetUBound(array, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    ULONG handle = 0;
    if (SUCCEEDED(SafeArrayGetElement(array, &i, &handle))) out.push_back(handle);
  }
  SafeArrayDestroy(array);
  return !out.empty();
}

bool FindSection(pilothub::IPerformanceCommand* command, SHORT number, std::uint32_t& handle) {
  Handles handles;
  // The answer can be ignored because a failed listing leaves the handles empty. When no Id
  // matches, the caller's handle is not touched.
  ListSections(command, handles);
  for (std::uint32_t h : handles) {
    SHORT id = 0;
    if (SUCCEEDED(command->GetItemId(h, &id)) && id == number) {
      handle = h;
      return true;
    }
  }
  return false;
}

// The command must not be null here, unlike in the timer rows. An Id of 3 gives "(3)", and an Id
// that cannot be read gives "(0)".
Row SectionRow(pilothub::IPerformanceCommand* command, std::uint32_t handle) {
  Row row(kColumnCount);
  SHORT id = 0;
  command->GetItemId(handle, &id);
  char number[16];
  std::snprintf(number, sizeof number, "(%d)", id);
  row[0] = number;
  using C = pilothub::IPerformanceCommand;
  const TextMember members[8] = {&C::GetItemText,     &C::GetPassNumberText,  &C::GetTotalTimeText,
                                 &C::GetLastTimeText, &C::GetAverageTimeText, &C::GetRatioText,
                                 &C::GetMaxTimeText,  &C::GetMinTimeText};
  // Columns 3 and 4 are the sampling and the execution total: the
  // command's slots hold them as "total" and "last".
  row[1] = ItemText(command, members[0], handle);
  row[2] = ItemText(command, members[1], handle);
  row[3] = ItemText(command, members[2], handle);
  row[4] = ItemText(command, members[3], handle);
  for (int c = 5; c < kColumnCount; ++c) row[static_cast<std::size_t>(c)] = ItemText(command, members[c - 1], handle);
  return row;
}

// Timer 0 supplies the total. The fixed "100%" makes this row the base for the ratio in the lap
// row; the cells not set here stay empty.
Row CpuRunTimeRow(pilothub::IPerformanceCommand* command) {
  Row row(kColumnCount);
  row[1] = "(CPU Run Time)";
  row[2] = "1";
  BSTR text = nullptr;
  if (command && SUCCEEDED(command->GetTimerValueText(0, &text))) row[3] = zo::TakeText(text);
  row[5] = "100%";
  return row;
}

std::string LapRatioText(double run, double lap) {
  // A run time of 0 would divide by zero, so it counts as ratio 0. With run 200 and lap 50 the
  // text is "25%"; the format rounds to whole per cent.
  const long double ratio = run == 0 ? 0 : static_cast<long double>(lap) / run * 100;
  char text[64];
  std::snprintf(text, sizeof text, "%.0Lf%%", ratio);
  return text;
}

Row EventLapTimeRow(pilothub::IPerformanceCommand* command, pilothub::ITimerCommand* timer) {
  Row row(kColumnCount);
  row[1] = "(Event Lap Time)";
  BSTR text = nullptr;
  if (command && SUCCEEDED(command->GetTimerValueText(1, &text))) row[3] = zo::TakeText(text);
  double run = 0, lap = 0;
  // Both timers must be read before a ratio is written; if either fails the cell stays empty
  // instead of showing a false "0%".
  if (timer && SUCCEEDED(timer->GetTimerValue(0, 1, &run)) && SUCCEEDED(timer->GetTimerValue(1, 1, &lap)))
    row[5] = LapRatioText(run, lap);
  return row;
}

void ShowPerformanceError(pilothub::IManager* manager, HRESULT hr) {
  if (SUCCEEDED(hr)) return;
  dbgwin::ReportServerError(manager, hr, kErrorBase);
}

zc::ComPtr<pilothub::IPerformanceInfo> SectionCopy(pilothub::IPerformanceCommand* command, std::uint32_t handle) {
  zc::ComPtr<pilothub::IPerformanceInfo> info;
  if (!command) return info;
  zc::ComPtr<IUnknown> copy;
  if (FAILED(command->GetItemCopy(handle, copy.GetAddressOf())) || !copy) return info;
  // The result needs no check: a failed QueryInterface leaves the pointer null, and null is what
  // callers test for.
  copy->QueryInterface(pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(info.GetAddressOf()));
  return info;
}

zc::ComPtr<pilothub::IPerformanceInfo> NewDescription(HRESULT* result) {
  zc::ComPtr<pilothub::IPerformanceInfo> info;
  const HRESULT hr = CoCreateInstance(pilothub::CLSID_PerformanceInfo, nullptr, CLSCTX_INPROC_SERVER,
                                      pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(info.GetAddressOf()));
  // Success without an object is turned into E_FAIL, so S_OK in the result guarantees a usable
  // pointer.
  if (result) *result = FAILED(hr) ? hr : (info ? S_OK : E_FAIL);
  if (info) info->Clear();
  return info;
}

std::string AreaTitle(const std::string& areaText) {
  // The last star counts, so "a*b*c" gives "a*b"; text without a star is only trimmed.
  const std::size_t star = areaText.rfind('*');
  return Trim(star == std::string::npos ? areaText : areaText.substr(0, star));
}

double LeadingNumber(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod leaves end at the start of the text when it finds no number, so "us" gives 0.
  return end == text.c_str() ? 0 : value;
}

LONG PassCount(LONG high, LONG low) {
  // Each half passes through ULONG before widening. Otherwise a low half of -1 would be
  // sign-extended and overwrite the high half; as written, high 0 and low -1 make 0xFFFFFFFF,
  // which the next line limits.
  const std::uint64_t count = (static_cast<std::uint64_t>(static_cast<ULONG>(high)) << 32) | static_cast<ULONG>(low);
  return count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<LONG>(count);
}

bool ReadDistribution(pilothub::IPerformanceInfo* info, bool setupOk, const std::string& title, Distribution& out) {
  // The reset comes before any check, so a call that fails does not leave the counts of an earlier
  // result behind.
  out = Distribution();
  if (!info) return false;
  using I = pilothub::IPerformanceInfo;
  out.title = title;
  out.sampling = Format("%lu", static_cast<ULONG>(Prop(info, &I::get_Count)));
  // For a distribution the MaxTime and TotalTime slots are read as the lower and upper limit that
  // ChartRows divides into classes; in the same way MinTime serves further down as the total.
  out.lower = static_cast<ULONG>(Prop(info, &I::get_MaxTime));
  out.upper = static_cast<ULONG>(Prop(info, &I::get_TotalTime));
  out.minValue = static_cast<ULONG>(Prop(info, &I::get_Value1));
  out.maxValue = static_cast<ULONG>(Prop(info, &I::get_Value2));
  SHORT mode = 0;
  info->get_Mode(&mode);
  // The 100 ns unit needs both a confirmed setup and bit value 4 in the mode. A mode that cannot
  // be read stays 0 and means whole microseconds.
  out.in100ns = setupOk && (mode & 4) != 0;
  VARIANT values;
  VariantInit(&values);
  // Only S_OK is accepted, so a success code such as S_FALSE also means no counts. The VT_ARRAY
  // test must come before parray, which is one member of a union.
  if (info->GetResultValue(&values) != S_OK || !(values.vt & VT_ARRAY) || !values.parray) {
    VariantClear(&values);
    return false;
  }
  std::vector<std::uint32_t> counts;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(values.parray, 1, &lo);
  SafeArrayGetUBound(values.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    VARIANT element;
    VariantInit(&element);
    LONG number = 0;
    const VARTYPE type = static_cast<VARTYPE>(values.vt & VT_TYPEMASK);
    // An array of variants needs each element converted to a 32-bit integer first; other element
    // types are copied directly.
    if (type == VT_VARIANT) {
      if (SUCCEEDED(SafeArrayGetElement(values.parray, &i, &element)) &&
          SUCCEEDED(VariantChangeType(&element, &element, 0, VT_I4)))
        number = element.lVal;
      VariantClear(&element);
    } else {
      SafeArrayGetElement(values.parray, &i, &number);
    }
    // An element that could not be converted is pushed as 0, not skipped, because the position in
    // the vector decides which class a count belongs to.
    counts.push_back(static_cast<std::uint32_t>(number));
  }
  VariantClear(&values);
  // Fewer than eight counts: the missing classes count 0.
  for (std::size_t i = 0; i < 8 && i < counts.size(); ++i) out.classCount[i] = counts[i];
  // More than eight counts means that the ninth and tenth are those below and above the limits.
  // The total is then the sum of up to ten counts, added in 64 bits and capped at 0xFFFFFFFF.
  if (counts.size() > 8) {
    out.withOutOfRange = true;
    out.belowCount = counts[8];
    out.aboveCount = counts.size() > 9 ? counts[9] : 0;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < 10 && i < counts.size(); ++i) sum += counts[i];
    out.total = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, 0xFFFFFFFFu));
  } else {
    out.total = static_cast<ULONG>(Prop(info, &I::get_MinTime));
  }
  return true;
}

// Splits the span into eight classes of equal width. With limits 1000 and 1800 the width is 100,
// so the first row reads 1000 to 1099 and the eighth 1700 to 1799. The rows for counts outside the
// limits appear only if the result carried them.
std::vector<ChartRow> ChartRows(const Distribution& d) {
  const std::uint32_t w = (d.upper - d.lower) >> 3;
  auto us = [](std::uint32_t v) { return Format("%lu us", v).substr(0, 15); };
  std::vector<ChartRow> rows;
  if (d.withOutOfRange) rows.push_back({"", "<", us(d.lower), d.belowCount});
  for (std::uint32_t i = 0; i < 8; ++i)
    rows.push_back({us(d.lower + w * i), "-", us(d.lower + w * (i + 1) - 1), d.classCount[i]});
  if (d.withOutOfRange) rows.push_back({us(d.upper), "=<", "", d.aboveCount});
  return rows;
}

std::uint32_t Percentage(std::uint32_t count, std::uint32_t total) {
  if (total == 0) return 0;
  // Adding half the total rounds to the nearest whole: 1 of 8 is (100 + 4) / 8 = 13. The product
  // needs 64 bits, as a count above 42949672 times 100 overflows 32.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(count) * 100 + total / 2) / total);
}

std::string MeasuredText(std::uint32_t value, bool in100ns) {
  char text[48];
  if (in100ns)
    std::snprintf(text, sizeof text, "%.1Lf us", static_cast<long double>(value) / 10);
  else
    std::snprintf(text, sizeof text, "%lu us", static_cast<unsigned long>(value));
  return text;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string CueScript(pilothub::IPerformanceCommand* command) {
  Handles handles;
  if (!ListSections(command, handles)) return std::string();
  // The script first deletes the sections that exist when it runs, so it replaces them and does
  // not add to them.
  std::string text = "Performances.DeleteAll\n";
  using I = pilothub::IPerformanceInfo;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    zc::ComPtr<I> info = SectionCopy(command, handles[i]);
    if (!info) continue;
    // The number is the position in the handle list, so a section that is skipped leaves a gap, as
    // in Performance0 and Performance2.
    const std::string variable = "Performance" + std::to_string(i);
    // Starting at -1 sends a description whose type cannot be read to the final branch, which
    // skips it.
    SHORT kind = -1;
    info->get_AreaType(&kind);
    std::string member, argument;
    const std::string file = PropText(info.Get(), &I::get_FileName);
    if (kind == 0) {
      member = "AddAtRange";
      argument = Quoted(PropText(info.Get(), &I::get_StartAddressText)) + " , " +
                 Quoted(PropText(info.Get(), &I::get_EndAddressText));
    } else if (kind == 1) {
      member = "AddAtFunction";
      const std::string function = PropText(info.Get(), &I::get_FunctionName);
      argument = Quoted(file.empty() ? function : file + ":" + function);
    } else if (kind == 2) {
      member = "AddAtLine";
      argument = Quoted(file) + " , " + std::to_string(Prop(info.Get(), &I::get_LineS)) + " , " +
                 std::to_string(Prop(info.Get(), &I::get_LineE));
    } else {
      continue;
    }
    text += "Set " + variable + " = Performances." + member + "(" + argument + ")\n";
    text += variable + ".SubModule = " + (Prop(info.Get(), &I::get_SubModule) ? "True" : "False") + "\n";
  }
  return text;
}

WriteResult WriteCueScript(pilothub::IPerformanceCommand* command, const std::string& path) {
  // The extension is checked before the command object is asked for anything, so a refused path
  // costs no calls.
  if (!zw::EqualNoCase(kbg::ExtensionOf(path), "zis")) return WriteResult::Refused;
  const std::string text = CueScript(command);
  if (text.empty()) return WriteResult::Empty;
  zsh::BeginWaitCursor();
  const bool written = zw::WriteTextFile(path, text, true);
  zsh::EndWaitCursor();
  return written ? WriteResult::Written : WriteResult::Failed;
}

std::string SeparatedText(const std::vector<Row>& rows, const std::string& separator) {
  std::string text;
  for (const Row& row : rows) {
    // The separator precedes each cell but the first, so empty cells keep their column: "a", ""
    // and "c" with a comma give "a,,c".
    for (std::size_t c = 0; c < row.size(); ++c) text += (c ? separator : std::string()) + row[c];
    text += "\n";
  }
  return text;
}

std::string AlignedText(const std::vector<Row>& rows) {
  // Two passes are needed, because padding depends on the longest cell of the whole column. The
  // subtraction below cannot go under zero, as each width is the maximum over the same rows. Cells
  // beyond kColumnCount are ignored in both passes.
  std::vector<std::size_t> widths(kColumnCount, 0);
  for (const Row& row : rows)
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::string text;
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      const std::string pad(widths[c] - row[c].size(), ' ');
      text += c == 1 ? row[c] + pad : pad + row[c];
      text += "  ";
    }
    text += "\n";
  }
  return text;
}

std::string SeparatorOf(const std::string& path) {
  const std::string ext = kbg::ExtensionOf(path);
  if (zw::EqualNoCase(ext, "csv")) return ",";
  if (zw::EqualNoCase(ext, "prn")) return " ";
  return "\t";
}

bool ListExtension(const std::string& path) {
  const std::string ext = kbg::ExtensionOf(path);
  for (const char* known : {"txt", "csv", "prn"})
    if (zw::EqualNoCase(ext, known)) return true;
  return false;
}

// Empty entries are dropped, and an entry without a colon keeps width 0. Base 0 lets strtol read
// prefixes, so "No:40,,Count:0x50" gives No 40 and Count 80.
std::vector<ColumnWidth> ParseColumnWidths(const std::string& text) {
  std::vector<ColumnWidth> out;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t comma = text.find(',', from);
    const std::string entry = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (!entry.empty()) {
      ColumnWidth w;
      const std::size_t colon = entry.find(':');
      w.key = Trim(entry.substr(0, colon));
      if (colon != std::string::npos) {
        const long value = std::strtol(entry.c_str() + colon + 1, nullptr, 0);
        // The limit is applied before the cast, since a larger number would otherwise wrap when
        // narrowed to SHORT.
        w.width = static_cast<SHORT>(std::clamp<long>(value, -32768, 32767));
      }
      out.push_back(w);
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

std::string FormatColumnWidths(const std::vector<ColumnWidth>& widths) {
  std::string text;
  for (const ColumnWidth& w : widths) {
    if (!text.empty()) text += ",";
    text += w.key + ":" + std::to_string(w.width);
  }
  return text;
}

// The first match wins: for "No:40,no:50" the width of "No" is 40. The caller's width is not
// touched when the key is missing.
bool StoredWidth(const std::vector<ColumnWidth>& widths, const char* key, int& width) {
  for (const ColumnWidth& w : widths)
    if (zw::EqualNoCase(w.key, key)) {
      width = w.width;
      return true;
    }
  return false;
}

}  // namespace timingview
