// CNameView: the symbol window, a tab control with five pages (variables,
// functions, labels, module sections, macros).  The global part of a page
// is filled once from the object-file manager; the part of the current
// scope (the selected call-stack frame's module and function) is refilled
// when the frame changes.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "symbolpage.h"

namespace nameview {

enum PageIndex { kVariablePage = 0, kFunctionPage, kLabelPage, kModulePage, kMacroPage, kPageCount };

// How a page is written to a file.
enum class TextForm { kNone, kComma, kBlank, kTab, kFixed };
// The form of a file by its extension ("csv", "prn", "txt"; fixed for txt
// with the save dialog's fourth filter); kNone for any other.
TextForm FormOfPath(const std::string& path, bool fixedFilter);

class CNameView : public CTabCtrl {
 public:
  CNameView();
  ~CNameView() override;

  BOOL CreateView(const RECT& rect, CWnd* parent, UINT id);
  CSymbolPage* Page(int index) const;
  CSymbolPage* SelectedPage() const;
  int SelectedIndex() const { return GetCurSel(); }
  // The page switch of the user: the old page hidden, the new one loses
  // its scope rows, is shown and refreshed.
  void SelectPage(int index);
  // The page switch when the bar becomes visible (command 39520).
  void ShowSelectedPage();

  void RefreshPage();
  void RefreshScope();
  void ClearAll();
  const std::string& ScopeName() const { return scope_; }

  // The selected page's settings in the debugger profile.
  void SaveState();
  void RestoreState();
  // A stored width list: for each column its key and width.
  static std::string WidthText(const CSymbolPage& page);
  static void ParseWidths(const std::string& text, const std::vector<const char*>& keys, std::vector<int>& widths);

  // Writes the selected page; S_FALSE for a form that writes nothing,
  // E_FAIL when the file cannot be written (the old file is kept).
  HRESULT SaveText(const std::string& path, TextForm form);
  void ApplyFontAndColours();
  // Save as, print, preview and the visible-again refresh.
  void Action(UINT id);
  // The Find sheet's request (message 0x1C01).
  LRESULT OnJumpRequest(WPARAM action, LPARAM object);
  // Ctrl+Tab / Ctrl+Shift+Tab.
  void CyclePage(bool back);

  // The selected page sees the commands first: its context menu is tracked
  // on the main frame, whose routing reaches the bar and then this view.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CFont m_font;
  COLORREF m_crText = 0, m_crBack = 0xFFFFFF;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJumpMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCommandRange(UINT nID);
  afx_msg void OnUpdateCommandRange(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void LayoutPages();
  void FillGlobal(CSymbolPage& page);
  void FillScope(CSymbolPage& page, LONG address);
  void FillVariables(int scope, LONG address);
  void FillFunctions(int scope, LONG address);
  void FillLabels(int scope, LONG address);
  void FillModules();
  void FillMacros(LONG address);
  // The selected frame's address and function name; FALSE (reported)
  // when the address cannot be read.
  bool ReadScope(LONG& address, std::string& name);

  std::array<std::unique_ptr<CSymbolPage>, kPageCount> pages_;
  std::string scope_;
};

}  // namespace nameview
