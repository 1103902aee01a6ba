// The front's process-wide session, for the exports and for tests.
#pragma once

namespace simfront {

class DebuggerInterface;

// The current session (null before the first connection and after DisConnect).
DebuggerInterface* CurrentSession();
// Ends the current session as DisConnect does; 0.
int EndSession();

}  // namespace simfront
