// The mixed window's frame (CMixChildWndMDI) with its address tool bar
// (CMixToolBar: label, address combo box, ISA mode button) and the
// start-address dialog (CStartAddrDlg).  The current-PC window derives
// its frame and tool bar from these.
#pragma once

#include <vector>

#include "addin/addinbar.h"
#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "textdesk/streamview.h"

class CMixDocument;

// The address box: the edit commands go to its own edit field.
class CMixComboBox : public CComboBox {
  DECLARE_DYNAMIC(CMixComboBox)
 public:
  void OnEditCut();
  void OnEditCopy();
  void OnEditClear();
  void OnEditPaste();
  void OnEditUndo();
  void OnUpdateNeedSel(CCmdUI* cmd);
  void OnUpdateNeedClip(CCmdUI* cmd);
  void OnUpdateEditUndo(CCmdUI* cmd);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMixToolBar : public CChildToolBar {
  DECLARE_DYNAMIC(CMixToolBar)
 public:
  CMixToolBar();
  ~CMixToolBar() override;

  // The bar, its label (string 11117) over button 0, the address box over
  // button 1 and, on a dual-ISA device, the ISA mode images on button 3.
  virtual BOOL CreateBar(CWnd* parent, UINT toolBarId, UINT comboId);
  void SetAddressText(const CString& text, BOOL update);
  void SetHistory(const std::vector<CString>& entries);
  void SetIsaImage(int mode);
  void EnableAddress(BOOL enable);
  CMixComboBox* GetAddressBox() const { return m_pCombo; }
  CImageList& Images() { return m_images; }
  int GetButtonImage(int index) const;
  // The buttons draw from the bar's own list (the strips appended to it).
  HIMAGELIST GetButtonImages() const override { return m_images.GetSafeHandle(); }

  int m_nFirstImage = 0;

 protected:
  // The images of a bitmap strip of TextDesk's resources appended; the
  // index of the first.
  int AppendImages(UINT bitmapId);
  void SetButtonImage(int index, int image);

  CMixComboBox* m_pCombo = nullptr;
  CImageList m_images;
};

class CMixChildWndMDI : public CTextChildWndMDI {
  DECLARE_DYNCREATE(CMixChildWndMDI)
 public:
  CMixChildWndMDI();
  ~CMixChildWndMDI() override;

  virtual CMixToolBar* CreateToolBar() { return new CMixToolBar; }
  virtual CString GetHelpTopic() const { return "html\\DBG_WIN_Mix.htm"; }
  virtual void EnableToolBar(BOOL enable, BOOL refresh);
  // Builds the tool bar when it does not exist; FALSE when it cannot.
  BOOL CreateToolBarWindow();
  void AddToHistory(const CString& text);
  void ShowAddressInCombo(DWORD address);
  void SetIsaImage(int mode);
  void ShowHelp();
  CMixDocument* GetMixDocument();
  CMixToolBar* GetToolBar() const { return m_pToolBar; }
  // Runs the start-address dialog and disassembles from its address.
  void RunStartAddressDialog();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int OnCreate(LPCREATESTRUCT cs);
  void OnAddressEntered();
  void OnAddressSelected();
  void OnStartAddress();
  void OnUpdateStartAddress(CCmdUI* cmd);
  void OnToggleToolBar();
  void OnUpdateToggleToolBar(CCmdUI* cmd);
  BOOL OnHelpInfo(HELPINFO* info);
  void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);

  UINT m_nToolBarId = 9008;
  CMixToolBar* m_pToolBar = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The start-address dialog (template 9102): the address box 10001 lists
// the history and shows the document's start address; OK evaluates the
// text and stays open with a warning when it gives no valid address.
class CStartAddrDlg : public CDialog {
 public:
  CStartAddrDlg(const CString& text, CWnd* parent, LONG startAddress, WORD isaMode);
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnHelpInfo(HELPINFO* info);

  CString m_strText;
  std::vector<CString> m_history;
  LONG m_nAddress;
  WORD m_nIsaMode;

 protected:
  DECLARE_MESSAGE_MAP()
};
