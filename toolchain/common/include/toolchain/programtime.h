// The start time of a toolchain program as the clock layer gives it.
#pragma once

#include <ctime>

namespace tc {

// The program's time, in seconds, as broken-down local time.
std::tm program_local_time();

}  // namespace tc
