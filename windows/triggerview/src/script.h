// The event set as a Cue replay script (Events.DeleteAll, then the
// disabled objects, then the enabled ones) and as a plain listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbgfunc/commands.h"
#include "dbgfunc/eventinfo.h"
#include "dbgwin/triggerview.h"

namespace triggerview {

struct ScriptContext {
  pilothub::IEventCommand* events = nullptr;
  std::string eventIni;   // Event.ini
  LONG dataMaskType = 0;  // "Event"/"DataMaskType"
  bool repeat = false;    // "Event"/"Repeat" is 1
};

using dbgwin::ReadSequence;

// The context of the connected add-in.
ScriptContext AddinScriptContext();

// The whole script; with filter only objects whose trigger [Triggers]
// admits for mode 2.
std::string GetEventsScript(const ScriptContext& context, bool filter);
// "\"file\":line" of the setting (the file without its folders; the end
// line with end).
std::string FormatSourcePosition(pilothub::IEventInfo* info, bool end);
// One line per event (groups: each member after the group's text), a
// " [disable now]" mark for disabled ones.
std::string GetEventListing(pilothub::IEventCommand* events);
// Writes the listing as a whole (CR LF line ends); an empty listing
// leaves the file alone.  FALSE on a file error.
bool SaveEventListing(pilothub::IEventCommand* events, const std::string& path);

}  // namespace triggerview
