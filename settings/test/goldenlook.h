// Golden images of the settings dialogs.  A snapshot leaves the drawing
// mode as it found it, so that a dialog opened later in the same test
// program lays out as it does in a run of its own; on a mismatch the image
// drawn goes to the test's temporary folder (kept with ZELT_KEEP_SANDBOX=1).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gdi/raster.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"
#include "ui/snapshot.h"

namespace settingstest {

inline ::testing::AssertionResult LooksLikeGolden(HWND window, const std::string& name, zt::Sandbox& sandbox) {
  const bool raster = zgdi::RasterEnabled();
  zgdi::Image image;
  const bool drawn = zui::SnapshotWindow(window, &image);
  zgdi::SetRasterEnabled(raster);
  if (!drawn) return ::testing::AssertionFailure() << "no snapshot for " << name;
  return zt::MatchesGoldenInto(image, SETTINGS_GOLDEN_DIR, name, sandbox.tempDir() + "/");
}

}  // namespace settingstest
