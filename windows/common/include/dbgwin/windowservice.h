// The members a debugger window add-in's service offers over its one bar,
// and the objects the add-in makes and offers by name when it connects.
#pragma once

#include <functional>

#include "addin/addinbar.h"
#include "addin/fontcolor.h"
#include "addin/interfaces.h"
#include "dbgwin/barservice.h"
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

}  // namespace dbgwin
