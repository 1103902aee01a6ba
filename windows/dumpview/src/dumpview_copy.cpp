// The memory view's copy, save-as and print commands: screen lines to the
// clipboard, the window's text to a chosen file, and the print text handed
// to the source editor's print service.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbgwin/output.h"
#include "addin/addin.h"
#include "context.h"
#include "dbgwin/errors.h"
#include "dumpview.h"
#include "memorybar.h"
#include "mfc/commdlg.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "ui/inspect.h"
#include "shell/clipboard.h"
#include "win/filesys.h"
#include "win/globalmem.h"
#include "win/pathmap.h"
#include "win/textfile.h"

using namespace dumpview;

namespace {

// The value of a unit from its bytes in address order.
DWORD CopyUnitValue(const BYTE* p, int bytes, BOOL little) {
  // The bytes 12 34 give 3412 hexadecimal when little is set and 1234 when it is not.
  DWORD value = 0;
  for (int b = 0; b < bytes; ++b) value |= static_cast<DWORD>(p[b]) << (8 * (little ? b : bytes - 1 - b));
  return value;
}

}  // namespace

// Appends the lines from firstLine up to but not including endLine, counted from the top of the
// screen. Columns are character positions that include the address text. Without units or a
// display buffer, out stays as it was.
void CDumpView::GetLinesText(BOOL bAddress, int firstLine, int endLine, int firstColumn, int lastColumn, CString& out) {
  if (m_nUnitsOnScreen == 0) return;
  const int bytes = m_nUnitBytes;
  // Addresses are computed in 64 bits so that a line near FFFFFFFF does not wrap round to 0.
  const std::uint64_t lineBytes = static_cast<std::uint64_t>(m_nUnitsPerLine) * bytes;
  const BYTE* shown = GetDisplayBuffer(m_nTopAddress, m_nUnitsOnScreen);
  if (!shown) return;
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  const CString dashes('-', m_nCellChars);
  bool ended = false;
  for (int line = firstLine; line < endLine && !ended; ++line) {
    const std::uint64_t lineAddress = m_nTopAddress + static_cast<std::uint64_t>(line) * lineBytes;
    const CString addressText = FormatAddressText(static_cast<DWORD>(lineAddress)) + ":";
    // Counting starts behind the address even when the address is not copied, so the column limits
    // mean the same in both cases.
    int counter = addressText.GetLength();
    if (bAddress) out += addressText;
    // A last column of 0 asks for no cells at all, only the address if wanted and the line end.
    if (lastColumn != 0) {
      for (std::uint64_t o = 0; o < lineBytes; o += bytes) {
        const std::uint64_t a = lineAddress + o;
        CString piece;
        if (ended) {
          // Past the end of the address space blanks keep the ASCII part in its column.
          piece = CString(' ', m_nCellChars);
        } else {
          // Access is tested before mapping, in the same order as in DrawDump, so the copied text
          // shows the same X and dash cells as the screen.
          if (memory && memory->CheckMemoryAccess(static_cast<LONG>(a), bytes, 1) == S_OK) {
            piece = CString('X', m_nCellChars);
          } else if (!IsUnitMapped(static_cast<DWORD>(a))) {
            piece = dashes;
          } else {
            const std::uint64_t offset = a - m_nTopAddress;
            // Leaves only the unit loop; the ASCII part and the line end still follow for this
            // line.
            if (offset + bytes > static_cast<std::uint64_t>(m_nUnitsOnScreen) * bytes) break;
            FormatUnit(piece, CopyUnitValue(shown + offset, bytes, m_bLittleEndian), m_nUnitSize, m_nDisplayFormat,
                       m_nCellChars);
          }
          // The next unit must fit below the end of the address space.
          if (a + 2 * static_cast<std::uint64_t>(bytes) > static_cast<std::uint64_t>(m_nAddressMax) + 1) ended = true;
        }
        piece += ' ';
        counter += piece.GetLength();
        // A cell is copied whole or not at all, and the 1 allows for its trailing blank. With an
        // address of 11 characters, cells of 2 and the columns 11 to 13, the first cell ends at 14
        // and is taken, the second ends at 17 and is not.
        if (firstColumn < counter && counter <= lastColumn + 1) out += piece;
      }
      if (m_bShowAscii) {
        for (std::uint64_t j = 0; j < lineBytes; ++j) {
          const std::uint64_t offset = lineAddress + j - m_nTopAddress;
          // Both limits are tested before shown is indexed, since the last line may be only partly
          // filled.
          if (lineAddress + j > m_nAddressMax || offset >= static_cast<std::uint64_t>(m_nUnitsOnScreen) * bytes) break;
          ++counter;
          // A character has no trailing blank, so the upper limit is lastColumn itself.
          if (firstColumn < counter && counter <= lastColumn) out += AsciiOf(shown[offset]);
        }
      }
    }
    out += "\r\n";
  }
}

