// The connection pictures' fixture: drawing on, and a window's picture
// compared with its golden in conn_golden.
#pragma once

#include "conn_fixture.h"
#include "gdi/raster.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"

namespace conntest {

class ConnPaintFixture : public ConnTest {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    ConnTest::SetUp();
  }
  void TearDown() override {
    ConnTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
  bool Matches(HWND window, const char* name) {
    zgdi::Image image;
    if (!zui::SnapshotWindow(window, &image)) return false;
    return zt::MatchesGolden(image, RUNCTL_CONN_GOLDEN_DIR, name);
  }
};

}  // namespace conntest
