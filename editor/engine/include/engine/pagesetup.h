// The header and footer printed on every page of a text, kept in the
// application profile's section "PageSetup", and the modal dialog that
// edits them (resource 22702).
#pragma once

#include <ctime>

#include "mfc/cstring.h"
#include "mfc/dialog.h"

constexpr UINT kSecPageSetupTemplate = 22702;

class OEPageSetupDlg : public CDialog {
 public:
  explicit OEPageSetupDlg(CWnd* parent = nullptr);
  ~OEPageSetupDlg() override;

  CString m_footer;
  CString m_header;
  int m_footerTime = -1;  // 0 the file's time, 1 the system time
  int m_headerTime = -1;
  CString m_savedFooter;
  CString m_savedHeader;
  int m_savedFooterTime = 0;
  int m_savedHeaderTime = 0;

  void LoadPageSetup();
  void SavePageSetup();
  // "&p" (first only) becomes the page number, "&f" (first only) the file
  // name; the result is a strftime format of the local time t.  Empty when
  // the time cannot be converted or the result is 128 characters or more.
  void FormatHeader(CString& out, time_t t, const char* fileName, int page);
  void FormatFooter(CString& out, time_t t, const char* fileName, int page);

  INT_PTR DoModal() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
