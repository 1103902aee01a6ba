// Message queues: posting, sending across threads, retrieval, dispatch,
// translation, timers and waits.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "broker.h"
#include "caret.h"
#include "mouse_route.h"
#include "ui/display.h"
#include "ui/modal.h"
#include "ui_internal.h"
#include "win/clock.h"

namespace zui::detail {

namespace {

std::map<DWORD, std::shared_ptr<Queue>>& Queues() {  // guarded by WaitMutex
  static auto* m = new std::map<DWORD, std::shared_ptr<Queue>>;
  return *m;
}

std::uint64_t RealMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::uint64_t ClockMs() { return zw::Clock().monotonicMs(); }

// What is left of a bound of `bound` ms begun at `start`, rounded up to the
// millisecond, so that a wait for what is left never ends before the bound.
DWORD MsLeft(std::chrono::steady_clock::time_point start, DWORD bound) {
  const auto spent = std::chrono::steady_clock::now() - start;
  const std::chrono::milliseconds whole(bound);
  if (spent >= whole) return 0;
  return static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(whole - spent).count());
}

struct Holder {
  std::shared_ptr<Queue> q;
  ~Holder() {
    if (!q) return;
    DWORD tid = q->thread;
    OnThreadEnd(tid);
    FreeThreadWindows(tid);
    std::deque<std::shared_ptr<SentItem>> ended;
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      q->alive = false;
      Queues().erase(tid);
      for (auto& it : q->sent) {
        it->aborted = true;
        it->done = true;
      }
      ended.swap(q->sent);
      q->posted.clear();
      q->timers.clear();
      zw::WakeWaiters();
    }
    for (auto& it : ended) FinishSent(it);
  }
};
thread_local Holder t_holder;

constexpr std::uint32_t kThreadOnly = 0xFFFFFFFFu;  // the (HWND)-1 filter
constexpr std::uint32_t kToFocus = 0xFFFFFFFEu;     // a posted key's window: the focus when taken
constexpr std::uint32_t kPointer = 0xFFFFFFFDu;     // a queued pointer event, routed when reached
constexpr std::uint32_t kInputMark = 0xFFFFFFFCu;   // an input mark: no message, taken at the front

bool IsQueuedPointer(const MSG& m) { return static_cast<std::uint32_t>(m.hwnd) == kPointer; }
bool IsInputMark(const MSG& m) { return static_cast<std::uint32_t>(m.hwnd) == kInputMark; }

// With WaitMutex held: the marks at the front of the queue, the input
// before them all taken, are counted as reached and dropped.
void TakeInputMarks(Queue& q) {
  while (!q.posted.empty() && IsInputMark(q.posted.front())) {
    q.inputMark.store(static_cast<unsigned long long>(q.posted.front().lParam));
    q.posted.pop_front();
  }
}

bool InRange(UINT msg, UINT mn, UINT mx) {
  if (mn == 0 && mx == 0) return true;
  if (msg == WM_QUIT) return true;
  return msg >= mn && msg <= mx;
}

bool HwndPasses(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  if (static_cast<std::uint32_t>(filter) == kThreadOnly) return !msgHwnd;
  return msgHwnd == filter;
}

// Messages whose parameters point into the sender's memory.
bool PointerMessage(UINT msg) {
  switch (msg) {
    case WM_COPYDATA:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_GETMINMAXINFO:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_NCCALCSIZE:
    case WM_MDICREATE:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HELP:
      return true;
    default:
      return false;
  }
}

// Waits for a reply to a sent item, handling messages sent to this thread.
class ReplyWait : public zw::Waitable {
 public:
  ReplyWait(std::shared_ptr<SentItem> item, std::shared_ptr<Queue> self, bool block)
      : item_(std::move(item)), self_(std::move(self)), block_(block) {}
  bool signaled(DWORD) const override { return item_->done || (!block_ && !self_->sent.empty()); }

 private:
  std::shared_ptr<SentItem> item_;
  std::shared_ptr<Queue> self_;
  bool block_;
};

enum class Reply { Done, TimedOut, Gone };

// A null target: the item is a send to another process's window.
Reply WaitReply(const std::shared_ptr<SentItem>& item, const std::shared_ptr<Queue>& target, bool block, DWORD timeout,
                bool finishIfStarted) {
  auto self = CurrentQueue();
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      if (item->done) return item->aborted ? Reply::Gone : Reply::Done;
    }
    if (!block) ProcessSent(*self);
    const DWORD remaining = timeout == INFINITE ? INFINITE : MsLeft(start, timeout);
    std::shared_ptr<zw::Waitable> w = std::make_shared<ReplyWait>(item, self, block);
    DWORD r = zw::WaitForObjects(&w, 1, false, remaining);
    if (r != WAIT_TIMEOUT) continue;
    if (!target) {
      broker::Withdraw(item);
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      const bool answered = item->done && !item->aborted && item->foreignStatus == 0;
      return answered ? Reply::Done : Reply::TimedOut;
    }
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    if (item->done) return item->aborted ? Reply::Gone : Reply::Done;
    if (!item->started) {
      item->cancelled = true;
      auto& s = target->sent;
      s.erase(std::remove(s.begin(), s.end(), item), s.end());
      return Reply::TimedOut;
    }
    if (!finishIfStarted) return Reply::TimedOut;
    timeout = INFINITE;
  }
}

