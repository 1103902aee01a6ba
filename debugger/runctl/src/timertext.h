// The text of the whole timer folder as it is copied and saved: the main
// timer's line, then each lap timer's lines.
#pragma once

#include <string>
#include <vector>

namespace runctl {

struct TimerTextValues {
  // Strings 11358 (main timer) and 11359 (lap timer).
  std::string mainLabel;
  std::string lapLabel;
  bool hasMainTimer = false;
  // Values as shown (thousands separators in place).
  std::string mainValue;
  struct Lap {
    std::string value;
    // The lap's detail lines when lap details are shown.
    std::vector<std::string> details;
  };
  std::vector<Lap> laps;
};

// Every line ends in "\n"; each lap timer's lines follow a "\n"; a lap's
// label carries its number only when there are two laps or more.
std::string BuildTimerText(const TimerTextValues& values);

}  // namespace runctl
