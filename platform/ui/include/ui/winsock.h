// WSAAsyncSelect: socket events as messages posted to a window.
#pragma once

#include "ui/types.h"
#include "win/winsock.h"

// Posts msg to hwnd with wParam = the socket and lParam =
// WSAMAKESELECTREPLY(event, error) for the events of mask (see
// zw::WatchSocket for when each is reported); mask 0 stops the messages.
int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT msg, long mask);
