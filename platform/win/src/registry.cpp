#include "win/registry.h"

namespace zw {
void SetRegistryFile(const std::string&) {}
}  // namespace zw
