#include "timeline/placement.h"

#include <cstdio>

#include "mfc/app.h"

namespace timeline {

namespace {
const char kSettings[] = "Settings";
}  // namespace

bool ApplySavedPlacement(CREATESTRUCT& cs) {
  const CString text = AfxGetApp()->GetProfileString(kSettings, "WindowPlacement", "");
  int v[6];
  if (text.IsEmpty() || std::sscanf(text, "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
    return false;
  cs.x = v[2];
  cs.y = v[3];
  cs.cx = v[4] - v[2];
  cs.cy = v[5] - v[3];
  return true;
}

void SavePlacement(CWnd& frame) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!frame.GetWindowPlacement(&wp)) return;
  char text[96];
  std::snprintf(text, sizeof text, "%d %d %d %d %d %d", static_cast<int>(wp.flags), static_cast<int>(wp.showCmd),
                static_cast<int>(wp.rcNormalPosition.left), static_cast<int>(wp.rcNormalPosition.top),
                static_cast<int>(wp.rcNormalPosition.right), static_cast<int>(wp.rcNormalPosition.bottom));
  AfxGetApp()->WriteProfileString(kSettings, "WindowPlacement", text);
}

void SaveSplitWidth(int width) { AfxGetApp()->WriteProfileInt(kSettings, "SplitWidth", width); }

}  // namespace timeline
