// The real program under a private X server: its main frame becomes an X
// window titled with the frame's caption and showing what the layer's own
// snapshot shows; closing the X window ends the program normally.  The host
// in-process on a display: the window manager's close request asks the
// host's exit question, which may keep the host.
// (Compiled on its own: Xlib's macros.)
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gdi/raster.h"
#include "hostframe.h"
#include "hostinstall.h"
#include "testkit/sandbox.h"
#include "testkit/wait.h"
#include "testkit/xvfb.h"
#include "ui/display.h"
#include "ui/zui.h"
#include "testkit/xpeer.h"

namespace {

namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& done) { return zt::WaitUntil(done); }

class HostDisplay : public zt::SandboxTest {};

TEST_F(HostDisplay, MainFrameIsAnXWindowThatClosesTheProgram) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  fs::path bin = hosttest::InstallHostProgram(sandbox());
  std::string png = (fs::path(sandbox().root()) / "frame.png").string();
  std::string script = "cd '" + bin.string() + "' && PATH=/usr/bin:/bin DISPLAY=" + server.name() + " ZELT_SNAPSHOT='" +
                       png + "' exec ./zelt >/dev/null 2>&1";
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);

  Display* dpy = XOpenDisplay(server.name().c_str());
  ASSERT_NE(dpy, nullptr);
  Window frame = 0;
  zgdi::Image snapshot;
  EXPECT_TRUE(WaitFor([&] {
    frame = zt::FindTopLevelNamed(dpy, "Zelt");
    return frame && zgdi::ReadPng(png, &snapshot);
  }));
  ASSERT_TRUE(frame) << "no X window titled with the frame's caption";
  // The X server's image of the window equals the snapshot.
  int different = -1;
  EXPECT_TRUE(WaitFor([&] {
    different = zgdi::CountDifferentPixels(zt::XWindowPixels(dpy, frame, snapshot.width, snapshot.height), snapshot, 0);
    return different == 0;
  })) << different
      << " pixels differ";

  // Closing the X window runs the normal exit.
  zt::SendCloseRequest(dpy, frame);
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

// Pumps the host's messages until done() holds.
bool PumpFor(const std::function<bool()>& done) {
  return WaitFor([&] {
    zui::PumpUntilIdle();
    return done();
  });
}

class HostOnADisplay : public hosttest::HostFrame {
 protected:
  void TearDown() override {
    if (peer) XCloseDisplay(peer);
    if (zui::DisplayRunning()) zui::StopDisplay();
    server.reset();  // after the host's connection to it
    hosttest::HostFrame::TearDown();
    zgdi::SetRasterEnabled(false);
  }
  std::unique_ptr<zt::Xvfb> server;
  Display* peer = nullptr;
};

TEST_F(HostOnADisplay, ClosingTheXWindowAsksTheExitQuestion) {
  server = std::make_unique<zt::Xvfb>();
  ASSERT_TRUE(server->ok()) << "Xvfb did not start";
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server->name().c_str(), &error)) << error;
  peer = XOpenDisplay(server->name().c_str());
  ASSERT_NE(peer, nullptr);
  frame->ShowWindow(SW_SHOW);
  const HWND main = Main();
  // Errors about a window that went meanwhile are answered by a retry.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // The window manager's close request to the frame's X window as the
  // server shows it now, repeated until asked() holds.
  auto close = [&](const std::function<bool()>& asked) {
    return PumpFor([&] {
      if (asked()) return true;
      XWindowAttributes a{};
      const Window xwin = zui::DisplayWindowOf(main);
      if (xwin && XGetWindowAttributes(peer, xwin, &a) && a.map_state == IsViewable) {
        zt::SendCloseRequest(peer, xwin);
        XSync(peer, False);
        for (int i = 0; i < 20 && !asked(); ++i) {
          zui::PumpUntilIdle();
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      return asked();
    });
  };

  // An add-in refuses: the host asked everyone and stays.
  probe::SetAnswer("B.Notify.4112", S_FALSE);
  EXPECT_TRUE(close([] { return !probe::EventsOf("B:notify 4112").empty(); }));
  EXPECT_FALSE(probe::EventsOf("Lib:notify 4112").empty());
  EXPECT_TRUE(probe::EventsOf("Lib:notify 4096").empty()) << "no exit notice after a refusal";
  EXPECT_TRUE(IsWindow(main));

  // Agreed: the exit notice goes out and the frame closes.
  probe::Reset();
  probe::SetAnswer("B.Notify.4112", S_OK);
  EXPECT_TRUE(close([&] { return !IsWindow(main); }));
  EXPECT_FALSE(probe::EventsOf("B:notify 4112").empty());
  EXPECT_EQ(1u, probe::EventsOf("Lib:notify 4096").size());
  XSync(peer, False);
  XSetErrorHandler(previous);
  if (!IsWindow(main)) frame = nullptr;
}

}  // namespace
