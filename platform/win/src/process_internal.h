// Shared between the process, pipe and mapping sources; not installed.
#pragma once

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

constexpr DWORD kGenericRead = 0x80000000u;
constexpr DWORD kGenericWrite = 0x40000000u;

}  // namespace zw::detail
