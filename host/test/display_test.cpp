// The real program under a private X server: its main frame becomes an X
// window titled with the frame's caption and showing what the layer's own
// snapshot shows; closing the X window ends the program normally.
// (Compiled on its own: Xlib's macros.)
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gdi/raster.h"
#include "testkit/sandbox.h"
#include "testkit/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

// Polls until done() holds; real time, at most 20 s.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The first top-level X window with that name.
Window FindNamed(Display* dpy, const std::string& name) {
  Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(dpy, children[i], &title) && title) {
      if (name == title) found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

class HostDisplay : public zt::SandboxTest {};

TEST_F(HostDisplay, MainFrameIsAnXWindowThatClosesTheProgram) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  fs::path root = fs::path(sandbox().root()) / "inst";
  fs::create_directories(root / "bin");
  fs::create_directories(root / "Config/Addins/Global");
  fs::copy_file(fs::path(ZELT_BIN_DIR) / "zelt", root / "bin" / "zelt");
  fs::copy_file(fs::path(ZELT_BIN_DIR) / "ZeltRes.res", root / "bin" / "ZeltRes.res");
  sandbox().writeFile("inst/Config/Addins/Global/GlobalConnect.ini", "[ConnectList]\r\n");
  std::string png = (fs::path(sandbox().root()) / "frame.png").string();
  std::string script = "cd '" + (root / "bin").string() + "' && PATH=/usr/bin:/bin DISPLAY=" + server.name() +
                       " ZELT_SNAPSHOT='" + png + "' exec ./zelt >/dev/null 2>&1";
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);

  Display* dpy = XOpenDisplay(server.name().c_str());
  ASSERT_NE(dpy, nullptr);
  Window frame = 0;
  zgdi::Image snapshot;
  EXPECT_TRUE(WaitFor([&] {
    frame = FindNamed(dpy, "Zelt");
    return frame && zgdi::ReadPng(png, &snapshot);
  }));
  ASSERT_TRUE(frame) << "no X window titled with the frame's caption";
  // The X server's image of the window equals the snapshot.
  int different = -1;
  EXPECT_TRUE(WaitFor([&] {
    XImage* x = XGetImage(dpy, frame, 0, 0, static_cast<unsigned>(snapshot.width),
                          static_cast<unsigned>(snapshot.height), AllPlanes, ZPixmap);
    if (!x) return false;
    zgdi::Image shown;
    shown.width = snapshot.width;
    shown.height = snapshot.height;
    shown.pixels.resize(snapshot.pixels.size());
    for (int y = 0; y < shown.height; ++y)
      for (int xx = 0; xx < shown.width; ++xx)
        shown.pixels[static_cast<size_t>(y) * shown.width + xx] = XGetPixel(x, xx, y) & 0xFFFFFF;
    XDestroyImage(x);
    different = zgdi::CountDifferentPixels(shown, snapshot, 0);
    return different == 0;
  })) << different << " pixels differ";

  // Closing the X window runs the normal exit.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = frame;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  XSendEvent(dpy, frame, False, NoEventMask, &e);
  XFlush(dpy);
  int status = 0;
  bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "the program did not end when its window was closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  XCloseDisplay(dpy);
}

}  // namespace
