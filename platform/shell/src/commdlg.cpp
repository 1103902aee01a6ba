// Common dialogs answered from queues.
#include "shell/commdlg.h"

#include "shell_internal.h"

#include <cstring>
#include <deque>
#include <mutex>

#include "com/objbase.h"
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

// The record of a dialog that has no file fields.
zsh::CommonDialogRecord NewRecord(const char* kind, std::string title, HWND owner, DWORD flags) {
  zsh::CommonDialogRecord r;
  r.kind = kind;
  r.title = std::move(title);
  r.owner = owner;
  r.flags = flags;
  return r;
}

void Log(zsh::CommonDialogRecord r) {
  if (!r.answered) zui::ReportTestFailure("common dialog with no queued answer: " + r.title);
  std::lock_guard<std::mutex> lk(g_dialogMu);
  g_dialogLog.push_back(std::move(r));
}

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

LONG_PTR SendNotice(HWND dialog, OPENFILENAMEA* ofn, UINT code);
BOOL FillFileAnswer(OPENFILENAMEA* ofn, const zsh::FileDialogAnswer& a, const std::string& defExt);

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
  r.filters = Filters(ofn->lpstrFilter);
  r.filterIndex = ofn->nFilterIndex;
  r.defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  r.flags = ofn->Flags;
  zsh::FileDialogAnswer a;
  r.answered = Pop(g_files, a);
  Log(r);
  if (!r.answered) return FALSE;
  const bool child = (ofn->Flags & OFN_ENABLEHOOK) && (ofn->Flags & OFN_ENABLETEMPLATE) && ofn->lpfnHook &&
                     ofn->lpTemplateName;
  if (!child) return a.ok && FillFileAnswer(ofn, a, r.defExt);
  // Headless there is no dialog frame to hold the child: it stands on its
  // own, shown, owned by the dialog's owner.
  const zui::DialogTemplateLoader loader = zui::GetDialogTemplateLoader();
  const zui::DLGDEF* found = loader ? loader(ofn->hInstance, ofn->lpTemplateName) : nullptr;
  HWND dialog = HWND();
  if (found) {
    zui::DLGDEF own = *found;
    own.style = (own.style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP | WS_VISIBLE;
    dialog = CreateDialogIndirectParamA(ofn->hInstance, &own, ofn->hwndOwner,
                                        reinterpret_cast<DLGPROC>(ofn->lpfnHook), reinterpret_cast<LPARAM>(ofn));
  }
  if (!dialog) {
    t_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  SendNotice(dialog, ofn, CDN_INITDONE);
  zui::CallModalHook(dialog);
  BOOL result = FALSE;
  for (;;) {
    if (!a.ok || !FillFileAnswer(ofn, a, r.defExt)) break;
    if (SendNotice(dialog, ofn, CDN_FILEOK) == 0) {
      result = TRUE;
      break;
    }
    if (!Pop(g_files, a)) {
      zui::ReportTestFailure("file dialog left open: " + r.title);
      break;
    }
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

// The notice `code` to a file dialog's child template; its DWLP_MSGRESULT.
LONG_PTR SendNotice(HWND dialog, OPENFILENAMEA* ofn, UINT code) {
  OFNOTIFYA notice{};
  notice.hdr.hwndFrom = dialog;
  notice.hdr.code = code;
  notice.lpOFN = ofn;
  notice.pszFile = ofn->lpstrFile;
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
  SendMessageA(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
  return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
}

// Writes a chosen answer into the dialog's buffers.
BOOL FillFileAnswer(OPENFILENAMEA* ofn, const zsh::FileDialogAnswer& a, const std::string& defExt) {
  if (a.files.empty()) return FALSE;
  std::vector<std::string> files = a.files;
  // A name without extension gets the default extension.
  std::string& first = files[0];
  if (!defExt.empty() && first.find('.', NameStart(first)) == std::string::npos && files.size() == 1)
    first += "." + defExt;
  std::string result;
  WORD offset, extension = 0;
  bool multi = files.size() > 1 && (ofn->Flags & OFN_ALLOWMULTISELECT);
  if (multi) {
    // "folder\0name\0name\0\0" (explorer style).
    std::string folder = files[0].substr(0, NameStart(files[0]));
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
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
    if (dot != std::string::npos && dot >= offset) extension = static_cast<WORD>(dot + 1);
    else extension = static_cast<WORD>(result.size());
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
  if (a.readOnly) ofn->Flags |= OFN_READONLY;
  else ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY);
  if (!defExt.empty() && !multi) {
    std::string ext = files[0].substr(extension);
    if (lstrcmpiA(ext.c_str(), defExt.c_str()) != 0) ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    else ofn->Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
  }
  return TRUE;
}

struct ItemIdList {
  char magic[4];  // "ZPID"
  char path[1];
};

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return FileDialog(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return FileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return t_error; }

void zsh::SetCommonDialogError(DWORD error) { t_error = error; }

BOOL ChooseColorA(CHOOSECOLORA* cc) {
  t_error = 0;
  if (!cc) return FALSE;
  zsh::CommonDialogRecord r = NewRecord("color", "Color", cc->hwndOwner, cc->Flags);
  std::optional<COLORREF> a;
  r.answered = Pop(g_colors, a);
  Log(r);
  if (!r.answered || !a) return FALSE;
  cc->rgbResult = *a & 0x00FFFFFFu;
  return TRUE;
}

BOOL ChooseFontA(CHOOSEFONTA* cf) {
  t_error = 0;
  if (!cf || !cf->lpLogFont) {
    t_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  zsh::CommonDialogRecord r = NewRecord("font", "Font", cf->hwndOwner, cf->Flags);
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) r.fileName = cf->lpLogFont->lfFaceName;
  zsh::FontAnswer a;
  r.answered = Pop(g_fonts, a);
  Log(r);
  if (!r.answered || !a.ok) return FALSE;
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
    if (lstrcmpiA(f.face.c_str(), a.face.c_str()) == 0 && f.charSet == a.charSet) lf.lfPitchAndFamily = f.pitchAndFamily;
  std::strncpy(lf.lfFaceName, a.face.c_str(), LF_FACESIZE - 1);
  cf->iPointSize = points * 10;
  cf->nFontType = static_cast<WORD>(SCREEN_FONTTYPE | (a.weight >= FW_BOLD ? BOLD_FONTTYPE : 0) |
                                    (a.italic ? ITALIC_FONTTYPE : 0) |
                                    (a.weight < FW_BOLD && !a.italic ? REGULAR_FONTTYPE : 0));
  return TRUE;
}

namespace {

HGLOBAL MakeDevNames() {
  std::string driver = "winspool", device = zsh::kPrinterName, port = "ZPT1:";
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

HGLOBAL MakeDevMode(short copies, short orientation) {
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODEA));
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(h));
  std::strncpy(dm->dmDeviceName, zsh::kPrinterName, sizeof dm->dmDeviceName - 1);
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  dm->dmOrientation = orientation;
  dm->dmPaperSize = DMPAPER_LETTER;
  dm->dmCopies = copies;
  dm->dmPrintQuality = 600;
  GlobalUnlock(h);
  return h;
}

// Keeps the caller's device mode (updated) or makes one.
void SetDevice(HGLOBAL& devMode, HGLOBAL& devNames, short copies, short orientation) {
  if (devMode && GlobalSize(devMode) >= sizeof(DEVMODEA)) {
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode));
    dm->dmCopies = copies;
    dm->dmOrientation = orientation;
    GlobalUnlock(devMode);
  } else {
    devMode = MakeDevMode(copies, orientation);
  }
  if (!devNames) devNames = MakeDevNames();
}

}  // namespace

