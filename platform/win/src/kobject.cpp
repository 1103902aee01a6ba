#include "win/kobject.h"

#include <unistd.h>

#include <condition_variable>

namespace zw {

FdObject::~FdObject() {
  if (fd_ >= 0) ::close(fd_);
}

HANDLE NewHandle(std::shared_ptr<KernelObject> obj, Kind kind) {
  return HANDLE(HandleTable::instance().add(std::move(obj), kind));
}

}  // namespace zw
