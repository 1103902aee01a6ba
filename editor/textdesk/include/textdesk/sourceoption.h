// The "Source" page of the debugger's option sheet: data tips and their
// radix, the underline of tagged lines, window recycling and the mixed
// window's options, over the debugger source options in the registry.
// The page is handed to the execution server's option sheet while the
// sheet is built and deleted when it has closed.
#pragma once

#include "mfc/ctrl.h"
#include "mfc/propsheet.h"

// A button that shows a colour: filled with it, framed black while
// enabled and grey while disabled.
class CColorButton : public CButton {
 public:
  CColorButton() = default;
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_color; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  COLORREF m_color = RGB(255, 255, 255);
};

// A combo box whose items are line widths, each drawn as a line of that
// width.
class CHighlightPCWidthComboBox : public CComboBox {
 public:
  static constexpr UINT kItemHeight = 16;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CSourceOptionPage : public CPropertyPage {
 public:
  enum { IDD = 9167 };
  enum : int {
    kColorButton = 10243,
    kDataTips = 10244,
    kUnderline = 10245,
    kRecycle = 10246,
    kMachineCode = 10247,
    kRadix = 10248,
    kWidth = 10249,
    kRadixLabel = 10250,
    kWidthLabel = 10251,
    kColorLabel = 10252,
    kCheckLength = 10266,
    kBrowseMix = 10421,
  };
  CSourceOptionPage();

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void OnDataTips();
  void OnUnderline();
  void OnColorButton();
  BOOL OnHelpInfo(HELPINFO* info);

  // Enables the radix and the underline controls by their boxes.
  void EnableDependentControls();

  int m_bDataTips = 0;
  int m_bUnderline = 0;
  int m_bRecycle = 0;
  int m_bMachineCode = 0;
  int m_bCheckLength = 0;
  int m_bBrowseMix = 0;
  DWORD m_dwRadix = 0;
  DWORD m_dwWidth = 0;
  COLORREF m_color = 0;

  CComboBox m_wndRadix;
  CHighlightPCWidthComboBox m_wndWidth;
  CColorButton m_wndColor;
  CButton m_wndRecycle;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  DECLARE_MESSAGE_MAP()

 private:
  void ChooseColor();
};

namespace textdesk {

// The page for the sheet being built: a new page object, handed to
// "RunCtl.DebugOption" as a handle-table token.
void InsertSourceOptionPage();
void DeleteSourceOptionPage();
// The page while the sheet exists (null otherwise).
CSourceOptionPage* SourceOptionPage();
// The source service's hook for notification 0x2100.
void OnDebugOptionSheet(bool building);

// The refreshes the page's OK runs: the call-frame tags of every source,
// mixed and current-PC document; RefreshViews of every mixed and
// current-PC document.
void RefreshAllFrameTags();
void RefreshAllMixedViews();

}  // namespace textdesk
