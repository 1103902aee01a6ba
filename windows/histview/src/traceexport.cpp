/*
 * Exports the trace rows by building one text in memory and writing it with a single call, either
 * with delimiters chosen by file extension or padded into columns. For columns the formats are
 * settled first, from the debugger's string or by measuring the record rows, and then applied to
 * each record's tab-separated fields; rows of other kinds go out as their cached text. The script
 * export is a separate path that reads no rows and joins the trace settings to the lines an event
 * object supplies.
 */
#include "traceexport.h"

#include <cstdlib>

#include "addin.h"
#include "caps.h"
#include "dbgwin/split.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "scripting.h"
#include "tracedoc.h"
#include "mfc/waitcursor.h"
#include "win/text.h"
#include "win/textfile.h"

namespace histview {
namespace {

std::size_t CharCount(const std::string& text) {
  std::size_t count = 0;
  // CharNextA steps over a double-byte character as one, so widths count characters and not bytes.
  for (const char* p = text.c_str(); *p; p = CharNextA(p)) ++count;
  return count;
}

// The event window's script lines ("" when it gives none).
std::string EventScriptLines() {
  zaddin::IApplication* app = Addin().app;
  if (!app) return std::string();
  CComBSTR name("TriggerView.Service");
  zc::ComPtr<IDispatch> events;
  if (FAILED(app->get_Object(name, events.GetAddressOf())) || !events) return std::string();
  VARIANT index;
  VariantInit(&index);
  index.vt = VT_I2;
  index.iVal = 1;
  VARIANT result;
  VariantInit(&result);
  std::string text;
  EXCEPINFO excep{};
  if (SUCCEEDED(zo::Invoke(events.Get(), "ScriptString", DISPATCH_PROPERTYGET, {index}, &result, &excep)) &&
      result.vt == VT_BSTR && result.bstrVal)
    text = zo::AnsiFromBstr(result.bstrVal);
  zo::ClearExcepInfo(&excep);
  // The text was copied out above, so the BSTR can be released here whatever type came back.
  VariantClear(&result);
  return text;
}

}  // namespace

bool IsColumnFormat(const std::string& format) {
  std::size_t i = 0;
  if (format.size() < 2 || format[i++] != '%') return false;
  if (format[i] == '-') ++i;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
  // The s must be the last character: "%-12s" leaves i at 4 with a size of 5 and passes, while "%s
  // " stops at 1 with a size of 3 and fails.
  return i + 1 == format.size() && format[i] == 's';
}

std::string FormatField(const std::string& format, const std::string& field) {
  if (!IsColumnFormat(format)) return field;
  const bool left = format[1] == '-';
  // The number ends at the s, so "%s" gives width 0 and the field comes back unpadded. A field
  // wider than its column is not cut.
  const std::size_t width = std::strtoul(format.c_str() + (left ? 2 : 1), nullptr, 10);
  const std::size_t chars = CharCount(field);
  if (chars >= width) return field;
  const std::string pad(width - chars, ' ');
  return left ? field + pad : pad + field;
}

ColumnFormats BuildColumnFormats(CTraceDoc& doc) {
  ColumnFormats formats;
  char given[4096] = {};
  if (GetHeaderColumnSize(given, sizeof given)) {
    formats = dbgwin::SplitAt(given, ',');
    bool usable = !formats.empty();
    for (const std::string& f : formats) usable = usable && IsColumnFormat(f);
    // One piece of another shape rejects the whole list, and the widths are then measured instead.
    if (usable) return formats;
    formats.clear();
  }
  std::vector<std::size_t> widths;
  for (LONG row = 0; row < doc.GetRowCount(); ++row) {
    LONG record = -1;
    if (doc.GetRowInfo(row, &record) != 0) continue;
    std::string text;
    doc.GetRecordText(record, text);
    const std::vector<std::string> fields = dbgwin::SplitAt(text, '\t');
    if (widths.size() < fields.size()) widths.resize(fields.size(), 0);
    for (std::size_t j = 0; j < fields.size(); ++j) widths[j] = std::max(widths[j], CharCount(fields[j]));
  }
  // Two blanks separate the columns: a widest field of 5 characters gives "%-7s".
  for (std::size_t w : widths) formats.push_back("%-" + std::to_string(w + 2) + "s");
  return formats;
}

std::string FormatRecordText(const ColumnFormats& formats, const std::string& record) {
  std::string line;
  const std::vector<std::string> fields = dbgwin::SplitAt(record, '\t');
  for (std::size_t j = 0; j < fields.size(); ++j)
    line += j < formats.size() ? FormatField(formats[j], fields[j]) : fields[j];
  return line;
}

BOOL CTraceDoc::SaveText(const char* path, BOOL formatted) {
  std::string file = path ? path : "";
  char replace = '\t';
  if (!formatted) {
    if (CheckExtension(file, "csv"))
      replace = ',';
    else if (CheckExtension(file, "prn"))
      replace = ' ';
    else if (CheckExtension(file, "txt"))
      replace = '\t';
    else if (CheckExtension(file, "zis"))
      return SaveScript(file.c_str());
    else
      return FALSE;
  }
  CWaitCursor wait;
  const LONG n = GetRowCount();
  if (n <= 0) return TRUE;
  ColumnFormats formats;
  if (formatted) formats = BuildColumnFormats(*this);
  BeginProgress(1, n);
  // The whole text is written at once: the file is complete, or as it was.
  std::string text;
  text.reserve(static_cast<std::size_t>(n) * 32);
  for (LONG i = 0; i < n; ++i) {
    if (StepProgress(i) == 0) break;
    LONG record = -1;
    const int kind = GetRowInfo(i, &record);
    if (formatted && kind == 0) {
      std::string line;
      GetRecordText(record, line);
      text += FormatRecordText(formats, line);
    } else if (const std::string* row = kind >= 0 ? CachedRowTextOf(record, kind) : nullptr) {
      // Marks where this row starts, so the tab replacement touches the new row and does not
      // rescan the text before it.
      const std::size_t at = text.size();
      text += *row;
      if (!formatted && replace != '\t')
        for (std::size_t k = at; k < text.size(); ++k)
          if (text[k] == '\t') text[k] = replace;
    }
    // A row without text still ends a line, so the lines in the file match the rows passed.
    text += "\r\n";
  }
  EndProgress();
  return zw::WriteTextFile(file, text, false) ? TRUE : FALSE;
}

BOOL CTraceDoc::SaveScript(const char* path) {
  CWaitCursor wait;
  std::string text;
  if (CTraceAuto* trace = static_cast<CTraceAuto*>(Addin().traceAuto)) trace->ExportSettings(text);
  text += EventScriptLines();
  return zw::WriteTextFile(path ? path : "", text, true) ? TRUE : FALSE;
}

}  // namespace histview
