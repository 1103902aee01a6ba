// The clipboard on a display: text copied in the program is the X
// clipboard's, and text another X client holds is read when it is asked for.
// (Compiled on its own: Xlib's macros.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstring>
#include <string>
#include <thread>

#include "gdi/raster.h"
#include "shell/clipboard.h"
#include "testkit/ui.h"
#include "testkit/xvfb.h"
#include "ui/display.h"
#include "ui/winuser.h"
#include "win/globalmem.h"
#include "win/kernel.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(HWND())) return "<not opened>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

void PutText(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, zw::GlobalFromBytes(text.c_str(), text.size() + 1));
  CloseClipboard();
}

// The answer of a clipboard's holder: the text as UTF-8, nothing in any other form.
void AnswerWithText(Display* dpy, const XSelectionRequestEvent& r, Atom utf8, const std::string& text) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = 0L;
  if (r.target == utf8) {
    XChangeProperty(dpy, r.requestor, r.property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    reply.property = r.property;
  }
  XSendEvent(dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy);
}

TEST(ShellClipboardX11, TextCrossesToAndFromOtherXClients) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  const Atom clipboard = XInternAtom(peer, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(peer, "UTF8_STRING", False);
  const Atom property = XInternAtom(peer, "PEER_PASTE", False);
  Window win = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);

  // Copied here, pasted there (UTF-8 on the X side).
  PutText("caf\xC3\xA9 1");
  std::string pasted;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool asked = false;
  while (pasted.empty() && std::chrono::steady_clock::now() < until) {
    zui::PumpUntilIdle();
    if (!asked && XGetSelectionOwner(peer, clipboard) != 0L) {
      XConvertSelection(peer, clipboard, utf8, property, win, CurrentTime);
      XFlush(peer);
      asked = true;
    }
    while (XPending(peer)) {
      XEvent e;
      XNextEvent(peer, &e);
      if (e.type != SelectionNotify || e.xselection.property == 0L) continue;
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      XGetWindowProperty(peer, win, property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after, &data);
      if (data) {
        pasted.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(pasted, "caf\xC3\xA9 1");

  // Copied there, pasted here: the peer answers from its own thread.
  const std::string theirs = "from the peer \xC3\xBC";
  XSetSelectionOwner(peer, clipboard, win, CurrentTime);
  XSync(peer, False);  // the server knows the new owner before anyone asks
  std::atomic<bool> stop{false};
  std::thread holder([&] {
    while (!stop) {
      while (XPending(peer)) {
        XEvent e;
        XNextEvent(peer, &e);
        if (e.type == SelectionRequest) AnswerWithText(peer, e.xselectionrequest, utf8, theirs);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_EQ(ClipboardText(), theirs);
  stop = true;
  holder.join();

  XDestroyWindow(peer, win);
  XCloseDisplay(peer);
  zui::StopDisplay();
  zgdi::SetRasterEnabled(false);
  // Without a display the clipboard is the process's own again.
  PutText("local");
  EXPECT_EQ(ClipboardText(), "local");
}

// Another X client that holds the clipboard and answers for its text only
// once told to (a busy or hung program answers late or never).
class SlowHolder {
 public:
  SlowHolder(const std::string& display, std::string text) : text_(std::move(text)) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) return;
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy_, clipboard_, win_, CurrentTime);
    XSync(dpy_, False);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SlowHolder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (dpy_) XCloseDisplay(dpy_);
  }
  bool ok() const { return dpy_ != nullptr; }
  void answer() { answering_ = true; }
  int asked() const { return asked_; }

 private:
  void Serve() {
    std::vector<XSelectionRequestEvent> waiting;
    while (!stop_) {
      while (XPending(dpy_)) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type == SelectionRequest) {
          waiting.push_back(e.xselectionrequest);
          ++asked_;
        }
      }
      if (answering_) {
        for (const XSelectionRequestEvent& r : waiting) AnswerWithText(dpy_, r, utf8_, text_);
        waiting.clear();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string text_;
  Display* dpy_ = nullptr;
  Atom clipboard_ = 0, utf8_ = 0;
  Window win_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false}, answering_{false};
  std::atomic<int> asked_{0};
};

constexpr UINT kFromWorker = WM_APP + 7;
std::atomic<int> g_handled{0};

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kFromWorker) {
    ++g_handled;
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Whether the paste command's check or the paste itself runs what another
// thread sent meanwhile: a handler there may close the window that asks.
TEST(ShellClipboardX11, AskingForTheClipboardRunsNoMessageSentMeanwhile) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  SlowHolder holder(server.name(), "held text");
  ASSERT_TRUE(holder.ok());

  WNDCLASSA wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "ClipboardAsker";
  RegisterClassA(&wc);
  HWND asker =
      CreateWindowExA(0, "ClipboardAsker", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(asker);
  g_handled = 0;
  // Whatever the display sent so far is handled first, so the sent message
  // waited for below is the worker's.
  zui::PumpUntilIdle();
  std::atomic<bool> sending{false};
  std::thread worker([asker, &sending] {
    sending = true;
    SendMessageA(asker, kFromWorker, 0, 0);
  });
  while (!sending || !(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) std::this_thread::yield();

  // The update of a Paste command: while the holder does not answer.
  ASSERT_TRUE(OpenClipboard(asker));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  CloseClipboard();
  EXPECT_EQ(g_handled, 0);
  EXPECT_EQ(holder.asked(), 0) << "the holder was asked for its text before anyone wanted it";

  // The paste: the holder answers; the text comes, the sent message waits.
  holder.answer();
  ASSERT_TRUE(OpenClipboard(asker));
  std::string text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  EXPECT_EQ(text, "held text");
  EXPECT_EQ(g_handled, 0);

  // The worker's message runs once the program waits for messages again.
  while (g_handled == 0) {
    zui::PumpUntilIdle();
    if (g_handled == 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE);
  }
  worker.join();
  EXPECT_EQ(g_handled, 1);
  DestroyWindow(asker);
  zui::StopDisplay();
  zgdi::SetRasterEnabled(false);
}

}  // namespace
