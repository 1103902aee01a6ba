// Notifications to named add-ins through the host's message 0x1C00
// (zelt::WM_HOST_NOTIFY_NAMED): posted to the main window, or to a thread
// when there is no window, so any thread may send them and the host
// delivers them on its user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "oleaut/ccomvariant.h"
#include "oleaut/variant.h"
#include "win/base.h"

namespace zaddin {

// The message that carries a notification to named add-ins: wParam is a
// heap VARIANT holding a SAFEARRAY of VARIANTs {VT_I4 id, VT_BSTR name...},
// lParam a heap VARIANT with the value or null.  The receiver owns both.
inline constexpr UINT kNamedNotifyMessage = 0x1C00;

// Posts id with the add-ins' names and a copy of the value (null: none) to
// target, or to threadId when target is null.  FALSE when nothing was
// posted (then nothing is left allocated).
BOOL PostNamedNotify(HWND target, DWORD threadId, LONG id, const std::vector<std::string>& names, const VARIANT* v1);

// Sends the same notification to target and waits until it is handled.
// A receiver that answers non-zero has taken both VARIANTs over; when it
// answers 0, or target is no window, nothing is left allocated.  FALSE
// unless the receiver took them.
BOOL SendNamedNotify(HWND target, LONG id, const std::vector<std::string>& names, const VARIANT* v1);

// The message's wParam and lParam for a sender that delivers it itself:
// two heap VARIANTs (the id with the names, and a copy of the value or
// null) that the receiver owns.  FALSE (nothing allocated) when the
// array cannot be made.
BOOL NewNamedNotify(LONG id, const std::vector<std::string>& names, const VARIANT* v1, WPARAM& wParam, LPARAM& lParam);

// What a receiver of the message does with its parameters: the id and the
// names, and the value (empty when none); frees both.
struct NamedNotify {
  LONG id = 0;
  std::vector<std::string> names;
  CComVariant value;  // freed with the notification
};
bool TakeNamedNotify(WPARAM wParam, LPARAM lParam, NamedNotify& out);

}  // namespace zaddin
