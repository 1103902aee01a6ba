// What every debugger window add-in does when it connects: finding the
// server objects by name and registering its show-window command.
#pragma once

#include "addin/interfaces.h"

namespace dbgwin {

// The host's object of that name asked for iid; FALSE (out untouched or
// null) when the host has none or it lacks the interface.
bool LookupObject(zaddin::IApplication* app, const char* name, REFIID iid, void** out);

// AddCommand (text string textId, in the menu), then InsertMenu into the
// menu of string 11256 ("View" when empty), EntrySystemToolButton (tool
// bar 59401, tip string 17361) and SetCommandCategory (string 17364).
// FALSE when AddCommand is refused.
bool RegisterWindowCommand(zaddin::IApplication* app, LONG cookie, UINT textId, LONG command);

// Releases a counted pointer and clears it.
template <class T>
void ReleaseObject(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace dbgwin
