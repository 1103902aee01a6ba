// The members every window service has for its bars: moving, docking, the
// tool bar, and maximised/minimised frames with the show state a hidden
// MDI-child bar waits for (3 maximise, 2 minimise, 9 restore; 5 none).
#pragma once

#include <functional>
#include <map>

#include "addin/addinbar.h"
#include "oleaut/dispatch.h"

namespace dbgwin {

inline VARIANT_BOOL Vb(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// Width <= 0 or a negative height: nothing.  The size is limited to the
// desktop; an MDI-child bar moves its frame, a floating bar its floating
// frame (its floating size corrected by the frame's 12 x 24 pixels).
void MoveBar(CAddinBar* bar, SHORT x, SHORT y, SHORT width, SHORT height);
// Docked unless the bar lives as an MDI child.
bool BarDocked(CAddinBar* bar);
// Switches between docked and MDI child when the state differs.
void SetBarDocked(CAddinBar* bar, bool docked);
bool BarToolBarShown(CAddinBar* bar);
void SetBarToolBar(CAddinBar* bar, bool shown);
// Hides the bar through its dock site.
void HideBar(CAddinBar* bar);
// A service member's flag of a bar: E_POINTER without out (find is then
// not asked); flag of the bar find answers, out untouched without one.
HRESULT GetBarFlag(VARIANT_BOOL* out, const std::function<CAddinBar*()>& find, bool (*flag)(CAddinBar*));

class PendingShowStates {
 public:
  int Pending(CAddinBar* bar) const;
  // Applies and forgets what the bar waited for (an MDI child's frame:
  // 2 or 3 shown, 9 restores a minimised or maximised frame).
  void Take(CAddinBar* bar);
  void Forget(CAddinBar* bar) { pending_.erase(bar); }
  // Zoomed/iconic of a bar: a hidden MDI child answers its pending state.
  bool Zoomed(CAddinBar* bar) const;
  bool Iconic(CAddinBar* bar) const;
  // Maximise/minimise (3 or 2) or restore (9): kept while the bar is a
  // hidden MDI child; an MDI child whose state differs is shown with the
  // code; a docked bar is left alone.
  void Apply(CAddinBar* bar, int code, bool iconic);
  // A script or service member's zoomed (iconic: iconic) state: a put
  // maximises (minimises) when on and restores when off (Apply); a get
  // answers Zoomed (Iconic), *on untouched without a bar.  S_OK; a get
  // without on E_POINTER.
  HRESULT PutShown(CAddinBar* bar, bool iconic, VARIANT_BOOL on);
  HRESULT GetShown(CAddinBar* bar, bool iconic, VARIANT_BOOL* on) const;

 private:
  std::map<CAddinBar*, int> pending_;
};

}  // namespace dbgwin
