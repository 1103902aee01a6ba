// Golden images for tests: an image compared with a stored PNG, pixel by
// pixel with a small tolerance.  ZELT_UPDATE_GOLDEN=1 (re)writes the stored
// PNG instead; on a mismatch the image drawn is left beside the test's
// temporary files (or in a folder the caller names) as "<name>.actual.png".
// Tests that use it link zgdi.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gdi/raster.h"

namespace zt {

// As MatchesGolden, with the image drawn on a mismatch left in
// `failureFolder` (a folder path ending in a separator or empty).
inline ::testing::AssertionResult MatchesGoldenInto(const zgdi::Image& image, const std::string& folder,
                                                    const std::string& name, const std::string& failureFolder,
                                                    int tolerance = 24, int maxDifferent = 0) {
  std::string path = folder + "/" + name;
  const char* update = std::getenv("ZELT_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    if (!zgdi::WritePng(image, path)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  zgdi::Image golden;
  std::string error;
  if (!zgdi::ReadPng(path, &golden, &error))
    return ::testing::AssertionFailure() << error << " (ZELT_UPDATE_GOLDEN=1 writes it)";
  int different = zgdi::CountDifferentPixels(image, golden, tolerance);
  if (different >= 0 && different <= maxDifferent) return ::testing::AssertionSuccess();
  std::string actual = failureFolder + name + ".actual.png";
  zgdi::WritePng(image, actual);
  auto failure = ::testing::AssertionFailure();
  if (different < 0)
    failure << name << ": size " << image.width << "x" << image.height << ", stored " << golden.width << "x"
            << golden.height;
  else
    failure << name << ": " << different << " pixels differ by more than " << tolerance;
  return failure << " (drawn: " << actual << ")";
}

// tolerance: per channel; maxDifferent: how many pixels may exceed it.
inline ::testing::AssertionResult MatchesGolden(const zgdi::Image& image, const std::string& folder,
                                                const std::string& name, int tolerance = 24, int maxDifferent = 0) {
  return MatchesGoldenInto(image, folder, name, ::testing::TempDir(), tolerance, maxDifferent);
}

}  // namespace zt
