#include "conn/ocdspeed.h"

#include "conn/pagebase.h"

namespace runctl::conn {

std::vector<std::string> SplitAll(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return parts;
    begin = end + 1;
  }
}

std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find(separator, begin);
    if (end == std::string::npos) end = text.size();
    if (end > begin) parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

OcdComSpeedList GetOcdComSpeedList(ConnHost& host, const std::string& key) {
  OcdComSpeedList list;
  list.texts = SplitNonEmpty(host.ConfigString("OcdComSpeed", key, ""), ':');
  return list;
}

LONG OcdComSpeedList::GetValue(int index) const {
  if (index < 0 || index >= static_cast<int>(texts.size())) return -1;
  return ParseCNumberLoose(texts[static_cast<size_t>(index)]);
}

int OcdComSpeedList::IndexOfValue(LONG value) const {
  for (size_t i = 0; i < texts.size(); ++i)
    if (ParseCNumberLoose(texts[i]) == value) return static_cast<int>(i);
  return -1;
}

LONG OcdComSpeedList::FirstValue() const { return texts.empty() ? -1 : ParseCNumberLoose(texts.front()); }

LONG OcdComSpeedList::ReadSetting(ConnHost& host, const std::string& profile) const {
  return host.GetProfileInt(profile, "System", "OcdComSpeed", FirstValue());
}

void OcdComSpeedList::WriteSetting(ConnHost& host, const std::string& profile, LONG value) const {
  if (!HasValues()) return;
  host.WriteProfileInt(profile, "System", "OcdComSpeed", value == -1 ? 2 : value);
}

}  // namespace runctl::conn
