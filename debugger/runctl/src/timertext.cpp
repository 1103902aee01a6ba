#include "timertext.h"

namespace runctl {

std::string BuildTimerText(const TimerTextValues& values) {
  std::string text;
  if (values.hasMainTimer) text += values.mainLabel + " = " + values.mainValue + "\n";
  const bool numbered = values.laps.size() > 1;
  for (std::size_t i = 0; i < values.laps.size(); ++i) {
    const TimerTextValues::Lap& lap = values.laps[i];
    text += "\n" + values.lapLabel + (numbered ? std::to_string(i + 1) : std::string()) + " = " + lap.value + "\n";
    for (const std::string& line : lap.details) text += line + "\n";
  }
  return text;
}

}  // namespace runctl
