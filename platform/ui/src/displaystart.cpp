/*
 * Answers start-up questions from environment variables, read afresh on each call.
 */
#include "ui/displaystart.h"

#include <cstdlib>
#include <cstring>

namespace zui {

bool DisplayWanted(bool exitAfterStart) {
  const char* display = std::getenv("DISPLAY");
  const char* wanted = std::getenv("ZELT_DISPLAY");
  // Only exactly "0" in ZELT_DISPLAY refuses; "00" or empty does not.
  return !exitAfterStart && display && *display && !(wanted && std::strcmp(wanted, "0") == 0);
}

std::string SnapshotFile() {
  const char* shot = std::getenv("ZELT_SNAPSHOT");
  // A std::string must not be built from null, so unset gives empty.
  return shot ? std::string(shot) : std::string();
}

}  // namespace zui
