// The property sheet of the build-settings dialog: the nine option pages,
// the page sets of the dialog's modes and where each page stands in them.
#pragma once

#include <mfc/propsheet.h>

#include <memory>

#include "compilepage.h"
#include "convertpage.h"
#include "custombuild.h"
#include "librarypage.h"
#include "linkpage.h"
#include "pathpage.h"
#include "steppage.h"
#include "variant.h"

namespace settings {

// The pages as the dialog's mode tables name them; the link position is
// the library page's in mode 6.
enum LogicalPage {
  kPagePath = 0,
  kPageCompile,
  kPageLink,
  kPageConverter,
  kPageCustomBuild,
  kPageBeforeBuild,
  kPageBeforeLink,
  kPageAfterBuild,
  kLogicalPageCount
};

// The tab index of a logical page in a mode's page set; -1 when absent.
int PagePosition(int logicalPage, int mode);
// The page to show after the page set changes from `previousMode` with
// tab `activeIndex` in front: the same logical page where the new set has
// it, else 0.
int PageAfterModeChange(int previousMode, int activeIndex, int newMode);

// A resource number of the Kavel add-in as the variant numbers it: the
// Vorn add-in's templates and strings lie 500 lower, the Quor add-in's
// templates 1500 lower.
UINT VariantResource(const AddinVariant& variant, UINT kavelNumber);

class CDlgPSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CDlgPSheet)
 public:
  CDlgPSheet(CWnd* parent = nullptr, UINT firstPage = 0);
  ~CDlgPSheet() override;

  // Brings the sheet to the page set of `mode` (0, 1, 3, 5, 6); pages that
  // stay keep their windows.  TRUE when the mode was already shown.
  BOOL ShowPages(int mode);
  // Puts the custom-build page in place of the compile page (on) or back;
  // the new mode (5, 1 or 3).
  int SetCustomBuildPage(BOOL on, BOOL compilable);
  int GetMode() const { return m_mode; }
  BOOL OnInitDialog() override;
  // Escape and Enter belong to the dialog the sheet sits in: its Cancel
  // and OK, never the end of the sheet alone.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CpPathInfo m_path;
  // The variant's compile page (the Quor add-in has a page of its own).
  std::unique_ptr<CpCompile> m_compilePage;
  CpCompile& m_compile;
  CpLink m_link;
  CpLibrary m_library;
  CpCombart m_converter;
  CpCustomBuild m_customBuild;
  CpBfBuild m_beforeBuild;
  CpBfLink m_beforeLink;
  CpAfBuild m_afterBuild;

 private:
  bool Holds(CPropertyPage* page) const { return GetPageIndex(page) >= 0; }
  int m_mode = -1;
};

}  // namespace settings