// Turns the highlight rectangle, in pixels, into lines, and the cells at both ends of the
// selection into columns, then leaves the text to GetLinesText.
void CDumpView::GetSelectionText(CString& out) {
  const BOOL bAddress = m_rcHighlight.left == 0;
  const int firstLine = m_rcHighlight.top / std::max(m_nLineHeight, 1);
  const int endLine = m_rcHighlight.bottom / std::max(m_nLineHeight, 1);
  CRect anchor(0, 0, 0, 0), end(0, 0, 0, 0);
  // FFFFFFFF stands for no address; the rectangle then stays empty.
  if (m_nSelAnchorAddress != 0xFFFFFFFF) {
    const CPoint p = AddressToPoint(m_nSelAnchorAddress, m_bSelAnchorInAscii);
    GetCaretRect(p.x, p.y, anchor);
  }
  if (m_nSelEndAddress != 0xFFFFFFFF) {
    const CPoint p = AddressToPoint(m_nSelEndAddress, m_bSelEndInAscii);
    GetCaretRect(p.x, p.y, end);
  }
  int firstColumn = 0, lastColumn = 0;
  const int cw = std::max(m_nCharWidth, 1);
  if (anchor.left != 0 || end.left != 0) {
    // A selection can run backwards, so whichever cell lies further left gives the first column
    // and the other one's right edge gives the last.
    if (anchor.left < end.left) {
      firstColumn = anchor.left / cw;
      lastColumn = end.right / cw;
    } else {
      firstColumn = end.left / cw;
      lastColumn = anchor.right / cw;
    }
  }
  GetLinesText(bAddress, firstLine, endLine, firstColumn, lastColumn, out);
}

