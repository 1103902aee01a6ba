// The clipboard on a display: text copied in the program is the X
// clipboard's, and text another X client holds is read at OpenClipboard.
// (Compiled on its own: Xlib's macros.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
        if (e.type != SelectionRequest) continue;
        XSelectionRequestEvent& r = e.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = 0L;
        if (r.target == utf8) {
          XChangeProperty(peer, r.requestor, r.property, utf8, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(theirs.data()), static_cast<int>(theirs.size()));
          reply.property = r.property;
        }
        XSendEvent(peer, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(peer);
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

}  // namespace
