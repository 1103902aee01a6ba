// The common dialogs of the framework over the shell layer's dialogs
// (shell/commdlg.h): CFileDialog, CColorDialog, CFontDialog, CPrintDialog,
// CPageSetupDialog.  DoModal answers IDOK or IDCANCEL; the answer comes from
// the shell layer's queues (zsh::Queue...Answer) or its dialog windows.
#pragma once

#include "mfc/cstring.h"
#include "mfc/dialog.h"
#include "mfc/gdi.h"
#include "shell/commdlg.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* pParentWnd);

 protected:
  HWND OwnerWindow() const;
  // OK and Cancel are the common dialog's own: they go on to its window,
  // which ends itself.
  void OnOK() override;
  void OnCancel() override;
};

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // lpszFilter: pairs "Text|pattern|Text|pattern||".
  explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0);
  INT_PTR DoModal() override;

  OPENFILENAMEA m_ofn;
  OPENFILENAMEA& GetOFN() { return m_ofn; }
  const OPENFILENAMEA& GetOFN() const { return m_ofn; }

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }
  // The chosen files, one by one (several with OFN_ALLOWMULTISELECT).
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

 protected:
  // Called for the chosen name; TRUE refuses it and the dialog stays open
  // (with queued answers: the next one is taken).
  virtual BOOL OnFileNameOK();
  // Called when the person chose another file type (with queued answers:
  // when the answer chose another filter than the one shown first).
  virtual void OnTypeChange();
  // Called once the window has laid out its controls (not with queued
  // answers).
  virtual void OnInitDone();

  BOOL m_bOpenFileDialog;
  CString m_strFilter;  // the filter with '|' turned into NULs
  CString m_strDefExt;
  CString m_strTitle;
  char m_szFileName[MAX_PATH * 4];
  char m_szFileTitle[64];

 private:
  // While the window runs the object is its child dialog (the template's,
  // or an empty one): the child's messages reach the message map, and the
  // dialog's notices reach OnFileNameOK and OnTypeChange.
  static UINT_PTR FrameworkHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

class CColorDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
  static COLORREF* GetSavedCustomColors();
  CHOOSECOLORA m_cc;
};

class CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  void GetCurrentFont(LPLOGFONTA lplf) const { *lplf = m_lf; }
  CString GetFaceName() const { return CString(m_lf.lfFaceName); }
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
  BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }
  CHOOSEFONTA m_cf;
  LOGFONTA m_lf;
};

class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  // The default printer without showing anything.
  BOOL GetDefaults();
  int GetCopies() const;
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) ? TRUE : FALSE; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) ? TRUE : FALSE; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) ? TRUE : FALSE; }
  int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
  int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;
  HDC GetPrinterDC() const { return m_pd.hDC; }
  HDC CreatePrinterDC();
  DEVMODEA* GetDevMode() const;
  PRINTDLGA m_pd;

 private:
  // While the window runs the object is that window: its messages reach
  // the message map first, and WM_INITDIALOG reaches OnInitDialog once the
  // dialog has filled its controls.
  static UINT_PTR FrameworkHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

class CPageSetupDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPageSetupDialog)
 public:
  explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
  void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
  CString GetDeviceName() const;
  DEVMODEA* GetDevMode() const;
  PAGESETUPDLGA m_psd;
};
