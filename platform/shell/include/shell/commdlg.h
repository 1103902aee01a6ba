// Common dialogs: file open and save, folder browser, colour, font, print
// and page setup.  Each shown dialog is recorded.  A queued answer
// (zsh::Queue...Answer, filled by tests) comes first.  Without one, the
// dialog is a modal window built from the window system's controls (ids
// in shell/dlgs.h) when a test's modal hook drives it or a person answers
// it (zui::PersonAnswers); otherwise it is cancelled (FALSE,
// CommDlgExtendedError 0) and, in tests, the test fails with the dialog's
// title through zui::ReportTestFailure, as for message boxes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gdi/gdi.h"
#include "ui/types.h"
#include "win/base.h"
#include "win/globalmem.h"
#include "win/handles.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCCHOOKPROC = LPOFNHOOKPROC;
using LPCFHOOKPROC = LPOFNHOOKPROC;
using LPPRINTHOOKPROC = LPOFNHOOKPROC;
using LPSETUPHOOKPROC = LPOFNHOOKPROC;
using LPPAGESETUPHOOK = LPOFNHOOKPROC;
using LPPAGEPAINTHOOK = LPOFNHOOKPROC;
using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs "Text\0*.c;*.h\0...\0\0"
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // pairs counted from 1; 0: the custom filter
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAMEA = OPENFILENAMEA*;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000

// A dialog with OFN_ENABLEHOOK gets a child dialog whose procedure is
// lpfnHook (WM_INITDIALOG carries the OPENFILENAMEA): the template
// lpTemplateName of hInstance with OFN_ENABLETEMPLATE, else an empty one.
// The window places it below its own controls.  The child hears WM_NOTIFY
// CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_TYPECHANGE (after
// nFilterIndex changed), CDN_HELP and CDN_FILEOK, which comes with the
// chosen names in lpstrFile; a non-zero DWLP_MSGRESULT refuses them and the
// dialog stays open (with queued answers: the next one is taken; there the
// child stands alone and only a template makes one).
#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_HELP (CDN_FIRST - 0x0004)
#define CDN_FILEOK (CDN_FIRST - 0x0005)
#define CDN_TYPECHANGE (CDN_FIRST - 0x0006)
struct OFNOTIFYA {
  NMHDR hdr;
  OPENFILENAMEA* lpOFN;
  LPSTR pszFile;
};
using OFNOTIFY = OFNOTIFYA;

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#ifndef CDERR_FINDRESFAILURE
#define CDERR_FINDRESFAILURE 0x0006
#endif
#define FNERR_BUFFERTOOSMALL 0x3003
#define FNERR_INVALIDFILENAME 0x3002

struct CHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 entries
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using CHOOSECOLOR = CHOOSECOLORA;
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

struct CHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LPLOGFONTA lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  WORD reserved;
  INT nSizeMin;
  INT nSizeMax;
};
using CHOOSEFONT = CHOOSEFONTA;
#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_USESTYLE 0x00000080
#define CF_EFFECTS 0x00000100
#define CF_ANSIONLY 0x00000400
#define CF_NOVECTORFONTS 0x00000800
#define CF_NOSIMULATIONS 0x00001000
#define CF_LIMITSIZE 0x00002000
#define CF_FIXEDPITCHONLY 0x00004000
#define CF_FORCEFONTEXIST 0x00010000
#define CF_SCALABLEONLY 0x00020000
#define CF_TTONLY 0x00040000
#define CF_NOFACESEL 0x00080000
#define CF_NOSTYLESEL 0x00100000
#define CF_NOSIZESEL 0x00200000
#define CF_NOSCRIPTSEL 0x00800000
#define CF_NOVERTFONTS 0x01000000
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400
#define SCREEN_FONTTYPE 0x2000
#define PRINTER_FONTTYPE 0x4000

struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
// The part of DEVMODE callers read (copies, orientation, paper).
struct DEVMODEA {
  char dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
};
using DEVMODE = DEVMODEA;
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_COPIES 0x00000100
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A4 9

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using PRINTDLG = PRINTDLGA;
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_ENABLEPRINTHOOK 0x00001000
#define PD_ENABLESETUPHOOK 0x00002000
#define PD_ENABLEPRINTTEMPLATE 0x00004000
#define PD_ENABLESETUPTEMPLATE 0x00008000
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PDERR_NODEFAULTPRN 0x1008

struct PAGESETUPDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize;
  RECT rtMinMargin;
  RECT rtMargin;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPAGESETUPHOOK lpfnPageSetupHook;
  LPPAGEPAINTHOOK lpfnPagePaintHook;
  LPCSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
using PAGESETUPDLG = PAGESETUPDLGA;
#define PSD_DEFAULTMINMARGINS 0x00000000
#define PSD_INTHOUSANDTHSOFINCHES 0x00000004
#define PSD_INHUNDREDTHSOFMILLIMETERS 0x00000008
#define PSD_MINMARGINS 0x00000001
#define PSD_MARGINS 0x00000002
#define PSD_DISABLEMARGINS 0x00000010
#define PSD_DISABLEPRINTER 0x00000020
#define PSD_RETURNDEFAULT 0x00000400

