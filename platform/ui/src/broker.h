// The window broker: this process's top-level windows as the other
// processes of its scope (win/winscope.h) see them, and the messages that
// cross between them.
//
// Each process with top-level windows keeps a record "<pid>.rec" in the
// scope folder (its start time and, per window, the scope-wide value, the
// thread, the class and the title), rewritten as windows come, go and
// change their titles, and answers on the Unix socket "<pid>.sock" there.
// Others read the records to list and describe foreign windows without
// sending anything; records of ended processes are dropped by whoever
// finds them.  Only WM_COPYDATA (sent) and the DDE messages cross; a peer
// of another user is refused at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/types.h"

namespace zui::detail {

struct SentItem;

namespace broker {

// A new scope-wide value for a top-level window; 0 without a scope.
std::uint32_t NewWindowValue();
// Rewrites this process's record from its top-level windows.
void Publish();

struct ForeignWnd {
  HWND hwnd;
  DWORD pid = 0;
  std::uint64_t start = 0;
  DWORD thread = 0;
  std::string cls;
  std::string title;
};
// Another process's window of the scope (values of the scope's range only).
bool Find(HWND hwnd, ForeignWnd* out);
std::vector<ForeignWnd> List();

// Whether the message may go to another process's window, sent or posted.
bool Crosses(UINT msg, bool sent);
// Starts sending; null with the last error set when it cannot start.  The
// item is done when the answer came or the peer went (aborted).
std::shared_ptr<SentItem> StartSend(const ForeignWnd& w, UINT msg, WPARAM wParam, LPARAM lParam);
// The time ran out: withdraws the send if it has not started (the item may
// turn out done with an answer that came meanwhile).
void Withdraw(const std::shared_ptr<SentItem>& item);
BOOL Post(const ForeignWnd& w, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace broker
}  // namespace zui::detail
