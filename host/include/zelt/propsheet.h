// The host's property sheets: OK allowed or not, Help and Apply hidden,
// OK and Cancel in the bottom right corner; and the New dialog's sheet,
// whose OK asks the active page to prepare and then create its item.
#pragma once

#include "mfc/propsheet.h"

namespace zelt {

class CMyPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(CMyPropertySheet)
 public:
  CMyPropertySheet(BOOL allowOK, UINT nIDCaption, CWnd* pParentWnd = nullptr, CPropertyPage* pFirstPage = nullptr);
  BOOL OnInitDialog() override;

 protected:
  BOOL allowOK_;
};

// What CMyCustomPropertySheet asks of its pages.
class CMyCustomSheetPage {
 public:
  virtual ~CMyCustomSheetPage() = default;
  // After the page's data exchange: TRUE when the item can be made.
  virtual BOOL PrepareCreate() = 0;
  // Makes the item while the sheet is hidden; FALSE keeps the sheet open.
  virtual BOOL CreateItem() = 0;
};

class CMyCustomPropertySheet : public CMyPropertySheet {
  DECLARE_DYNAMIC(CMyCustomPropertySheet)
 public:
  using CMyPropertySheet::CMyPropertySheet;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

}  // namespace zelt
