// Windows: creation, destruction, the tree, window data, text, state,
// geometry, properties, painting and the default window procedure.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "broker.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "mouse_route.h"
#include "nonclient.h"
#include "screen.h"
#include "ui_internal.h"
#include "win/text.h"

namespace zui::detail {

namespace {

// The size both root windows start with. SetScreen later rewrites the desktop's rectangle; the
// message root keeps this one.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 1024;

// The two parents of all top-level windows: the desktop for ordinary ones, the message root for
// those created under HWND_MESSAGE.
struct Roots {
  HWND desktop;
  HWND messageRoot;
};

// Builds a root by hand, since CreateWindowExA needs a root to hang its window on. The thread
// stays 0, so ThreadWindows and DestroyWindow never take a root for the caller's own. The handle
// comes from the table and can be filled in only after the object has been added.
std::shared_ptr<Wnd> MakeRoot(const char* className, bool visible) {
  auto w = std::make_shared<Wnd>();
  w->cls = std::make_shared<WndClass>();
  w->cls->name = className;
  w->cls->proc = &DefWindowProcA;
  w->cls->system = true;
  w->proc = &DefWindowProcA;
  w->style = WS_POPUP | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
  w->rect = RECT{0, 0, kScreenW, kScreenH};
  w->hwnd = HWND(zw::HandleTable::instance().add(w, zw::Kind::Window));
  return w;
}

// Both roots are made together on the first call, and the static pointers keep them alive.
// MakeRoot must not ask for DesktopHwnd or MessageRootHwnd, as that would enter this
// initialisation again while it runs.
Roots& TheRoots() {
  static Roots* r = [] {
    auto* roots = new Roots;
    static std::shared_ptr<Wnd> desktop = MakeRoot("#32769", true);
    static std::shared_ptr<Wnd> message = MakeRoot("Message", false);
    roots->desktop = desktop->hwnd;
    roots->messageRoot = message->hwnd;
    return roots;
  }();
  return *r;
}

}  // namespace

// Recursive because functions that hold it call others that take it, as GetAncestor does with
// RootOf. It is never deleted, so it can still be locked during exit.
std::recursive_mutex& UiMutex() {
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}

HWND DesktopHwnd() { return TheRoots().desktop; }
HWND MessageRootHwnd() { return TheRoots().messageRoot; }
int ClampScreenW() { return ScreenWidth(); }
int ClampScreenH() { return ScreenHeight(); }

// Answers null for a zero handle, an unknown one and a dead window. A window in Life::Destroying
// is still found, because WM_DESTROY and WM_NCDESTROY have yet to reach it; callers that need a
// usable window must test life themselves.
std::shared_ptr<Wnd> GetWnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto w = zw::HandleTable::instance().getAs<Wnd>(static_cast<std::uint32_t>(hwnd), zw::Kind::Window);
  if (w && w->life == Life::Dead) return nullptr;
  return w;
}

std::shared_ptr<Wnd> GetWndOrError(HWND hwnd) {
  auto w = GetWnd(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool IsTopLevel(const Wnd& w) { return w.parent == DesktopHwnd() || w.parent == MessageRootHwnd(); }

// Climbs parents until one hangs directly from a root: a button in a panel in a frame gives the
// frame. The desktop and the message root themselves give a null handle. If a parent can't be
// found, the last window reached is the answer.
HWND RootOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  while (w && !IsTopLevel(*w) && w->parent) {
    auto p = GetWnd(w->parent);
    if (!p) break;
    w = p;
  }
  if (!w || w->hwnd == DesktopHwnd() || w->hwnd == MessageRootHwnd()) return HWND();
  return w->hwnd;
}

// Climbs from hwnd and stops at the top-level window, so the desktop doesn't count as an ancestor
// of the windows on it.
bool IsDescendant(HWND ancestor, HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  for (auto w = GetWnd(hwnd); w; w = GetWnd(w->parent)) {
    if (w->hwnd == ancestor) return true;
    if (IsTopLevel(*w)) break;
  }
  return false;
}

// A window comes before its descendants, so walking the list backwards meets children before
// parents; FreeThreadWindows depends on that. It is a copy, and handles in it may have gone by the
// time they are used.
std::vector<HWND> Subtree(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  std::vector<HWND> out;
  std::function<void(HWND)> walk = [&](HWND h) {
    auto w = GetWnd(h);
    if (!w) return;
    out.push_back(h);
    for (HWND c : w->children) walk(c);
  };
  walk(hwnd);
  return out;
}

namespace {
// The kept client origins of this thread (ClientOriginsKept), by handle.
thread_local std::unordered_map<std::uint32_t, POINT>* t_clientOrigins = nullptr;
}  // namespace

// Only the outermost object on a thread makes the map and deletes it; nested ones find it there
// and share it.
ClientOriginsKept::ClientOriginsKept() : outer_(t_clientOrigins == nullptr) {
  if (outer_) t_clientOrigins = new std::unordered_map<std::uint32_t, POINT>;
}

ClientOriginsKept::~ClientOriginsKept() {
  if (!outer_) return;
  delete t_clientOrigins;
  t_clientOrigins = nullptr;
}

// Works with ClientOrigin, each calling the other one level up until a top-level window is
// reached. With a frame at (100, 50) whose client area starts (4, 24) inside it, a child at {10,
// 10, 60, 30} lies at {114, 84, 164, 104} on the screen.
RECT ScreenRect(const Wnd& w) {
  RECT r = w.rect;
  // Children lie in their parent's client area.
  if (w.parent && w.parent != DesktopHwnd() && w.parent != MessageRootHwnd())
    if (auto p = GetWnd(w.parent)) {
      const POINT o = ClientOrigin(*p);
      r.left += o.x;
      r.right += o.x;
      r.top += o.y;
      r.bottom += o.y;
    }
  return r;
}

// While a ClientOriginsKept lives on this thread, the first result for each handle is reused. A
// window moved during that time would still answer its old origin, and so would its children.
POINT ClientOrigin(const Wnd& w) {
  const std::uint32_t key = static_cast<std::uint32_t>(w.hwnd);
  if (t_clientOrigins)
    if (auto it = t_clientOrigins->find(key); it != t_clientOrigins->end()) return it->second;
  const RECT r = ScreenRect(w);
  const RECT client = ClientInWindow(w);
  const POINT o{r.left + client.left, r.top + client.top};
  if (t_clientOrigins) t_clientOrigins->emplace(key, o);
  return o;
}

// The queue's paintCount counts windows and not requests, so it changes only when needsPaint
// flips: two invalidations followed by one paint add 1 and take 1 away.
void SetNeedsPaint(Wnd& w, bool on, bool erase) {
  // Merged before the early return, so a request to erase isn't lost when the window was already
  // waiting for a paint.
  if (on) w.erase = w.erase || erase;
  if (w.needsPaint == on) return;
  w.needsPaint = on;
  if (on) NoteScreenChange();
  if (!on) w.erase = false;
  if (auto q = QueueOf(w.thread)) {
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    q->paintCount += on ? 1 : -1;
    // A thread waiting for messages has to notice that it now has a paint to do.
    if (on) zw::WakeWaiters();
  }
}

// Goes through both roots, so message-only windows are included. The result is a copy that stays
// valid while the caller destroys or moves windows, but its handles must then be checked again.
std::vector<HWND> ThreadWindows(DWORD thread) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  std::vector<HWND> out;
  for (HWND root : {DesktopHwnd(), MessageRootHwnd()}) {
    auto r = GetWnd(root);
    if (!r) continue;
    for (HWND h : r->children) {
      auto w = GetWnd(h);
      if (w && w->thread == thread) out.push_back(h);
    }
  }
  return out;
}

