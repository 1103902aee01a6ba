// Starting the communication thread of a channel kind.
#include <cstring>

#include "channels_impl.h"
#include "comthread_impl.h"

namespace tether {

BOOL CLocalThread::InitInstance() {
  // Local targets are served by the simulator's manager: no channel here.
  SignalInit();
  return TRUE;
}

}  // namespace tether

bool ComThreadWakeUp(const UPChannel* channel, Recycler*& pool, ThreadGrip& grip) {
  pool = nullptr;
  grip = ThreadGrip{};
  if (!channel) return false;
  tether::CComThread* t = nullptr;
  switch (channel->kind) {
    case kChannelTcp:
      t = tether::MakeInetThread(*channel);
      break;
    case kChannelSerial:
      t = tether::MakeSerialThread(*channel);
      break;
    case kChannelLocal:
      t = new tether::CLocalThread;
      break;
    case kChannelUsb:
      t = tether::MakeUsbThread(*channel);
      break;
    default:
      return false;
  }
  if (!t) return false;
  t->setNotify(channel->notify);
  return tether::StartComThread(t, pool, grip);
}
