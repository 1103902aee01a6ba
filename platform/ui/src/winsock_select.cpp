/*
 * Turns what a socket watch reports into window messages posted to the caller's window; an empty
 * mask ends the watch.
 */
#include "ui/queue.h"
#include "ui/winsock.h"

int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT msg, long mask) {
  if (!mask) {
    zw::WatchSocket(s, 0, nullptr);
    return 0;
  }
  zw::WatchSocket(s, mask, [s, hwnd, msg](long event, int error) {
    PostMessageA(hwnd, msg, static_cast<WPARAM>(s), WSAMAKESELECTREPLY(event, error));
  });
  return 0;
}
