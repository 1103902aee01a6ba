// Shared between the process, pipe and mapping sources; not installed.
#pragma once

#include <cstdint>
#include <memory>

#include "win/kobject.h"

namespace zw::detail {

// The descriptor that a child inheriting this mapping handle keeps, and the
// FILE_MAP_* access of the handle.  False when obj is no inheritable
// mapping.
bool MappingInheritInfo(const HandleObject& obj, int& fd, DWORD& access);
// A mapping handle in a child over an inherited descriptor.
HANDLE AdoptMapping(int fd, DWORD access);

// The object behind this process's standard handle 0, 1 or 2 (null when
// the handle is not one over a descriptor).
std::shared_ptr<FdObject> StdObject(int index);

// From /proc/<pid>/stat: the state letter, the parent and the start time
// (clock ticks since boot).  False when there is no such process.
bool ReadProcStat(int pid, char& state, long& parent, std::uint64_t& start);

constexpr DWORD kGenericRead = 0x80000000u;
constexpr DWORD kGenericWrite = 0x40000000u;

}  // namespace zw::detail

#include <string>
#include <string_view>
#include <vector>

namespace zw::detail {

// The command interpreter program (zcmd beside this library), "" when
// missing.
std::string CommandInterpreterPath();
// "cmd" or "cmd.exe" in any folder and case.
bool IsInterpreterName(std::string_view program);
// For "cmd.exe" and for a resolved batch file: path := the interpreter and
// argv rewritten for it ("cmd.exe" + the arguments, or "cmd.exe /batch
// <file> <arguments>").  True when routed; then an empty path means the
// interpreter is missing (last error set).
bool RouteToInterpreter(std::string_view program, const std::string& resolved, std::string& path,
                        std::vector<std::string>& argv);

// Children started by fork, the general start, in place of the clone that
// shares the parent's memory until exec (for the tests comparing the two).
void StartChildrenByFork(bool on);

}  // namespace zw::detail
