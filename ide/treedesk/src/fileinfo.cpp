#include "fileinfo.h"

#include <cctype>
#include <ctime>

#include "prjsvc.h"
#include "win/clock.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace treedesk {

int GetFileTimeText(const std::string& path, std::string& text, const std::string& baseFolder) {
  text.clear();
  if (path.empty()) return 1;
  const bool network = path.size() > 2 && path[0] == '\\' && path[1] == '\\';
  const bool drive = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
  std::string full = path;
  if (!network && !drive) {
    std::string base = baseFolder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    full = zw::FullWindowsPath(base + path);
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(full.c_str(), GetFileExInfoStandard, &data)) {
    text = LoadText(4417);
    return 1;
  }
  FILETIME localTime{};
  SYSTEMTIME when{};
  const bool converted =
      FileTimeToLocalFileTime(&data.ftLastWriteTime, &localTime) && FileTimeToSystemTime(&localTime, &when);
  std::tm local{};
  local.tm_year = when.wYear - 1900;
  local.tm_mon = when.wMonth - 1;
  local.tm_mday = when.wDay;
  local.tm_wday = when.wDayOfWeek;
  local.tm_hour = when.wHour;
  local.tm_min = when.wMinute;
  local.tm_sec = when.wSecond;
  const std::string format = LoadText(!converted || local.tm_hour < 13 ? 4407 : 4408);
  if (!converted || format.empty()) return 1;
  char buffer[256];
  size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
  text.assign(buffer, n);
  return 1;
}

}  // namespace treedesk
