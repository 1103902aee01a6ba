// A partner service of the host, fetched by name through
// IApplication::Object and queried for its interface; NULL when the host
// has none.  The caller releases it.
#pragma once

#include "addin/hostobject.h"

namespace logpane {

template <class Interface>
Interface* HostService(const char* name, const IID& iid) {
  return zaddin::BindHostObject<Interface>(name, iid);
}

}  // namespace logpane