// Folder browser.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
struct BROWSEINFOA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPSTR pszDisplayName;  // MAX_PATH bytes: the folder's name
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using BROWSEINFO = BROWSEINFOA;
#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_EDITBOX 0x00000010
#define BIF_NEWDIALOGSTYLE 0x00000040
// The callback lpfn hears BFFM_INITIALIZED and BFFM_SELCHANGED (lParam: the
// item list, valid during the call); it may send the dialog
// BFFM_SETSELECTIONA (wParam TRUE, lParam the path), BFFM_ENABLEOK and
// BFFM_SETSTATUSTEXTA.
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTA (WM_USER + 100)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)
#define BFFM_SETSELECTION BFFM_SETSELECTIONA
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTA

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
BOOL ChooseColorA(CHOOSECOLORA* cc);
BOOL ChooseFontA(CHOOSEFONTA* cf);
BOOL PrintDlgA(PRINTDLGA* pd);
BOOL PageSetupDlgA(PAGESETUPDLGA* psd);
DWORD CommDlgExtendedError();
// The folder as an item list (free it with CoTaskMemFree), NULL when
// cancelled.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* bi);
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path);

inline BOOL GetOpenFileName(OPENFILENAMEA* ofn) { return GetOpenFileNameA(ofn); }
inline BOOL GetSaveFileName(OPENFILENAMEA* ofn) { return GetSaveFileNameA(ofn); }
inline BOOL ChooseColor(CHOOSECOLORA* cc) { return ChooseColorA(cc); }
inline BOOL ChooseFont(CHOOSEFONTA* cf) { return ChooseFontA(cf); }
inline BOOL PrintDlg(PRINTDLGA* pd) { return PrintDlgA(pd); }
inline BOOL PageSetupDlg(PAGESETUPDLGA* psd) { return PageSetupDlgA(psd); }
inline LPITEMIDLIST SHBrowseForFolder(BROWSEINFOA* bi) { return SHBrowseForFolderA(bi); }
inline BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR path) { return SHGetPathFromIDListA(pidl, path); }

namespace zsh {

// The answers of the next dialogs of each kind, in order.  A cancelled
// answer is `ok = false`.
struct FileDialogAnswer {
  bool ok = true;
  // Full paths.  Several only with OFN_ALLOWMULTISELECT (all in one folder).
  std::vector<std::string> files;
  DWORD filterIndex = 0;  // 0: keep the dialog's
  bool readOnly = false;  // the read-only box
};
void QueueFileDialogAnswer(FileDialogAnswer answer);
void QueueFolderAnswer(std::optional<std::string> folder);  // nullopt: cancel
void QueueColorAnswer(std::optional<COLORREF> color);
struct FontAnswer {
  bool ok = true;
  std::string face;
  int pointSize = 10;  // whole points
  LONG weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  BYTE charSet = ANSI_CHARSET;
  COLORREF color = 0;
};
void QueueFontAnswer(FontAnswer answer);
struct PrintAnswer {
  bool ok = true;
  DWORD flags = 0;                // PD_SELECTION / PD_PAGENUMS / PD_COLLATE / PD_PRINTTOFILE to set
  WORD fromPage = 0, toPage = 0;  // with PD_PAGENUMS
  WORD copies = 1;
  short orientation = DMORIENT_PORTRAIT;
  short paper = DMPAPER_LETTER;
  // The PDF file the printer writes; "": the document's name in the
  // temporary folder (see gdi/print.h).  The device names' output then
  // names it, and the printer context returned writes there.
  std::string output;
};
void QueuePrintAnswer(PrintAnswer answer);
struct PageSetupAnswer {
  bool ok = true;
  RECT margins{1000, 1000, 1000, 1000};  // in the dialog's units
  short orientation = DMORIENT_PORTRAIT;
  short paper = DMPAPER_LETTER;  // DMPAPER_LETTER, DMPAPER_LEGAL or DMPAPER_A4
};
void QueuePageSetupAnswer(PageSetupAnswer answer);

// One dialog as shown.
struct CommonDialogRecord {
  std::string kind;   // "open", "save", "folder", "color", "font", "print", "pagesetup"
  std::string title;  // the title shown (the default one when none was given)
  HWND owner;
  std::string initialDir;
  std::string fileName;                                      // the initial name (file dialogs)
  std::vector<std::pair<std::string, std::string>> filters;  // (text, pattern)
  DWORD filterIndex = 0;
  std::string defExt;
  DWORD flags = 0;
  bool answered = false;
};
std::vector<CommonDialogRecord> CommonDialogLog();
// Whether the next file dialog shows its window (no answer is queued and a
// modal hook or a person answers it): the framework's file dialog then
// follows the window through its own hook.
bool NextFileDialogShowsWindow();
// Forgets the log and every queued answer.
void ClearCommonDialogs();

// The printer the print dialogs report.
constexpr const char* kPrinterName = "Zelt Printer";

}  // namespace zsh
