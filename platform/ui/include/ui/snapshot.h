// Pictures of windows: a window and its visible descendants painted into
// pixels and composed as the user would see them.
#pragma once

#include <string>

#include "gdi/raster.h"
#include "ui/types.h"

namespace zui {

// Turns raster mode on, invalidates and repaints the window tree (WM_PAINT
// on each window's own thread), then composes the visible windows, each
// clipped to its parent.  False for an invalid or hidden window.
bool SnapshotWindow(HWND hwnd, zgdi::Image* out);
// Composes what the window tree shows now, painting nothing.
bool ComposeWindow(HWND hwnd, zgdi::Image* out);
// The same, written to a PNG file (atomically).
bool WriteWindowPng(HWND hwnd, const std::string& nativePath);

}  // namespace zui
