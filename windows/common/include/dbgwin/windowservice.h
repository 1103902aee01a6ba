// The members a debugger window add-in's service offers over its one bar,
// and the objects the add-in makes and offers by name when it connects.
#pragma once

#include <functional>
#include <type_traits>

#include "addin/addinbar.h"
#include "addin/fontcolor.h"
#include "addin/interfaces.h"
#include "dbgwin/barservice.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"
#include "toolkit/mdiframe.h"

namespace dbgwin {

// How the service reaches its bar: make creates it when needed (FALSE:
// there is none, e.g. before the main frame exists); bar answers it (null
// when not made).
struct BarAccess {
  std::function<BOOL()> make;
  std::function<CAddinBar*()> bar;
};

// The window of the bar exists and is shown.
bool BarShown(CAddinBar* bar);
// The host's main window as the toolkit's MDI frame (null before it exists).
SECMDIFrameWnd* MainMdiFrame();

// The add-in's one bar (Bar has CreateBar(frame, id)): made once in the
// main MDI frame; FALSE without the frame or when it cannot be created.
template <class Bar>
void DestroyBar(Bar*& bar, PendingShowStates* states) {
  Bar* gone = bar;
  if (!gone) return;
  bar = nullptr;
  if (states) states->Forget(gone);
  if (gone->m_hWnd) gone->DestroyWindow();
  delete gone;
}
template <class Bar>
BOOL MakeBar(Bar*& bar, UINT id, PendingShowStates* states) {
  if (bar) return TRUE;
  SECMDIFrameWnd* frame = MainMdiFrame();
  if (!frame) return FALSE;
  bar = new Bar;
  if (bar->CreateBar(frame, id)) return TRUE;
  DestroyBar(bar, states);
  return FALSE;
}

// The child tool bar of a bar: its id, bitmap, buttons and window styles.
struct ChildTools {
  UINT id;
  UINT bitmap;
  const UINT* buttons;
  int count;
  DWORD exStyle = 0x800;
  DWORD style = 0x50002030;
};

// The bar's child tool bar made with its buttons; FALSE when a part cannot
// be made.
bool CreateChildTools(CAddinBar& bar, const ChildTools& tools);
// A bar made in frame under id with the title of string titleId and its
// child tool bar; FALSE when either cannot be made.
bool CreateToolBarOf(CAddinBar& bar, CFrameWnd* frame, UINT id, UINT titleId, const ChildTools& tools);
// The same with the list view below the tool bar (View::CreateList under
// listId, with a client edge), laid out.
template <class View>
BOOL CreateListBar(CAddinBar& bar, CFrameWnd* frame, UINT id, UINT titleId, const ChildTools& tools, View& list,
                   UINT listId) {
  if (!CreateToolBarOf(bar, frame, id, titleId, tools)) return FALSE;
  CRect rect;
  bar.GetClientRect(&rect);
  if (!list.CreateList(rect, &bar, listId)) return FALSE;
  list.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  bar.LayoutChildren();
  return TRUE;
}

// Every member answers S_OK; the ones that need a bar make it first
// (not CloseWindow, ShowWindow and MoveWindow).
HRESULT ServiceOpenWindow(const BarAccess& access);
HRESULT ServiceCloseWindow(const BarAccess& access);
HRESULT ServiceShowWindow(const BarAccess& access, SHORT nCmdShow);
HRESULT ServiceMoveWindow(const BarAccess& access, SHORT x, SHORT y, SHORT width, SHORT height);
HRESULT ServiceGetDocking(const BarAccess& access, VARIANT_BOOL* docked);
HRESULT ServicePutDocking(const BarAccess& access, VARIANT_BOOL docked);
// Visible: the bar's window is shown; -1 shows a hidden bar, other values
// hide a shown one.
HRESULT ServiceGetVisible(const BarAccess& access, VARIANT_BOOL* visible);
HRESULT ServicePutVisible(const BarAccess& access, VARIANT_BOOL visible);
// Visible as the bar's child tool bar: shown (FALSE without one); a put
// shows or hides it only when its state differs.
HRESULT ServiceGetToolBarVisible(const BarAccess& access, VARIANT_BOOL* visible);
HRESULT ServicePutToolBarVisible(const BarAccess& access, VARIANT_BOOL visible);
HRESULT ServiceGetZoomed(const BarAccess& access, VARIANT_BOOL* zoomed);
HRESULT ServiceGetIconic(const BarAccess& access, VARIANT_BOOL* iconic);

// The add-in's show/hide command: closes a shown bar, opens it otherwise;
// its menu state is enabled, checked while the bar is shown.
void ToggleWindow(const BarAccess& access);
LONG WindowCommandFlags(CAddinBar* bar);

// The script object's window members: Open applies what a hidden MDI-child
// bar waited for; zoomed and iconic keep their state as pending while the
// bar is a hidden MDI child.
HRESULT ScriptOpen(const BarAccess& access, PendingShowStates& states);
HRESULT ScriptPutZoomed(const BarAccess& access, PendingShowStates& states, VARIANT_BOOL on);
HRESULT ScriptGetZoomed(const BarAccess& access, const PendingShowStates& states, VARIANT_BOOL* on);
HRESULT ScriptPutIconic(const BarAccess& access, PendingShowStates& states, VARIANT_BOOL on);
HRESULT ScriptGetIconic(const BarAccess& access, const PendingShowStates& states, VARIANT_BOOL* on);

// The add-in's show/hide command through its service: closes a shown
// window, opens it otherwise (nothing without a service).
template <class Service>
void ToggleThroughService(Service* service, bool shown) {
  if (!service) return;
  if (shown)
    service->CloseWindow();
  else
    service->OpenWindow();
}

// A window service over one bar, as the add-in's service class derives
// from it:
//
//   class CService : public zc::ComClass<CService, dbgwin::WindowService<IService, &TuningBar,
//                                                   dbgwin::kMoveMember | dbgwin::kVisibleToolBar>> {
//    public:
//     ZELT_CALIBVIEW_SERVICE_OWN_MEMBERS(ZO_LIST_OVERRIDE)
//   };
//
// It answers OpenWindow, CloseWindow, ShowWindow, Docking, Zoomed and
// Iconic through the Service* functions above, and with the flags also
// MoveWindow and Visible (the bar shown, or its tool bar shown).  The
// interface's member lists fix the slots; the class names the members it
// answers itself, which may replace these.
using BarOf = const BarAccess& (*)();

enum WindowServiceMembers : unsigned {
  kMoveMember = 1,      // MoveWindow
  kVisibleBar = 2,      // Visible: the bar shown (ServiceGetVisible)
  kVisibleToolBar = 4,  // Visible: the bar's tool bar shown (ServiceGetToolBarVisible)
};

template <class Interface, BarOf Bar>
class BarService : public zo::DispatchImpl<Interface> {
 public:
  static constexpr BarOf kBar = Bar;
  HRESULT OpenWindow() override { return ServiceOpenWindow(Bar()); }
  HRESULT CloseWindow() override { return ServiceCloseWindow(Bar()); }
  HRESULT ShowWindow(SHORT nCmdShow) override { return ServiceShowWindow(Bar(), nCmdShow); }
  HRESULT get_Docking(VARIANT_BOOL* docked) override { return ServiceGetDocking(Bar(), docked); }
  HRESULT put_Docking(VARIANT_BOOL docked) override { return ServicePutDocking(Bar(), docked); }
  HRESULT get_Zoomed(VARIANT_BOOL* zoomed) override { return ServiceGetZoomed(Bar(), zoomed); }
  HRESULT get_Iconic(VARIANT_BOOL* iconic) override { return ServiceGetIconic(Bar(), iconic); }

