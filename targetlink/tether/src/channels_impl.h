// The channel kinds of the communication thread.
#pragma once

#include "comthread_impl.h"

namespace tether {

class CLocalThread : public CComThread {
 public:
  BOOL InitInstance() override;
};

CComThread* MakeInetThread(const UPChannel& channel);
CComThread* MakeSerialThread(const UPChannel& channel);
CComThread* MakeUsbThread(const UPChannel& channel);

}  // namespace tether
