// The common dialogs: queued answers first, else their windows.
#include "shell/commdlg.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

#include "com/objbase.h"
#include "commdlg_internal.h"
#include "shell_internal.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/text.h"

namespace {

std::mutex g_dialogMu;
std::deque<zsh::FileDialogAnswer> g_files;
std::deque<std::optional<std::string>> g_folders;
std::deque<std::optional<COLORREF>> g_colors;
std::deque<zsh::FontAnswer> g_fonts;
std::deque<zsh::PrintAnswer> g_prints;
std::deque<zsh::PageSetupAnswer> g_pageSetups;
std::vector<zsh::CommonDialogRecord> g_dialogLog;
thread_local DWORD t_error = 0;

template <class T>
bool Pop(std::deque<T>& q, T& out) {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  if (q.empty()) return false;
  out = std::move(q.front());
  q.pop_front();
  return true;
}

// Where a dialog's answer comes from.
enum class Source { kQueue, kWindow, kNone };

// Takes the next queued answer, else decides whether the window answers;
// the dialog is logged either way, and reported when nobody answers it.
template <class T>
Source Answer(std::deque<T>& q, T& out, zsh::CommonDialogRecord r) {
  const Source s = Pop(q, out) ? Source::kQueue : zsh::dlg::ShowsWindow() ? Source::kWindow : Source::kNone;
  r.answered = s != Source::kNone;
  if (!r.answered) zui::ReportTestFailure("common dialog with no queued answer: " + r.title);
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_dialogLog.push_back(std::move(r));
  return s;
}

template <class T>
bool Answered(const std::optional<T>& a) {
  return a.has_value();
}
template <class T>
bool Answered(const T& a) {
  return a.ok;
}

// A dialog answered by the next queued answer or else by its window
// (run()); fill takes an answer that is not a cancel.  FALSE when nobody
// answers or the answer is a cancel.
template <class T, class Run, class Fill>
BOOL AnswerDialog(std::deque<T>& q, zsh::CommonDialogRecord r, Run run, Fill fill) {
  T a;
  const Source source = Answer(q, a, std::move(r));
  if (source == Source::kWindow) a = run();
  if (source == Source::kNone || !Answered(a)) return FALSE;
  fill(a);
  return TRUE;
}

// The record of a dialog that has no file fields.
zsh::CommonDialogRecord NewRecord(const char* kind, std::string title, HWND owner, DWORD flags) {
  zsh::CommonDialogRecord r;
  r.kind = kind;
  r.title = std::move(title);
  r.owner = owner;
  r.flags = flags;
  return r;
}

bool Copy(const std::string& s, LPSTR buf, DWORD size) {
  if (!buf || size == 0) return false;
  if (s.size() + 1 > size) return false;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return true;
}

size_t NameStart(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? 0 : slash + 1;
}

BOOL FileDialog(OPENFILENAMEA* ofn, bool save) {
  t_error = 0;
  if (!ofn) {
    t_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  zsh::CommonDialogRecord r;
  r.kind = save ? "save" : "open";
  r.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  r.owner = ofn->hwndOwner;
  r.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  r.fileName = ofn->lpstrFile ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)) : "";
  r.filters = zsh::dlg::Filters(ofn->lpstrFilter);
  r.filterIndex = ofn->nFilterIndex;
  r.defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  r.flags = ofn->Flags;
  const std::string title = r.title, defExt = r.defExt;
  zsh::FileDialogAnswer a;
  const Source source = Answer(g_files, a, std::move(r));
  if (source == Source::kWindow) return zsh::dlg::RunFileWindow(ofn, save, title);
  if (source == Source::kNone) return FALSE;
  const bool child =
      (ofn->Flags & OFN_ENABLEHOOK) && (ofn->Flags & OFN_ENABLETEMPLATE) && ofn->lpfnHook && ofn->lpTemplateName;
  if (!child) return a.ok && zsh::dlg::FillFileAnswer(ofn, a, defExt);
  // Without its window there is no dialog frame to hold the child: it
  // stands on its own, shown, owned by the dialog's owner.
  const zui::DialogTemplateLoader loader = zui::GetDialogTemplateLoader();
  const zui::DLGDEF* found = loader ? loader(ofn->hInstance, ofn->lpTemplateName) : nullptr;
  HWND dialog = HWND();
  if (found) {
    zui::DLGDEF own = *found;
    own.style = (own.style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP | WS_VISIBLE;
    dialog = CreateDialogIndirectParamA(ofn->hInstance, &own, ofn->hwndOwner, reinterpret_cast<DLGPROC>(ofn->lpfnHook),
                                        reinterpret_cast<LPARAM>(ofn));
  }
  if (!dialog) {
    t_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  zsh::dlg::SendFileNotice(dialog, dialog, ofn, CDN_INITDONE);
  zui::CallModalHook(dialog);
  BOOL result = FALSE;
  for (;;) {
    if (!a.ok || !zsh::dlg::FillFileAnswer(ofn, a, defExt)) break;
    if (zsh::dlg::SendFileNotice(dialog, dialog, ofn, CDN_FILEOK) == 0) {
      result = TRUE;
      break;
    }
    if (!Pop(g_files, a)) {
      zui::ReportTestFailure("file dialog left open: " + title);
      break;
    }
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

struct ItemIdList {
  char magic[4];  // "ZPID"
  char path[1];
};

HGLOBAL MakeDevNames(const std::string& output) {
  std::string driver = "winspool", device = zsh::kPrinterName, port = output.empty() ? "ZPT1:" : output;
  size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
  HGLOBAL h = GlobalAlloc(GHND, size);
  auto* p = static_cast<char*>(GlobalLock(h));
  DEVNAMES dn;
  dn.wDriverOffset = sizeof(DEVNAMES);
  dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + driver.size() + 1);
  dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + device.size() + 1);
  dn.wDefault = 1;
  std::memcpy(p, &dn, sizeof dn);
  std::memcpy(p + dn.wDriverOffset, driver.c_str(), driver.size() + 1);
  std::memcpy(p + dn.wDeviceOffset, device.c_str(), device.size() + 1);
  std::memcpy(p + dn.wOutputOffset, port.c_str(), port.size() + 1);
  GlobalUnlock(h);
  return h;
}

HGLOBAL MakeDevMode(short copies, short orientation, short paper) {
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODEA));
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(h));
  std::strncpy(dm->dmDeviceName, zsh::kPrinterName, sizeof dm->dmDeviceName - 1);
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  dm->dmOrientation = orientation;
  dm->dmPaperSize = paper;
  dm->dmCopies = copies;
  dm->dmPrintQuality = 600;
  GlobalUnlock(h);
  return h;
}

