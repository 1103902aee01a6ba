// In-process OLE drag and drop: drop targets by window and DoDragDrop
// driven by the drag hook.
#include <map>
#include <mutex>

#include "shell/oledd.h"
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

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  zsh::DragHook hook;
  {
    std::lock_guard<std::mutex> lk(g_dragMu);
    hook = g_hook;
  }
  if (!hook) {
    zui::ReportTestFailure("drag and drop without a plan (zsh::SetDragDropHook)");
    return DRAGDROP_S_CANCEL;
  }
  zsh::DragPlan plan = hook(data, okEffects);
  // A reference while the target is under the mouse, as OLE holds one.
  IDropTarget* current = nullptr;
  HWND currentWnd;
  DWORD lastEffect = DROPEFFECT_NONE;
  POINTL lastPt{0, 0};
  auto leave = [&] {
    if (current) {
      current->DragLeave();
      current->Release();
      current = nullptr;
    }
  };
  bool dropNow = false;
  for (const zsh::DragStep& step : plan.steps) {
    HRESULT q = source->QueryContinueDrag(FALSE, step.keyState);
    if (q == DRAGDROP_S_CANCEL) {
      leave();
      return DRAGDROP_S_CANCEL;
    }
    if (q == DRAGDROP_S_DROP) {
      dropNow = true;
      break;
    }
    HWND where;
    IDropTarget* target = TargetAt(step.window, &where);
    POINTL pt{step.pt.x, step.pt.y};
    DWORD eff = okEffects;
    if (target != current || !(where == currentWnd)) {
      leave();
      if (target) {
        target->AddRef();
        current = target;
        currentWnd = where;
        if (FAILED(current->DragEnter(data, step.keyState, pt, &eff))) eff = DROPEFFECT_NONE;
      }
    } else if (current) {
      if (FAILED(current->DragOver(step.keyState, pt, &eff))) eff = DROPEFFECT_NONE;
    }
    if (!current) eff = DROPEFFECT_NONE;
    lastEffect = eff & (okEffects | DROPEFFECT_SCROLL);
    lastPt = pt;
    source->GiveFeedback(lastEffect);
  }
  if (!dropNow) {
    if (!plan.drop) {
      source->QueryContinueDrag(TRUE, 0);
      leave();
      return DRAGDROP_S_CANCEL;
    }
    HRESULT q = source->QueryContinueDrag(FALSE, plan.dropKeyState);
    if (q == DRAGDROP_S_CANCEL) {
      leave();
      return DRAGDROP_S_CANCEL;
    }
  }
  // A target that refused the last move gets DragLeave instead of Drop.
  if (!current || (lastEffect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) {
    leave();
    return DRAGDROP_S_DROP;
  }
  DWORD eff = okEffects;  // as DoDragDrop was given, like OLE
  HRESULT hr = current->Drop(data, plan.dropKeyState, lastPt, &eff);
  current->Release();
  current = nullptr;
  *effect = SUCCEEDED(hr) ? (eff & okEffects) : DROPEFFECT_NONE;
  return DRAGDROP_S_DROP;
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
