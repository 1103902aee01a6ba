// Whether a program shows its windows on the display: DISPLAY is set,
// ZELT_DISPLAY is not "0", and the program is not told to leave at once.
#pragma once

namespace zui {

bool DisplayWanted(bool exitAfterStart);

}  // namespace zui