// What a wait for a reply comes to: true when answered (*result, when
// asked for, the answer); false with ERROR_TIMEOUT, ERROR_ACCESS_DENIED for
// a message the other process refused, or `gone` when the receiver went.
// A task that threw throws here.
bool Answered(Reply reply, const SentItem& item, LRESULT* result, DWORD gone) {
  switch (reply) {
    case Reply::Done:
      if (item.error) std::rethrow_exception(item.error);
      if (item.foreignStatus == 4) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
      }
      if (result) *result = item.result;
      return true;
    case Reply::TimedOut:
      SetLastError(ERROR_TIMEOUT);
      return false;
    default:
      SetLastError(gone);
      return false;
  }
}

std::shared_ptr<SentItem> Enqueue(const std::shared_ptr<Queue>& target, std::shared_ptr<SentItem> item) {
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  if (!target->alive) return nullptr;
  target->sent.push_back(item);
  zw::WakeWaiters();
  return item;
}

// Queues a message sent to hwnd for target's thread; null, with
// ERROR_INVALID_WINDOW_HANDLE, when there is no such thread (any more).
std::shared_ptr<SentItem> EnqueueSent(const std::shared_ptr<Queue>& target, HWND hwnd, UINT msg, WPARAM wParam,
                                      LPARAM lParam, bool notify) {
  auto item = std::make_shared<SentItem>();
  item->hwnd = hwnd;
  item->msg = msg;
  item->wParam = wParam;
  item->lParam = lParam;
  item->notify = notify;
  if (!target || !Enqueue(target, item)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return item;
}

// Sends to another process's window of the broker scope.
bool SendForeign(const broker::ForeignWnd& to, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeout,
                 LRESULT* result) {
  if (!broker::Crosses(msg, true)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  auto item = broker::StartSend(to, msg, wParam, lParam);
  if (!item) return false;
  return Answered(WaitReply(item, nullptr, (flags & SMTO_BLOCK) != 0, timeout, false), *item, result,
                  ERROR_INVALID_WINDOW_HANDLE);
}

// Another process's window named by a value no window of ours has.
bool ForeignOf(HWND hwnd, broker::ForeignWnd* out) {
  if (!zw::HandleTable::IsReserved(static_cast<std::uint32_t>(hwnd))) return false;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (GetWnd(hwnd)) return false;
  }
  return broker::Find(hwnd, out);
}

// Sends to a window of another thread.  false: the window or its thread
// is gone (ERROR_INVALID_WINDOW_HANDLE) or the time ran out (ERROR_TIMEOUT).
bool SendCross(HWND hwnd, DWORD thread, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeout,
               LRESULT* result) {
  auto target = QueueOf(thread);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if ((flags & SMTO_ABORTIFHUNG) && target->lastRead && RealMs() - target->lastRead > 5000) {
    bool idle;
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      idle = !target->sent.empty() || !target->posted.empty();
    }
    if (idle) {
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
  auto item = EnqueueSent(target, hwnd, msg, wParam, lParam, false);
  if (!item) return false;
  // The sender waits for the other thread as a question waits for the
  // person: without a lock the receiver may need to answer (the hook lets
  // the debugger lock go for the wait).
  const QuestionWaitScope withoutLocks;
  return Answered(WaitReply(item, target, (flags & SMTO_BLOCK) != 0, timeout, false), *item, result,
                  ERROR_INVALID_WINDOW_HANDLE);
}

void ReadHappened(Queue& q) { q.lastRead = RealMs(); }

// The first window (tree order) of the thread that needs painting.
HWND PaintCandidate(DWORD thread, HWND filter) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  for (HWND top : ThreadWindows(thread)) {
    for (HWND h : Subtree(top)) {
      auto w = GetWnd(h);
      if (w && w->needsPaint && w->thread == thread && HwndPasses(h, filter)) return h;
    }
  }
  return HWND();
}

bool PeekCore(Queue& q, MSG* out, HWND filter, UINT mn, UINT mx, UINT flags) {
  const bool remove = (flags & PM_REMOVE) != 0;
  DWORD types = flags >> 16;
  if (!types) types = QS_ALLINPUT | QS_ALLPOSTMESSAGE;
  ReadHappened(q);
  {
    // Marks first: what is handled for others below (a description) counts them.
    std::lock_guard<std::mutex> marks(zw::WaitMutex());
    TakeInputMarks(q);
  }
  ProcessSent(q);
  if (types == QS_SENDMESSAGE) return false;
  if ((types & QS_MOUSEMOVE) && !q.routingPointer) MoveUnderRestingPointer(q.thread);
  bool found = false;
  MSG m{};
  // Keys posted for the focus take the focus of this moment; it is asked
  // outside the queue's lock, so a key posted meanwhile makes the look
  // start again.
  HWND focus;
  bool haveFocus = false;
  std::unique_lock<std::mutex> lk(zw::WaitMutex());
  TakeInputMarks(q);
  for (bool again = true; again;) {
    again = false;
    if (q.toFocus > 0 && !haveFocus) {
      lk.unlock();
      focus = GetFocus();
      if (!focus) focus = GetActiveWindow();
      haveFocus = true;
      lk.lock();
    }
    for (auto it = q.posted.begin(); it != q.posted.end();) {
      if (IsInputMark(*it)) {  // passed by: it counts once the input before it is taken
        ++it;
        continue;
      }
      // A pointer event is routed when the retrieval reaches it (the input
      // before it taken), outside the lock: routing sends messages.  Its
      // message takes its place, and the look starts again (the routing
      // may have moved the focus).  A nested retrieval meanwhile passes the
      // events behind it by.
      if (IsQueuedPointer(*it)) {
        if (q.routingPointer || !(types & (QS_MOUSEMOVE | QS_MOUSEBUTTON))) {
          ++it;
          continue;
        }
        const MSG queued = *it;
        q.routingPointer = true;
        lk.unlock();
        MSG routed = RouteQueuedPointer(queued).message;
        if (routed.hwnd && GetWindowThreadProcessId(routed.hwnd, nullptr) != q.thread) {
          PostMessageA(routed.hwnd, routed.message, routed.wParam, routed.lParam);
          routed.hwnd = HWND();
        }
        lk.lock();
        q.routingPointer = false;
        // The first queued event is the one routed: nothing else routes meanwhile.
        const auto first = std::find_if(q.posted.begin(), q.posted.end(), IsQueuedPointer);
        if (first != q.posted.end()) {
          if (routed.hwnd)
            *first = routed;
          else
            q.posted.erase(first);
        }
        haveFocus = false;
        again = true;
        break;
      }
      if (static_cast<std::uint32_t>(it->hwnd) == kToFocus) {
        if (!haveFocus) {
          again = true;
          break;
        }
        --q.toFocus;
        // With no focus and no active window nobody takes it.
        if (!focus) {
          it = q.posted.erase(it);
          continue;
        }
        it->hwnd = focus;
      }
      if (!HwndPasses(it->hwnd, filter) || !InRange(it->message, mn, mx) || !(QsOf(it->message) & types)) {
        ++it;
        continue;
      }
      m = *it;
      if (remove) q.posted.erase(it);
      found = true;
      break;
    }
  }
  if (!found && q.quit && (types & QS_POSTMESSAGE)) {
    m = MSG{HWND(), WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), CursorNow()};
    if (remove) q.quit = false;
    found = true;
  }
  lk.unlock();
  if (!found && (types & QS_PAINT) && InRange(WM_PAINT, mn, mx)) {
    int pending;
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      pending = q.paintCount;
    }
    if (pending > 0) {
      HWND h = PaintCandidate(q.thread, filter);
      if (h) {
        m = MSG{h, WM_PAINT, 0, 0, GetTickCount(), CursorNow()};
        found = true;
      }
    }
  }
  if (!found && (types & QS_TIMER)) {
    std::uint64_t now = ClockMs();
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    Timer* best = nullptr;
    for (Timer& t : q.timers)
      if (t.due <= now && HwndPasses(t.hwnd, filter) && InRange(t.message(), mn, mx) && (!best || t.due < best->due))
        best = &t;
    if (best) {
      m = MSG{best->hwnd, best->message(), best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now),
              CursorNow()};
      if (remove) best->due = now + best->elapse;
      found = true;
    }
  }
  if (!found) return false;
  q.messageTime = m.time;
  q.messagePos = m.pt;
  if (remove) TakeKeyInput(q, m);
  if (HasHooks(WH_GETMESSAGE))
    CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m));
  *out = m;
  return true;
}

