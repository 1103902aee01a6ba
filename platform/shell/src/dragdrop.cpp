// In-process OLE drag and drop: drop targets by window and DoDragDrop
// driven by the drag hook, or by the person's pointer on a display.
#include <map>
#include <mutex>

#include "shell/oledd.h"
#include "ui/display.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace {

std::mutex g_dragMu;
std::map<std::uint32_t, IDropTarget*> g_targets;
zsh::DragHook g_hook;

// Targets of windows that are gone are let go.
void Sweep() {
  for (auto it = g_targets.begin(); it != g_targets.end();) {
    if (!IsWindow(HWND(it->first))) {
      it->second->Release();
      it = g_targets.erase(it);
    } else {
      ++it;
    }
  }
}

IDropTarget* TargetAt(HWND hwnd, HWND* where) {
  std::lock_guard<std::mutex> lk(g_dragMu);
  for (HWND w = hwnd; w; w = GetParent(w)) {
    auto it = g_targets.find(static_cast<std::uint32_t>(w));
    if (it != g_targets.end() && IsWindow(w)) {
      *where = w;
      return it->second;
    }
  }
  return nullptr;
}

}  // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
  if (!target) return E_INVALIDARG;
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  std::lock_guard<std::mutex> lk(g_dragMu);
  Sweep();
  auto& slot = g_targets[static_cast<std::uint32_t>(hwnd)];
  if (slot) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  slot = target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  std::lock_guard<std::mutex> lk(g_dragMu);
  auto it = g_targets.find(static_cast<std::uint32_t>(hwnd));
  if (it == g_targets.end()) return IsWindow(hwnd) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
  it->second->Release();
  g_targets.erase(it);
  return S_OK;
}

namespace {

// One drag's walk over the targets: DragEnter on the first registered
// target met, DragOver while on it, DragLeave when moving off.
class DragWalk {
 public:
  DragWalk(IDataObject* data, IDropSource* source, DWORD okEffects)
      : data_(data), source_(source), okEffects_(okEffects) {}
  ~DragWalk() { Leave(); }
  void Leave() {
    if (current_) {
      current_->DragLeave();
      current_->Release();
      current_ = nullptr;
    }
  }
  void Step(HWND window, POINT at, DWORD keyState) {
    HWND where;
    IDropTarget* target = window ? TargetAt(window, &where) : nullptr;
    POINTL pt{at.x, at.y};
    DWORD eff = okEffects_;
    if (target != current_ || !(where == currentWnd_)) {
      Leave();
      if (target) {
        target->AddRef();
        current_ = target;
        currentWnd_ = where;
        if (FAILED(current_->DragEnter(data_, keyState, pt, &eff))) eff = DROPEFFECT_NONE;
      }
    } else if (current_) {
      if (FAILED(current_->DragOver(keyState, pt, &eff))) eff = DROPEFFECT_NONE;
    }
    if (!current_) eff = DROPEFFECT_NONE;
    lastEffect_ = eff & (okEffects_ | DROPEFFECT_SCROLL);
    lastPt_ = pt;
    source_->GiveFeedback(lastEffect_);
  }
  // A target that refused the last move gets DragLeave instead of Drop.
  HRESULT Drop(DWORD keyState, DWORD* effect) {
    if (!current_ || (lastEffect_ & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) {
      Leave();
      return DRAGDROP_S_DROP;
    }
    DWORD eff = okEffects_;  // as DoDragDrop was given, like OLE
    HRESULT hr = current_->Drop(data_, keyState, lastPt_, &eff);
    current_->Release();
    current_ = nullptr;
    *effect = SUCCEEDED(hr) ? (eff & okEffects_) : DROPEFFECT_NONE;
    return DRAGDROP_S_DROP;
  }

 private:
  IDataObject* data_;
  IDropSource* source_;
  DWORD okEffects_;
  // A reference while the target is under the mouse, as OLE holds one.
  IDropTarget* current_ = nullptr;
  HWND currentWnd_;
  DWORD lastEffect_ = DROPEFFECT_NONE;
  POINTL lastPt_{0, 0};
};

HRESULT PlannedDrag(const zsh::DragPlan& plan, DragWalk& walk, IDropSource* source, DWORD* effect) {
  for (const zsh::DragStep& step : plan.steps) {
    HRESULT q = source->QueryContinueDrag(FALSE, step.keyState);
    if (q == DRAGDROP_S_CANCEL) return DRAGDROP_S_CANCEL;
    if (q == DRAGDROP_S_DROP) return walk.Drop(plan.dropKeyState, effect);
    walk.Step(step.window, step.pt, step.keyState);
  }
  if (!plan.drop) {
    source->QueryContinueDrag(TRUE, 0);
    return DRAGDROP_S_CANCEL;
  }
  if (source->QueryContinueDrag(FALSE, plan.dropKeyState) == DRAGDROP_S_CANCEL) return DRAGDROP_S_CANCEL;
  return walk.Drop(plan.dropKeyState, effect);
}

DWORD KeyStateNow(bool buttonHeld) {
  DWORD keys = buttonHeld ? MK_LBUTTON : 0;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_MENU) < 0) keys |= 0x0020;  // MK_ALT
  return keys;
}