// Keeps the caller's device mode (updated) or makes one; the device names
// are made anew when the printer is to write another file.
void SetDevice(HGLOBAL& devMode, HGLOBAL& devNames, short copies, short orientation, short paper,
               const std::string& output) {
  if (devMode && GlobalSize(devMode) >= sizeof(DEVMODEA)) {
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode));
    dm->dmCopies = copies;
    dm->dmOrientation = orientation;
    dm->dmPaperSize = paper;
    GlobalUnlock(devMode);
  } else {
    devMode = MakeDevMode(copies, orientation, paper);
  }
  if (devNames && !output.empty()) {
    GlobalFree(devNames);
    devNames = HGLOBAL();
  }
  if (!devNames) devNames = MakeDevNames(output);
}

HDC MakePrinterDC(HGLOBAL devNames) {
  const std::string output = zsh::dlg::DeviceOutput(devNames);
  return CreateDCA("winspool", zsh::kPrinterName, output.empty() ? nullptr : output.c_str(), nullptr);
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return FileDialog(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return FileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return t_error; }

void zsh::SetCommonDialogError(DWORD error) { t_error = error; }

BOOL ChooseColorA(CHOOSECOLORA* cc) {
  t_error = 0;
  if (!cc) return FALSE;
  return AnswerDialog(
      g_colors, NewRecord("color", "Color", cc->hwndOwner, cc->Flags), [&] { return zsh::dlg::RunColorWindow(cc); },
      [&](const std::optional<COLORREF>& a) { cc->rgbResult = *a & 0x00FFFFFFu; });
}

BOOL ChooseFontA(CHOOSEFONTA* cf) {
  t_error = 0;
  if (!cf || !cf->lpLogFont) {
    t_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  zsh::CommonDialogRecord r = NewRecord("font", "Font", cf->hwndOwner, cf->Flags);
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) r.fileName = cf->lpLogFont->lfFaceName;
  return AnswerDialog(
      g_fonts, std::move(r), [&] { return zsh::dlg::RunFontWindow(cf); },
      [&](const zsh::FontAnswer& a) { zsh::dlg::FillFontAnswer(cf, a); });
}

BOOL PrintDlgA(PRINTDLGA* pd) {
  t_error = 0;
  if (!pd) return FALSE;
  if (pd->Flags & PD_RETURNDEFAULT) {
    // No dialog: the default printer.
    if (pd->hDevMode || pd->hDevNames) {
      t_error = CDERR_INITIALIZATION;
      return FALSE;
    }
    pd->hDevMode = MakeDevMode(1, DMORIENT_PORTRAIT, DMPAPER_LETTER);
    pd->hDevNames = MakeDevNames({});
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) pd->hDC = MakePrinterDC(pd->hDevNames);
    return TRUE;
  }
  const std::string title = (pd->Flags & PD_PRINTSETUP) ? "Print Setup" : "Print";
  return AnswerDialog(
      g_prints, NewRecord("print", title, pd->hwndOwner, pd->Flags),
      [&] { return zsh::dlg::RunPrintWindow(pd, title); },
      [&](const zsh::PrintAnswer& a) { zsh::dlg::FillPrintAnswer(pd, a); });
}