// How long a wait may block before a timer of the queue (passing the
// filter) falls due.  On the real clock that is the time until the earliest
// due time; a replaced clock (a test's, moved by hand) wakes no one, so the
// wait looks again every few milliseconds.
DWORD TimerSlice(Queue& q, HWND filter, bool filtered, UINT mn, UINT mx) {
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  if (q.timers.empty()) return INFINITE;
  if (!zw::ClockIsReal()) return 10;
  bool any = false;
  std::uint64_t earliest = 0;
  for (const Timer& t : q.timers) {
    if (filtered && (!HwndPasses(t.hwnd, filter) || !InRange(t.message(), mn, mx))) continue;
    if (!any || t.due < earliest) earliest = t.due;
    any = true;
  }
  if (!any) return INFINITE;
  const std::uint64_t now = ClockMs();
  if (earliest <= now) return 0;
  return static_cast<DWORD>(std::min<std::uint64_t>(earliest - now, 0x7FFFFFFFu));
}

// Waits until the queue holds input of the mask that passes the filter.
void WaitInput(const std::shared_ptr<Queue>& q, HWND filter, UINT mn, UINT mx, DWORD mask) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      q->waitMask = mask;
      q->filterHwnd = filter;
      q->filterMin = mn;
      q->filterMax = mx;
      q->filtered = true;
    }
    // Timers fall due on the layer's clock, which wakes no one: the wait
    // ends when the next one is due.
    const DWORD slice = TimerSlice(*q, filter, true, mn, mx);
    std::shared_ptr<zw::Waitable> w = q;
    DWORD r = zw::WaitForObjects(&w, 1, false, slice);
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      q->filtered = false;
      q->waitMask = QS_ALLINPUT;
    }
    if (r != WAIT_TIMEOUT) return;
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      if (TimerDue(*q, ClockMs(), filter, true, mn, mx)) return;
    }
  }
}

std::atomic<UINT_PTR> g_nextThreadTimer{1};

}  // namespace

