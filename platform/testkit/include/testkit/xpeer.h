// A test's own connection to an X server, as a peer of the program under
// test: the pixels of a window and the window manager's close request.
// Includes Xlib: include it after every other header (Xlib's macros).
#pragma once

#include <cstddef>
#include <string>

#include "gdi/raster.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zt {

// While it lives, errors of the requests made (a window not mapped yet, or
// gone meanwhile) fail those requests instead of ending the test.
class IgnoredXErrors {
 public:
  explicit IgnoredXErrors(Display* dpy) : dpy_(dpy) {
    XSync(dpy_, False);
    previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~IgnoredXErrors() {
    XSync(dpy_, False);
    XSetErrorHandler(previous_);
  }
  IgnoredXErrors(const IgnoredXErrors&) = delete;
  IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

 private:
  Display* dpy_;
  XErrorHandler previous_ = nullptr;
};

// The pixels of a window's top-left width x height (empty when unreadable).
inline zgdi::Image XWindowPixels(Display* dpy, Window w, int width, int height) {
  zgdi::Image img;
  XImage* x = nullptr;
  {
    const IgnoredXErrors ignored(dpy);
    x = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  }
  if (!x) return img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int xx = 0; xx < width; ++xx)
      img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(xx)] =
          XGetPixel(x, xx, y) & 0xFFFFFF;
  XDestroyImage(x);
  return img;
}

// The first top-level X window with that name (0 when there is none).
inline Window FindTopLevelNamed(Display* dpy, const std::string& name) {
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

// What a window manager sends when the user closes a window.
inline void SendCloseRequest(Display* dpy, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &e);
  XFlush(dpy);
}

}  // namespace zt
