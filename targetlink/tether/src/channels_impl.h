// The channel kinds of the communication thread.
#pragma once

#include "comthread_impl.h"

namespace tether {

class CLocalThread : public CComThread {
 public:
  BOOL InitInstance() override;
};

CComThread* MakeInetThread(const UPChannel& channel);

// The socket layer ready for use; otherwise the user is told and false.
bool SocketLayerReady();
// What readies the socket layer (null: the platform's); tests replace it.
using SocketInit = BOOL (*)();
void SetSocketInit(SocketInit init);
CComThread* MakeSerialThread(const UPChannel& channel);
CComThread* MakeUsbThread(const UPChannel& channel);

}  // namespace tether
