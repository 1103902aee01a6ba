// The shared debug item ("PilotAgent.DebuggerObject") as the debugger
// windows hand it on: made new for each hand-over, filled by the window,
// then run through one of the item's shared commands, or written in the
// clipboard format "Zelt Debugger" for a copy or a drag.  The item is
// reached by its member names.
#pragma once

#include <initializer_list>
#include <string>

#include "com/comptr.h"
#include "com/stream.h"
#include "oleaut/dispatch.h"
#include "shell/oledd.h"

namespace dbgwin {

inline constexpr const char* kDebuggerFormat = "Zelt Debugger";

// A new object of the class that answers iid, reached by its member
// names; null when it cannot be made.
zc::ComPtr<IDispatch> NewDispatchObject(const CLSID& clsid, const IID& iid);
// A new item; null when it cannot be made.
zc::ComPtr<IDispatch> NewDebugItem();
// A member of the item by name, arguments in natural order.
HRESULT CallItem(IDispatch* item, const char* member, std::initializer_list<VARIANT> args);
// A new item for an address of a window: SetAddressData (address, cookie)
// and IsaMode; null when it cannot be made or filled.
zc::ComPtr<IDispatch> AddressDebugItem(DWORD address, LONG cookie, SHORT isaMode);
// QueryCommand (id, &state) answers S_OK with state 1.
bool ItemCommandReady(IDispatch* item, LONG id);
// ExecCommand (id).
HRESULT RunItemCommand(IDispatch* item, LONG id);
// A property of an item read by name: false when it cannot be read.
bool ItemValue(IDispatch* item, const char* name, LONG& value);
// The property as a number, 0 when it cannot be read.
LONG ItemInt(IDispatch* item, const char* name);
// The property as text, empty when it cannot be read or is no text.
std::string ItemText(IDispatch* item, const char* name);
// The item has an address, valid data and a range to take: a function
// (Attribute 1), a line range over more than one line (2) or an address
// range over more than one address (4 and above).
bool ItemSpansRange(IDispatch* item);
// The item's debugger-object interface (an item handed to a window by a
// drop or a service call); null when it has none.
zc::ComPtr<IDispatch> DebuggerObjectOf(IDispatch* item);
// An item naming an overloaded function lets the user choose one: true
// when one was picked.
bool PickOverload(IDispatch* item);
// The item written (WriteStream) into a new memory stream, positioned at
// its start; null when the item refuses.
zc::ComPtr<IStream> ItemStream(IDispatch* item);
// A data object offering the item's stream under "Zelt Debugger" and,
// when text is given, the text as CF_TEXT; null when the item cannot be
// written.
zc::ComPtr<IDataObject> ItemDataObject(IDispatch* item, const std::string* text = nullptr);
// The data object put on the clipboard.
HRESULT CopyToClipboard(IDataObject* data);
// A drag of the data object that allows copying only; the drop effect.
DWORD DragCopy(IDataObject* data);
// A copy-only drag of the item alone; false when it cannot be written.
bool DragItem(IDispatch* item);

}  // namespace dbgwin
