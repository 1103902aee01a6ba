#include "timeline/runtime.h"

#include <cstdio>
#include <cstdlib>

namespace timeline {

namespace {

// Signed decimal with the 32-bit wrap of the recorder's own numbers.
bool ReadNumber(const char*& p, long& out) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  char* end = nullptr;
  long long v = std::strtoll(p, &end, 10);
  if (end == p) return false;
  p = end;
  out = long(std::int32_t(std::uint32_t(v)));
  return true;
}

}  // namespace

std::string GetLineField(const std::string& line, int index, int trim) {
  int field = 0;
  std::string piece;
  bool quoted = false, inPiece = false;
  for (char ch : line) {
    if (ch == '\n') break;
    if (ch == ' ' && !quoted) {
      if (inPiece) {
        if (field == index) break;
        ++field;
        piece.clear();
        inPiece = false;
      }
      continue;
    }
    if (ch == '"') quoted = !quoted;
    inPiece = true;
    if (field == index) piece += ch;
  }
  if (!inPiece || field != index) return std::string();
  if (trim) {
    std::size_t b = piece.find_first_not_of('"');
    if (b == std::string::npos) return std::string();
    std::size_t e = piece.find_last_not_of('"');
    piece = piece.substr(b, e - b + 1);
  }
  return piece;
}

void CTotalRunTimeOfEachTask::ResetStatistics() {
  m_nLastTime = 0;
  m_nCurrentTask = 0;
  m_nCurrentBase = 0;
  m_nStartTime = -1;
  m_nEndTime = -1;
  m_nDepth = 0;
  m_runTimes.clear();
  m_bValid = false;
}

std::int32_t CTotalRunTimeOfEachTask::EntryValue(std::int32_t task) const {
  auto it = m_runTimes.find(task);
  return it == m_runTimes.end() ? 0 : it->second;
}

int CTotalRunTimeOfEachTask::ReadTimedLine(const std::string& line, Fields& f) {
  std::string sixth = GetLineField(line, 5, 0);
  if (!IsPlainWord(sixth)) return sixth.empty() ? -1 : 3;
  const char* p = line.c_str();
  long values[6] = {};
  for (long& v : values)
    if (!ReadNumber(p, v)) break;
  f = {values[0], values[1], values[2], values[3], values[4], std::int32_t(values[5])};
  m_bValid = true;
  m_backInTime = m_nLastTime > f.time;
  m_nLastTime = f.time;
  return 0;
}

bool CTotalRunTimeOfEachTask::ApplyCommon(const Fields& f) {
  const std::int32_t t = f.time;
  switch (f.type) {
    case 6:
      if (m_nStartTime == -1) m_nStartTime = t;
      if (m_nCurrentTask != 0) Entry(std::int32_t(f.p1)) += t;
      {
        std::int32_t& in = Entry(std::int32_t(f.p2));
        m_nCurrentBase = in;
        in -= t;
      }
      m_nCurrentTask = std::int32_t(f.p2);
      m_nEndTime = t;
      return true;
    case 7:
      if (m_nStartTime == -1) return false;
      if (++m_nDepth == 1 && f.p2 == 4) Entry(m_nCurrentTask) += t;
      return true;
    case 11:
      if (m_nStartTime == -1) return false;
      Entry(m_nCurrentTask) += t;
      m_nCurrentTask = 0;
      m_nEndTime = t;
      return true;
    default:
      return false;
  }
}

int CTotalRunTimeOfEachTask::ProcessLine(const std::string& line) {
  Fields f{};
  if (int r = ReadTimedLine(line, f); r != 0) return r;
  bool ran = ApplyCommon(f);
  if (!ran && f.type == 1 && m_nStartTime != -1) {
    if (--m_nDepth == 0 && (f.p2 == -69 || f.p2 == -70)) Entry(m_nCurrentTask) -= f.time;
    ran = true;
  }
  return m_backInTime ? 2 : ran ? 0 : 1;
}

int COsmoQuori4TotalRunTimeOfEachTask::ProcessLine(const std::string& line) {
  Fields f{};
  if (int r = ReadTimedLine(line, f); r != 0) return r;
  bool ran = ApplyCommon(f);
  if (!ran && f.type == 9 && m_nStartTime != -1) {
    if (--m_nDepth == 0) Entry(m_nCurrentTask) -= f.time;
    ran = true;
  }
  return m_backInTime ? 2 : ran ? 0 : 1;
}

std::int32_t CTotalRunTimeOfEachTask::ConvertToUnit(std::int32_t v) const {
  if (m_strUnit == "msec") return v / 1000;
  if (m_strUnit == "sec") return v / 1000000;
  return v;
}

std::string CTotalRunTimeOfEachTask::RunTimeText(std::int32_t v) {
  float share = 0;
  double total = double(m_nEndTime) - double(m_nStartTime);
  if (v != 0 && total > 0) share = float(100.0 * double(v) / total);
  char text[96];
  std::snprintf(text, sizeof text, " %ld %s(%.1f%%)", long(ConvertToUnit(v)), m_strUnit.c_str(), double(share));
  return text;
}

std::string CTotalRunTimeOfEachTask::GetTotalText() {
  if (!m_bValid) return std::string();
  m_strUnit = "usec";
  if (m_nStartTime != -1 && m_nEndTime != -1) return RunTimeText(m_nEndTime - m_nStartTime);
  m_nStartTime = m_nEndTime = 0;
  return RunTimeText(0);
}

std::string CTotalRunTimeOfEachTask::GetTaskText(std::uint32_t id, int kind) {
  if (!m_bValid || kind != 0 || id == 0) return std::string();
  std::int32_t task = std::int32_t(id);
  std::int32_t value = task == m_nCurrentTask ? m_nCurrentBase : EntryValue(task);
  return RunTimeText(value);
}

}  // namespace timeline