namespace {

// Takes the handle out of the parent's list only. w.parent keeps its value, which Free still tests
// at its end.
void Unlink(Wnd& w) {
  if (auto p = GetWnd(w.parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w.hwnd), c.end());
  }
}

// Frees a window object (its WM_NCDESTROY has been handled or is skipped).
void Free(Wnd& w) {
  if (w.style & WS_VISIBLE) {
    NoteScreenChange();
    NoteWindowsUnderPointer();
  }
  // From here GetWnd answers null for this handle, although the table still holds the object.
  w.life = Life::Dead;
  zgdi::DropWindowSurface(w.hwnd);
  Unlink(w);
  // Gives back this window's share of the queue's paintCount; otherwise the thread would go on
  // seeing a paint for a window that no longer exists.
  if (w.needsPaint) SetNeedsPaint(w, false, false);
  if (w.cls) --w.cls->windows;
  // The window owns its menu unless it is a child. Code that must leave a menu to its caller
  // clears w.menu before coming here, as CreateWindowExA does when it fails.
  if (w.menu && !(w.style & WS_CHILD)) DestroyMenuTree(w.menu);
  if (w.sysMenu) DestroyMenuTree(w.sysMenu);
  w.menu = HMENU();
  w.sysMenu = HMENU();
  w.props.clear();
  // A state WM_NCDESTROY did not free (no messages reached the window).
  if (w.stateDeleter && w.extra.size() >= sizeof(void*)) {
    // The state pointer lies in the first bytes of extra, which have no type, hence memcpy. It is
    // zeroed before the deleter runs, so nothing called from there can find the state again and
    // free it twice.
    void* state = nullptr;
    std::memcpy(&state, w.extra.data(), sizeof state);
    std::memset(w.extra.data(), 0, sizeof state);
    if (state) w.stateDeleter(state);
  }
  w.stateDeleter = nullptr;
  // Owned windows of other threads lose their owner.
  zw::HandleTable::instance().remove(static_cast<std::uint32_t>(w.hwnd));
  if (w.parent == DesktopHwnd() && zw::HandleTable::IsReserved(static_cast<std::uint32_t>(w.hwnd))) broker::Publish();
}

}  // namespace

// Sends no messages, since the thread that would handle them is ending. The reversed subtree frees
// children before their parents: frame, panel, button is freed as button, panel, frame. State that
// WM_NCDESTROY would have released goes through stateDeleter instead.
void FreeThreadWindows(DWORD thread) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  for (HWND top : ThreadWindows(thread)) {
    auto all = Subtree(top);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (auto w = GetWnd(*it)) Free(*w);
  }
}

void SetStateDeleter(HWND hwnd, void (*deleter)(void*)) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  if (auto w = GetWnd(hwnd)) w->stateDeleter = deleter;
}

// Hands out the pointer and drops the lock, so that the caller can run the procedure without
// holding it.
WNDPROC ProcOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w ? w->proc : nullptr;
}

// ---- hooks ----

namespace {

// One installed hook: the id given to the caller, the WH_ kind it listens to and the procedure to
// call.
struct Hook {
  HHOOK id;
  int kind;
  HOOKPROC proc;
};
// One list for each thread, so no lock is needed, and a thread's hooks disappear with it.
thread_local std::vector<Hook> t_hooks;  // newest first
// Shared by all threads, so an id from one thread doesn't match a hook of another one.
std::atomic<std::uint32_t> g_nextHook{1};

}  // namespace

bool HasHooks(int idHook) {
  for (const Hook& h : t_hooks)
    if (h.kind == idHook) return true;
  return false;
}

