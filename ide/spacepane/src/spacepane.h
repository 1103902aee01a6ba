// SpacePane's classes: the docking bar with its tab window and slot table,
// the font-and-colour table of the hosted views, and the COM objects.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/server.h"
#include "gdi/gdi.h"
#include "idekit/dockbar.h"
#include "idekit/panewindow.h"
#include "spacepane/service.h"
#include "toolkit/ctlbar.h"
#include "toolkit/mdiframe.h"
#include "toolkit/tabwnd2d.h"

namespace spacepane {

// Creation settings of the bar and its tab window.
inline constexpr DWORD kBarStyle = WS_VISIBLE | 0x8214;
inline constexpr DWORD kBarExStyle = 0xF30;
inline constexpr DWORD kTabWindowStyle = WS_CHILD | WS_VISIBLE | 0x10;
inline constexpr UINT kTabWindowId = 4399;
inline constexpr DWORD kClientStyle = WS_CHILD | WS_VISIBLE | 3;
inline constexpr UINT kClientId = 4299;
inline constexpr UINT kLeftDockBar = 0xE81C;
// The width the bar starts with at the left side.
inline constexpr int kDockedWidth = 240;
inline constexpr size_t kInitialSlots = 6;

// Commands.
enum : LONG {
  ID_SPACEPANE_OPEN = 36352,
  ID_SPACEPANE_TOGGLE = 36353,
  ID_SPACEPANE_NEXT_TAB = 36354,
};

// Texts and images of the resource library.
enum : UINT {
  IDS_SPACEPANE_CAPTION = 4310,
  IDS_SPACEPANE_COMMAND = 4311,
  IDS_SPACEPANE_MENU = 4312,
  IDB_SPACEPANE_SMALL = 4310,
  IDB_SPACEPANE_LARGE = 4311,
  IDI_SPACEPANE = 4320,
  IDR_SPACEPANE_KEYS = 4304,
};

std::string SpaceText(UINT id);

// The positions of the hosted windows: one slot per position, a taken
// position getting a new slot before the one there.
class SlotTable {
 public:
  SlotTable() : slots_(kInitialSlots, nullptr) {}
  // Puts the window at the position and answers the index its tab takes
  // among the tabs of the non-empty slots; -1 for a position outside the
  // table (nothing changes then).
  int Place(LONG position, CWnd* window);
  // Empties the slot that holds the window.
  void Clear(CWnd* window);
  size_t size() const { return slots_.size(); }
  CWnd* at(size_t i) const { return slots_[i]; }

 private:
  std::vector<CWnd*> slots_;
};

// The tab window: the toolkit's tab window with an icon number per tab.
// Its labels take the whole width and share it when they do not fit, so
// that every tab stays in the row.
class SEC2DTabWndExtend : public SEC2DTabWnd {
 public:
  SEC2DTabWndExtend() { SetFitLabels(TRUE); }
  void RecalcLayout() override;
  void SetTabIcon(CWnd* pane, LONG icon) { icons_[pane] = icon; }
  LONG GetTabIcon(CWnd* pane) const;
  int FindLabel(const std::string& label) const;
  // The tab after the active one, the first after the last.
  void ActivateNextTab();

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnPaint();
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  std::map<CWnd*, LONG> icons_;
};

// The docking bar: owns the tab window and the slot table.
class CWorkspaceDocking : public idekit::CTabbedBar<SEC2DTabWndExtend> {
 public:
  // Creates the bar on the frame, docked at the left edge.
  BOOL CreateBar(SECMDIFrameWnd* frame, const char* caption, UINT id);
  // Creates only the tab window, as a child of parent (a host without a
  // docking frame, and tests).
  BOOL CreateTabsOnly(CWnd* parent);
  SEC2DTabWndExtend* Tabs() const { return tabs_; }
  SlotTable& Slots() { return slots_; }

