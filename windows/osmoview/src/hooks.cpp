#include "hooks.h"

#include "kernelcodes.h"
#include "quorreader.h"

namespace osmo {

COSsrv* MakeKernelReader(DWORD kind) {
  if (kind == kKernelQuor) return new COSsrvQuor;
  return nullptr;
}

void InstallDefaultHooks(ShellHooks& hooks) {
  if (!hooks.makeKernel) hooks.makeKernel = MakeKernelReader;
}

}  // namespace osmo
