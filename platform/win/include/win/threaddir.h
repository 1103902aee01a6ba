// A current folder of the calling thread's own.
//
// The process has one current folder; a worker that changes folders (a
// build run) would move every other thread with it.  A thread that begins
// its own folder keeps it apart: while it is set, relative paths on that
// thread, GetCurrentDirectoryA/SetCurrentDirectoryA and the start folder of
// the children it starts follow the thread's folder, and the process's
// folder stays as it was.  Other threads are not affected.
#pragma once

#include <string>

namespace zw {

// Gives the calling thread its own folder, starting at `dir` (Windows or
// native form) or, when empty, at the folder current now.  False with the
// last error set when `dir` is no folder.  Nested calls keep one folder;
// each needs its EndThreadCurrentDirectory.
bool BeginThreadCurrentDirectory(const std::string& dir = {});
// Ends one BeginThreadCurrentDirectory; after the last the thread follows
// the process's folder again.
void EndThreadCurrentDirectory();
// Whether the calling thread has a folder of its own.
bool HasThreadCurrentDirectory();

// The native current folder the calling thread sees: its own, else the
// process's.
std::string CurrentDirectoryNative();

namespace detail {
// Sets the thread's own folder (native, existing); false when the thread
// has none, so the caller changes the process's folder instead.
bool SetThreadCurrentDirectoryNative(const std::string& native);
// The thread's own folder as CurrentDirectoryNative gives it, without a
// copy; null when the thread has none.
const std::string* ThreadCurrentDirectoryNative();
}  // namespace detail

}  // namespace zw