  // AddTab and AddTabWindow: create says whether the client's window is
  // created here.
  HRESULT AddClient(LONG position, CWnd* window, const std::string& label, LONG icon, bool create);
  HRESULT RemoveClient(const std::string& label);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  SlotTable slots_;
};

// The window state the objects share: the bar (null before connection or
// without a frame) and the tab window.
struct SpaceWindow {
  CWorkspaceDocking* bar = nullptr;
  bool barIsDocking = false;  // the bar lives on a docking frame
  HICON icon{};
  static SpaceWindow& Get();
  SEC2DTabWndExtend* Tabs() const { return bar ? bar->Tabs() : nullptr; }
  // The members shared by the service and the window object.
  void Open();
  void Close();
  bool Visible() const;
  void Move(LONG x, LONG y, LONG width, LONG height);
  bool Docked() const;
  void SetDocked(bool docked);
  CWnd* FloatingFrame() const;
  // Visible(), none without a bar.
  std::optional<bool> Shown() const;
  void NextTab();
};

// ---- font and colours

inline constexpr LONG kAutomatic = -1;

// "Auto" for -1, else "%d,%d,%d" of red, green and blue.
std::string ColorToText(LONG color);
// The reverse; each number taken as its low 8 bits.
LONG ColorFromText(const std::string& text);

struct ColorEntry {
  std::string name;
  LONG fore = kAutomatic;
  LONG back = kAutomatic;
  LONG autoFore = kAutomatic;
  LONG autoBack = kAutomatic;
  LONG defaultFore = kAutomatic;
  LONG defaultBack = kAutomatic;
};

class CFontColorData {
 public:
  // The default GUI font, then the stored font.
  CFontColorData();
  static CFontColorData& Get();
  // Reloads the defaults and the stored font, and forgets the items.
  void Reset();

  std::string defaultFace;
  LONG defaultSize = 0;
  std::string face;
  LONG size = 0;
  LONG minSize = 6;
  LONG maxSize = 72;
  std::vector<ColorEntry> items;

  ColorEntry* Find(const std::string& name);
  ColorEntry* At(LONG index);
  // S_FALSE when the name is known.
  HRESULT Add(const std::string& name, LONG fore, LONG back, LONG autoFore, LONG autoBack);
  // The colours in force: the automatic one for -1.
  bool ColorsInForce(const std::string& name, LONG& fore, LONG& back);
  void Store() const;

 private:
  void LoadItem(ColorEntry& item) const;
};

// ---- COM objects

// The window members are SpaceWindow's; put_Zoomed and put_Iconic only on
// the window object.
class CService : public zc::ComClass<CService, idekit::PaneWindowImpl<zo::DispatchImpl<IService>, SpaceWindow>> {
 public:
  HRESULT AddTab(LONG position, LONG window, BSTR label, LONG icon) override;
  HRESULT RemoveTab(BSTR label) override;
  HRESULT ActivateTab(BSTR label) override;
  HRESULT GetActiveTabName(BSTR* label) override;
  HRESULT AddTabWindow(LONG position, LONG window, BSTR label, LONG icon) override;
};

class CWorkspaceWnd
    : public zc::ComClass<CWorkspaceWnd, idekit::PaneFrameImpl<zo::DispatchImpl<IWorkspaceWnd>, SpaceWindow>> {};

class CFontColorService : public zc::ComClass<CFontColorService, zo::DispatchImpl<IFontColorService>> {
 public:
  HRESULT GetFont(BSTR* faceName, LONG* height) override;
  HRESULT AddItem(BSTR name, LONG foreground, LONG background, LONG automaticForeground,
                  LONG automaticBackground) override;
  HRESULT GetColor(BSTR name, LONG* foreground, LONG* background) override;
};

class CSpaceFontColor : public zc::ComClass<CSpaceFontColor, zo::DispatchImpl<zaddin::IFontColor>> {
 public:
  ZADDIN_FONTCOLOR_OVERRIDES
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IWorkspaceWnd*);
const zo::DispatchTable& DispatchTableOf(IFontColorService*);

// ---- add-in shell

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

extern const zc::ServerInfo kSpacePaneServer;

}  // namespace spacepane
