// Error messages of the host's core code.  The main frame shows them in a
// message box; until it installs its sink (and in tests) they go to
// standard error.
#pragma once

#include <functional>
#include <string>

#include "win/base.h"

namespace zhost {

using ErrorSink = std::function<void(const std::string& text)>;

// Installs the sink for error messages (an empty one: standard error).
void SetErrorSink(ErrorSink sink);
// Shows an error message.
void ShowError(const std::string& text);
// Shows the system's text for `error`, a line feed and the path.
void ShowFileError(DWORD error, const std::string& path);

// Host string 13246: the working copy of a file is gone.
inline constexpr UINT kIdsWorkingCopyMissing = 13246;
// The text of a host string this code shows.
std::string HostString(UINT id);

}  // namespace zhost