BOOL PrintDlgA(PRINTDLGA* pd) {
  t_error = 0;
  if (!pd) return FALSE;
  if (pd->Flags & PD_RETURNDEFAULT) {
    // No dialog: the default printer.
    if (pd->hDevMode || pd->hDevNames) {
      t_error = CDERR_INITIALIZATION;
      return FALSE;
    }
    pd->hDevMode = MakeDevMode(1, DMORIENT_PORTRAIT);
    pd->hDevNames = MakeDevNames();
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) pd->hDC = CreateDCA("winspool", zsh::kPrinterName, nullptr, nullptr);
    return TRUE;
  }
  zsh::CommonDialogRecord r =
      NewRecord("print", (pd->Flags & PD_PRINTSETUP) ? "Print Setup" : "Print", pd->hwndOwner, pd->Flags);
  zsh::PrintAnswer a;
  r.answered = Pop(g_prints, a);
  Log(r);
  if (!r.answered || !a.ok) return FALSE;
  pd->Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
  pd->Flags |= a.flags & (PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
  if (a.flags & PD_PAGENUMS) {
    pd->nFromPage = a.fromPage;
    pd->nToPage = a.toPage;
  }
  short copies = static_cast<short>(a.copies ? a.copies : 1);
  SetDevice(pd->hDevMode, pd->hDevNames, copies, a.orientation);
  pd->nCopies = (pd->Flags & PD_USEDEVMODECOPIES) ? 1 : static_cast<WORD>(copies);
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) pd->hDC = CreateDCA("winspool", zsh::kPrinterName, nullptr, nullptr);
  return TRUE;
}

BOOL PageSetupDlgA(PAGESETUPDLGA* psd) {
  t_error = 0;
  if (!psd) return FALSE;
  bool mm = psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS;
  // Letter paper, in the units asked for.
  POINT paper = mm ? POINT{21590, 27940} : POINT{8500, 11000};
  if (psd->Flags & PSD_RETURNDEFAULT) {
    psd->hDevMode = MakeDevMode(1, DMORIENT_PORTRAIT);
    psd->hDevNames = MakeDevNames();
    psd->ptPaperSize = paper;
    return TRUE;
  }
  zsh::CommonDialogRecord r = NewRecord("pagesetup", "Page Setup", psd->hwndOwner, psd->Flags);
  zsh::PageSetupAnswer a;
  r.answered = Pop(g_pageSetups, a);
  Log(r);
  if (!r.answered || !a.ok) return FALSE;
  if (a.orientation == DMORIENT_LANDSCAPE) std::swap(paper.x, paper.y);
  psd->ptPaperSize = paper;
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
  SetDevice(psd->hDevMode, psd->hDevNames, 1, a.orientation);
  return TRUE;
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* bi) {
  if (!bi) return nullptr;
  zsh::CommonDialogRecord r = NewRecord("folder", bi->lpszTitle && *bi->lpszTitle ? bi->lpszTitle : "Browse For Folder",
                                        bi->hwndOwner, bi->ulFlags);
  std::optional<std::string> a;
  r.answered = Pop(g_folders, a);
  Log(r);
  if (!r.answered || !a) return nullptr;
  std::string path = *a;
  auto* pidl = static_cast<ItemIdList*>(CoTaskMemAlloc(sizeof(ItemIdList) + path.size()));
  if (!pidl) return nullptr;
  std::memcpy(pidl->magic, "ZPID", 4);
  std::memcpy(pidl->path, path.c_str(), path.size() + 1);
  if (bi->pszDisplayName) {
    std::string name = path;
    while (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    name = name.substr(NameStart(name));
    zw::SafeTruncate(name, MAX_PATH - 1);
    std::memcpy(bi->pszDisplayName, name.c_str(), name.size() + 1);
  }
  return reinterpret_cast<LPITEMIDLIST>(pidl);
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
