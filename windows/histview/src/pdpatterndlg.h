// The PD compare pattern dialogs of processors without recording areas:
// both tables side by side (CPDTraceSettings) and one pattern's entry
// (CPDPatternDialog, the address form 9238 or the data form 9239).
#pragma once

#include <string>

#include "dbgwin/dbglistctrl.h"
#include "dlgkit.h"
#include "pdmodel.h"

namespace histview {

class CPDPatternDialog : public CHistDialog {
 public:
  enum : UINT { kAddressTemplate = 9238, kDataTemplate = 9239 };
  enum : UINT { kValue = 10467, kMask = 10468, kSize = 10469, kBadValue = 17619 };
  CPDPatternDialog(UINT templateId, CWnd* parent, DWORD value = 0, DWORD code = 0);

  DWORD m_nValue;
  DWORD m_nCode;
  // The value text's number: "0x" and hexadecimal digits, or decimal digits.
  static bool ParseValue(const std::string& text, DWORD& value);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSizeChange();
  DECLARE_MESSAGE_MAP()

 private:
  bool IsData() const { return m_template == kDataTemplate; }
  void FillMasks(int bytes, DWORD select, bool byValue);
  UINT m_template;
};

class CPDTraceSettings : public CHistDialog {
 public:
  enum { IDD = 9237 };
  enum : UINT {
    kAddressList = 10460,
    kAddressAdd = 10461,
    kAddressDelete = 10462,
    kLoad = 10463,
    kDataAdd = 10464,
    kDataDelete = 10465,
    kDataList = 10466,
    kAddressTitles = 17554,
    kDataTitles = 17555,
    kLoadFilter = 17556,
    kLoadTitle = 17557,
  };
  explicit CPDTraceSettings(CWnd* parent = nullptr);

  CDbgListCtrl m_wndAddress, m_wndData;
  CBitmapButton m_buttons[4];  // address add, delete; data add, delete
  PdPatterns m_address, m_data;

  // Kind 0 address, 1 data.
  void OnAddOrEdit(int kind);
  void OnDelete(int kind);
  // The tables of a debugger profile's "TraceProperty" section.
  void LoadProfile(const std::string& path);
  bool AddAllowed(int kind) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAddressAdd() { OnAddOrEdit(0); }
  afx_msg void OnDataAdd() { OnAddOrEdit(1); }
  afx_msg void OnAddressDelete() { OnDelete(0); }
  afx_msg void OnDataDelete() { OnDelete(1); }
  afx_msg void OnLoad();
  afx_msg void OnAddressDblClick(NMHDR*, LRESULT* result);
  afx_msg void OnDataDblClick(NMHDR*, LRESULT* result);
  afx_msg void OnAddressChanged(NMHDR*, LRESULT* result);
  afx_msg void OnDataChanged(NMHDR*, LRESULT* result);
  afx_msg void OnAddressKey(NMHDR*, LRESULT* result);
  afx_msg void OnDataKey(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  CDbgListCtrl& List(int kind) { return kind == 0 ? m_wndAddress : m_wndData; }
  PdPatterns& Table(int kind) { return kind == 0 ? m_address : m_data; }
  void Fill(int kind);
  void UpdateButtons(int kind);
};

}  // namespace histview
