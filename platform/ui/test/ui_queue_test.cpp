// Message queues: posting and retrieval, sending across threads, time-outs,
// timers on the test clock, translation, waits and registered messages.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testkit/sandbox.h"
#include "ui/display.h"
#include "testkit/ui.h"
#include "testkit/wait.h"
#include "win/clock.h"

namespace {

// Adds nothing to the sandbox fixture. The timer tests reach the clock they advance through its
// sandbox().
class UiQueue : public zt::SandboxTest {};

TEST_F(UiQueue, PostedMessagesComeInOrderThroughTheirFilters) {
  zt::PumpUntilIdle();
  // The last look in this test expects an empty queue, so posted messages left on the thread are
  // taken out first. PM_QS_POSTMESSAGE keeps the loop to posted ones.
  MSG drain;
  while (PeekMessageA(&drain, HWND(), 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
  }
  zt::MessageRecorder rec;
  HWND a = rec.create("a");
  HWND b = rec.create("b");
  PostMessageA(a, WM_USER + 1, 1, 0);
  PostMessageA(b, WM_USER + 2, 2, 0);
  PostMessageA(a, WM_USER + 3, 3, 0);
  // Posted to the thread and not to a window, so it arrives with a null hwnd. That is what the
  // look for thread messages selects on.
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 4, 4, 0);
  MSG m;
  // A window filter, then a range filter, then thread messages only.
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  // WM_USER + 3 and WM_USER + 4 both lie in the range, and the one queued first is returned.
  // PM_NOREMOVE leaves it there, so the second GetMessage below can still take it.
  ASSERT_TRUE(PeekMessageA(&m, HWND(), WM_USER + 3, WM_USER + 4, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
  // A handle of -1 selects messages that have no window. WM_USER + 1 and WM_USER + 3 are still
  // queued ahead of this one and must be passed over.
  ASSERT_TRUE(PeekMessageA(&m, HWND(0xFFFFFFFFu), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 4));
  EXPECT_FALSE(m.hwnd);
  ASSERT_TRUE(GetMessageA(&m, HWND(), 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(m.hwnd, a);
  ASSERT_TRUE(GetMessageA(&m, HWND(), 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
  EXPECT_FALSE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
  // WM_QUIT passes any range filter and ends GetMessage.
  PostQuitMessage(7);
  // The range holds WM_USER alone, yet WM_QUIT comes through, with the exit code in wParam. Zero
  // means WM_QUIT and -1 means an error, so the result has to be compared with both and not just
  // tested as true.
  EXPECT_EQ(GetMessageA(&m, HWND(), WM_USER, WM_USER), FALSE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
  // A filter for a window that is not there.
  EXPECT_EQ(GetMessageA(&m, HWND(0x12345u), 0, 0), -1);
  DestroyWindow(a);
  DestroyWindow(b);
}

// An input mark is reached once every message queued before it is taken,
// a filtered look passes it by, and no caller ever gets it as a message.
TEST_F(UiQueue, AnInputMarkIsReachedOnceTheMessagesBeforeItAreTaken) {
  // The mark waits for whatever was queued before it, so a leftover message would hold it back and
  // upset the checks below.
  zt::PumpUntilIdle();
  MSG m;
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
  }
  const DWORD self = GetCurrentThreadId();
  // The value is read first and the new mark is one above it, so the test does not depend on marks
  // reached earlier on this thread.
  const unsigned long long before = zui::InputMarkReached(self);
  zt::MessageRecorder rec;
  HWND a = rec.create("a");
  PostMessageA(a, WM_USER + 1, 1, 0);
  PostMessageA(a, WM_USER + 2, 2, 0);
  // The mark sits between WM_USER + 2 and WM_USER + 3. Only the first two messages can hold it
  // back.
  ASSERT_TRUE(zui::PostInputMark(self, before + 1));
  PostMessageA(a, WM_USER + 3, 3, 0);
  // The second message taken by a range filter: the first still waits.
  ASSERT_TRUE(PeekMessageA(&m, HWND(), WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  // Takes the message posted after the mark while WM_USER + 1, posted before it, still waits. The
  // reached value must therefore stay where it was.
  ASSERT_TRUE(PeekMessageA(&m, HWND(), WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(zui::InputMarkReached(self), before) << "a message before the mark is not taken yet";
  ASSERT_TRUE(GetMessageA(&m, HWND(), 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  // The three messages are gone and only the mark can be left. The look has to report nothing, and
  // the reached value has risen by one when it is read next.
  EXPECT_FALSE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) << "the mark is no message";
  EXPECT_EQ(zui::InputMarkReached(self), before + 1);
  // The high word tells what is queued now and the low word what was added lately. Zero in both
  // means the mark leaves no trace that could end a wait with nothing to fetch.
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
  DestroyWindow(a);
}

TEST_F(UiQueue, WindowsOfAnEndedThreadGoWithTheirControls) {
  HWND parent, edit, list;
  // The thread ends without destroying its windows, so its end has to do that. The handles are
  // written by the thread and read only after join().
  std::thread owner([&] {
    parent = CreateWindowExA(0, "#32770", "owner", WS_POPUP, 0, 0, 200, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    edit = CreateWindowExA(0, "Edit", "text", WS_CHILD, 0, 0, 80, 20, parent, HMENU(1), HINSTANCE(), nullptr);
    list = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 30, 80, 60, parent, HMENU(2), HINSTANCE(), nullptr);
    // Gives the list box an item of its own, so there is control state to release besides the
    // window.
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
  });
  owner.join();
  // No messages reach them; the controls' states go with them (the leak
  // check of the sanitizer build sees to that).
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_FALSE(IsWindow(list));
}

TEST_F(UiQueue, SendsFromAWorkerRunOnTheUiThreadInOrder) {
  zt::UiThread ui(false);
  zt::MessageRecorder rec;
  // Returning true answers the message with r, which becomes the result of SendMessage. For wParam
  // 3 the sender gets 30.
  rec.setHandler([](HWND, UINT msg, WPARAM w, LPARAM, LRESULT& r) {
    if (msg != WM_USER) return false;
    r = static_cast<LRESULT>(w * 10);
    return true;
  });
  // A window belongs to the thread that creates it, and its messages run there. Creating it
  // through call() is what makes ui the receiving thread.
  HWND h = ui.call([&] { return rec.create("target"); });
  ASSERT_TRUE(h);
  std::vector<LRESULT> results;
  std::thread worker([&] {
    // Each send waits for its answer before the next one starts, which gives the order checked
    // below. The vector is touched by the worker alone until join().
    for (WPARAM i = 1; i <= 20; ++i) results.push_back(SendMessageA(h, WM_USER, i, 0));
  });
  worker.join();
  ASSERT_EQ(results.size(), 20u);
  for (WPARAM i = 1; i <= 20; ++i) EXPECT_EQ(results[i - 1], static_cast<LRESULT>(i * 10));
  auto got = rec.of(WM_USER);
  ASSERT_EQ(got.size(), 20u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].wParam, i + 1);
    EXPECT_EQ(got[i].threadId, ui.id());
  }
  ui.run([&] { DestroyWindow(h); });
}

TEST_F(UiQueue, ThreadsSendingToEachOtherDoNotDeadlock) {
  zt::UiThread worker(false);
  zt::MessageRecorder uiRec, workerRec;
  HWND uiWnd = uiRec.create("ui");
  // The worker's window asks the UI window something while the UI thread
  // waits in its own SendMessage.
  workerRec.setHandler([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_USER) return false;
    // Runs on the worker while the test thread is blocked in the SendMessage below. The nested
    // send can finish only if a thread waiting for its own answer still serves sends from others.
    // It gets 41, adds 1, and the outer send returns 42.
    r = SendMessageA(uiWnd, WM_USER + 1, 0, 0) + 1;
    return true;
  });
  uiRec.setHandler([](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_USER + 1) return false;
    r = 41;
    return true;
  });
  HWND workerWnd = worker.call([&] { return workerRec.create("worker"); });
  EXPECT_EQ(SendMessageA(workerWnd, WM_USER, 0, 0), 42);
  auto inner = uiRec.of(WM_USER + 1);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].threadId, GetCurrentThreadId());
  EXPECT_EQ(workerRec.of(WM_USER)[0].threadId, worker.id());
  worker.run([&] { DestroyWindow(workerWnd); });
  DestroyWindow(uiWnd);
}

TEST_F(UiQueue, SendMessageTimeoutReportsTimeOutsAndDeadWindows) {
  // A thread that makes a window and then stops reading its queue.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Written by the stuck thread and read by this one. The ready event is set after the store, so
  // the handle is there once the wait returns.
  std::atomic<std::uint32_t> target{0};
  zt::MessageRecorder rec;
  std::thread stuck([&] {
    target = static_cast<std::uint32_t>(rec.create("stuck"));
    SetEvent(ready);
    // A plain wait does not serve messages, so both sends below run into their time limits.
    WaitForSingleObject(release, INFINITE);
    // Reads the queue once the senders have given up. Without this pump a late message would have
    // no chance to arrive, and the count of zero below would prove nothing.
    zt::PumpUntilIdle();
    DestroyWindow(HWND(target.load()));
  });
  WaitForSingleObject(ready, INFINITE);
  // Starts at a value other than zero, so the check after the call shows that a time-out clears
  // the result.
  DWORD_PTR result = 99;
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeoutA(HWND(target.load()), WM_USER, 0, 0, SMTO_NORMAL, 50, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(SendMessageTimeoutA(HWND(target.load()), WM_USER, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 20, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  SetEvent(release);
  stuck.join();
  // Timed-out messages are not delivered late.
  EXPECT_EQ(rec.count(WM_USER), 0u);
  SetLastError(0);
  // The same handle now fails for a different reason: its window is destroyed, so the error names
  // the handle and not the time limit.
  EXPECT_EQ(SendMessageTimeoutA(HWND(target.load()), WM_USER, 0, 0, SMTO_NORMAL, 50, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // A window of this thread answers at once.
  HWND own = rec.create("own");
  // A limit of 0 is enough because the procedure is called directly on this thread. The text "own"
  // has length 3.
  EXPECT_EQ(SendMessageTimeoutA(own, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 0, &result), TRUE);
  EXPECT_EQ(result, 3u);
  DestroyWindow(own);
  CloseHandle(ready);
  CloseHandle(release);
}

// A timer procedure is a plain function and cannot capture, so it reports through this global. The
// test that uses it clears it first.
std::vector<std::pair<UINT_PTR, DWORD>> g_fired;
void TimerProc(HWND, UINT msg, UINT_PTR id, DWORD time) {
  if (msg == WM_TIMER) g_fired.push_back({id, time});
}

TEST_F(UiQueue, TimersFollowTheTestClockAndCoalesce) {
  g_fired.clear();
  zt::MessageRecorder rec;
  HWND h = rec.create("timers");
  auto& clock = sandbox().clock();
  // With a window given, the timer keeps the id passed in. Nothing falls due until the test moves
  // the clock: 99 is still too early, and one more makes the period of 100 complete.
  EXPECT_EQ(SetTimer(h, 5, 100, nullptr), 5u);
  zt::PumpUntilIdle();
  EXPECT_EQ(rec.count(WM_TIMER), 0u);
  clock.advance(99);
  zt::PumpUntilIdle();
  EXPECT_EQ(rec.count(WM_TIMER), 0u);
  clock.advance(1);
  zt::PumpUntilIdle();
  EXPECT_EQ(rec.count(WM_TIMER), 1u);
  // Three periods pass before the queue is read: one WM_TIMER.
  clock.advance(350);
  // Counted from SetTimer the clock stands at 450. The points 200, 300 and 400 have passed unread,
  // yet the count goes from 1 to 2 only.
  zt::PumpUntilIdle();
  EXPECT_EQ(rec.count(WM_TIMER), 2u);
  EXPECT_EQ(rec.of(WM_TIMER).back().wParam, 5u);
  // Peeking without removing leaves the timer due.
  clock.advance(100);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, HWND(), WM_TIMER, WM_TIMER, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
  // The removing look above used up the due timer, and the clock has not moved since, so there is
  // nothing more to find.
  EXPECT_FALSE(PeekMessageA(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
  // Killed timers are quiet; an interval below the minimum is raised to it.
  EXPECT_TRUE(KillTimer(h, 5));
  EXPECT_FALSE(KillTimer(h, 5));
  clock.advance(1000);
  EXPECT_FALSE(PeekMessageA(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
  // Without a window the id passed in is ignored and a new one is returned, which KillTimer needs
  // later. The interval of 1 becomes 10: quiet at 9, fired at 10.
  UINT_PTR tid = SetTimer(HWND(), 0, 1, &TimerProc);
  ASSERT_NE(tid, 0u);
  clock.advance(9);
  zt::PumpUntilIdle();
  EXPECT_TRUE(g_fired.empty());
  clock.advance(1);
  zt::PumpUntilIdle();
  ASSERT_EQ(g_fired.size(), 1u);
  EXPECT_EQ(g_fired[0].first, tid);
  // The clock has not moved since the timer fired, so the time handed to the procedure still
  // equals the current tick count.
  EXPECT_EQ(g_fired[0].second, GetTickCount());
  // A forged WM_TIMER cannot call an arbitrary procedure.
  MSG forged{HWND(), WM_TIMER, 999, reinterpret_cast<LPARAM>(&TimerProc), 0, {0, 0}};
  // No timer 999 was set. The dispatch must check that before it follows the pointer in lParam,
  // even though the pointer is a procedure that another timer does use.
  DispatchMessageA(&forged);
  EXPECT_EQ(g_fired.size(), 1u);
  KillTimer(HWND(), tid);
  // Destroying the window ends its timers.
  SetTimer(h, 6, 100, nullptr);
  DestroyWindow(h);
  // Two periods of the timer just set would have passed, so silence here means that it went with
  // its window.
  clock.advance(200);
  EXPECT_FALSE(PeekMessageA(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(UiQueue, AWaitingLoopWakesForATimerOnTheTestClock) {
  zt::UiThread ui(false);
  zt::MessageRecorder rec;
  HWND h = ui.call([&] {
    HWND w = rec.create("t");
    // Set inside the call because a timer belongs to the thread that owns its window, and that
    // thread has to receive it.
    SetTimer(w, 1, 500, nullptr);
    return w;
  });
  // Advanced by exactly one period, and only after call() has returned with the timer in place.
  // That is why a single WM_TIMER is expected.
  sandbox().clock().advance(500);
  // The loop is blocked in GetMessage; it must notice the clock.
  zt::WaitUntil([&] { return rec.count(WM_TIMER) != 0; });
  EXPECT_EQ(rec.count(WM_TIMER), 1u);
  ui.run([&] { DestroyWindow(h); });
}

TEST_F(UiQueue, RegisteredMessagesAreSharedByName) {
  UINT a = RegisterWindowMessageA("SourceWindowSelectLine");
  UINT b = RegisterWindowMessageA("sourcewindowselectline");
  UINT c = RegisterWindowMessageA("SomethingElse");
  // Registered messages take their numbers from 0xC000 to 0xFFFF, away from WM_USER and the
  // private range above it.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  UINT fromThread = 0;
  // The temporary thread is joined in the same statement, so fromThread is set before it is
  // compared. The number belongs to the name and not to the thread.
  std::thread([&] { fromThread = RegisterWindowMessageA("SOURCEWINDOWSELECTLINE"); }).join();
  EXPECT_EQ(fromThread, a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(UiQueue, TranslateMessageTypesCharacters) {
  // The keys in down are held, while caps is the toggled state of the lock key. expected is the
  // code that WM_CHAR must carry.
  struct Case {
    UINT vk;
    std::vector<int> down;
    bool caps;
    int expected;  // 0: no WM_CHAR
  };
  // Caps lock and shift cancel out for letters, so 'A' with both gives 'a'. Control turns the
  // letter into its place in the alphabet, 1 for 'A', and control with alt gives no character.
  const Case cases[] = {
      {'A', {}, false, 'a'},
      {'A', {VK_SHIFT}, false, 'A'},
      {'A', {}, true, 'A'},
      {'A', {VK_LSHIFT}, true, 'a'},
      {'A', {VK_CONTROL}, false, 1},
      {'1', {}, false, '1'},
      {'1', {VK_SHIFT}, false, '!'},
      {VK_OEM_1, {VK_SHIFT}, false, ':'},
      {VK_SPACE, {}, false, ' '},
      {VK_RETURN, {}, false, '\r'},
      {VK_BACK, {}, false, 8},
      {VK_LEFT, {}, false, 0},
      {VK_F5, {}, false, 0},
      {VK_NUMPAD7, {}, false, '7'},
      {'A', {VK_CONTROL, VK_MENU}, false, 0},
  };
  zt::MessageRecorder rec;
  HWND h = rec.create("keys");
  for (const Case& c : cases) {
    // Key state outlasts a single case. Without the reset, a shift held for one row would still
    // count in the next.
    zui::ResetKeyState();
    for (int k : c.down) zui::SetKeyState(k, true);
    zui::SetKeyToggled(VK_CAPITAL, c.caps);
    rec.clear();
    MSG m{h, WM_KEYDOWN, c.vk, 1, 0, {0, 0}};
    // The result tells that a key message was handled, not that a character came out: it is TRUE
    // for VK_F5 as well.
    EXPECT_TRUE(TranslateMessage(&m));
    PostMessageA(h, WM_USER, 0, 0);
    zt::PumpUntilIdle();
    auto chars = rec.of(WM_CHAR);
    if (c.expected) {
      ASSERT_EQ(chars.size(), 1u) << c.vk;
      EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.expected)) << c.vk;
      // The character comes before what was already queued.
      EXPECT_EQ(rec.sequence({WM_CHAR, WM_USER}), (std::vector<UINT>{WM_CHAR, WM_USER}));
    } else {
      EXPECT_TRUE(chars.empty()) << c.vk;
    }
  }
  zui::ResetKeyState();
  DestroyWindow(h);
}

TEST_F(UiQueue, PostingChecksItsTarget) {
  // A thread without a queue.
  DWORD quiet = 0;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread t([&] {
    quiet = GetCurrentThreadId();
    SetEvent(ready);
    // Keeps the thread alive while the post is tried. If it had ended, the refusal would not show
    // that the missing queue is the reason.
    WaitForSingleObject(release, INFINITE);
  });
  WaitForSingleObject(ready, INFINITE);
  EXPECT_FALSE(PostThreadMessageA(quiet, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
  SetEvent(release);
  t.join();
  zt::MessageRecorder rec;
  HWND h = rec.create("x");
  // Messages that carry pointers are only sent, never posted.
  COPYDATASTRUCT cds{1, 0, nullptr};
  EXPECT_FALSE(PostMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
  DestroyWindow(h);
  EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  CloseHandle(ready);
  CloseHandle(release);
}

TEST_F(UiQueue, CopyDataIsSentAcrossThreads) {
  zt::UiThread ui(false);
  std::string got;
  ULONG_PTR tag = 0;
  zt::MessageRecorder rec;
  rec.setHandler([&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
    if (msg != WM_COPYDATA) return false;
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
    // Copied while the send is still in progress, because the receiver may use the block only
    // until the handler returns. The length comes from cbData, not from a terminator.
    got.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    tag = cds->dwData;
    r = TRUE;
    return true;
  });
  HWND frame = ui.call([&] { return rec.create("frame"); });
  std::string payload = "packet\0with nul";
  COPYDATASTRUCT cds{0x1048, static_cast<DWORD>(payload.size()), payload.data()};
  // Returns after the handler has finished on the other thread, so got and tag can be read below
  // without a lock.
  EXPECT_EQ(SendMessageA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), TRUE);
  EXPECT_EQ(got, payload);
  EXPECT_EQ(tag, 0x1048u);
  EXPECT_EQ(rec.of(WM_COPYDATA)[0].threadId, ui.id());
  ui.run([&] { DestroyWindow(frame); });
}

TEST_F(UiQueue, MsgWaitWakesForObjectsAndForInput) {
  MSG m;
  // Looking at the queue makes sure that this thread has one. Posting to a thread without a queue
  // fails, and the wait below would then run its full five seconds.
  PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE);
  HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD me = GetCurrentThreadId();
  std::thread poster([&] { PostThreadMessageA(me, WM_USER, 0, 0); });
  // Input is reported as the index after the last handle. With one handle, WAIT_OBJECT_0 is the
  // event and WAIT_OBJECT_0 + 1 is a message.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 5000, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  poster.join();
  // The wait only reports the message. It is taken out here so that it cannot end the next wait,
  // which is meant for the event.
  ASSERT_TRUE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  std::thread setter([&] { SetEvent(ev); });
  // The event resets itself when a wait takes it, so the two waits further down are not ended by
  // it.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 5000, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));
  setter.join();
  // Input outside the wake mask does not wake.
  PostThreadMessageA(me, WM_USER, 0, 0);
  // Both waits look at the same queued message with a limit of 0. The mask for keys misses it and
  // the mask for posted messages finds it.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_KEY), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_POSTMESSAGE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  CloseHandle(ev);
}

TEST_F(UiQueue, NestedModalLoopsAndCallsIntoTheLoop) {
  zt::UiThread ui(false);
  // A modal loop inside a message handler runs until its own flag ends it;
  // calls from other threads still reach the thread.
  std::atomic<bool> inModal{false};
  std::atomic<bool> endModal{false};
  zt::MessageRecorder rec;
  rec.setHandler([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg == WM_USER) {
      inModal = true;
      // The loop dispatches WM_USER + 1 into this same handler, which is entered again while the
      // outer call is still running. That inner call sets endModal, and the flag is tested before
      // the next GetMessage, so the loop ends without needing another message.
      MSG m;
      while (!endModal && GetMessageA(&m, HWND(), 0, 0)) DispatchMessageA(&m);
      inModal = false;
      r = 1;
      return true;
    }
    if (msg == WM_USER + 1) {
      endModal = true;
      return true;
    }
    return false;
  });
  HWND h = ui.call([&] { return rec.create("modal"); });
  // Posted, not sent: the handler does not return until the modal loop ends, and a send would hold
  // the test here with no one left to end it.
  PostMessageA(h, WM_USER, 0, 0);
  while (!inModal) Sleep(1);
  DWORD ranOn = 0;
  // The thread is still inside the handler, so this call can come back only if the nested loop
  // serves it.
  ui.run([&] { ranOn = GetCurrentThreadId(); });
  EXPECT_EQ(ranOn, ui.id());
  EXPECT_TRUE(inModal);
  PostMessageA(h, WM_USER + 1, 0, 0);
  ui.run([] {});  // the modal loop handles the post first
  while (inModal) Sleep(1);
  // An exception thrown on the thread reaches the caller.
  EXPECT_THROW(ui.run([] { throw std::runtime_error("boom"); }), std::runtime_error);
  // Comes after the throw, so the thread must also have gone on serving calls.
  ui.run([&] { DestroyWindow(h); });
}

TEST_F(UiQueue, ReplyMessageLetsTheSenderGoOn) {
  zt::UiThread ui(false);
  std::atomic<bool> replied{false};
  HANDLE finish = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  zt::MessageRecorder rec;
  rec.setHandler([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_USER) return false;
    EXPECT_TRUE(InSendMessage());
    replied = true;
    // Releases the sender with 5 while the handler is still running. From here on the message
    // counts as sent and replied to.
    EXPECT_TRUE(ReplyMessage(5));
    EXPECT_EQ(InSendMessageEx(nullptr), static_cast<DWORD>(ISMEX_SEND | ISMEX_REPLIED));
    // The event is set only after the sender has gone on. If the reply did not release it, both
    // threads would wait for each other.
    WaitForSingleObject(finish, INFINITE);
    // Too late to matter: the sender already has its 5.
    r = 6;
    return true;
  });
  HWND h = ui.call([&] { return rec.create("r"); });
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 5);
  EXPECT_TRUE(replied);
  SetEvent(finish);
  ui.run([&] {
    EXPECT_FALSE(InSendMessage());
    DestroyWindow(h);
  });
  // The thread could not run the block above before the handler had left its wait, so nothing uses
  // the event any more.
  CloseHandle(finish);
}

}  // namespace