void CDumpView::GetCaretLineText(CString& out) {
  if (m_nUnitsOnScreen == 0 || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  if (client.Width() <= 0 || client.Height() <= 0) return;
  const DWORD lineBytes = static_cast<DWORD>(std::max(m_nUnitsPerLine, 1) * m_nUnitBytes);
  // The subtraction below is unsigned, and a caret above the top would turn into a huge line
  // number.
  if (m_nCaretAddress < m_nTopAddress) return;
  const DWORD line = (m_nCaretAddress - m_nTopAddress) / lineBytes;
  // Rounded up so that a partly filled last line counts: 20 units at 8 per line make 3 lines.
  const DWORD lines = (static_cast<DWORD>(m_nUnitsOnScreen) + m_nUnitsPerLine - 1) / std::max(m_nUnitsPerLine, 1);
  if (line >= lines) return;
  GetLinesText(TRUE, static_cast<int>(line), static_cast<int>(line) + 1, 0, m_nContentWidth / std::max(m_nCharWidth, 1),
               out);
}

void CDumpView::OnEditCopy() {
  CString text;
  // PaintView empties the rectangle at each paint, so a right edge of 0 means that nothing is
  // highlighted and the caret's line is copied.
  if (m_rcHighlight.right != 0)
    GetSelectionText(text);
  else
    GetCaretLineText(text);
  // Leaves the clipboard's present contents alone when there is nothing to copy.
  if (text.IsEmpty()) return;
  dbgwin::PutClipboardText(m_hWnd, std::string(text));
}

void CDumpView::OnFileSaveAs() {
  int n = 0;
  while (n < kWindowCount && (Addin().bars[n] == nullptr || Addin().bars[n]->GetView() != this)) ++n;
  // The bar's title is the proposed file name, so a view that sits in no bar slot cannot be saved.
  if (n >= kWindowCount) return;
  CString name;
  Addin().bars[n]->GetWindowText(name);
  const std::string filter = zaddin::LoadAddinString(kSaveFileTypes);
  CFileDialog dialog(FALSE, "csv", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  const CString ext = dialog.GetFileExt();
  char separator;
  // The extension alone picks the separator, except that txt under the fourth file type passes 0
  // instead of a tab. Any other extension ends the command with nothing written.
  if (ext.CompareNoCase("csv") == 0)
    separator = ',';
  else if (ext.CompareNoCase("prn") == 0)
    separator = ' ';
  else if (ext.CompareNoCase("txt") == 0)
    separator = dialog.m_ofn.nFilterIndex == 4 ? 0 : '\t';
  else
    return;
  CWaitCursor wait;
  SaveDumpText(path, separator);
}

// Returns the path of the written file, or an empty string on any failure, which
// PrintThroughEditor takes as the sign to stop.
CString CDumpView::WritePrintFile() {
  char folder[MAX_PATH] = {};
  char path[MAX_PATH] = {};
  if (!GetTempPathA(sizeof folder, folder)) return CString();
  // A new file only this user reads, never one that was there before.
  if (!GetTempFileNameA(folder, "std", 0, path)) return CString();
  // A unique number of 0 makes GetTempFileNameA create the file, so its mode can be narrowed while
  // it is still empty.
  chmod(zw::ToNative(path).c_str(), 0600);
  CWaitCursor wait;
  CString text;
  // A negative count cast to DWORD would ask for billions of units, hence the lower limit of 0.
  GetDumpText(text, m_nTopAddress, static_cast<DWORD>(std::max(m_nUnitsOnScreen, 0)), m_nUnitSize);
  if (!zw::WriteTextFile(path, static_cast<LPCSTR>(text), true)) return CString();
  return CString(path);
}

// The member name selects printing or preview; both get the file's path and a title. The text is
// written before the editor is looked up.
void CDumpView::PrintThroughEditor(const char* member) {
  const CString path = WritePrintFile();
  if (path.IsEmpty() || !Addin().app) return;
  const std::string title = zaddin::LoadAddinString(kContextMenuId);
  CComBSTR name("TextDesk.SourceService");
  IDispatch* editor = nullptr;
  if (FAILED(Addin().app->get_Object(name, &editor)) || !editor) return;
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_BSTR;
  args[0].bstrVal = zo::BstrFromAnsi(static_cast<LPCSTR>(path));
  args[1].vt = VT_BSTR;
  args[1].bstrVal = zo::BstrFromAnsi(title);
  EXCEPINFO excep{};
  const HRESULT hr = zo::Invoke(editor, member, DISPATCH_METHOD, {args[0], args[1]}, nullptr, &excep);
  VariantClear(&args[0]);
  VariantClear(&args[1]);
  editor->Release();
  // An EXCEPINFO carries its error in either scode or wCode, so wCode is used when scode is 0. The
  // strings inside it are freed only after this.
  if (hr == DISP_E_EXCEPTION) ReportDispatchError(excep.scode != 0 ? excep.scode : static_cast<HRESULT>(excep.wCode));
  zo::ClearExcepInfo(&excep);
}

void CDumpView::ReportDispatchError(HRESULT code) {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  dbgwin::ReportServerError(manager.Get(), code, 0xE10C0000u);
}

void CDumpView::OnFilePrint() { PrintThroughEditor("FilePrint"); }

void CDumpView::OnFilePrintPreview() { PrintThroughEditor("FilePrintPreview"); }

namespace {

// The inspection's view of a memory window: one "memoryunit" item per unit
// on screen (id: its address, text: its bytes in address order as
// hexadecimal pairs), the rectangle of its cell.
void MemoryInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  // A handle that belongs to no permanent window, or to one of another class, gives null here and
  // adds no items.
  auto* view = dynamic_cast<CDumpView*>(CWnd::FromHandlePermanent(hwnd));
  if (!view || view->m_nUnitsOnScreen <= 0 || view->m_nTopAddress == 0xFFFFFFFF) return;
  const BYTE* shown = view->GetDisplayBuffer(view->m_nTopAddress, view->m_nUnitsOnScreen);
  if (!shown) return;
  static const char kDigits[] = "0123456789ABCDEF";
  const int bytes = std::max(1, view->m_nUnitBytes);
  for (int u = 0; u < view->m_nUnitsOnScreen; ++u) {
    const DWORD address = view->m_nTopAddress + static_cast<DWORD>(u * bytes);
    zui::InspectItem item;
    item.kind = "memoryunit";
    item.index = u;
    item.id = address;
    for (int b = 0; b < bytes; ++b) {
      // Bytes are written in address order whatever the byte order of the target: 34 12 gives
      // 3412, while a little-endian hexadecimal cell shows 1234.
      const BYTE value = shown[u * bytes + b];
      item.text += kDigits[value >> 4];
      item.text += kDigits[value & 15];
    }
    const CPoint at = view->AddressToPoint(address, FALSE);
    CRect rc(at.x, at.y, at.x + view->m_nCellChars * view->m_nCharWidth, at.y + view->m_nLineHeight);
    view->ClientToScreen(&rc);
    item.rect = rc;
    items->push_back(std::move(item));
  }
}

// The initialiser registers the function while the program's static objects are set up; the value
// true only gives the constant something to hold.
const bool kMemoryInspected = (zui::AddInspectItems(&MemoryInspectItems), true);

}  // namespace
