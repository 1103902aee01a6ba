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
#include "hostinstall.h"
#include "testkit/sandbox.h"
#include "testkit/xvfb.h"
#include "testkit/xpeer.h"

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

class HostDisplay : public zt::SandboxTest {};

TEST_F(HostDisplay, MainFrameIsAnXWindowThatClosesTheProgram) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  fs::path bin = hosttest::InstallHostProgram(sandbox());
  std::string png = (fs::path(sandbox().root()) / "frame.png").string();
  std::string script = "cd '" + bin.string() + "' && PATH=/usr/bin:/bin DISPLAY=" + server.name() +
                       " ZELT_SNAPSHOT='" + png + "' exec ./zelt >/dev/null 2>&1";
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
  })) << different << " pixels differ";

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

}  // namespace