bool Queue::signaled(DWORD) const {
  if (!sent.empty()) return true;
  auto passes = [&](const MSG& m) {
    // A queued pointer event is for the window it is routed to.
    if (IsQueuedPointer(m)) return !routingPointer;
    if (!filtered) return true;
    return HwndPasses(m.hwnd, filterHwnd) && InRange(m.message, filterMin, filterMax);
  };
  // A mark at the front wakes the thread, which takes it; one further back
  // waits for the input before it.
  if (!posted.empty() && IsInputMark(posted.front())) return true;
  for (const MSG& m : posted)
    if (!IsInputMark(m) && (QsOf(m.message) & waitMask) && passes(m)) return true;
  if (quit && (waitMask & QS_POSTMESSAGE)) return true;
  if (paintCount > 0 && (waitMask & QS_PAINT) && (!filtered || InRange(WM_PAINT, filterMin, filterMax))) return true;
  if ((waitMask & QS_TIMER) &&
      TimerDue(*this, ClockMs(), filtered ? filterHwnd : HWND(), filtered, filterMin, filterMax))
    return true;
  return false;
}

bool TimerDue(const Queue& q, std::uint64_t now, HWND filter, bool filtered, UINT mn, UINT mx) {
  for (const Timer& t : q.timers)
    if (t.due <= now && (!filtered || (HwndPasses(t.hwnd, filter) && InRange(t.message(), mn, mx)))) return true;
  return false;
}

void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
  auto q = CurrentQueue();
  const std::uint64_t due = ClockMs() + elapse;
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  for (Timer& t : q->timers)
    if (t.system && t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = due;
      zw::WakeWaiters();
      return;
    }
  Timer t{hwnd, id, elapse, nullptr, due};
  t.system = true;
  q->timers.push_back(t);
  zw::WakeWaiters();
}

void KillSystemTimer(HWND hwnd, UINT_PTR id) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  auto& t = q->timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.system && x.hwnd == hwnd && x.id == id; }),
          t.end());
}

std::shared_ptr<Queue> CurrentQueue() {
  if (!t_holder.q) {
    auto q = std::make_shared<Queue>(GetCurrentThreadId());
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    Queues()[q->thread] = q;
    t_holder.q = q;
  }
  return t_holder.q;
}

std::shared_ptr<Queue> QueueOf(DWORD thread) {
  if (thread == 0) return nullptr;
  if (t_holder.q && t_holder.q->thread == thread) return t_holder.q;
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  auto it = Queues().find(thread);
  return it == Queues().end() ? nullptr : it->second;
}

DWORD QsOf(UINT msg) {
  if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) return QS_KEY;
  if (msg == WM_MOUSEMOVE) return QS_MOUSEMOVE;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) return QS_MOUSEBUTTON;
  if (msg == WM_HOTKEY) return QS_HOTKEY;
  return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

namespace {

// Drops hwnd's timers, and with `posted` its posted messages, from the
// queue of its thread.
void DropWindowItems(HWND hwnd, DWORD thread, bool posted) {
  auto q = QueueOf(thread);
  if (!q) return;
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  auto& t = q->timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
  if (!posted) return;
  auto& p = q->posted;
  p.erase(std::remove_if(p.begin(), p.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), p.end());
}

}  // namespace

void ForgetWindow(HWND hwnd, DWORD thread) { DropWindowItems(hwnd, thread, true); }

void KillWindowTimers(HWND hwnd, DWORD thread) { DropWindowItems(hwnd, thread, false); }

bool ProcessSent(Queue& q) {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentItem> it;
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      while (!q.sent.empty() && q.sent.front()->cancelled) q.sent.pop_front();
      if (q.sent.empty()) break;
      it = q.sent.front();
      q.sent.pop_front();
      it->started = true;
    }
    any = true;
    q.inSend.push_back(it);
    LRESULT r = 0;
    auto finish = [&] {
      q.inSend.pop_back();
      {
        std::lock_guard<std::mutex> lk(zw::WaitMutex());
        if (!it->replied) it->result = r;
        it->done = true;
        zw::WakeWaiters();
      }
      FinishSent(it);
    };
    try {
      if (it->task) {
        try {
          it->task();
        } catch (...) {
          it->error = std::current_exception();
          if (it->notify) throw;
        }
      } else if (IsWindow(it->hwnd)) {
        r = CallProc(it->hwnd, it->msg, it->wParam, it->lParam);
      } else if (it->foreign) {
        it->aborted = true;
      }
    } catch (...) {
      finish();
      throw;
    }
    finish();
  }
  return any;
}

void FinishSent(const std::shared_ptr<SentItem>& item) {
  std::function<void(SentItem&)> done;
  {
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    if (!item->done || !item->onDone) return;
    done.swap(item->onDone);
  }
  done(*item);
}

bool EnqueueSent(DWORD thread, const std::shared_ptr<SentItem>& item) {
  auto q = QueueOf(thread);
  return q && Enqueue(q, item);
}

bool PostTo(DWORD thread, const MSG& msg, bool front) {
  auto q = QueueOf(thread);
  if (!q) return false;
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  if (!q->alive) return false;
  if (front)
    q->posted.push_front(msg);
  else
    q->posted.push_back(msg);
  zw::WakeWaiters();
  return true;
}

