// Control bars: CControlBar, the dock bars along the frame's sides and
// the floating frame, CToolBar (buttons as state) and CStatusBar (panes
// as state; answers the status-bar control's SB_ messages).  Nothing is
// drawn: sizes come from fixed metrics so that layout is predictable.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "mfc/frame.h"
#include "ui/imagelist.h"
#include "ui/statusbar.h"

// Bar styles.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Control-bar ids beyond those of mfc/wnd.h.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_REBAR 0xE804

// Tool-bar button styles (the state bits ride in the high byte).
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_GROUP 0x0004
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN 0x0008
#define TBBS_AUTOSIZE 0x0010
#define TBBS_NOPREFIX 0x0020
#define TBBS_CHECKED 0x0100
#define TBBS_PRESSED 0x0200
#define TBBS_DISABLED 0x0400
#define TBBS_HIDDEN 0x0800
#define TBBS_INDETERMINATE 0x1000

// Status-bar pane styles.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// Modes of CalcDynamicLayout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

class CDockBar;
class CDockContext;
class CMiniDockFrameWnd;

namespace zmfc {
// The fixed metrics of the headless bars: a character cell of the bar's
// font, the height of a tool bar and of a status bar.
constexpr int kBarCharWidth = 7;
constexpr int kBarCharHeight = 16;
constexpr int kStatusBarHeight = 20;
constexpr int kToolBarHeight = 28;
// A tool-bar resource: its command ids (0 for separators) and the size of
// its button images.  False when the module has no such resource.
using ToolBarLoader = bool (*)(HINSTANCE module, LPCSTR name, std::vector<UINT>& ids, SIZE& imageSize);
// The resource layer's loader serves unless another is set; null sets it again.
void SetToolBarLoader(ToolBarLoader loader);
ToolBarLoader GetToolBarLoader();
// Width that a pane needs for a text of the bar's font.
int BarTextWidth(const char* text);
// The width an indicator pane gets for its text: BarTextWidth's rule, and
// while drawing into pixels the text measured in the bar's font with the
// room the pane's margins take.
int PaneTextWidth(const char* text);
// Lays the visible control bars among pParent's children with ids
// nIDFirst..nIDLast along the sides of its client area (or *lpRectClient)
// in child order and gives the rest to child nIDLeftOver.  Flags are
// CWnd::reposDefault, reposQuery (only computes: *lpRectParam gets
// the rest), reposExtra (*lpRectParam holds borders to keep free) and
// reposNoPosLeftOver.
void RepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0,
                    LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);
// Cuts the band `width` wide along the inner edge (HTTOP, HTBOTTOM, HTLEFT
// or HTRIGHT) off *client and answers it; any other edge: an empty band,
// *client whole.
CRect CutInnerEdge(CRect* client, UINT innerEdge, int width);
}  // namespace zmfc

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  ~CControlBar() override;

  // The size the bar wants when docked (bHorz: along a top or bottom side).
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  virtual BOOL IsDockBar() const { return FALSE; }
  virtual void DelayShow(BOOL bShow);
  // Called by the frame before it docks or floats the bar, so that a bar
  // living elsewhere (in a child frame of its own) can leave that place.
  virtual void OnLeavePlace() {}
  // A bar whose docked length is 32767 (it stretches) shares the room its
  // row leaves with the other stretching bars of the row by this weight.
  virtual float GetRowShare() const { return 1.0f; }
  virtual void SetRowShare(float /*fShare*/) {}
  // The depth the bar takes docked along a horizontal (top, bottom) or a
  // vertical side, and a new one (bars that keep no depth ignore it).
  virtual int GetDepthFor(BOOL bHorz);
  virtual void SetDepthFor(BOOL /*bHorz*/, int /*nDepth*/) {}
  // The size of the bar in a floating frame (its client area), and a new
  // one when the person sizes that frame.
  virtual CSize GetFloatingSize();
  virtual void SetFloatingSize(CSize size) { m_sizeFloat = size; }

  // Allows the sides; a bar that may dock somewhere gets its dock context
  // (the person's drags and double clicks).
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetBarStyle() const { return m_dwStyle; }
  virtual void SetBarStyle(DWORD dwStyle);
  void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
  CFrameWnd* GetDockingFrame() const;
  BOOL IsFloating() const;
  BOOL IsVisible() const;
  virtual int GetCount() const { return 0; }
  // The id of the dock bar that holds the bar (AFX_IDW_DOCKBAR_*), 0 none.
  UINT GetDockBarID() const;

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Notifications of the bar's child controls (WM_COMMAND, WM_NOTIFY and
  // the owner-draw messages) that the bar does not handle go to its owner.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Paints the bar (raster mode: WM_PAINT with pixels behind the window).
  virtual void DoPaint(CDC* pDC);

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  CFrameWnd* m_pDockSite = nullptr;
  CDockBar* m_pDockBar = nullptr;
  CSize m_sizeDefault;
  BOOL m_bAutoDelete = FALSE;
  int m_cxLeftBorder = 6, m_cxRightBorder = 0, m_cyTopBorder = 2, m_cyBottomBorder = 2;
  // The size the bar had when it last floated.
  CSize m_sizeFloat;
  // How a person moves the bar (owned; made by EnableDocking).
  CDockContext* m_pDockContext = nullptr;

  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

