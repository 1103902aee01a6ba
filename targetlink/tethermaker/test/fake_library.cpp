// A target-object library for the factory's tests: CreateTetherObject puts
// the path of the library copy it runs from into the record's processor
// name, and gives null for a pod code of -1.
#include <dlfcn.h>

#include "tetherif/CTetherObject.h"
#include "tetherif/TargetConnectInfo.h"

namespace {

class LibraryTarget : public CTetherObject {
 public:
  CTetherCommand* GetInterface(int) override { return nullptr; }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CTetherObject* CreateTetherObject(TargetConnectInfo* info) {
  Dl_info where{};
  if (dladdr(reinterpret_cast<void*>(&CreateTetherObject), &where) && where.dli_fname)
    info->processorName = where.dli_fname;
  if (info->podCode == -1) {
    info->errorCode = -7;
    return nullptr;
  }
  return new LibraryTarget;
}
