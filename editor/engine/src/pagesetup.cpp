// The page-setup settings and their dialog.
#include "engine/pagesetup.h"

#include <string>

#include "app_profile.h"
#include "mfc/ddx.h"
#include "mfc/findrepl.h"
#include "res/res.h"

namespace {

constexpr char kPageSetupSection[] = "PageSetup";
constexpr size_t kFormattedLimit = 128;

// The time and the page put into a header or footer text.
CString FormatPageText(const CString& pattern, time_t t, const char* fileName, int page) {
  std::string text(pattern.GetString());
  const size_t p = text.find("&p");
  if (p != std::string::npos) text.replace(p, 2, std::to_string(page));
  const size_t f = text.find("&f");
  if (f != std::string::npos) {
    // A "%" of the file name is no conversion.
    std::string name = fileName != nullptr ? fileName : "";
    for (size_t i = 0; i < name.size(); ++i)
      if (name[i] == '%') name.insert(i++, 1, '%');
    text.replace(f, 2, name);
  }
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return CString();
  char buffer[kFormattedLimit];
  if (text.empty()) return CString();
  const size_t n = std::strftime(buffer, sizeof buffer, text.c_str(), &local);
  if (n == 0) return CString();
  return CString(buffer);
}

}  // namespace

OEPageSetupDlg::OEPageSetupDlg(CWnd* parent) : CDialog(kSecPageSetupTemplate, parent) {}

OEPageSetupDlg::~OEPageSetupDlg() = default;

void OEPageSetupDlg::LoadPageSetup() {
  m_header = EngineProfileString(kPageSetupSection, "Header", "&f %c");
  m_footer = EngineProfileString(kPageSetupSection, "Footer", "Page: &p");
  m_headerTime = EngineProfileInt(kPageSetupSection, "HeaderTime", 0);
  m_footerTime = EngineProfileInt(kPageSetupSection, "FooterTime", 0);
  m_savedHeader = m_header;
  m_savedFooter = m_footer;
  m_savedHeaderTime = m_headerTime;
  m_savedFooterTime = m_footerTime;
}

void OEPageSetupDlg::SavePageSetup() {
  EngineWriteProfileString(kPageSetupSection, "Header", m_header);
  EngineWriteProfileString(kPageSetupSection, "Footer", m_footer);
  EngineWriteProfileInt(kPageSetupSection, "HeaderTime", m_headerTime);
  EngineWriteProfileInt(kPageSetupSection, "FooterTime", m_footerTime);
}

void OEPageSetupDlg::FormatHeader(CString& out, time_t t, const char* fileName, int page) {
  out = FormatPageText(m_header, t, fileName, page);
}

void OEPageSetupDlg::FormatFooter(CString& out, time_t t, const char* fileName, int page) {
  out = FormatPageText(m_footer, t, fileName, page);
}

void OEPageSetupDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 107, m_footer);
  DDX_Text(pDX, 104, m_header);
  DDX_Radio(pDX, 111, m_footerTime);
  DDX_Radio(pDX, 109, m_headerTime);
}

INT_PTR OEPageSetupDlg::DoModal() {
  // The template comes from the engine's resources unless the application
  // has its own.
  if (m_lpDialogTemplate == nullptr) {
    const LPCSTR name = MAKEINTRESOURCEA(kSecPageSetupTemplate);
    m_lpDialogTemplate = zres::FindDialog(AfxFindResourceHandle(name, RT_DIALOG), name);
  }
  return CDialog::DoModal();
}