// A person's drag on the display: a hidden window holds the capture; the
// pointer's moves walk the targets, a timer repeats the last point while
// the pointer rests (so that targets can scroll), releasing the button
// drops and Escape (or a lost capture) cancels.
HRESULT LiveDrag(DragWalk& walk, IDropSource* source, DWORD* effect) {
  HWND sink = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
  if (!sink) return DRAGDROP_S_CANCEL;
  constexpr UINT_PTR kRepeat = 0xD4A6;
  SetCapture(sink);
  SetTimer(sink, kRepeat, 50, nullptr);
  POINT at{0, 0};
  GetCursorPos(&at);
  HRESULT result = DRAGDROP_S_CANCEL;
  bool done = false;
  auto move = [&] {
    const DWORD keys = KeyStateNow(true);
    const HRESULT q = source->QueryContinueDrag(FALSE, keys);
    if (q != S_OK) {
      result = q == DRAGDROP_S_DROP ? walk.Drop(keys, effect) : DRAGDROP_S_CANCEL;
      done = true;
      return;
    }
    walk.Step(WindowFromPoint(at), at, keys);
  };
  move();
  MSG m;
  while (!done && GetCapture() == sink && GetMessageA(&m, HWND(), 0, 0) > 0) {
    const bool mouse = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
    if (mouse && m.message != WM_MOUSEWHEEL) {
      at = POINT{static_cast<SHORT>(LOWORD(m.lParam)), static_cast<SHORT>(HIWORD(m.lParam))};
      ClientToScreen(m.hwnd, &at);
    }
    if (m.message == WM_MOUSEMOVE || (m.message == WM_TIMER && m.hwnd == sink && m.wParam == kRepeat)) {
      move();
    } else if (m.message == WM_LBUTTONUP) {
      const DWORD keys = KeyStateNow(false);
      result = source->QueryContinueDrag(FALSE, keys) == DRAGDROP_S_DROP ? walk.Drop(keys, effect) : DRAGDROP_S_CANCEL;
      done = true;
    } else if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == VK_ESCAPE) {
      source->QueryContinueDrag(TRUE, KeyStateNow(true));
      done = true;
    } else if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
      move();  // Ctrl or Shift changes the effect where the pointer is
    } else if (!mouse) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  KillTimer(sink, kRepeat);
  if (GetCapture() == sink) ReleaseCapture();
  DestroyWindow(sink);
  return result;
}

}  // namespace

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  zsh::DragHook hook;
  {
    std::lock_guard<std::mutex> lk(g_dragMu);
    hook = g_hook;
  }
  DragWalk walk(data, source, okEffects);
  if (hook) return PlannedDrag(hook(data, okEffects), walk, source, effect);
  if (zui::DisplayRunning()) return LiveDrag(walk, source, effect);
  zui::ReportTestFailure("drag and drop without a plan (zsh::SetDragDropHook)");
  return DRAGDROP_S_CANCEL;
}

namespace zsh {

void SetDragDropHook(DragHook hook) {
  std::lock_guard<std::mutex> lk(g_dragMu);
  g_hook = std::move(hook);
}

IDropTarget* DropTargetOf(HWND hwnd) {
  std::lock_guard<std::mutex> lk(g_dragMu);
  auto it = g_targets.find(static_cast<std::uint32_t>(hwnd));
  return it == g_targets.end() ? nullptr : it->second;
}

}  // namespace zsh