bool PostTask(DWORD thread, std::function<void()> fn) {
  auto q = QueueOf(thread);
  if (!q) return false;
  auto item = std::make_shared<SentItem>();
  item->task = std::move(fn);
  item->notify = true;
  return Enqueue(q, item) != nullptr;
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (HasHooks(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
    CallHooks(WH_CALLWNDPROC, HC_ACTION, t_holder.q && !t_holder.q->inSend.empty() ? 1 : 0,
              reinterpret_cast<LPARAM>(&cwp));
  }
  WNDPROC proc = ProcOf(hwnd);
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

}  // namespace zui::detail

using namespace zui::detail;

namespace {

std::vector<HWND> TopLevels() {
  std::vector<HWND> tops;
  EnumWindows(
      [](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tops));
  return tops;
}

// Whether hwnd is a window of this process; *thread its thread (0 for the
// desktop's).
bool OwnWindow(HWND hwnd, DWORD* thread) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  *thread = w ? w->thread : 0;
  return w != nullptr;
}

// Another process's window; ERROR_INVALID_WINDOW_HANDLE for none.
bool ForeignOrError(HWND hwnd, broker::ForeignWnd* f) {
  if (ForeignOf(hwnd, f)) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

}  // namespace

// ---- posting ----

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (PointerMessage(msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (!PostTo(threadId, MSG{HWND(), msg, wParam, lParam, GetTickCount(), CursorNow()}, false)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) {
    CurrentQueue();
    return PostThreadMessageA(GetCurrentThreadId(), msg, wParam, lParam);
  }
  if (PointerMessage(msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : TopLevels()) PostMessageA(h, msg, wParam, lParam);
    return TRUE;
  }
  DWORD thread = 0;
  if (!OwnWindow(hwnd, &thread)) {
    broker::ForeignWnd f;
    if (!ForeignOrError(hwnd, &f)) return FALSE;
    if (!broker::Crosses(msg, false)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    return broker::Post(f, msg, wParam, lParam);
  }
  if (!thread) return TRUE;  // the desktop takes nothing
  if (!PostTo(thread, MSG{hwnd, msg, wParam, lParam, GetTickCount(), CursorNow()}, false)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  q->quit = true;
  q->quitCode = exitCode;
  zw::WakeWaiters();
}

// ---- sending ----

namespace {

// How long a broadcast waits for one window of another process: a hung
// program does not hold the others (the DDE hand-over's own limit).
constexpr DWORD kBroadcastBound = 5000;

// One window after another; messages that do not cross processes skip
// the other processes' windows, and those that do wait for no other
// thread longer than the bound.
void BroadcastSend(UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeout) {
  const bool crosses = broker::Crosses(msg, true);
  for (HWND h : TopLevels()) {
    broker::ForeignWnd f;
    bool own;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      own = GetWnd(h) != nullptr;
    }
    if (own) {
      // The messages that cross processes are bounded for other threads too.
      const DWORD bound = crosses ? std::min(timeout, kBroadcastBound) : timeout;
      if (bound == INFINITE)
        SendMessageA(h, msg, wParam, lParam);
      else
        SendMessageTimeoutA(h, msg, wParam, lParam, flags, bound, nullptr);
      continue;
    }
    if (!crosses || !broker::Find(h, &f)) continue;
    LRESULT r = 0;
    SendForeign(f, msg, wParam, lParam, flags, std::min(timeout, kBroadcastBound), &r);
  }
}

// Sends to one window of this or another process; false when it could not
// be sent or answered in time.  *r is the answer.
bool SendOne(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeout, LRESULT* r) {
  DWORD thread = 0;
  if (!OwnWindow(hwnd, &thread)) {
    broker::ForeignWnd f;
    return ForeignOrError(hwnd, &f) && SendForeign(f, msg, wParam, lParam, flags, timeout, r);
  }
  if (!thread || thread == GetCurrentThreadId()) {
    *r = CallProc(hwnd, msg, wParam, lParam);
    return true;
  }
  return SendCross(hwnd, thread, msg, wParam, lParam, flags, timeout, r);
}

}  // namespace

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    BroadcastSend(msg, wParam, lParam, SMTO_NORMAL, INFINITE);
    return 0;
  }
  LRESULT r = 0;
  return SendOne(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, &r) ? r : 0;
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            PDWORD_PTR result) {
  if (result) *result = 0;
  if (hwnd == HWND_BROADCAST) {
    BroadcastSend(msg, wParam, lParam, flags, timeout);
    return TRUE;
  }
  LRESULT r = 0;
  if (!SendOne(hwnd, msg, wParam, lParam, flags, timeout, &r)) return 0;
  if (result) *result = static_cast<DWORD_PTR>(r);
  return TRUE;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : TopLevels()) SendNotifyMessageA(h, msg, wParam, lParam);
    return TRUE;
  }
  DWORD thread = 0;
  if (!OwnWindow(hwnd, &thread)) {
    SetLastError(ForeignOf(hwnd, nullptr) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!thread || thread == GetCurrentThreadId()) {
    CallProc(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  if (PointerMessage(msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  return EnqueueSent(QueueOf(thread), hwnd, msg, wParam, lParam, true) ? TRUE : FALSE;
}

BOOL InSendMessage() {
  auto q = CurrentQueue();
  return q->inSend.empty() || q->inSend.back()->task ? FALSE : TRUE;
}

DWORD InSendMessageEx(LPVOID) {
  auto q = CurrentQueue();
  if (q->inSend.empty() || q->inSend.back()->task) return ISMEX_NOSEND;
  const auto& it = q->inSend.back();
  DWORD r = it->notify ? ISMEX_NOTIFY : ISMEX_SEND;
  if (it->foreign) r |= ISMEX_OTHERPROCESS;
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  if (it->replied) r |= ISMEX_REPLIED;
  return r;
}

BOOL ReplyMessage(LRESULT result) {
  auto q = CurrentQueue();
  if (q->inSend.empty() || q->inSend.back()->task) return FALSE;
  auto it = q->inSend.back();
  {
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    if (it->replied || it->done) return FALSE;
    it->result = result;
    it->replied = true;
    it->done = true;
    zw::WakeWaiters();
  }
  FinishSent(it);
  return TRUE;
}

// ---- retrieval ----

namespace {

bool FilterOk(HWND hwnd) {
  if (!hwnd || static_cast<std::uint32_t>(hwnd) == kThreadOnly) return true;
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  if (!w || w->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

}  // namespace

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  auto q = CurrentQueue();
  NoteMessageLoop();
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!FilterOk(hwnd)) return -1;
  for (;;) {
    if (PeekCore(*q, msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    WaitInput(q, hwnd, filterMin, filterMax, QS_ALLINPUT);
  }
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  auto q = CurrentQueue();
  NoteMessageLoop();
  if (!msg || !FilterOk(hwnd)) return FALSE;
  return PeekCore(*q, msg, hwnd, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  auto q = CurrentQueue();
  ReadHappened(*q);
  ProcessSent(*q);
  {
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    q->waitMask = QS_ALLINPUT;
    q->filtered = false;
    if (q->signaled(q->thread)) return TRUE;
  }
  WaitInput(q, HWND(), 0, 0, QS_ALLINPUT);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_SYSTIMER && msg->wParam == kCaretBlinkTimer) {
    BlinkCaret(msg->hwnd);
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only the procedure of a live timer is called.
    auto q = CurrentQueue();
    bool ok = false;
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      for (const Timer& t : q->timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) ok = true;
    }
    if (!ok) return 0;
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  DWORD thread;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(msg->hwnd);
    if (!w) return 0;
    thread = w->thread;
  }
  if (thread && thread != GetCurrentThreadId()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  WNDPROC proc = ProcOf(msg->hwnd);
  if (!proc) return 0;
  // A window sees a key's lParam as Windows gives it (the input number stays in the queue's MSG).
  const UINT m = msg->message;
  const bool key = m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
  const LPARAM lParam = key ? static_cast<LPARAM>(static_cast<std::uint32_t>(msg->lParam)) : msg->lParam;
  LRESULT r = proc(msg->hwnd, msg->message, msg->wParam, lParam);
  if (msg->message == WM_PAINT) {
    // A procedure that does not validate would be asked again forever.
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (auto w = GetWnd(msg->hwnd)) SetNeedsPaint(*w, false, false);
  }
  return r;
}

namespace {

// The character a key types on a US keyboard (0: none).
int KeyChar(UINT vk, bool shift, bool ctrl, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<int>(vk - 'A' + 1);
    bool upper = shift != caps;
    return static_cast<int>(upper ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    if (ctrl) return 0;
    static const char shifted[] = ")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : static_cast<int>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return ctrl ? 0 : static_cast<int>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return ctrl ? '\n' : '\r';
    case VK_BACK:
      return ctrl ? 0x7F : 0x08;
    case VK_TAB:
      return ctrl ? 0 : '\t';
    case VK_ESCAPE:
      return 0x1B;
    case VK_CANCEL:
      return ctrl ? 0x03 : 0;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    default:
      break;
  }
  struct Oem {
    UINT vk;
    char plain, shifted, control;
  };
  static const Oem oem[] = {{VK_OEM_1, ';', ':', 0},     {VK_OEM_PLUS, '=', '+', 0},   {VK_OEM_COMMA, ',', '<', 0},
                            {VK_OEM_MINUS, '-', '_', 0}, {VK_OEM_PERIOD, '.', '>', 0}, {VK_OEM_2, '/', '?', 0},
                            {VK_OEM_3, '`', '~', 0},     {VK_OEM_4, '[', '{', 0x1B},   {VK_OEM_5, '\\', '|', 0x1C},
                            {VK_OEM_6, ']', '}', 0x1D},  {VK_OEM_7, '\'', '"', 0}};
  for (const Oem& o : oem)
    if (o.vk == vk) return ctrl ? o.control : (shift ? o.shifted : o.plain);
  return 0;
}

}  // namespace

namespace zui::detail {

namespace {

// Keys from the keyboard, by receiving thread: a key message carries its
// number in lParam's upper half (above the 32 bits of the Windows layout).
// Taking it from the queue changes the key state GetKeyState reports, as
// the system's does; TranslateMessage types its text.
struct KeyInput {
  std::uint64_t seq = 0;
  int vk = 0;
  bool down = false;
  bool applied = false;
  std::string text;  // what the keyboard layout types (empty: the US layout's character)
};
constexpr int kInputShift = 32;
constexpr std::uint64_t kInputMask = 0x7FFFFFFFull;

std::mutex& InputMutex() {
  static auto* m = new std::mutex;
  return *m;
}
struct ThreadInput {
  std::uint64_t next = 1;
  std::deque<KeyInput> keys;
};
std::map<DWORD, ThreadInput>& Inputs() {
  static auto* t = new std::map<DWORD, ThreadInput>;
  return *t;
}

std::uint64_t InputSeq(LPARAM lParam) { return (static_cast<std::uint64_t>(lParam) >> kInputShift) & kInputMask; }

bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

}  // namespace

// A key message taken from the queue: the keys up to it change the key state.
void TakeKeyInput(Queue& q, const MSG& m) {
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) q.lastKeyDown = static_cast<int>(m.wParam);
  // A click, or a key another program took meanwhile (a window manager's grab, told as a cancel), comes
  // between a key and its release.
  if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN ||
      m.message == WM_NCLBUTTONDOWN || m.message == WM_CANCELMODE)
    q.lastKeyDown = 0;
  const std::uint64_t seq = IsKeyMessage(m.message) ? InputSeq(m.lParam) : 0;
  if (!seq) return;
  std::lock_guard<std::mutex> lk(InputMutex());
  auto it = Inputs().find(q.thread);
  if (it == Inputs().end()) return;
  auto& keys = it->second.keys;
  for (KeyInput& k : keys) {
    if (k.seq > seq) break;
    if (!k.applied) SetSyncKeyState(k.vk, k.down);
    k.applied = true;
  }
  // What TranslateMessage may still ask for stays a while: the key taken
  // now is translated after this, however many keys were typed ahead.
  while (keys.size() > 64 && keys.front().applied && keys.front().seq < seq) keys.pop_front();
}

}  // namespace zui::detail

namespace zui {

namespace {

// The key's sequence number in lParam, its state and text kept for the thread.
LPARAM KeepKeyInput(DWORD thread, UINT msg, WPARAM vk, LPARAM lParam, const std::string& text) {
  const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
  SetAsyncKeyState(static_cast<int>(vk), down);
  std::uint64_t seq;
  {
    std::lock_guard<std::mutex> lk(InputMutex());
    ThreadInput& in = Inputs()[thread];
    seq = in.next;
    in.next = in.next % kInputMask + 1;
    in.keys.push_back(KeyInput{seq, static_cast<int>(vk), down, false, text});
    // Keys of messages nobody takes (their window went) are not kept for ever.
    while (in.keys.size() > 4096) in.keys.pop_front();
  }
  const LPARAM low = static_cast<LPARAM>(static_cast<std::uint32_t>(lParam));
  return low | static_cast<LPARAM>(seq << kInputShift);
}

}  // namespace

BOOL PostKeyInput(HWND hwnd, UINT msg, WPARAM vk, LPARAM lParam, const std::string& text) {
  const DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
  if (!thread) return FALSE;
  return PostMessageA(hwnd, msg, vk, KeepKeyInput(thread, msg, vk, lParam, text));
}

namespace detail {

bool QueuePointer(DWORD thread, const PointerEvent& e, bool onlyIfNoneQueued) {
  auto q = QueueOf(thread);
  if (!q) return false;
  const MSG m{HWND(kPointer),
              e.msg,
              (e.keys & 0xFFFF) | (static_cast<WPARAM>(static_cast<WORD>(e.wheel)) << 16),
              static_cast<LPARAM>(static_cast<std::uint32_t>(e.top)),
              e.time,
              e.screen};
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  if (!q->alive) return false;
  if (onlyIfNoneQueued && std::any_of(q->posted.begin(), q->posted.end(), IsQueuedPointer)) return false;
  const bool free = e.msg == WM_MOUSEMOVE && !(e.keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
  MSG* last = q->posted.empty() ? nullptr : &q->posted.back();
  // The event being routed stays as it is: its message takes its place.
  const bool joins =
      free && last && IsQueuedPointer(*last) && last->message == WM_MOUSEMOVE && last->wParam == m.wParam &&
      last->lParam == m.lParam &&
      !(q->routingPointer && &*std::find_if(q->posted.begin(), q->posted.end(), IsQueuedPointer) == last);
  if (joins)
    *last = m;
  else
    q->posted.push_back(m);
  zw::WakeWaiters();
  return true;
}

}  // namespace detail

bool PostInputMark(DWORD thread, unsigned long long mark) {
  auto q = QueueOf(thread);
  if (!q) return false;
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  if (!q->alive) return false;
  q->posted.push_back(MSG{HWND(kInputMark), WM_NULL, 0, static_cast<LPARAM>(mark), GetTickCount(), CursorNow()});
  zw::WakeWaiters();
  return true;
}

unsigned long long InputMarkReached(DWORD thread) {
  auto q = QueueOf(thread);
  return q ? q->inputMark.load() : 0;
}

BOOL PostKeyInputToFocus(DWORD thread, UINT msg, WPARAM vk, LPARAM lParam, const std::string& text) {
  auto q = QueueOf(thread);
  if (!q) return FALSE;
  const LPARAM kept = KeepKeyInput(thread, msg, vk, lParam, text);
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  if (!q->alive) return FALSE;
  q->posted.push_back(MSG{HWND(kToFocus), msg, vk, kept, GetTickCount(), CursorNow()});
  ++q->toFocus;
  zw::WakeWaiters();
  return TRUE;
}

}  // namespace zui

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // The help key asks the window with the keys for help.
      if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && msg->hwnd)
        PostTo(GetCurrentThreadId(), MSG{msg->hwnd, WM_KEYF1, 0, 0, msg->time, msg->pt}, true);
      if (const std::uint64_t seq = InputSeq(msg->lParam)) {
        // The layout's text: one WM_CHAR a byte of the active code page.
        std::string text;
        {
          std::lock_guard<std::mutex> lk(InputMutex());
          auto it = Inputs().find(GetCurrentThreadId());
          if (it != Inputs().end())
            for (KeyInput& k : it->second.keys)
              if (k.seq == seq) text = std::move(k.text);
        }
        const UINT out = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        const LPARAM plain = static_cast<LPARAM>(static_cast<std::uint32_t>(msg->lParam));
        // Ahead of what is queued, in order (put at the front last byte first).
        for (auto it = text.rbegin(); it != text.rend(); ++it)
          PostTo(GetCurrentThreadId(),
                 MSG{msg->hwnd, out, static_cast<WPARAM>(static_cast<unsigned char>(*it)), plain, msg->time, msg->pt},
                 true);
        if (!text.empty()) return TRUE;
      }
      bool shift = GetKeyState(VK_SHIFT) < 0;
      bool ctrl = GetKeyState(VK_CONTROL) < 0;
      bool alt = GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN;
      bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
      if (ctrl && alt) return TRUE;
      int ch = KeyChar(static_cast<UINT>(msg->wParam), shift, ctrl, caps);
      if (ch) {
        UINT out = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        const LPARAM plain = static_cast<LPARAM>(static_cast<std::uint32_t>(msg->lParam));
        PostTo(GetCurrentThreadId(), MSG{msg->hwnd, out, static_cast<WPARAM>(ch), plain, msg->time, msg->pt}, true);
      }
      return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}

LONG GetMessageTime() { return static_cast<LONG>(CurrentQueue()->messageTime); }
DWORD GetMessagePos() {
  const POINT p = CurrentQueue()->messagePos;
  return static_cast<DWORD>(
      MAKELONG(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y))));
}
LPARAM GetMessageExtraInfo() { return 0; }

DWORD GetQueueStatus(UINT flags) {
  auto q = CurrentQueue();
  DWORD bits = 0;
  std::uint64_t now = ClockMs();
  {
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    for (const MSG& m : q->posted)
      if (!IsInputMark(m)) bits |= QsOf(m.message);
    if (q->quit) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q->sent.empty()) bits |= QS_SENDMESSAGE;
    if (q->paintCount > 0) bits |= QS_PAINT;
    if (TimerDue(*q, now, HWND(), false)) bits |= QS_TIMER;
  }
  bits &= flags;
  return (bits << 16) | bits;
}

