#include "toolchain/programtime.h"

#include <time.h>

#include "win/clock.h"

namespace tc {

std::tm program_local_time() {
  std::time_t t = static_cast<std::time_t>(zw::ProgramTimeSeconds());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace tc
