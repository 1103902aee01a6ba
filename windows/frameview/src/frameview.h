// CFrameView: the call-stack window.  A report list with one row per
// frame of the stopped program (function, line, address, source file),
// the current frame's overlay and the breakpoint and event markers; frame
// actions reach the other debugger windows and the event command object.
#pragma once

#include <string>
#include <vector>

#include "com/comptr.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "oleaut/dispatch.h"
#include "ui/menu.h"

#include "shell/oledd.h"

struct FrameRecord {
  std::string functionText;
  LONG line = 0;
  LONG address = 0;
  std::string sourceFile;
  int icon = 0;
};

class CFrameView : public CListCtrl {
 public:
  CFrameView();
  ~CFrameView() override;

  BOOL CreateView(const RECT& rect, CWnd* pParent, UINT nID);
  HRESULT Rebuild();
  // Deletes every row (the target runs).
  void Clear() { DeleteRecords(); }
  void SelectCurrentRow();
  void UpdateMarkers();
  void SetArgumentOption(BOOL bOn);
  void SetValueForm(int form);
  void ApplyFontAndColours();
  HRESULT SaveText(const std::string& path);
  void LogToScript();
  // The four column texts of a row.
  std::vector<std::string> RowTexts(int row) const;
  // The list as text: "%-40s%-10s%-14s%s" lines ended by "\n".
  std::string ListText();
  const FrameRecord* Record(int row) const;
  int SelectedRow() const;
  void SelectRow(int row);
  // The event of a frame (FALSE: none).
  BOOL FindFrameEvent(const FrameRecord& frame, ULONG& event) const;
  // The overlay of a row (0 none, 1 the current frame).
  int RowOverlay(int row) const;
  // Widths and argument option in the debugger profile.
  void LoadState();
  void StoreState();
  static std::string WidthText(const int widths[4]);
  static void ParseWidths(const std::string& text, int widths[4]);

  BOOL m_bArgumentOption = TRUE;
  int m_nValueForm = 3;
  std::vector<std::string> m_columnTitles;
  CFont m_font;
  COLORREF m_crText = 0, m_crBack = 0xFFFFFF;

  void Action(UINT id);
  // The row as a data object: its column texts joined by tabs as text,
  // and a debug item of its line (or address) under "Zelt Debugger".
  zc::ComPtr<IDataObject> RowData(int row) const;
  // A new debug item of the frame: its line when it has one, else its
  // address (null when no item can be made).
  zc::ComPtr<IDispatch> FrameItem(const FrameRecord& frame) const;
  // The window's own images (from bitmap 8202, or 8274 for small fonts)
  // followed by the event command's markers.
  CImageList m_images;
  int m_nOwnImages = 0;
  // The context menu as it is shown (the loaded menu, to be destroyed,
  // and its first submenu in popup).
  HMENU LoadContextMenu(HMENU& popup) const;
  bool Enabled(UINT id) const;

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnSysColorChange(WPARAM, LPARAM);
  afx_msg BOOL OnCommandRange(UINT nID);
  afx_msg void OnUpdateCommandRange(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void DeleteRecords();
  void BuildImages();
  void ApplyColours();
  // An address as the target compares it: with bit 0 set when the
  // object-file manager's section there holds 16-bit code.
  static LONG CodeAddress(LONG address);
  bool PropertiesDisabled() const;
  bool SameAddress(LONG eventAddress, LONG frameAddress) const;
  void Print(const char* member);
  void ShowFailure(HRESULT hr) const;
  HRESULT CallWindow(const char* object, const char* member, std::initializer_list<VARIANT> args) const;
};