// Calls just the newest hook of the kind; older ones run only if that one passes the call on
// through CallNextHookEx. called tells a hook that answered 0 from no hook at all.
LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam, bool* called) {
  for (const Hook& h : t_hooks) {
    if (h.kind != idHook) continue;
    if (called) *called = true;
    // Copied out because the procedure may install or remove hooks, which shifts the vector under
    // h. Nothing in the list is touched after the call.
    HOOKPROC p = h.proc;
    return p(code, wParam, lParam);
  }
  if (called) *called = false;
  return 0;
}

}  // namespace zui::detail

using namespace zui::detail;

// A threadId of 0 means the calling thread here, because the list belongs to that thread alone.
// Only the four kinds in the switch are accepted; others fail with ERROR_INVALID_PARAMETER.
HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HHOOK();
  }
  if (threadId != 0 && threadId != GetCurrentThreadId()) {
    // Hooks on other threads would run there; only the caller's own are kept.
    SetLastError(ERROR_INVALID_PARAMETER);
    return HHOOK();
  }
  switch (idHook) {
    case WH_CBT:
    case WH_CALLWNDPROC:
    case WH_GETMESSAGE:
    case WH_MSGFILTER:
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return HHOOK();
  }
  HHOOK h(g_nextHook++);
  // Goes to the front, which keeps the newest hook first for CallHooks.
  t_hooks.insert(t_hooks.begin(), Hook{h, idHook, proc});
  return h;
}

// Searches the calling thread's list, so a hook has to be removed by the thread that installed it.
BOOL UnhookWindowsHookEx(HHOOK hook) {
  for (auto it = t_hooks.begin(); it != t_hooks.end(); ++it) {
    if (it->id == hook) {
      t_hooks.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

// Finds the given hook, then calls the next older one of the same kind. With a list of CBT 5,
// GETMESSAGE 4 and CBT 3, a call from 5 goes to 3. The last hook in the chain and an unknown id
// both answer 0.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  bool after = false;
  int kind = 0;
  for (const Hook& h : t_hooks) {
    // Tested before the id, so the hook that is calling is never called again itself.
    if (after && h.kind == kind) return h.proc(code, wParam, lParam);
    if (h.id == hook) {
      after = true;
      kind = h.kind;
    }
  }
  return 0;
}

BOOL CallMsgFilterA(LPMSG msg, int code) {
  return CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) != 0 ? TRUE : FALSE;
}

// ---- creation and destruction ----

namespace {

// Tells each ancestor in turn, up to the first window that isn't a child, has WS_EX_NOPARENTNOTIFY
// or is top-level. The lock is free during each send, so a receiver may destroy windows; that is
// why cur is looked up anew every round.
void SendParentNotify(HWND hwnd, UINT event) {
  HWND cur = hwnd;
  for (;;) {
    HWND parent;
    UINT_PTR id;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(cur);
      if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY) || IsTopLevel(*w)) return;
      parent = w->parent;
      id = w->id;
    }
    SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), static_cast<LPARAM>(static_cast<std::uint32_t>(hwnd)));
    cur = parent;
  }
}

}  // namespace

