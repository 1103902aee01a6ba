// Texts of the timers: thousands separators, the labels of the main and
// lap timers and their lines, the split of a lap timer's detail answer,
// and the text of the whole timer folder as it is copied and saved.  The
// debugger tree and the "Timer" script object share them.
#pragma once

#include <array>
#include <string>
#include <vector>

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
// A timer line as the debugger tree shows it: a blank between the number
// and its unit ("= 486 cycle", "= 12.5 us").
std::string ShownTimerLine(const std::string& label, const std::string& value);

// The six values of a lap timer's detail answer "status|v1|...|v6"; a
// status other than 0, or an answer that does not parse, gives "0" for all.
std::array<std::string, 6> SplitLapDetailValues(const std::string& answer);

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

// What the copied timer texts are made of.
class TimerValues {
 public:
  virtual ~TimerValues() = default;
  virtual std::string Caption(unsigned id) = 0;  // strings 11358, 11359, 11480-11483
  virtual bool HasMainTimer() = 0;
  virtual std::string MainTimerValue() = 0;
  virtual int LapTimerCount() = 0;
  // The lap timers are shown with their detail lines.
  virtual bool LapDetails() = 0;
  virtual std::string LapTimerValue(int lap) = 0;
  // The six detail values of a lap ("0" each when not to be had).
  virtual std::array<std::string, 6> LapDetailValues(int lap) = 0;
};

// Copied texts, each line ending in "\n".  lap 0 stands for the only lap
// timer: the caption without a number, the values of lap 1 (the detail
// values are asked for lap 0 as it is).
std::string MainTimerCopyText(TimerValues& values);
std::string LapTimerCopyText(TimerValues& values, int lap, bool withDetails);
std::string LapDetailCopyText(TimerValues& values, int lap, const std::string& label);
// The whole folder, by BuildTimerText.
std::string TimerFolderCopyText(TimerValues& values);
// The detail line labels, in the order of the lines.
constexpr unsigned kLapDetailCaptions[4] = {11480, 11481, 11482, 11483};
// Which of the six detail values each line shows (from 0).
constexpr int kLapDetailValueIndex[4] = {0, 5, 3, 4};

}  // namespace runctl