BOOL GetInputState() { return (GetQueueStatus(QS_INPUT) & 0xFFFF) ? TRUE : FALSE; }

// ---- waits ----

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD flags) {
  if (count > MAXIMUM_WAIT_OBJECTS - 1 || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  auto q = CurrentQueue();
  ReadHappened(*q);
  std::vector<std::shared_ptr<zw::Waitable>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto w = zw::WaitableFromHandle(handles[i]);
    if (!w) return WAIT_FAILED;
    objects.push_back(std::move(w));
  }
  objects.push_back(q);
  const bool all = (flags & MWMO_WAITALL) != 0;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      q->waitMask = wakeMask | QS_SENDMESSAGE;
      q->filtered = false;
    }
    DWORD slice = milliseconds;
    if (wakeMask & QS_TIMER) slice = std::min(slice, TimerSlice(*q, HWND(), false, 0, 0));
    if (milliseconds != INFINITE) slice = std::min(slice, MsLeft(start, milliseconds));
    DWORD r = zw::WaitForObjects(objects.data(), static_cast<DWORD>(objects.size()), all, slice);
    {
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      q->waitMask = QS_ALLINPUT;
    }
    if (r == WAIT_TIMEOUT) {
      if (milliseconds != INFINITE && MsLeft(start, milliseconds) == 0) return WAIT_TIMEOUT;
      continue;
    }
    return r;
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