// First builds the window and links it into the tree under the lock, then sends the creation
// messages without it. The handle is valid from the first of them, so any handler may use or even
// destroy the window; w keeps the object readable, and IsWindow is asked again between steps.
// WS_VISIBLE takes effect last, through ShowWindow.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // Makes the thread's queue before the window exists, so that SetNeedsPaint can find it to count
  // paints.
  auto q = CurrentQueue();
  std::shared_ptr<Wnd> w;
  CREATESTRUCTA cs{};
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto cls = className ? FindClass(className, instance, false) : nullptr;
    if (!cls) {
      SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
      return HWND();
    }
    // The parent argument has three meanings: HWND_MESSAGE picks the message root, with WS_CHILD
    // it is the real parent, and otherwise it names an owner while the window hangs from the
    // desktop.
    HWND realParent = DesktopHwnd();
    HWND owner;
    if (parent == HWND_MESSAGE) {
      realParent = MessageRootHwnd();
    } else if (style & WS_CHILD) {
      auto p = GetWnd(parent);
      if (!parent || !p || p->hwnd == DesktopHwnd()) {
        // Two different mistakes: a handle that can't be a parent, or a child style with no parent
        // given.
        SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
        return HWND();
      }
      realParent = parent;
    } else if (parent) {
      if (!GetWnd(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
      }
      // An owner is always a top-level window: passing a button makes the frame around it the
      // owner.
      owner = RootOf(parent);
    }
    bool child = (style & WS_CHILD) != 0;
    // A top-level window without a place of its own lies inside the work area.
    const RECT work = WorkArea();
    // A default x replaces y as well, whatever the caller passed there. With a work area starting
    // at (0, 0) the window opens at (40, 40).
    if (x == CW_USEDEFAULT) {
      x = child ? 0 : work.left + 40;
      y = child ? 0 : work.top + 40;
    }
    // Three quarters of the work area: 960 x 768 on the 1280 x 1024 screen. A default width
    // replaces the height too.
    if (width == CW_USEDEFAULT) {
      width = child ? 0 : (work.right - work.left) * 3 / 4;
      height = child ? 0 : (work.bottom - work.top) * 3 / 4;
    }
    w = std::make_shared<Wnd>();
    w->cls = cls;
    w->proc = cls->proc;
    w->thread = GetCurrentThreadId();
    w->parent = realParent;
    w->owner = owner;
    // Kept hidden while it is being created; ShowWindow at the end makes it visible once WM_CREATE
    // has been handled.
    w->style = style & ~WS_VISIBLE;
    if (!child) w->style |= WS_CLIPSIBLINGS;
    // A window that is neither child nor popup is an overlapped one and gets a caption even if the
    // caller left it out.
    if (!child && !(style & WS_POPUP)) w->style |= WS_CAPTION;
    w->exStyle = exStyle;
    w->framed = zgdi::RasterEnabled();
    w->inst = instance;
    w->rect = RECT{x, y, x + width, y + height};
    w->normal = w->rect;
    // Zeroed, so a procedure that keeps a pointer here reads null until it stores one.
    w->extra.assign(static_cast<std::size_t>(cls->wndExtra), 0);
    // The menu argument carries the control's id for a child and a real menu for other windows.
    if (child)
      w->id = static_cast<UINT_PTR>(static_cast<std::uint32_t>(menu));
    else
      w->menu = menu;
    // A top-level window's value names it in every process of the scope.
    std::uint32_t token = 0;
    // Only windows on the desktop ask for such a value. If the broker has none or the table
    // refuses it, the window gets an ordinary handle below and is then not published.
    if (!child && realParent == DesktopHwnd())
      if (std::uint32_t v = broker::NewWindowValue();
          v && zw::HandleTable::instance().addReserved(v, w, zw::Kind::Window))
        token = v;
    if (!token) token = zw::HandleTable::instance().add(w, zw::Kind::Window);
    if (!token) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return HWND();
    }
    w->hwnd = HWND(token);
    ++cls->windows;
    auto p = GetWnd(realParent);
    // Appended, so siblings lie in creation order with the first one on top.
    if (child || realParent == MessageRootHwnd()) {
      p->children.push_back(w->hwnd);
    } else {
      // New top-level windows go on top (below topmost ones unless topmost).
      auto it = p->children.begin();
      // With topmost T1 and T2 above A, a new ordinary window N gives T1, T2, N, A.
      if (!(exStyle & WS_EX_TOPMOST))
        while (it != p->children.end()) {
          auto o = GetWnd(*it);
          if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
          ++it;
        }
      p->children.insert(it, w->hwnd);
    }
    // The structure's order is height, width, y, x. Default positions and sizes have already been
    // replaced by real ones, but the style is the caller's, still with WS_VISIBLE. The text
    // pointers belong to the caller and are good only during this call.
    cs = CREATESTRUCTA{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                       windowName, className, exStyle};
  }
  HWND hwnd = w->hwnd;
  // For refusals before WM_CREATE, where no full destruction is due. A handler may already have
  // destroyed the window, so life is tested to avoid freeing it twice.
  auto fail = [&]() {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (w->life != Life::Dead) {
      w->menu = HMENU();  // the caller's menu stays the caller's
      Free(*w);
    }
    return HWND();
  };
  if (HasHooks(WH_CBT)) {
    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    // A nonzero answer from the hook cancels the creation before the window has received any
    // message.
    if (CallHooks(WH_CBT, HCBT_CREATEWND, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)),
                  reinterpret_cast<LPARAM>(&cbt)) != 0)
      return fail();
  }
  if (!(style & WS_CHILD)) {
    const int sw = ScreenWidth(), sh = ScreenHeight();
    // Sent ahead of WM_NCCREATE, so a procedure has to cope with it before it has set up its own
    // state.
    MINMAXINFO mmi{{0, 0}, {sw, sh}, {0, 0}, {112, 27}, {sw + 8, sh + 8}};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  // Zero refuses the window. WM_NCDESTROY still follows, so that the procedure can release what it
  // allocated before refusing.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    return fail();
  }
  RECT calc = w->rect;
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
  // An answer of -1 refuses the window. By now it may have children and state, so it goes through
  // DestroyWindow; its menu is detached first, since it still belongs to the caller.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(hwnd)) {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      if (!(w->style & WS_CHILD)) w->menu = HMENU();
    }
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return HWND();
  }
  // WM_CREATE may have destroyed the window without answering -1.
  if (!IsWindow(hwnd)) return HWND();
  RECT r, client;
  {
    // Read again, because the handlers above may have moved or resized the window.
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    r = w->rect;
    client = ClientInWindow(*w);
  }
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  SendParentNotify(hwnd, WM_CREATE);
  if (!IsWindow(hwnd)) return HWND();
  // WS_MAXIMIZE wins when WS_MINIMIZE is given too.
  if (style & WS_MAXIMIZE)
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  else if (style & WS_MINIMIZE)
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_MINIMIZE);
  else if (style & WS_VISIBLE)
    ShowWindow(hwnd, SW_SHOW);
  (void)q;
  if (!IsWindow(hwnd)) return HWND();
  // Other processes hear of the window only now, after its creation messages and first showing.
  if (zw::HandleTable::IsReserved(static_cast<std::uint32_t>(hwnd))) broker::Publish();
  return hwnd;
}

namespace {

void ClearInputState(HWND hwnd, Queue& q) {
  // Focus, capture and caret inside a window that goes away.
  HWND focus, capture;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    focus = q.focus;
    capture = q.capture;
  }
  // The focus is cleared before WM_KILLFOCUS goes out, so a handler that sets a new focus doesn't
  // have it wiped afterwards. Both tests use IsDescendant, since the focus or capture may be in a
  // control deep inside the window.
  if (focus && IsDescendant(hwnd, focus)) {
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      q.focus = HWND();
    }
    SendMessageA(focus, WM_KILLFOCUS, 0, 0);
  }
  if (capture && IsDescendant(hwnd, capture)) ReleaseCapture();
}

}  // namespace

