// The shared debug item ("PilotAgent.DebuggerObject") as the debugger
// windows use it: made for an address, asked and told to run its context
// commands, written for a drag, and read when one is dropped.  Members go
// by name through IDispatch.
#pragma once

#include "com/comptr.h"
#include "oleaut/dispatch.h"

namespace dbgwin {

// A new item (null when the debug item cannot be made).
zc::ComPtr<IDispatch> NewDebugItem();
// A new item for an address of a window: SetAddressData (address, cookie)
// and IsaMode; null when it cannot be made or filled.
zc::ComPtr<IDispatch> AddressDebugItem(DWORD address, LONG cookie, SHORT isaMode);
// QueryCommand answers S_OK with state 1.
bool DebugItemCommandEnabled(IDispatch* item, LONG id);
HRESULT RunDebugItemCommand(IDispatch* item, LONG id);
// A property of an item read by name: FALSE when it cannot be read.
bool DebugItemValue(IDispatch* item, const char* name, LONG& value);
// The property as a number, 0 when it cannot be read.
LONG DebugItemInt(IDispatch* item, const char* name);
// An item naming an overloaded function lets the user choose one: TRUE
// when one was picked.
bool PickOverload(IDispatch* item);
// Starts a copy drag of the item in the clipboard format "Zelt Debugger";
// FALSE when the item cannot be written.
bool DragDebugItem(IDispatch* item);

}  // namespace dbgwin