// ---- registered messages ----

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex m;
  static auto* names = new std::map<std::string, UINT>;
  static UINT next = 0xC000;
  std::lock_guard<std::mutex> lk(m);
  std::string key = Lower(name);
  auto it = names->find(key);
  if (it != names->end()) return it->second;
  if (next > 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  (*names)[key] = next;
  return next++;
}

// ---- timers ----

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
  if (elapse > USER_TIMER_MAXIMUM) elapse = USER_TIMER_MAXIMUM;
  if (hwnd) {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w) return 0;
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  auto q = CurrentQueue();
  std::uint64_t now = ClockMs();
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  for (Timer& t : q->timers) {
    if (!t.system && t.hwnd == hwnd && t.id == id && (hwnd || id)) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = now + elapse;
      zw::WakeWaiters();
      return hwnd ? (id ? id : 1) : id;
    }
  }
  if (!hwnd) id = g_nextThreadTimer++;
  q->timers.push_back(Timer{hwnd, id, elapse, proc, now + elapse});
  zw::WakeWaiters();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<Queue> q;
  if (hwnd) {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w) return FALSE;
    q = QueueOf(w->thread);
  } else {
    q = CurrentQueue();
  }
  if (!q) return FALSE;
  std::lock_guard<std::mutex> lk(zw::WaitMutex());
  auto& t = q->timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return !x.system && x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t.erase(it);
  return TRUE;
}

// ---- zui services ----

namespace zui {

std::size_t PumpUntilIdle() {
  auto q = CurrentQueue();
  std::size_t n = 0;
  for (std::size_t guard = 0; guard < 1000000; ++guard) {
    bool sent = ProcessSent(*q);
    MSG m;
    if (PeekCore(*q, &m, HWND(), 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
      ++n;
      continue;
    }
    if (!sent) break;
    ++n;
  }
  return n;
}

bool HasQueue(DWORD threadId) { return QueueOf(threadId) != nullptr; }

bool CallOnThread(DWORD threadId, const std::function<void()>& fn, DWORD timeoutMs) {
  if (threadId == GetCurrentThreadId()) {
    CurrentQueue();
    fn();
    return true;
  }
  auto target = QueueOf(threadId);
  if (!target) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  auto item = std::make_shared<SentItem>();
  item->task = fn;
  if (!Enqueue(target, item)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  return Answered(WaitReply(item, target, false, timeoutMs, true), *item, nullptr, ERROR_INVALID_THREAD_ID);
}

}  // namespace zui
