#include "tethercommon/runrequests.h"

namespace tethercommon {

int StepFrom(const ManTab& tab, int flags, const ULONG* address) {
  if (!tab.relay) return -1;
  return tab.relay->StepAddress(flags, address ? *address : 0);
}

int ReadRunStatus(TetherMan& man, ULONG* status) {
  unsigned long a = 0, b = 0;
  int c = 0;
  const int result = man.check(&a, &b, &c);
  if (status) *status = static_cast<ULONG>(a);
  return result;
}

int ControlStopInterrupt(const ManTab& tab, int enable) {
  return tab.relay ? tab.relay->ControlInterrupt(enable == 0 ? 1 : 0) : 0;
}

}  // namespace tethercommon
