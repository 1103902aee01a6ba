#include <cctype>
#include <cstdio>

#include "com/base.h"

constinit const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constinit const IID IID_IUnknown = zc::MakeGuid("{00000000-0000-0000-C000-000000000046}");

namespace zc {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool readHex(const std::string& s, std::size_t pos, int digits, unsigned long long& out) {
  out = 0;
  for (int i = 0; i < digits; ++i) {
    int v = hexValue(s[pos + static_cast<std::size_t>(i)]);
    if (v < 0) return false;
    out = out * 16 + static_cast<unsigned>(v);
  }
  return true;
}
}  // namespace

bool ParseGuid(const std::string& text, GUID& out) {
  std::string s = text;
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  unsigned long long v;
  GUID g{};
  if (!readHex(s, 0, 8, v)) return false;
  g.Data1 = static_cast<DWORD>(v);
  if (!readHex(s, 9, 4, v)) return false;
  g.Data2 = static_cast<WORD>(v);
  if (!readHex(s, 14, 4, v)) return false;
  g.Data3 = static_cast<WORD>(v);
  for (int i = 0; i < 2; ++i) {
    if (!readHex(s, 19 + static_cast<std::size_t>(2 * i), 2, v)) return false;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  for (int i = 0; i < 6; ++i) {
    if (!readHex(s, 24 + static_cast<std::size_t>(2 * i), 2, v)) return false;
    g.Data4[2 + i] = static_cast<BYTE>(v);
  }
  out = g;
  return true;
}

std::string FormatGuid(const GUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

}  // namespace zc
