// The sheet of a debugger profile's connection settings: while it is open
// it is the process's current profile sheet, through which other parts of
// RunCtl reach its pages.
#pragma once

#include "mfc/propsheet.h"

namespace runctl::conn {
struct ProfileSheetPages;
}

namespace runctl::options {

class CProfilePropertySheet : public CPropertySheet {
 public:
  CProfilePropertySheet();
  ~CProfilePropertySheet() override;
  CProfilePropertySheet(const CProfilePropertySheet&) = delete;
  CProfilePropertySheet& operator=(const CProfilePropertySheet&) = delete;
  BOOL OnInitDialog() override;

  // The open sheet (null: none).
  static CProfilePropertySheet* Current();
  // The pages the sheet shows (null until set).
  conn::ProfileSheetPages* Pages() const { return pages_; }
  void SetPages(conn::ProfileSheetPages* pages) { pages_ = pages; }

 private:
  conn::ProfileSheetPages* pages_ = nullptr;
};

}  // namespace runctl::options
