// ZELT_SNAPSHOT: the real program writes a picture of its main frame after
// start-up; its tool bar and status bar are compared with golden images.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gdi/raster.h"
#include "hostinstall.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"

namespace {

namespace fs = std::filesystem;

// Rows [top, bottom) of an image.
zgdi::Image RowsOf(const zgdi::Image& image, int top, int bottom) {
  zgdi::Image out;
  out.width = image.width;
  out.height = bottom - top;
  out.pixels.assign(image.pixels.begin() + static_cast<std::ptrdiff_t>(top) * image.width,
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(bottom) * image.width);
  return out;
}

class HostSnapshot : public zt::SandboxTest {};

TEST_F(HostSnapshot, MainFrameWithItsToolBarAndStatusBar) {
  fs::path bin = hosttest::InstallHostProgram(sandbox());
  std::string png = (fs::path(sandbox().root()) / "frame.png").string();
  std::string command =
      "cd '" + bin.string() + "' && PATH=/usr/bin:/bin ZELT_SNAPSHOT='" + png + "' ./zelt /ExitAfterStart 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  zgdi::Image frame;
  std::string error;
  ASSERT_TRUE(zgdi::ReadPng(png, &frame, &error)) << error << "\n" << out;
  ASSERT_GT(frame.height, 60);
  // The caption, menu bar and tool bar; the status bar with the frame's lower edge.
  EXPECT_TRUE(zt::MatchesGolden(RowsOf(frame, 0, 72), ZELTHOST_GOLDEN_DIR, "mainframe_toolbar.png"));
  EXPECT_TRUE(zt::MatchesGolden(RowsOf(frame, frame.height - 26, frame.height), ZELTHOST_GOLDEN_DIR,
                                "mainframe_statusbar.png"));
}

}  // namespace
