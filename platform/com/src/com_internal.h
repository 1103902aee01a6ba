// Links between the parts of the COM layer.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"
#include "com/regscript.h"

namespace zc {
struct ServerInfo;
}

namespace zc::detail {

// The calling thread's error object (holding a reference, or null).  It
// lives with the thread's apartment state, so that both end in one order.
IUnknown*& ThreadErrorSlot();
// Releases the calling thread's error object.
void ClearThreadErrorInfo();
// Drops every cached class object and frees the servers that agree to
// unload (when the last apartment of the process closes).
void FreeServers();
// True when the calling thread may activate objects: it is initialised, or
// the process has a multithreaded apartment.
bool ActivationAllowed();
// The calling thread's apartment is single-threaded.
bool InSingleThreadedApartment();
// Every class's registry script of a server whose library is at `module`,
// parsed; false with a message for the first that cannot be used.
bool ServerScripts(const ServerInfo& server, const std::string& module, std::vector<RegistryScript>& scripts,
                   std::string& error);

}  // namespace zc::detail