// Must run on the window's own thread. The order is fixed: hide, pass on the activation, drop
// focus and capture, destroy owned windows, WM_DESTROY from the top down, then WM_NCDESTROY from
// the bottom up with each window freed after it. Thus a parent can still reach its children in
// WM_DESTROY, and they are gone when it gets WM_NCDESTROY.
BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Wnd> w;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    w = GetWndOrError(hwnd);
    if (!w) return FALSE;
    if (hwnd == DesktopHwnd() || hwnd == MessageRootHwnd() || w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A handler that calls DestroyWindow on a window already being destroyed gets success, and
    // nothing starts over.
    if (w->life != Life::Alive) return TRUE;
  }
  // A nonzero answer keeps the window, which is why the hook is asked before anything changes.
  if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)), 0))
    return FALSE;
  auto q = CurrentQueue();
  SendParentNotify(hwnd, WM_DESTROY);
  // Hidden first; a window that was active hands activation to its owner.
  bool wasActive;
  HWND owner;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (w->style & WS_VISIBLE) w->style &= ~WS_VISIBLE;
    wasActive = q->active == hwnd;
    owner = w->owner;
  }
  if (wasActive) {
    // Activation passes only to an owner on this same thread; otherwise the thread is left without
    // an active window.
    if (owner && IsWindow(owner) && GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId())
      SetActiveWindow(owner);
    else
      SetActiveWindow(HWND());
  }
  ClearInputState(hwnd, *q);
  // Owned windows go first.
  std::vector<HWND> owned;
  {
    // Collected first and destroyed after the loop, because each DestroyWindow changes the list
    // walked here. Windows of other threads can't be destroyed from this one, so they just lose
    // their owner.
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    for (HWND root : {DesktopHwnd(), MessageRootHwnd()})
      if (auto r = GetWnd(root))
        for (HWND h : r->children)
          if (auto o = GetWnd(h); o && o->owner == hwnd) {
            if (o->thread == GetCurrentThreadId())
              owned.push_back(h);
            else
              o->owner = HWND();
          }
  }
  for (HWND h : owned) DestroyWindow(h);
  // WM_DESTROY: the window, then its children.
  std::function<void(HWND)> destroy = [&](HWND h) {
    std::vector<HWND> kids;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto x = GetWnd(h);
      // A child that isn't alive is already being destroyed by a call of its own and is skipped.
      // The window itself is let through, as it was marked Destroying just before the walk.
      if (!x || (x->life != Life::Alive && h != hwnd)) return;
      x->life = Life::Destroying;
      // Copied, because WM_DESTROY handlers may destroy or reparent children.
      kids = x->children;
    }
    SendMessageA(h, WM_DESTROY, 0, 0);
    for (HWND k : kids) destroy(k);
  };
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    w->life = Life::Destroying;
  }
  destroy(hwnd);
  // WM_NCDESTROY: the children, then the window; each is freed after it.
  std::function<void(HWND)> finish = [&](HWND h) {
    std::vector<HWND> kids;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto x = GetWnd(h);
      if (!x) return;
      kids = x->children;
    }
    for (HWND k : kids) finish(k);
    DWORD thread;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto x = GetWnd(h);
      if (!x) return;
      thread = x->thread;
      // Done again although ClearInputState ran earlier: the WM_DESTROY handlers may have moved
      // focus, capture or caret back into the tree. A freed handle must not stay in the queue.
      if (q->caret.owner == h) q->caret = Caret{};
      if (q->focus == h) q->focus = HWND();
      if (q->active == h) q->active = HWND();
      if (q->capture == h) q->capture = HWND();
    }
    SendMessageA(h, WM_NCDESTROY, 0, 0);
    // After the last message, so timers and posts made by the WM_NCDESTROY handler are dropped
    // too.
    ForgetWindow(h, thread);
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (auto x = GetWnd(h)) Free(*x);
  };
  finish(hwnd);
  return TRUE;
}

namespace zui::detail {

// Most handles fail the quick range test. Windows of this process can have reserved values as
// well, so GetWnd has to rule them out before the broker is asked, which happens outside the lock.
bool ForeignWindow(HWND hwnd, broker::ForeignWnd* out) {
  if (!zw::HandleTable::IsReserved(static_cast<std::uint32_t>(hwnd))) return false;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (GetWnd(hwnd)) return false;
  }
  return broker::Find(hwnd, out);
}

}  // namespace zui::detail

// True also for a window in the middle of its destruction and for another process's window in the
// scope. So a true answer doesn't promise that GetWnd finds an object.
BOOL IsWindow(HWND hwnd) {
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (GetWnd(hwnd)) return TRUE;
  }
  return ForeignWindow(hwnd, nullptr) ? TRUE : FALSE;
}

BOOL IsWindowUnicode(HWND) { return FALSE; }

// On failure processId is left untouched. The roots belong to no thread and give 0 without an
// error.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (auto w = GetWnd(hwnd)) {
      if (processId) *processId = GetCurrentProcessId();
      return w->thread;
    }
  }
  broker::ForeignWnd f;
  if (!ForeignWindow(hwnd, &f)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId) *processId = f.pid;
  return f.thread;
}

// ---- the tree ----

HWND GetDesktopWindow() { return DesktopHwnd(); }

// A child answers its parent and a popup its owner. An overlapped window answers null even if it
// has an owner; use GetWindow with GW_OWNER for that.
HWND GetParent(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return HWND();
  if (w->style & WS_CHILD) return IsTopLevel(*w) ? HWND() : w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return HWND();
}

// Puts the child on top of its new siblings. Its rectangle keeps its numbers, which now count from
// the new parent, and its style isn't changed, so a caller that turns a child into a top-level
// window must adjust WS_CHILD itself.
HWND SetParent(HWND child, HWND newParent) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(child);
  if (!w) return HWND();
  HWND target = newParent ? newParent : DesktopHwnd();
  if (newParent == HWND_MESSAGE) target = MessageRootHwnd();
  auto p = GetWndOrError(target);
  if (!p) return HWND();
  // A parent inside its own child would form a ring, and walks such as RootOf would never end.
  if (IsDescendant(child, target)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HWND();
  }
  HWND old = w->parent;
  Unlink(*w);
  w->parent = target;
  p->children.insert(p->children.begin(), child);
  return old == DesktopHwnd() ? DesktopHwnd() : old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w || hwnd == DesktopHwnd()) return HWND();
  switch (flags) {
    case GA_PARENT:
      return w->parent == MessageRootHwnd() ? HWND() : w->parent;
    case GA_ROOT:
      return RootOf(hwnd);
    case GA_ROOTOWNER: {
      // First up to the top-level window, then along the owners: a button in a dialog owned by a
      // frame gives the frame.
      HWND h = RootOf(hwnd);
      for (auto x = GetWnd(h); x && x->owner; x = GetWnd(x->owner)) h = x->owner;
      return h;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return HWND();
  }
}

