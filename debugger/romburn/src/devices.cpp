// The external flash device dialogs of the flash dialog's device button.
#include "dialog.h"

namespace romburn {

void RunDeviceSettings(CWnd*) {}

}  // namespace romburn
