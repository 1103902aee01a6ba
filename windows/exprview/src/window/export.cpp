/*
 * Turns the rows of a watch window into text and sends it to a file, the printer or the script
 * log. A recursive walk over the shown rows feeds the separated, tree and log formats, while the
 * script format visits top-level rows alone. The window's commands work on one window. The tab
 * window's functions take a page number, with -1 for all pages, and join the pages' text into one
 * file or log the pages in turn. Files are written in one go after the whole text has been built.
 */
#include "window/export.h"

#include "addin.h"
#include "addin/addin.h"
#include "dbgwin/output.h"
#include "kitbag/pathutil.h"
#include "mfc/commdlg.h"
#include "mfc/waitcursor.h"
#include "model/composite.h"
#include "model/texts.h"
#include "model/variable.h"
#include "watch/rammonitor.h"
#include "win/textfile.h"
#include "window/basewnd.h"
#include "window/page.h"
#include "window/tabs.h"
#include "win/text.h"

namespace exprview {

namespace {

// Counts the ancestors: 0 for a top-level row, 1 for its children.
int Depth(const CWatchBaseWnd& window, HTREEITEM row) {
  int depth = 0;
  for (HTREEITEM parent = window.GetParentItem(row); parent; parent = window.GetParentItem(parent)) ++depth;
  return depth;
}

bool Expanded(const CWatchBaseWnd& window, HTREEITEM row) {
  // The cast is there to make the call on a const window; the state is read and not changed.
  return (const_cast<CWatchBaseWnd&>(window).GetItemState(row, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The rows in display order: a row's children only when it is expanded.
template <class F>
void ForShownRows(const CWatchBaseWnd& window, HTREEITEM first, F f) {
  // Siblings are handled by the loop and children by recursion, so a row comes right before its
  // shown children. The callback is passed on by value at each level and must therefore keep its
  // result behind a reference, as both lambdas below do.
  for (HTREEITEM row = first; row; row = window.GetNextSiblingItem(row)) {
    if (row == window.BlankRow()) continue;
    f(row);
    if (Expanded(window, row))
      if (HTREEITEM child = window.GetChildItem(row)) ForShownRows(window, child, f);
  }
}

}  // namespace

std::string FormatTreeLine(const CWatchBaseWnd& window, HTREEITEM row) {
  // A child row named "a" gets 4 blanks of indent, the 4-character marker, the name and one blank,
  // 10 characters in all. It is then filled up to 40, so the values line up. A longer line is not
  // cut, and the one blank still parts name and value.
  std::string line(static_cast<std::size_t>(Depth(window, row)) * 4, ' ');
  VariableDecorator* item = window.DecoratorOf(row);
  const bool composite = item && item->AsComposite();
  line += !composite ? "    " : Expanded(window, row) ? "[-] " : "[+] ";
  line += static_cast<const char*>(window.OnGetItemText(row, 0));
  line += ' ';
  if (line.size() < 40) line.append(40 - line.size(), ' ');
  line += static_cast<const char*>(window.OnGetItemText(row, 1));
  return line;
}

std::string RowsText(const CWatchBaseWnd& window, char separator) {
  std::string text;
  ForShownRows(window, window.GetRootItem(), [&](HTREEITEM row) {
    if (separator == 0) {
      text += FormatTreeLine(window, row);
    } else {
      text += static_cast<const char*>(window.OnGetItemText(row, 0));
      text += separator;
      text += static_cast<const char*>(window.OnGetItemText(row, 1));
    }
    text += '\n';
  });
  return text;
}

std::string ScriptLines(const CWatchPage& page, int pageIndex, const char* variable) {
  std::string text;
  RamMonitor& monitor = RamMonitor::Get();
  // Stays on the top level: children belong to their expression and get no line of their own.
  for (HTREEITEM row = page.GetRootItem(); row; row = page.GetNextSiblingItem(row)) {
    VariableDecorator* item = row == page.BlankRow() ? nullptr : page.DecoratorOf(row);
    if (!item) continue;
    std::string name;
    item->GetName(name, false);
    // For the name x on page 2 with the variable w this gives: set w = Watches.Add("x", 2). The
    // lines that follow set properties on that variable, so they must come after it and before the
    // next row reuses it.
    text += std::string("set ") + variable + " = Watches.Add(\"" + ScriptQuoted(name) + "\", " +
            std::to_string(pageIndex) + ")\n";
    // A radix of 0 writes no line, which leaves the added item with whatever radix Add gives it.
    if (item->GetRadix() != 0) text += std::string(variable) + ".Radix = " + std::to_string(item->GetRadix()) + "\n";
    if (monitor.IsPeriodical(item)) text += std::string(variable) + ".RamTrace = TRUE\n";
  }
  return text;
}

bool SeparatorOfExtension(const std::string& path, char& separator) {
  // The comparison ignores case. For an unknown extension the separator keeps the caller's value,
  // so the return value has to be tested.
  const std::string extension = kbg::ExtensionOf(path);
  if (zw::EqualNoCase(extension, "csv"))
    separator = ',';
  else if (zw::EqualNoCase(extension, "txt"))
    separator = '\t';
  else if (zw::EqualNoCase(extension, "prn"))
    separator = ' ';
  else
    return false;
  return true;
}

// --- the window's commands ---

std::string CWatchBaseWnd::WindowTitle() const {
  CWnd* parent = GetParent();
  CString title;
  if (parent) parent->GetWindowText(title);
  // Falls back to the grandparent's title when the direct parent has none.
  if (title.IsEmpty() && parent && parent->GetParent()) parent->GetParent()->GetWindowText(title);
  return static_cast<const char*>(title);
}

void CWatchBaseWnd::OnSaveRowsAs() {
  // Windows with a blank row get a different filter list, and they are also the ones allowed to
  // write a script below.
  const std::string filter = zaddin::LoadAddinString(hasBlankRow_ ? 11346 : 11352);
  const std::string name = WindowTitle();
  CFileDialog dialog(FALSE, "csv", name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     filter.empty() ? nullptr : filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = static_cast<const char*>(dialog.GetPathName());
  const std::string extension = kbg::ExtensionOf(path);
  std::string text;
  if (zw::EqualNoCase(extension, "zis")) {
    if (!hasBlankRow_) return;
    text = "Dim w\n" + WriteScript("w");
  } else {
    char separator = 0;
    if (!SeparatorOfExtension(path, separator)) return;
    // The extension txt serves two formats. The fourth filter entry, counted from 1, turns it into
    // the tree listing, which RowsText writes for a zero separator; otherwise it means tabs.
    if (separator == '\t' && dialog.m_ofn.nFilterIndex == 4) separator = 0;
    text = RowsText(*this, separator);
  }
  // The atomic writer keeps the old file when the new one cannot be
  // written whole.
  zw::WriteTextFile(path, text, true);
}

void CWatchBaseWnd::PrintRows(bool preview) {
  CWaitCursor wait;
  const HRESULT hr =
      dbgwin::PrintText(Addin().app, preview ? "FilePrintPreView" : "FilePrint", RowsText(*this, 0), WindowTitle());
  // A plain E_FAIL is passed over in silence; other failures are reported.
  if (FAILED(hr) && hr != E_FAIL) ReportDebuggerError(hr);
}

HRESULT CWatchBaseWnd::LogRows() {
  HRESULT result = S_OK;
  ForShownRows(*this, GetRootItem(), [&](HTREEITEM row) {
    // The walk cannot be stopped from the callback, so after the first failure the remaining rows
    // are skipped here. The error is thus reported once.
    if (FAILED(result)) return;
    result = dbgwin::ScriptLog(Addin().cueService, FormatTreeLine(*this, row));
    if (FAILED(result)) ReportDebuggerError(result);
  });
  return result;
}

std::string CWatchPage::WriteScript(const char* variable) {
  // The page's control id doubles as the page number in the script lines.
  return ScriptLines(*this, static_cast<int>(GetDlgCtrlID()), variable);
}

// --- the tab window's files ---

HRESULT CExprView::SaveTextFile(const std::string& path, int page) {
  if (page != -1 && (page < 0 || page >= kPageCount)) return E_INVALIDARG;
  std::string file = path;
  // A path that ends in a dot asks for the default extension: "out." becomes "out.txt". An empty
  // path is tested first because back() needs a character.
  if (!file.empty() && file.back() == '.') file += "txt";
  char separator = 0;
  if (!SeparatorOfExtension(file, separator)) return E_INVALIDARG;
  CWaitCursor wait;
  std::string text;
  for (int i = 0; i < kPageCount; ++i)
    if ((page == -1 || page == i) && PageAt(i)) text += RowsText(*PageAt(i), separator);
  return zw::WriteTextFile(file, text, true) ? S_OK : E_FAIL;
}

HRESULT CExprView::SaveScriptFile(const std::string& path, int page) {
  if (page != -1 && (page < 0 || page >= kPageCount)) return E_INVALIDARG;
  std::string file = path;
  if (!file.empty() && file.back() == '.') file += "zis";
  if (!zw::EqualNoCase(kbg::ExtensionOf(file), "zis")) return E_INVALIDARG;
  CWaitCursor wait;
  // One declaration serves all pages, since each added item reuses the same variable.
  std::string text = "Dim w\n";
  for (int i = 0; i < kPageCount; ++i)
    if ((page == -1 || page == i) && PageAt(i)) text += PageAt(i)->WriteScript("w");
  return zw::WriteTextFile(file, text, true) ? S_OK : E_FAIL;
}

HRESULT CExprView::LogPages(int page) const {
  if (page != -1 && (page < 0 || page >= kPageCount)) return E_INVALIDARG;
  for (int i = 0; i < kPageCount; ++i)
    if ((page == -1 || page == i) && PageAt(i))
      if (FAILED(PageAt(i)->LogRows())) return E_FAIL;
  return S_OK;
}

}  // namespace exprview