 protected:
  ~BarService() = default;
};

template <class Base>
class MovableBarService : public Base {
 public:
  HRESULT MoveWindow(SHORT x, SHORT y, SHORT width, SHORT height) override {
    return ServiceMoveWindow(Base::kBar(), x, y, width, height);
  }

 protected:
  ~MovableBarService() = default;
};

// Visible: the bar shown, or (ToolBar) its tool bar shown.
template <class Base, bool ToolBar>
class VisibleBarService : public Base {
 public:
  HRESULT get_Visible(VARIANT_BOOL* visible) override {
    return ToolBar ? ServiceGetToolBarVisible(Base::kBar(), visible) : ServiceGetVisible(Base::kBar(), visible);
  }
  HRESULT put_Visible(VARIANT_BOOL visible) override {
    return ToolBar ? ServicePutToolBarVisible(Base::kBar(), visible) : ServicePutVisible(Base::kBar(), visible);
  }

 protected:
  ~VisibleBarService() = default;
};

namespace detail {
template <class Base, unsigned Members>
using WithVisible = std::conditional_t<(Members & (kVisibleBar | kVisibleToolBar)) != 0,
                                       VisibleBarService<Base, (Members & kVisibleToolBar) != 0>, Base>;
template <class Base, unsigned Members>
using WithMove = std::conditional_t<(Members & kMoveMember) != 0, MovableBarService<Base>, Base>;
}  // namespace detail

template <class Interface, BarOf Bar, unsigned Members = 0>
using WindowService = detail::WithVisible<detail::WithMove<BarService<Interface, Bar>, Members>, Members>;

}  // namespace dbgwin
