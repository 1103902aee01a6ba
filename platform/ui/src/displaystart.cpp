#include "ui/displaystart.h"

#include <cstdlib>
#include <cstring>

namespace zui {

bool DisplayWanted(bool exitAfterStart) {
  const char* display = std::getenv("DISPLAY");
  const char* wanted = std::getenv("ZELT_DISPLAY");
  return !exitAfterStart && display && *display && !(wanted && std::strcmp(wanted, "0") == 0);
}

}  // namespace zui
