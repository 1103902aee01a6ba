// The window broker's scope: one folder per user (mode 0700) where the
// processes that see each other's top-level windows and share global atoms
// meet.  The environment variable ZELT_WINDOW_SCOPE names it, so the
// programs a process starts share its scope; without it the scope follows
// the object namespace (win/objnamespace.h): "<runtime>/zelt-<uid>/w-<ns>",
// <runtime> being $XDG_RUNTIME_DIR or /tmp.  A folder that is not this
// user's own, or that others may enter, is refused: the process then sees
// only its own windows and atoms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "win/base.h"

namespace zw {

inline constexpr const char* kWindowScopeVariable = "ZELT_WINDOW_SCOPE";

// The scope folder as the environment names it now, made when missing;
// "" when it cannot be had safely.
std::string WindowScopeFolder();
// Runs fn while holding the scope's lock file (exclusive flock); false when
// the lock file cannot be opened.
bool WithScopeLock(const std::string& folder, const std::function<void()>& fn);
// Makes a private folder (0700) or checks one that exists: a directory of
// this user, entered by nobody else.
bool PrivateFolderOk(const std::string& folder);

// A text as one blank-free field of the scope's line files: '%', blanks
// and control bytes as %XX, the empty text as a lone '%'.
std::string EscapeScopeField(const std::string& text);
std::string UnescapeScopeField(const std::string& field);

}  // namespace zw
