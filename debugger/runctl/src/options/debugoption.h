// The debugger option sheet ("RunCtl.DebugOption"): every add-in puts its
// pages into one list while the sheet is built; RunCtl adds its execution
// and reset pages and shows the sheet modally.
#pragma once

#include <vector>

#include "com/server.h"
#include "mfc/propsheet.h"
#include "oleaut/dispkit.h"
#include "options/optionhost.h"

namespace runctl::options {

struct IDebugOption : public IDispatch {
  virtual HRESULT ShowDebugOptionSheet() = 0;
  // page: the page's handle-table token (the page object stays the
  // inserting add-in's).
  virtual HRESULT InsertDebugOptionPage(LONG page, SHORT position) = 0;

 protected:
  ~IDebugOption() = default;
};

inline constexpr IID IID_IDebugOption = zc::MakeGuid("{F2222AA3-5197-11D4-AE1E-00A0C960FD47}");
inline constexpr CLSID CLSID_DebugOption = zc::MakeGuid("{F2222AA4-5197-11D4-AE1E-00A0C960FD47}");

const zo::DispatchTable& DispatchTableOf(IDebugOption*);

inline constexpr UINT IDS_DEBUG_OPTION_SHEET = 11286;
inline constexpr SHORT kExecutePagePosition = 2;
inline constexpr SHORT kResetPagePosition = 7;

// A sheet without Apply and Help buttons; its title bar carries the
// context-help button.
class CDebugOptionSheet : public CPropertySheet {
 public:
  CDebugOptionSheet(UINT caption, CWnd* parent, UINT selectPage);
  BOOL OnInitDialog() override;
};

// The page list of one showing of the sheet.
class PageList {
 public:
  // Positions 0 to 7, empty.
  void Prepare();
  // At the position when free, else the first free one after it, else
  // appended; -1 is the first free one from 0.  E_INVALIDARG below -1 or
  // at or beyond the list's end.
  HRESULT Insert(CPropertyPage* page, SHORT position);
  const std::vector<CPropertyPage*>& Pages() const { return pages_; }
  // Empties the page's entries (a page that has ended).
  void Drop(const CPropertyPage* page);

 private:
  std::vector<CPropertyPage*> pages_;
};

class CDebugOption : public zc::ComClass<CDebugOption, zo::DispatchImpl<IDebugOption>> {
 public:
  void Attach(OptionHost* host) { host_ = host; }
  HRESULT ShowDebugOptionSheet() override;
  HRESULT InsertDebugOptionPage(LONG page, SHORT position) override;
  const PageList& List() const { return list_; }

 private:
  OptionHost* host_ = nullptr;
  PageList list_;
};

}  // namespace runctl::options

ZC_DECLARE_INTERFACE(runctl::options::IDebugOption, IDispatch, runctl::options::IID_IDebugOption);