// The front of children is the top of the z-order, so GW_HWNDNEXT goes down: among A, B, C the
// next of B is C and the previous is A.
HWND GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return HWND();
  // Points into the parent's own vector, so it may be used only while the lock is held.
  auto siblings = [&]() -> const std::vector<HWND>* {
    auto p = GetWnd(w->parent);
    return p ? &p->children : nullptr;
  };
  switch (cmd) {
    case GW_CHILD:
      return w->children.empty() ? HWND() : w->children.front();
    case GW_OWNER:
      return w->owner;
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
      auto s = siblings();
      if (!s || s->empty()) return HWND();
      return cmd == GW_HWNDFIRST ? s->front() : s->back();
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      auto s = siblings();
      if (!s) return HWND();
      auto it = std::find(s->begin(), s->end(), hwnd);
      if (it == s->end()) return HWND();
      if (cmd == GW_HWNDNEXT) return (it + 1) == s->end() ? HWND() : *(it + 1);
      return it == s->begin() ? HWND() : *(it - 1);
    }
    case GW_ENABLEDPOPUP: {
      auto d = GetWnd(DesktopHwnd());
      // Searched from the top down, so the uppermost owned window that is visible and enabled
      // wins.
      for (HWND h : d->children)
        if (auto o = GetWnd(h); o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
      return HWND();
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return HWND();
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : DesktopHwnd(), GW_CHILD); }

HWND GetLastActivePopup(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return HWND();
  // Only the root of an owner chain keeps one; an owned window answers itself.
  if (!w->owner && w->lastActivePopup && GetWnd(w->lastActivePopup)) return w->lastActivePopup;
  return hwnd;
}

// A window isn't its own child, and the climb ends at the first window without WS_CHILD, so owned
// popups don't count.
BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  while (w && (w->style & WS_CHILD) && !IsTopLevel(*w)) {
    if (w->parent == parent) return TRUE;
    w = GetWnd(w->parent);
  }
  return FALSE;
}

namespace {

// A copy, so callers can run window procedures and callbacks without the lock while the real list
// changes.
std::vector<HWND> ChildrenOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

// Each window comes before its own children. A false answer from proc ends the whole walk through
// every level. Windows destroyed by the callback are skipped; ones added to a list already copied
// are not visited.
bool EnumDeep(HWND parent, WNDENUMPROC proc, LPARAM param) {
  for (HWND h : ChildrenOf(parent)) {
    if (!IsWindow(h)) continue;
    if (!proc(h, param)) return false;
    if (!EnumDeep(h, proc, param)) return false;
  }
  return true;
}

// A null name matches anything. Classes compare without case or by atom, while the title must
// match exactly. It reads the stored text and sends no WM_GETTEXT, so it can run under the lock.
bool Matches(const Wnd& w, LPCSTR className, LPCSTR windowName) {
  if (className) {
    if (IS_INTRESOURCE(className)) {
      if (w.cls->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))) return false;
    } else if (!zw::EqualNoCase(w.cls->name, className)) {
      return false;
    }
  }
  if (windowName && w.text != windowName) return false;
  return true;
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  for (HWND h : ChildrenOf(DesktopHwnd())) {
    bool live;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      live = GetWnd(h) != nullptr;
    }
    if (live && !proc(h, param)) return FALSE;
  }
  // Then the other processes' windows of the scope.
  for (const broker::ForeignWnd& f : broker::List())
    if (!proc(f.hwnd, param)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  return EnumDeep(parent ? parent : DesktopHwnd(), proc, param) ? TRUE : FALSE;
}

// A thread without top-level windows answers FALSE, just as a callback that stopped the walk does.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  auto list = ThreadWindows(threadId);
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return list.empty() ? FALSE : TRUE;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  HWND root = parent ? parent : DesktopHwnd();
  if (parent == HWND_MESSAGE) root = MessageRootHwnd();
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto p = GetWndOrError(root);
  if (!p) return HWND();
  // With childAfter given, everything up to and including it is skipped. The flag carries over
  // into the list of the other processes, so childAfter may be a window from either list; one
  // found in neither gives no match.
  bool started = !childAfter;
  for (HWND h : p->children) {
    if (!started) {
      started = h == childAfter;
      continue;
    }
    auto w = GetWnd(h);
    if (w && w->life == Life::Alive && Matches(*w, className, windowName)) return h;
  }
  // Among the top-level windows, then those of the other processes.
  if (root == DesktopHwnd()) {
    for (const broker::ForeignWnd& f : broker::List()) {
      if (!started) {
        started = f.hwnd == childAfter;
        continue;
      }
      if ((!className || zw::EqualNoCase(className, f.cls)) && (!windowName || f.title == windowName)) return f.hwnd;
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return HWND();
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindowExA(HWND(), HWND(), className, windowName); }

// Looks at direct children only. If two share an id, the one higher in the z-order is found.
HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(dialog);
  if (!w) return HWND();
  for (HWND h : w->children)
    if (auto c = GetWnd(h); c && static_cast<int>(c->id) == id) return h;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return HWND();
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w || !(w->style & WS_CHILD)) return 0;
  return static_cast<int>(w->id);
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD id) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return FALSE;
  w->helpId = id;
  return TRUE;
}

