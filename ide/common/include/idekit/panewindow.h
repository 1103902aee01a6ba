// The window members of a pane's automation objects (open, close, move,
// docking, zoomed and iconic), served by the pane's window state.
//
// Window::Get() gives that state, which has
//   void Open(); void Close();
//   void Move(LONG x, LONG y, LONG width, LONG height);
//   Docked() -> bool, or std::optional<bool> that is empty when the answer
//               is to be left as the caller set it;
//   void SetDocked(bool docked);
//   CWnd* FloatingFrame() const;  // the frame while the pane floats, else null
// and, for the pane's commands,
//   Shown() -> std::optional<bool>, whether the bar shows; empty while
//              there is no bar to show or hide;
//   void NextTab();  // the tab after the active one
#pragma once

#include <optional>
#include <string>

#include "addin/addin.h"
#include "mfc/wnd.h"
#include "oleaut/variant.h"

namespace idekit {

// Sets a frame's placement flags and show state, keeping its places.
inline void PlaceFrame(CWnd* frame, UINT flags, UINT show) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  frame->GetWindowPlacement(&placement);
  placement.flags = flags;
  placement.showCmd = show;
  frame->SetWindowPlacement(&placement);
}

template <class Base, class Window>
class PaneWindowImpl : public Base {
 public:
  HRESULT OpenWindow() override {
    Window::Get().Open();
    return S_OK;
  }
  HRESULT CloseWindow() override {
    Window::Get().Close();
    return S_OK;
  }
  HRESULT MoveWindow(LONG x, LONG y, LONG width, LONG height) override {
    Window::Get().Move(x, y, width, height);
    return S_OK;
  }
  HRESULT get_Docking(VARIANT_BOOL* docked) override {
    if (!docked) return E_POINTER;
    if (const std::optional<bool> now = Window::Get().Docked()) *docked = *now ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_Docking(VARIANT_BOOL docked) override {
    Window::Get().SetDocked(docked != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT get_Zoomed(VARIANT_BOOL* zoomed) override {
    if (!zoomed) return E_POINTER;
    CWnd* frame = Window::Get().FloatingFrame();
    *zoomed = frame && frame->IsZoomed() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_Iconic(VARIANT_BOOL* iconic) override {
    if (!iconic) return E_POINTER;
    CWnd* frame = Window::Get().FloatingFrame();
    *iconic = frame && frame->IsIconic() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
};

// The same, with the floating frame's zoomed and iconic states also set.
template <class Base, class Window>
class PaneFrameImpl : public PaneWindowImpl<Base, Window> {
 public:
  HRESULT put_Zoomed(VARIANT_BOOL zoomed) override {
    if (CWnd* frame = Window::Get().FloatingFrame())
      PlaceFrame(frame, WPF_RESTORETOMAXIMIZED, zoomed == VARIANT_TRUE ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    return S_OK;
  }
  HRESULT put_Iconic(VARIANT_BOOL iconic) override {
    if (CWnd* frame = Window::Get().FloatingFrame()) {
      if (iconic == VARIANT_TRUE)
        PlaceFrame(frame, WPF_SETMINPOSITION, SW_SHOWMINIMIZED);
      else
        PlaceFrame(frame, WPF_RESTORETOMAXIMIZED, SW_SHOWNORMAL);
    }
    return S_OK;
  }
};

// The commands every pane has: open it, show or hide it, the next tab.
struct PaneCommandIds {
  LONG open, toggle, nextTab;
};

template <class Window>
void RunPaneCommand(const PaneCommandIds& ids, LONG id) {
  Window& window = Window::Get();
  if (id == ids.open) {
    window.Open();
  } else if (id == ids.toggle) {
    if (window.Shown().value_or(false))
      window.Close();
    else
      window.Open();
  } else if (id == ids.nextTab) {
    window.NextTab();
  }
}

// Open and the next tab are always enabled; show or hide is checked while
// the bar shows.
template <class Window>
void PaneCommandState(const PaneCommandIds& ids, LONG id, LONG& flags) {
  if (id == ids.open || id == ids.nextTab) {
    flags = zaddin::CMDUI_ENABLE;
  } else if (id == ids.toggle) {
    if (const std::optional<bool> shown = Window::Get().Shown())
      flags = zaddin::CMDUI_ENABLE | (*shown ? zaddin::CMDUI_CHECK : zaddin::CMDUI_UNCHECK);
  }
}

}  // namespace idekit
