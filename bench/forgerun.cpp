// Runs the make engine's export once with the arguments given, as the build
// service would (with a callback), and exits with its result.  Used by
// forge_noop.sh.
#include <cstdio>
#include <string>

#include "forge/forge.h"

namespace {
int g_statuses = 0;
int countStatus(void* record) {
  ++g_statuses;
  int status = *static_cast<int*>(record);
  return status == FORGE_COMPILE_OK || status == FORGE_TOOL_OK ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  int result = Forge(line.data(), &countStatus);
  return result;
}