BOOL PageSetupDlgA(PAGESETUPDLGA* psd) {
  t_error = 0;
  if (!psd) return FALSE;
  if (psd->Flags & PSD_RETURNDEFAULT) {
    psd->hDevMode = MakeDevMode(1, DMORIENT_PORTRAIT, DMPAPER_LETTER);
    psd->hDevNames = MakeDevNames({});
    psd->ptPaperSize = zsh::dlg::PaperSize(psd->Flags, DMPAPER_LETTER, DMORIENT_PORTRAIT);
    return TRUE;
  }
  return AnswerDialog(
      g_pageSetups, NewRecord("pagesetup", "Page Setup", psd->hwndOwner, psd->Flags),
      [&] { return zsh::dlg::RunPageSetupWindow(psd); },
      [&](const zsh::PageSetupAnswer& a) { zsh::dlg::FillPageSetupAnswer(psd, a); });
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* bi) {
  if (!bi) return nullptr;
  const std::string title = bi->lpszTitle && *bi->lpszTitle ? bi->lpszTitle : "Browse For Folder";
  std::optional<std::string> a;
  const Source source = Answer(g_folders, a, NewRecord("folder", title, bi->hwndOwner, bi->ulFlags));
  if (source == Source::kWindow) a = zsh::dlg::RunFolderWindow(bi, title);
  if (source == Source::kNone || !a) return nullptr;
  LPITEMIDLIST pidl = zsh::dlg::MakeItemIdList(*a);
  if (pidl && bi->pszDisplayName) {
    std::string name = *a;
    while (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    name = name.substr(NameStart(name));
    zw::SafeTruncate(name, MAX_PATH - 1);
    std::memcpy(bi->pszDisplayName, name.c_str(), name.size() + 1);
  }
  return pidl;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path) {
  if (!path) return FALSE;
  *path = 0;
  auto* p = reinterpret_cast<const ItemIdList*>(pidl);
  if (!p || std::memcmp(p->magic, "ZPID", 4) != 0) return FALSE;
  std::string s = p->path;
  if (s.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, s.c_str(), s.size() + 1);
  return TRUE;
}

namespace zsh::dlg {

std::vector<std::pair<std::string, std::string>> Filters(LPCSTR f) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!f) return out;
  while (*f) {
    std::string text = f;
    f += text.size() + 1;
    std::string pattern = f;
    if (*f) f += pattern.size() + 1;
    out.emplace_back(text, pattern);
  }
  return out;
}

std::string WithDefaultExt(const std::string& path, const std::string& defExt) {
  if (defExt.empty() || path.find('.', NameStart(path)) != std::string::npos) return path;
  return path + "." + defExt;
}