DWORD GetWindowContextHelpId(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  return w ? w->helpId : 0;
}

// ---- window data ----

namespace {

// The sign is tested before the cast to an unsigned type. With 8 extra bytes a LONG fits at index
// 4, since 4 + 4 = 8, but not at 5.
bool Extra(Wnd& w, int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) + size <= w.extra.size();
}

// Reads a value of the window's extra bytes at index and, when newValue is
// given, stores it there; answers the old value (0 with the error set for a
// bad window or index).
template <class T>
T AccessExtra(HWND hwnd, int index, const T* newValue) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return 0;
  if (!Extra(*w, index, sizeof(T))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  T old;
  // memcpy because index needn't be aligned for T.
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  if (newValue) std::memcpy(w->extra.data() + index, newValue, sizeof *newValue);
  return old;
}

// WM_STYLECHANGING gets a pointer to ss, so the procedure may alter styleNew, and what it leaves
// there is stored. Both messages go out without the lock, so the window is looked up again after
// the first.
void ApplyStyle(HWND hwnd, int index, DWORD value) {
  STYLESTRUCT ss{};
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w) return;
    ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
  }
  ss.styleNew = value;
  SendMessageA(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w) return;
    (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
  }
  SendMessageA(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
}

}  // namespace

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return static_cast<LONG_PTR>(static_cast<std::uint32_t>(w->inst));
    case GWLP_HWNDPARENT: {
      HWND p = (w->style & WS_CHILD) ? w->parent : w->owner;
      return static_cast<LONG_PTR>(static_cast<std::uint32_t>(p));
    }
    case GWLP_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWLP_USERDATA:
      return w->userData;
    case GWL_STYLE:
      // Goes through the signed LONG, so a style with the top bit set, such as WS_POPUP, comes out
      // negative. Handles above go through an unsigned type and never do.
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    default:
      if (Extra(*w, index, sizeof(LONG_PTR))) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  // Styles are handled before the lock is taken, because ApplyStyle sends messages.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    if (!IsWindow(hwnd)) return 0;
    ApplyStyle(hwnd, index, static_cast<DWORD>(value));
    return old;
  }
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = static_cast<LONG_PTR>(static_cast<std::uint32_t>(w->inst));
      w->inst = HINSTANCE(static_cast<std::uint32_t>(value));
      return old;
    case GWLP_HWNDPARENT:
      old = static_cast<LONG_PTR>(static_cast<std::uint32_t>(w->owner));
      // Changes the owner of a window without WS_CHILD; for a child nothing is stored, and
      // SetParent is the way to move it.
      if (!(w->style & WS_CHILD)) w->owner = HWND(static_cast<std::uint32_t>(value));
      return old;
    case GWLP_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      if (Extra(*w, index, sizeof(LONG_PTR))) {
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG GetWindowLongA(HWND hwnd, int index) {
  // A procedure's address may not fit in a LONG, so only the LONG_PTR functions deal in it.
  if (index == GWLP_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Reads just the four bytes of a LONG. Where LONG_PTR has eight, going through GetWindowLongPtrA
  // would refuse index 0 of a window with four extra bytes.
  if (index >= 0) return AccessExtra<LONG>(hwnd, index, nullptr);
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (index == GWLP_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index >= 0) return AccessExtra<LONG>(hwnd, index, &value);
  // Styles and handles are bit patterns and are widened with zeros; ids and user data keep their
  // sign, so -1 stays -1.
  LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE || index == GWLP_HWNDPARENT || index == GWLP_HINSTANCE)
                   ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                   : static_cast<LONG_PTR>(value);
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, v));
}

WORD GetWindowWord(HWND hwnd, int index) { return AccessExtra<WORD>(hwnd, index, nullptr); }

WORD SetWindowWord(HWND hwnd, int index, WORD value) { return AccessExtra<WORD>(hwnd, index, &value); }

// ---- text ----

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  // The text isn't stored here: WM_SETTEXT leaves that to the window's procedure.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

namespace {

// Copies text into a buffer of max bytes without splitting a character.
int CopyText(const std::string& text, LPSTR buffer, int max);

}  // namespace

// Another process's title comes from the broker's record, without sending a message. For a window
// of this process WM_GETTEXT asks the procedure; the buffer is emptied first, so it is a valid
// string even if the procedure writes nothing.
int GetWindowTextA(HWND hwnd, LPSTR buffer, int max) {
  broker::ForeignWnd f;
  if (ForeignWindow(hwnd, &f)) return CopyText(f.title, buffer, max);
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!buffer || max <= 0) return 0;
  buffer[0] = 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  broker::ForeignWnd f;
  if (ForeignWindow(hwnd, &f)) return static_cast<int>(f.title.size());
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

// Copies text into a buffer of max bytes without splitting a character.
int CopyText(const std::string& text, LPSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  std::string t = text;
  // max includes the closing zero: a buffer of 5 takes 4 bytes, or 3 when the fourth would be half
  // of a two-byte character.
  if (t.size() > static_cast<std::size_t>(max - 1)) zw::SafeTruncate(t, static_cast<std::size_t>(max - 1));
  std::size_t n = t.size();
  std::memcpy(buffer, t.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

// Reads the stored text without a message, so it never waits for the window's thread, but misses
// text that a procedure makes up in WM_GETTEXT.
int InternalGetWindowText(HWND hwnd, LPSTR buffer, int max) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return 0;
  return CopyText(w->text, buffer, max);
}

// ---- painting ----

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  if (!hwnd) {
    // All windows: every top-level window of the process.
    for (HWND h : ChildrenOf(DesktopHwnd())) InvalidateRect(h, nullptr, erase);
    return TRUE;
  }
  auto w = GetWndOrError(hwnd);
  if (!w) return FALSE;
  LogInvalidation(hwnd, rect, RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}, erase != FALSE);
  // A hidden window is logged but not marked. The mark covers the whole window whatever rect says,
  // as needsPaint is a single flag.
  if (IsWindowVisible(hwnd)) SetNeedsPaint(*w, true, erase != FALSE);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN, BOOL erase) { return InvalidateRect(hwnd, nullptr, erase); }

