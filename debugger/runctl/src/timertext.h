// Texts of the timers: thousands separators, the labels of the main and
// lap timers and their lines, and the split of a lap timer's detail
// answer.  The debugger tree and the "Timer" script object share them.
#pragma once

#include <array>
#include <string>

namespace runctl {

// A ',' between every group of three digits of the leading integer part
// (before the first '.', or the leading digits when there is none).
std::string WithThousandsSeparators(const std::string& value);

// "<caption>" plus two blanks when there are several lap timers.
std::string MainTimerLabel(const std::string& caption, int lapCount);
// "<caption>" plus " n" when there are several lap timers.
std::string LapTimerLabel(const std::string& caption, int lap, int lapCount);
// "<label> = <value with separators>".
std::string TimerLine(const std::string& label, const std::string& value);

// The six values of a lap timer's detail answer "status|v1|...|v6"; a
// status other than 0, or an answer that does not parse, gives "0" for all.
std::array<std::string, 6> SplitLapDetailValues(const std::string& answer);

}  // namespace runctl
