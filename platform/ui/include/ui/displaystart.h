// How a program of the suite starts on the display: it shows its windows
// when DISPLAY is set, ZELT_DISPLAY is not "0" and it is not told to leave
// at once; ZELT_SNAPSHOT names the picture it writes of its main window
// after start-up (drawn with the real fonts from the start).
#pragma once

#include <string>

namespace zui {

bool DisplayWanted(bool exitAfterStart);
// The picture's file; "" when none is asked for.
std::string SnapshotFile();

}  // namespace zui