// One side of a frame (or the inside of a floating frame): rows of bars.
class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)
 public:
  explicit CDockBar(BOOL bFloating = FALSE);
  ~CDockBar() override;

  BOOL IsDockBar() const override { return TRUE; }
  BOOL m_bFloating;
  // Rows of bars in order; hidden bars keep their place.
  std::vector<std::vector<CControlBar*>> m_rows;

  // Adds the bar; with a rectangle whose top-left corner lies in a docked
  // bar, the bar joins that bar's row right after it, else a new row.
  void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
  BOOL RemoveControlBar(CControlBar* pBar);
  // Puts the bar into row nRow at position nCol (-1: the row's end), or,
  // with bNewRow, into a new row at index nRow (-1 or out of range: the
  // innermost one, next to the frame's middle).  Indices count the rows as
  // they are without the bar; a row past the last is a new last row.
  void InsertControlBar(CControlBar* pBar, int nRow, int nCol, BOOL bNewRow);
  int GetDockedCount() const;
  int GetDockedVisibleCount() const;
  BOOL FindBar(const CControlBar* pBar, int* pRow = nullptr, int* pCol = nullptr) const;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // Places the visible bars inside the dock bar's client area.  Two
  // stretching bars side by side in a row have a split bar between them;
  // a drag of it sizes the two against each other (their row shares).
  void LayoutBars();
  int GetCount() const override { return GetDockedCount(); }
  static constexpr int kSplitBarSize = 5;
  // The split bars as laid out: where, and the bars before and after.
  struct SplitBar {
    CRect rect;
    CControlBar* before;
    CControlBar* after;
    BOOL bHorz;  // in a horizontal row: the bars lie left and right of it
  };
  const std::vector<SplitBar>& GetSplitBars() const { return m_splitBars; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<SplitBar> m_splitBars;
  int m_nDragging = -1;  // the split bar held by the mouse
  void DragSplitBar(CPoint point);
};

