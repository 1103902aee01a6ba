// The tool-bar manager: default tool-bar definitions, the tool bars it
// made, the button map, and the settings of the Toolbars page (tool tips,
// fly-by help, cool look, large buttons).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "toolkit/ctlbar.h"

class CWinApp;
class SECCustomToolBar;

// A default tool bar: created by SetDefaultDockState (or at once when
// defined after it ran).
struct SECDefaultToolBar {
  UINT nID = 0;
  CString strTitle;
  std::vector<UINT> buttons;  // 0 = separator
  DWORD dwAlignment = CBRS_ALIGN_ANY;
  UINT nDockBarID = AFX_IDW_DOCKBAR_TOP;
  UINT nDockNextToID = 0;
  BOOL bDocked = TRUE;
  BOOL bVisible = TRUE;
};

class SECToolBarManager : public CCmdTarget {
  DECLARE_DYNAMIC(SECToolBarManager)
 public:
  explicit SECToolBarManager(CFrameWnd* pFrameWnd = nullptr);
  ~SECToolBarManager() override;

  CFrameWnd* GetFrameWnd() const { return m_pFrameWnd; }

  // The button bitmaps (small and large) by resource id; the sizes come
  // from the resource layer when it knows the bitmaps.
  BOOL LoadToolBarResource(UINT nIDSmall, UINT nIDLarge = 0);
  // The command ids that have an image in the button bitmap, in image order.
  void SetButtonImages(const UINT* lpIDArray, int nCount);
  // The image of a command id: TRUE and its index when the bitmap has one.
  BOOL GetButtonImage(UINT nID, int& nImage) const;
  CSize GetButtonSize() const;  // of the bitmap in use (large or small)
  // Joins the first nCount images of a bitmap strip of module (m_sizeSmall
  // each, light grey transparent) to the buttons' images as those of the
  // commands lpIDArray; commands past the strip's end keep none.  The
  // strip nIDLargeBitmap (m_sizeLarge each), where the module has it, gives
  // the same commands their large images; a command it has none for gets
  // its small image stretched to the large size (colours and transparency
  // kept).  FALSE when the module has no bitmap nIDBitmap.
  BOOL AddButtonBitmap(HINSTANCE module, UINT nIDBitmap, const UINT* lpIDArray, int nCount, UINT nIDLargeBitmap = 0);
  // The images that the bars of this manager draw (null before any
  // bitmap joined) and the image of a command there (-1 when none): the
  // large ones with large buttons once any large image was made.
  HIMAGELIST GetButtonImageList() const;
  int GetButtonListImage(UINT nID) const;
  CSize m_sizeSmall{16, 15};
  CSize m_sizeLarge{24, 23};

  // The button map (copied; ends with BUTTON_MAP_END).
  void SetButtonMap(const SECBtnMapEntry* pMap);
  const SECBtnMapEntry* FindButtonMapEntry(UINT nID) const;
  std::vector<SECBtnMapEntry> m_buttonMap;

  void DefineDefaultToolBar(UINT nID, LPCSTR lpszTitle, UINT nBtnCount, const UINT* lpBtnIDs,
                            DWORD dwAlignment = CBRS_ALIGN_ANY, UINT nDockBarID = AFX_IDW_DOCKBAR_TOP,
                            UINT nDockNextToID = 0, BOOL bDocked = TRUE, BOOL bVisible = TRUE);
  SECDefaultToolBar* GetDefaultToolBar(UINT nID);
  // Drops a definition; FALSE when there is none.
  BOOL DropDefaultToolBar(UINT nID);
  std::vector<SECDefaultToolBar> m_defaultBars;

  // Creates the tool bars of the definitions that have none yet and docks
  // (or floats) them as defined.
  virtual void SetDefaultDockState();
  // Creates a tool bar from a definition.  Null when it cannot be made.
  virtual SECCustomToolBar* CreateDefaultToolBar(const SECDefaultToolBar& def);
  // A new user tool bar (ids from 0xE820 up, the first free one) with a
  // title; created hidden or visible as asked, not docked.
  virtual SECCustomToolBar* CreateUserToolBar(LPCSTR lpszTitle = nullptr, BOOL bVisible = TRUE);
  // The bars of this manager; FindToolBar by control id.
  SECCustomToolBar* FindToolBar(UINT nID) const;
  void AddToolBar(SECCustomToolBar* pBar);
  void RemoveToolBar(SECCustomToolBar* pBar);
  BOOL DestroyToolBar(UINT nID);
  std::vector<SECCustomToolBar*> m_toolBars;
  CRuntimeClass* m_pToolBarClass;

  // Settings.
  void EnableToolTips(BOOL bEnable = TRUE);
  BOOL ToolTipsEnabled() const { return m_bToolTips; }
  void EnableFlyByHelp(BOOL bEnable = TRUE);
  BOOL FlyByEnabled() const { return m_bFlyBy; }
  // Switches the cool look of every bar; dwExStyle is the extended style
  // that bars made from now on get (and that the present ones get).
  void EnableCoolLook(BOOL bEnable = TRUE, DWORD dwExStyle = CBRS_EX_COOL);
  BOOL CoolLookEnabled() const { return m_bCoolLook; }
  DWORD GetDefaultBarExStyle() const { return m_bCoolLook ? m_dwCoolExStyle : 0; }
  void EnableLargeBtns(BOOL bEnable = TRUE);
  BOOL LargeBtnsEnabled() const { return m_bLargeBtns; }
  // The style new bars get: 0x50002804 plus tool tips and fly-by bits.
  DWORD GetDefaultBarStyle() const;

  // The settings kept in the application's profile, section lpszProfileName
  // (null: the one used before, at first "ToolBarManager"), as 0 or 1 under
  // "ToolTips", "FlyBy", "CoolLook" and "LargeButtons".  LoadState applies
  // the stored ones (the others stay) and from then on each change is
  // written at once; SetDefaultDockState loads them when nothing did
  // before.  SaveState writes all four.  FALSE without an application.
  virtual BOOL LoadState(LPCSTR lpszProfileName = nullptr);
  virtual BOOL SaveState(LPCSTR lpszProfileName = nullptr);
  CString m_strProfileName;  // empty until the settings were loaded or saved

  BOOL m_bToolTips = TRUE;
  BOOL m_bFlyBy = FALSE;
  BOOL m_bCoolLook = FALSE;
  DWORD m_dwCoolExStyle = CBRS_EX_COOL;
  BOOL m_bLargeBtns = FALSE;
  BOOL m_bDefaultDockStateSet = FALSE;
  BOOL m_bLoadingState = FALSE;
  std::vector<UINT> m_imageIDs;
  UINT m_nIDSmallBitmap = 0;
  UINT m_nIDLargeBitmap = 0;
  HIMAGELIST m_hButtonImages;             // owned, drawing from m_buttonBitmaps
  HIMAGELIST m_hLargeButtonImages;        // owned, likewise
  std::vector<HBITMAP> m_buttonBitmaps;   // owned
  std::map<UINT, int> m_listImages;       // command -> image in m_hButtonImages
  std::map<UINT, int> m_largeListImages;  // command -> image in m_hLargeButtonImages

 protected:
  CFrameWnd* m_pFrameWnd;

 private:
  // The application whose profile keeps the settings (null when none);
  // sets the section from lpszProfileName when one is given.
  CWinApp* ProfileApp(LPCSTR lpszProfileName);
  void WriteSetting(LPCSTR lpszEntry, BOOL bValue);
};