LONG_PTR SendFileNotice(HWND child, HWND from, OPENFILENAMEA* ofn, UINT code) {
  OFNOTIFYA notice{};
  notice.hdr.hwndFrom = from;
  notice.hdr.code = code;
  notice.lpOFN = ofn;
  notice.pszFile = ofn->lpstrFile;
  SetWindowLongPtrA(child, DWLP_MSGRESULT, 0);
  SendMessageA(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
  return IsWindow(child) ? GetWindowLongPtrA(child, DWLP_MSGRESULT) : 0;
}

BOOL FillFileAnswer(OPENFILENAMEA* ofn, const FileDialogAnswer& a, const std::string& defExt) {
  if (a.files.empty()) return FALSE;
  std::vector<std::string> files = a.files;
  // A single name without extension gets the default extension.
  if (files.size() == 1) files[0] = WithDefaultExt(files[0], defExt);
  std::string result;
  WORD offset, extension = 0;
  bool multi = files.size() > 1 && (ofn->Flags & OFN_ALLOWMULTISELECT);
  if (multi) {
    // "folder\0name\0name\0\0" (explorer style).
    std::string folder = files[0].substr(0, NameStart(files[0]));
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
        !(folder.size() == 3 && folder[1] == ':'))
      folder.pop_back();
    result = folder;
    result += '\0';
    for (const std::string& f : files) {
      result += f.substr(NameStart(f));
      result += '\0';
    }
    offset = static_cast<WORD>(folder.size() + 1);
  } else {
    result = files[0];
    offset = static_cast<WORD>(NameStart(result));
    size_t dot = result.rfind('.');
    if (dot != std::string::npos && dot >= offset)
      extension = static_cast<WORD>(dot + 1);
    else
      extension = static_cast<WORD>(result.size());
  }
  if (!ofn->lpstrFile || result.size() + 1 > ofn->nMaxFile) {
    // Too small: the first two bytes tell the size needed.
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      WORD need = static_cast<WORD>(std::min<size_t>(result.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, 2);
    }
    t_error = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, result.data(), result.size());
  ofn->lpstrFile[result.size()] = 0;
  ofn->nFileOffset = offset;
  ofn->nFileExtension = extension;
  if (ofn->lpstrFileTitle && !multi) {
    std::string title = files[0].substr(offset);
    zw::SafeTruncate(title, ofn->nMaxFileTitle ? ofn->nMaxFileTitle - 1 : 0);
    if (ofn->nMaxFileTitle) Copy(title, ofn->lpstrFileTitle, ofn->nMaxFileTitle);
  }
  if (a.filterIndex) ofn->nFilterIndex = a.filterIndex;
  if (a.readOnly)
    ofn->Flags |= OFN_READONLY;
  else
    ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY);
  if (!defExt.empty() && !multi) {
    std::string ext = files[0].substr(extension);
    if (lstrcmpiA(ext.c_str(), defExt.c_str()) != 0)
      ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    else
      ofn->Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
  }
  return TRUE;
}

void FillFontAnswer(CHOOSEFONTA* cf, const FontAnswer& a) {
  int points = a.pointSize;
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax >= cf->nSizeMin) {
    points = std::max(cf->nSizeMin, std::min(cf->nSizeMax, points));
  }
  LOGFONTA& lf = *cf->lpLogFont;
  lf = LOGFONTA{};
  lf.lfHeight = -MulDiv(points, 96, 72);
  lf.lfWeight = a.weight;
  lf.lfItalic = a.italic ? 1 : 0;
  if (cf->Flags & CF_EFFECTS) {
    lf.lfUnderline = a.underline ? 1 : 0;
    lf.lfStrikeOut = a.strikeOut ? 1 : 0;
    cf->rgbColors = a.color;
  }
  lf.lfCharSet = a.charSet;
  for (const zgdi::FontFaceInfo& f : zgdi::FontCatalogue())
    if (lstrcmpiA(f.face.c_str(), a.face.c_str()) == 0 && f.charSet == a.charSet)
      lf.lfPitchAndFamily = f.pitchAndFamily;
  std::strncpy(lf.lfFaceName, a.face.c_str(), LF_FACESIZE - 1);
  cf->iPointSize = points * 10;
  cf->nFontType =
      static_cast<WORD>(SCREEN_FONTTYPE | (a.weight >= FW_BOLD ? BOLD_FONTTYPE : 0) | (a.italic ? ITALIC_FONTTYPE : 0) |
                        (a.weight < FW_BOLD && !a.italic ? REGULAR_FONTTYPE : 0));
}

