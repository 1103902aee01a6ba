// Whether a part of the screen shows a picture: for tool-bar buttons, list
// rows and tree items whose images come from the shipped bitmaps.
#pragma once

#include <cstdlib>
#include <string>

#include "harness.h"

namespace gui {

// Whether a button (or an image's cell) shows a picture: inside its edges,
// pixels far from the colour at its top left corner, the face or the
// background (a greyed picture is etched in grey and white; a blank button
// is the face alone).
inline bool Pictured(const std::string& pixels, const Rect& r) {
  const int w = r.width(), h = r.height();
  const auto at = [&](int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * w + x) * 4; };
  if (w < 8 || h < 8 || pixels.size() < static_cast<std::size_t>(w) * h * 4) return false;
  const char* face = at(1, 1);
  int marks = 0;
  for (int y = 3; y < h - 3; ++y)
    for (int x = 3; x < w - 3; ++x) {
      const char* p = at(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(static_cast<unsigned char>(p[c]) - static_cast<unsigned char>(face[c])) > 60) {
          ++marks;
          break;
        }
    }
  return marks >= 6;
}

// The colour of one pixel as GuiTest::pixelsIn gives it (0xRRGGBB).
inline unsigned ColourOf(const std::string& pixels) {
  if (pixels.size() < 3) return 0xFFFFFFFF;
  return (static_cast<unsigned char>(pixels[0]) << 16) | (static_cast<unsigned char>(pixels[1]) << 8) |
         static_cast<unsigned char>(pixels[2]);
}
// Whether a colour is the selection colour of lists.
inline bool Highlight(unsigned c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return b > 150 && r < 60 && g > 60 && g < 180;
}

// The start of a list row or tree item, where its image is drawn.
inline Rect ImageArea(const Rect& row, int width = 22) { return Rect{row.left, row.top, row.left + width, row.bottom}; }

}  // namespace gui
