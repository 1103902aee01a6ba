// Per-task run time from the time stamps of a track data file's lines.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace timeline {

// The n-th field (from 0) of a line split at blanks outside double quotes;
// quotes stay in the field unless trim removes those at its two ends.
std::string GetLineField(const std::string& line, int index, int trim);
// The sixth field (index 5), as the statistics and the readers use it.
inline std::string GetSixthField(const std::string& line, int trim) { return GetLineField(line, 5, trim); }

class CTotalRunTimeOfEachTask {
 public:
  CTotalRunTimeOfEachTask() { ResetStatistics(); }
  virtual ~CTotalRunTimeOfEachTask() = default;

  // -1 no sixth field, 3 a quoted text, 2 timed and earlier than the
  // previous timed line, 0 timed and applied, 1 timed and not applied.
  virtual int ProcessLine(const std::string& line);
  void ResetStatistics();

  std::string GetTotalText();
  std::string GetTaskText(std::uint32_t id, int kind);
  std::string RunTimeText(std::int32_t value);
  std::int32_t ConvertToUnit(std::int32_t value) const;
  static bool IsPlainWord(const std::string& text) { return !text.empty() && text[0] != '"'; }

 protected:
  struct Fields {
    long type, p1, p2, p3, p4;
    std::int32_t time;
  };
  // Reads the numbers and classifies the line; 0 when it is timed.
  int ReadTimedLine(const std::string& line, Fields& f);
  // The actions shared by both variants for types 6, 7 and 11; true when one ran.
  bool ApplyCommon(const Fields& f);
  std::int32_t& Entry(std::int32_t task) { return m_runTimes[task]; }
  std::int32_t EntryValue(std::int32_t task) const;

  std::int32_t m_nLastTime = 0;
  std::int32_t m_nCurrentTask = 0;
  std::int32_t m_nCurrentBase = 0;
  std::int32_t m_nStartTime = -1;
  std::int32_t m_nEndTime = -1;
  int m_nDepth = 0;
  std::map<std::int32_t, std::int32_t> m_runTimes;
  std::string m_strUnit;
  bool m_bValid = false;
  bool m_backInTime = false;
};

class COsmoQuori4TotalRunTimeOfEachTask : public CTotalRunTimeOfEachTask {
 public:
  int ProcessLine(const std::string& line) override;
};

}  // namespace timeline