void FillPrintAnswer(PRINTDLGA* pd, const PrintAnswer& a) {
  pd->Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
  pd->Flags |= a.flags & (PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
  if (a.flags & PD_PAGENUMS) {
    pd->nFromPage = a.fromPage;
    pd->nToPage = a.toPage;
  }
  short copies = static_cast<short>(a.copies ? a.copies : 1);
  SetDevice(pd->hDevMode, pd->hDevNames, copies, a.orientation, a.paper, a.output);
  pd->nCopies = (pd->Flags & PD_USEDEVMODECOPIES) ? 1 : static_cast<WORD>(copies);
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) pd->hDC = MakePrinterDC(pd->hDevNames);
}

POINT PaperSize(DWORD flags, short paper, short orientation) {
  // Thousandths of an inch, or hundredths of a millimetre.
  const bool mm = flags & PSD_INHUNDREDTHSOFMILLIMETERS;
  POINT p;
  switch (paper) {
    case DMPAPER_A4:
      p = mm ? POINT{21000, 29700} : POINT{8268, 11693};
      break;
    case DMPAPER_LEGAL:
      p = mm ? POINT{21590, 35560} : POINT{8500, 14000};
      break;
    default:
      p = mm ? POINT{21590, 27940} : POINT{8500, 11000};
      break;
  }
  if (orientation == DMORIENT_LANDSCAPE) std::swap(p.x, p.y);
  return p;
}

void FillPageSetupAnswer(PAGESETUPDLGA* psd, const PageSetupAnswer& a) {
  psd->ptPaperSize = PaperSize(psd->Flags, a.paper, a.orientation);
  if (!(psd->Flags & PSD_DISABLEMARGINS)) {
    RECT m = a.margins;
    if (psd->Flags & PSD_MINMARGINS) {
      m.left = std::max(m.left, psd->rtMinMargin.left);
      m.top = std::max(m.top, psd->rtMinMargin.top);
      m.right = std::max(m.right, psd->rtMinMargin.right);
      m.bottom = std::max(m.bottom, psd->rtMinMargin.bottom);
    }
    psd->rtMargin = m;
  }
  SetDevice(psd->hDevMode, psd->hDevNames, 1, a.orientation, a.paper, {});
}

std::string DeviceOutput(HGLOBAL devNames) {
  const size_t size = devNames ? GlobalSize(devNames) : 0;
  if (size < sizeof(DEVNAMES)) return {};
  const auto* p = static_cast<const char*>(GlobalLock(devNames));
  std::string port;
  if (p) {
    const WORD at = reinterpret_cast<const DEVNAMES*>(p)->wOutputOffset;
    if (at < size) port.assign(p + at, strnlen(p + at, size - at));
  }
  GlobalUnlock(devNames);
  return port == "ZPT1:" ? std::string() : port;
}

LPITEMIDLIST MakeItemIdList(const std::string& path) {
  auto* pidl = static_cast<ItemIdList*>(CoTaskMemAlloc(sizeof(ItemIdList) + path.size()));
  if (!pidl) return nullptr;
  std::memcpy(pidl->magic, "ZPID", 4);
  std::memcpy(pidl->path, path.c_str(), path.size() + 1);
  return reinterpret_cast<LPITEMIDLIST>(pidl);
}

}  // namespace zsh::dlg

namespace zsh {

void QueueFileDialogAnswer(FileDialogAnswer answer) {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_files.push_back(std::move(answer));
}
void QueueFolderAnswer(std::optional<std::string> folder) {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_folders.push_back(std::move(folder));
}
void QueueColorAnswer(std::optional<COLORREF> color) {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_colors.push_back(color);
}
void QueueFontAnswer(FontAnswer answer) {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_fonts.push_back(std::move(answer));
}
void QueuePrintAnswer(PrintAnswer answer) {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_prints.push_back(answer);
}
void QueuePageSetupAnswer(PageSetupAnswer answer) {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_pageSetups.push_back(answer);
}

std::vector<CommonDialogRecord> CommonDialogLog() {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  return g_dialogLog;
}

bool NextFileDialogShowsWindow() {
  {
    std::lock_guard<std::mutex> lk(g_dialogMu);
    if (!g_files.empty()) return false;
  }
  return dlg::ShowsWindow();
}

void ClearCommonDialogs() {
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_files.clear();
  g_folders.clear();
  g_colors.clear();
  g_fonts.clear();
  g_prints.clear();
  g_pageSetups.clear();
  g_dialogLog.clear();
}

}  // namespace zsh
