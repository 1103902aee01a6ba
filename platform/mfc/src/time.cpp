#include "mfc/time.h"

#include <ctime>

#include "win/clock.h"

namespace {

std::tm Local(std::int64_t t) {
  std::tm tm{};
  std::time_t tt = static_cast<std::time_t>(t);
  localtime_r(&tt, &tm);
  return tm;
}

std::int64_t FromLocal(int y, int mo, int d, int h, int mi, int s, int dst) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
  return static_cast<std::int64_t>(std::mktime(&tm));
}

CString Strftime(LPCSTR fmt, const std::tm& tm) {
  if (!fmt || !*fmt) return CString();
  char buf[512];
  size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
  return CString(buf, static_cast<int>(n));
}

}  // namespace

CString CTimeSpan::Format(LPCSTR pFormat) const {
  CString out;
  if (!pFormat) return out;
  for (const char* p = pFormat; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    CString part;
    switch (*p) {
      case 'D':
        part.Format("%I64d", static_cast<long long>(GetDays()));
        break;
      case 'H':
        part.Format("%02d", GetHours());
        break;
      case 'M':
        part.Format("%02d", GetMinutes());
        break;
      case 'S':
        part.Format("%02d", GetSeconds());
        break;
      default:
        part = *p;
        break;
    }
    out += part;
  }
  return out;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(FromLocal(nYear, nMonth, nDay, nHour, nMin, nSec, nDST)) {}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(FromLocal(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)) {}

CTime::CTime(const FILETIME& ft, int) {
  std::int64_t ms = zw::UnixMsFromFileTime(ft);
  m_time = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

CTime CTime::GetCurrentTime() {
  std::int64_t ms = zw::Clock().unixMs();
  return CTime(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

int CTime::GetYear() const { return Local(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return Local(m_time).tm_mon + 1; }
int CTime::GetDay() const { return Local(m_time).tm_mday; }
int CTime::GetHour() const { return Local(m_time).tm_hour; }
int CTime::GetMinute() const { return Local(m_time).tm_min; }
int CTime::GetSecond() const { return Local(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return Local(m_time).tm_wday + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  std::tm tm = Local(m_time);
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = 0;
  return TRUE;
}

CString CTime::Format(LPCSTR pFormat) const { return Strftime(pFormat, Local(m_time)); }

CString CTime::FormatGmt(LPCSTR pFormat) const {
  std::tm tm{};
  std::time_t tt = static_cast<std::time_t>(m_time);
  gmtime_r(&tt, &tm);
  return Strftime(pFormat, tm);
}
