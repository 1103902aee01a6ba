/*
 * Builds the text lines in which timer values are shown and copied. The line functions put
 * separators into a value and join it to its label, and SplitLapDetailValues cuts a lap timer's
 * answer into the values such lines show. The copy functions fetch captions and values through a
 * TimerValues object. TimerFolderCopyText first gathers the folder into a TimerTextValues,
 * separators already in place, and BuildTimerText then lays out the lines.
 */
#include "timertext.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace runctl {

std::string WithThousandsSeparators(const std::string& value) {
  std::size_t end = value.find('.');
  if (end == std::string::npos) {
    // Without a point the digits at the front are the integer part, which keeps a unit out of the
    // grouping. A value that begins with anything but a digit leaves end at 0 and comes back
    // unchanged.
    end = 0;
    while (end < value.size() && std::isdigit(static_cast<unsigned char>(value[end]))) ++end;
  }
  const std::string head = value.substr(0, end);
  std::string grouped;
  for (std::size_t i = 0; i < head.size(); ++i) {
    // A comma is due when the characters left, this one included, are a multiple of three:
    // "1234567" gets one at i = 1 (6 left) and at i = 4 (3 left), giving "1,234,567".
    if (i > 0 && (head.size() - i) % 3 == 0) grouped += ',';
    grouped += head[i];
  }
  return grouped + value.substr(end);
}

std::string MainTimerLabel(const std::string& caption, int lapCount) { return lapCount > 1 ? caption + "  " : caption; }

std::string LapTimerLabel(const std::string& caption, int lap, int lapCount) {
  return lapCount > 1 ? caption + " " + std::to_string(lap) : caption;
}

std::string TimerLine(const std::string& label, const std::string& value) {
  return label + " = " + WithThousandsSeparators(value);
}

std::string ShownTimerLine(const std::string& label, const std::string& value) {
  std::string shown = WithThousandsSeparators(value);
  std::size_t unit = 0;
  while (unit < shown.size() && (std::isdigit(static_cast<unsigned char>(shown[unit])) || shown[unit] == ',' ||
                                 shown[unit] == '.' || shown[unit] == '-'))
    ++unit;
  // "486cycle" stops at unit = 3 and becomes "486 cycle". A value that already has a blank there,
  // has no unit or starts with a letter is left as it is.
  if (unit > 0 && unit < shown.size() && std::isalpha(static_cast<unsigned char>(shown[unit]))) shown.insert(unit, " ");
  return label + " = " + shown;
}

namespace {

bool IsZeroStatus(const std::string& field) {
  // strtol gives 0 for an empty string and stops at its end, so without this test an empty status
  // would pass as zero.
  if (field.empty()) return false;
  char* end = nullptr;
  const long status = std::strtol(field.c_str(), &end, 10);
  return *end == '\0' && status == 0;
}

}  // namespace

std::array<std::string, 6> SplitLapDetailValues(const std::string& answer) {
  std::vector<std::string> fields(1);
  for (const char c : answer) {
    if (c == '|')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  std::array<std::string, 6> values;
  values.fill("0");
  // Seven fields are needed, the status and six values: "0|1|2|3|4|5|6" gives 1 to 6. Further
  // fields are ignored, and an empty field between two bars stays an empty value.
  if (fields.size() < 7 || !IsZeroStatus(fields[0])) return values;
  for (std::size_t i = 0; i < 6; ++i) values[i] = fields[i + 1];
  return values;
}

namespace {

constexpr unsigned kMainCaption = 11358;
constexpr unsigned kLapCaption = 11359;

std::string LapCaption(TimerValues& values, int lap) {
  std::string caption = values.Caption(kLapCaption);
  if (lap > 0) caption += std::to_string(lap);
  return caption;
}

}  // namespace

std::string MainTimerCopyText(TimerValues& values) {
  if (!values.HasMainTimer()) return {};
  return TimerLine(values.Caption(kMainCaption), values.MainTimerValue()) + "\n";
}

std::string LapTimerCopyText(TimerValues& values, int lap, bool withDetails) {
  // Lap 0 reads the value of lap 1 here, while LapDetailValues below is given the 0 itself.
  if (!withDetails) return TimerLine(LapCaption(values, lap), values.LapTimerValue(lap > 0 ? lap : 1)) + "\n";
  const auto details = values.LapDetailValues(lap);
  // Detail value 1 is the lap's own time; the four lines below take values 0, 5, 3 and 4.
  std::string text = TimerLine(LapCaption(values, lap), details[1]) + "\n";
  for (int i = 0; i < 4; ++i)
    text += TimerLine(values.Caption(kLapDetailCaptions[i]), details[kLapDetailValueIndex[i]]) + "\n";
  return text;
}

std::string LapDetailCopyText(TimerValues& values, int lap, const std::string& label) {
  const auto details = values.LapDetailValues(lap);
  for (int i = 0; i < 4; ++i)
    if (values.Caption(kLapDetailCaptions[i]) == label)
      return TimerLine(label, details[kLapDetailValueIndex[i]]) + "\n";
  return {};
}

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

std::string TimerFolderCopyText(TimerValues& values) {
  TimerTextValues text;
  text.mainLabel = values.Caption(kMainCaption);
  text.lapLabel = values.Caption(kLapCaption);
  text.hasMainTimer = values.HasMainTimer();
  if (text.hasMainTimer) text.mainValue = WithThousandsSeparators(values.MainTimerValue());
  const int count = values.LapTimerCount();
  const bool details = values.LapDetails();
  for (int lap = 1; lap <= count; ++lap) {
    // The only lap timer is asked as lap 0.
    const int asked = count == 1 ? 0 : lap;
    TimerTextValues::Lap entry;
    if (details) {
      const auto detail = values.LapDetailValues(asked);
      entry.value = WithThousandsSeparators(detail[1]);
      for (int i = 0; i < 4; ++i)
        entry.details.push_back(TimerLine(values.Caption(kLapDetailCaptions[i]), detail[kLapDetailValueIndex[i]]));
    } else {
      entry.value = WithThousandsSeparators(values.LapTimerValue(asked > 0 ? asked : 1));
    }
    text.laps.push_back(entry);
  }
  return BuildTimerText(text);
}

}  // namespace runctl