// Clears the whole mark, whatever part the caller names.
BOOL ValidateRect(HWND hwnd, const RECT*) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return FALSE;
  SetNeedsPaint(*w, false, false);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w) return FALSE;
    paint = w->needsPaint;
  }
  // The mark is cleared after WM_PAINT even if the procedure never called BeginPaint; otherwise
  // the window would ask for painting for ever.
  if (paint) {
    SendMessageA(hwnd, WM_PAINT, 0, 0);
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (auto w = GetWnd(hwnd)) SetNeedsPaint(*w, false, false);
  }
  // Parents paint before their children, and a clean parent still passes the update on to them.
  for (HWND c : ChildrenOf(hwnd)) UpdateWindow(c);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (!hwnd) hwnd = DesktopHwnd();
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::vector<HWND> targets = (flags & RDW_ALLCHILDREN) ? Subtree(hwnd) : std::vector<HWND>{hwnd};
  for (HWND h : targets) {
    if (flags & RDW_INVALIDATE) InvalidateRect(h, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_VALIDATE) ValidateRect(h, rect);
  }
  // UpdateWindow goes down the tree by itself, so waiting children paint here even without
  // RDW_ALLCHILDREN.
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return TRUE;
}

// Either the full client area or an empty rectangle, since no smaller part is tracked.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return FALSE;
  if (rect) {
    const RECT client = ClientInWindow(*w);
    *rect = w->needsPaint ? RECT{0, 0, client.right - client.left, client.bottom - client.top} : RECT{0, 0, 0, 0};
  }
  return w->needsPaint ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  bool eraseNow = false;
  bool frame = false;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w || !ps) return HDC();
    *ps = PAINTSTRUCT{};
    // Read before SetNeedsPaint clears the mark below, which also resets erase. Clearing at the
    // start means that an invalidation made while painting sets a new mark.
    ps->fErase = w->erase ? TRUE : FALSE;
    const RECT client = ClientInWindow(*w);
    ps->rcPaint = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    SetNeedsPaint(*w, false, false);
    if (zgdi::RasterEnabled()) {
      // Pixels for a window being painted, as large as the window, its client area inside the frame.
      zgdi::SetWindowSurfaceSize(hwnd, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
      zgdi::SetWindowClientArea(hwnd, client);
      eraseNow = ps->fErase != FALSE;
      frame = !NonClientOf(*w).empty();
    }
    ps->hdc = zgdi::CreatePaintDC(hwnd);
  }
  // Sent after the lock is released, with the frame before the background. The 1 asks for the
  // whole frame.
  if (frame) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  // With pixels behind the window the background is erased first; a
  // procedure that erased it answers nonzero.
  if (eraseNow) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(ps->hdc.v), 0) ? FALSE : TRUE;
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

// ---- system metrics ----

namespace {
std::atomic<UINT> g_wheelScrollLines{3};
}  // namespace

BOOL SystemParametersInfoA(UINT action, UINT param, PVOID pv, UINT) {
  if (action == SPI_SETWHEELSCROLLLINES) {
    g_wheelScrollLines = param;
    return TRUE;
  }
  if (action == SPI_GETWHEELSCROLLLINES && pv) {
    *static_cast<UINT*>(pv) = g_wheelScrollLines;
    return TRUE;
  }
  // param must give the size of the caller's buffer, so a smaller structure isn't overrun. The
  // negative height asks for characters 11 units high rather than cells.
  if (action == SPI_GETICONTITLELOGFONT && pv && param >= sizeof(LOGFONTA)) {
    LOGFONTA font{};
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(font.lfFaceName, "MS Sans Serif");
    *static_cast<LOGFONTA*>(pv) = font;
    return TRUE;
  }
  // The work area is the last action known here; anything else, or a null pointer, fails.
  if (action != SPI_GETWORKAREA || !pv) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<RECT*>(pv) = WorkArea();
  return TRUE;
}

// An index not listed answers 0, with no error set.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXTRACK:
      return ScreenWidth();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXTRACK:
      return ScreenHeight();
    // A full-screen window's client area and a maximised window's size: the
    // work area, without the caption and with the sizing frame outside it.
    case SM_CXFULLSCREEN: {
      const RECT work = WorkArea();
      return work.right - work.left;
    }
    case SM_CYFULLSCREEN: {
      const RECT work = WorkArea();
      // 1024 - 20 = 1004 on the headless screen.
      return work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION);
    }
    case SM_CXMAXIMIZED: {
      const RECT work = WorkArea();
      // 1280 + 2 * 4 = 1288 on the headless screen: one frame width beyond each side.
      return work.right - work.left + 2 * GetSystemMetrics(SM_CXFRAME);
    }
    case SM_CYMAXIMIZED: {
      const RECT work = WorkArea();
      return work.bottom - work.top + 2 * GetSystemMetrics(SM_CYFRAME);
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
      return 17;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
    case SM_CYMENUSIZE:
    case SM_CXMENUSIZE:
      return 19;
    case SM_CYSMCAPTION:
      return 15;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    // The same 112 x 27 as the smallest tracking size that CreateWindowExA puts into
    // WM_GETMINMAXINFO; change them together.
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMINTRACK:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_DBCSENABLED:
      // Only code page 932 counts as double-byte here; any other gives 0.
      return zw::ActiveCodePage() == 932 ? 1 : 0;
    default:
      return 0;
  }
}
