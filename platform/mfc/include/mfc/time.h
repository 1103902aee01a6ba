// CTime and CTimeSpan: seconds since 1970 (UTC) with local-time parts
// (the process's time zone, TZ).  CTime::GetCurrentTime reads the layer's
// clock, which tests replace.
#pragma once

#include <compare>
#include <cstdint>

#include "mfc/cstring.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(std::int64_t time) : m_timeSpan(time) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
      : m_timeSpan(((static_cast<std::int64_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

  std::int64_t GetTimeSpan() const { return m_timeSpan; }
  std::int64_t GetDays() const { return m_timeSpan / 86400; }
  std::int64_t GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  std::int64_t GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  std::int64_t GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }

  // %D days, %H hours, %M minutes, %S seconds (two digits), %% percent.
  CString Format(LPCSTR pFormat) const;

  CTimeSpan operator+(CTimeSpan o) const { return m_timeSpan + o.m_timeSpan; }
  CTimeSpan operator-(CTimeSpan o) const { return m_timeSpan - o.m_timeSpan; }
  CTimeSpan& operator+=(CTimeSpan o) {
    m_timeSpan += o.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan o) {
    m_timeSpan -= o.m_timeSpan;
    return *this;
  }
  friend bool operator==(const CTimeSpan&, const CTimeSpan&) = default;
  friend auto operator<=>(const CTimeSpan&, const CTimeSpan&) = default;

 private:
  std::int64_t m_timeSpan = 0;
};

class CTime {
 public:
  CTime() = default;
  CTime(std::int64_t time) : m_time(time) {}
  // Local time; nDST < 0 lets the time zone decide.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  CTime(const SYSTEMTIME& st, int nDST = -1);
  CTime(const FILETIME& ft, int nDST = -1);

  static CTime GetCurrentTime();

  std::int64_t GetTime() const { return m_time; }
  int GetYear() const;
  int GetMonth() const;  // 1-12
  int GetDay() const;    // 1-31
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;                    // 1 = Sunday
  BOOL GetAsSystemTime(SYSTEMTIME& st) const;  // local time

  // strftime codes on the local (Format) or UTC (FormatGmt) time.
  CString Format(LPCSTR pFormat) const;
  CString FormatGmt(LPCSTR pFormat) const;

  CTime operator+(CTimeSpan s) const { return m_time + s.GetTimeSpan(); }
  CTime operator-(CTimeSpan s) const { return m_time - s.GetTimeSpan(); }
  CTimeSpan operator-(CTime t) const { return m_time - t.m_time; }
  CTime& operator+=(CTimeSpan s) {
    m_time += s.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan s) {
    m_time -= s.GetTimeSpan();
    return *this;
  }
  friend bool operator==(const CTime&, const CTime&) = default;
  friend auto operator<=>(const CTime&, const CTime&) = default;

 private:
  std::int64_t m_time = 0;
};