// The small frame that holds a floating bar in its dock bar 0xE81F.
class CMiniDockFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)
 public:
  CMiniDockFrameWnd();
  ~CMiniDockFrameWnd() override;
  virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
  void RecalcLayout(BOOL bNotify = TRUE) override;
  CDockBar m_wndDockBar;
  // The bar the frame holds when it holds exactly one (null otherwise).
  CControlBar* GetSingleBar() const;
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // A press on the caption drags the bar (it may dock again on the way);
  // a double click on it docks the bar where it was docked last.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();
  ~CToolBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);

  // Buttons: ID_SEPARATOR (0) entries are separators.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  void SetHeight(int cyHeight);
  // Buttons and sizes from a tool-bar resource of the module that holds it
  // (AfxFindResourceHandle), through the resource layer's loader unless a
  // test sets another (zmfc::SetToolBarLoader); a missing resource answers
  // FALSE.  The bitmap of the same name gives the images.
  BOOL LoadToolBar(UINT nIDResource);
  BOOL LoadToolBar(LPCSTR lpszResourceName);
  // The button images: a strip of m_sizeImage images from a bitmap of
  // AfxGetResourceHandle() (TRUE without one: the buttons draw framed
  // stand-ins), or a bitmap the caller made (the bar owns it then).  Light
  // grey (192, 192, 192), the face of classic button bitmaps, is transparent.
  BOOL LoadBitmap(UINT nIDResource);
  BOOL SetBitmap(HBITMAP hbmImageWell);
  // The images the buttons draw from: the bar's own unless a subclass keeps
  // them elsewhere; the image of a button by its index.
  virtual HIMAGELIST GetButtonImages() const { return m_hImageWell; }
  virtual int GetButtonImage(int nIndex) const;

  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  // A separator's image is its width.
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, LPCSTR lpszText);
  CString GetButtonText(int nIndex) const;
  int GetCount() const override { return static_cast<int>(m_buttons.size()); }
  // Inserts a button before nIndex (appends for nIndex out of range).
  void InsertButton(int nIndex, UINT nID, UINT nStyle = TBBS_BUTTON, int iImage = -1);
  BOOL DeleteButton(int nIndex);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // The buttons' update through any command target (a tool bar inside a
  // docking bar routes through that bar).
  void UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
  void DoPaint(CDC* pDC) override;
  // The index of the button (not a separator) at a client point, -1 for none.
  int HitTestButton(CPoint point) const;
  // The gripper of a docked bar that can float: two raised lines before
  // the buttons by which a press drags the bar, as a docking bar's caption
  // does (a double click floats it); empty for other bars.
  CRect GetGripperRect() const;
  // The mouse reaches the bar's tool tips (CBRS_TOOLTIPS) before its handlers.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The buttons under the mouse as the tool-bar control has them: a press
  // on an enabled button holds it down while the pointer stays on it, and
  // its release there clicks it (a check button toggles) and sends the
  // bar WM_COMMAND with the button's id.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  struct Button {
    UINT nID = 0;
    UINT nStyle = TBBS_BUTTON;
    int iImage = -1;  // a separator: its width
    std::string text;
  };
  std::vector<Button> m_buttons;
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  DWORD m_dwCtrlStyle = 0;  // the tool-bar control's own styles (CreateEx)
  HIMAGELIST m_hImageWell;  // owned, drawing from m_hbmImageWell
  HBITMAP m_hbmImageWell;   // owned

 protected:
  // Button rectangles from the left (or top) edge inside the borders.
  void LayoutButtons();
  std::vector<CRect> m_rects;

 private:
  void PressButton(int nIndex, BOOL bDown);
  void ClickButton(int nIndex);
  void RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
  // A button's tip asked for by the bar's tool-tip control: the owner's
  // answer, else the top-level frame's (a bar in a child frame that keeps
  // no tips of its own shows the application's).
  LRESULT AskButtonTip(WPARAM wParam, LPARAM lParam);
  // With CBRS_FLYBY, the prompt of the button under the pointer in the
  // status bar (WM_SETMESSAGESTRING to the owner), and what it showed
  // before once the pointer leaves the buttons (WM_POPMESSAGESTRING).
  void FlyBy(UINT message, LPARAM lParam);
  UINT m_nFlyByID = 0;                         // the button whose prompt shows
  int m_iPressed = -1;                         // the button held down by the mouse
  HWND m_hWndToolTip;                          // the tool-tip control, made for the first tip
  std::vector<std::pair<UINT, CRect>> m_tips;  // its tools: button ids and rectangles
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();
  ~CStatusBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);

  // Makes nIDCount panes.  With ids, each id's string is the pane's text
  // and sets its width; with null, the panes are empty (id 0).  The first
  // pane stretches.  FALSE when a string is missing (the pane stays).
  virtual BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& s) const;
  BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  int GetCount() const override { return static_cast<int>(m_panes.size()); }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoPaint(CDC* pDC) override;
  // One pane's text inside its edges (rc: the pane shrunk by 2 on each
  // side): in the button-text colour, none for a disabled pane.
  virtual void DrawPaneText(CDC* pDC, int nIndex, const CRect& rc);
  // Whether a pane's text is drawn in the grey-text colour (a bar that
  // greys panes says so; the inspection shows it).
  virtual BOOL IsPaneGrey(int) const { return FALSE; }

  struct Pane {
    UINT nID = 0;
    UINT nStyle = SBPS_NORMAL;
    int cxText = 0;
    std::string text;
  };
  std::vector<Pane> m_panes;

  // The control's own parts (SB_SETPARTS and friends).
  struct Part {
    int right = -1;  // right edge, -1 = to the end
    std::string text;
    UINT drawKind = 0;  // SBT_* of the last SB_SETTEXT
    std::string tip;
    HICON icon;
  };
  std::vector<Part> m_parts;
  BOOL m_bSimple = FALSE;
  int m_nMinHeight = 0;
  // Panes updated through SetPaneText so far (tests count redraws).
  int m_nTextUpdates = 0;

 protected:
  // Gives the control one part per pane with edges from the pane widths.
  void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
};

namespace zmfc {
// The command-UI of a status-bar pane: Enable clears or sets SBPS_DISABLED,
// SetText the pane's text, SetCheck SBPS_POPOUT.
class CStatusCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetText(LPCSTR lpszText) override;
};
}  // namespace zmfc

namespace zui {
struct DLGDEF;
}

// A control bar whose window is a modeless dialog made from a template of
// the resource module (or one given in memory): its controls are the
// bar's children, and its size as made is the bar's docked size.
class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();
  ~CDialogBar() override;
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);
  // The template in memory, for a program without its resource module.
  BOOL CreateIndirect(CWnd* pParentWnd, const zui::DLGDEF& dialog, UINT nStyle, UINT nID);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // Dialog keys (Tab, the arrows) for the bar's controls.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  CSize m_sizeDefaultDialog;
};
