// The on-chip debug communication speeds a processor offers ("OcdComSpeed"
// of its definition, one key per connection kind) and the chosen speed of
// a profile ("System"/"OcdComSpeed").
#pragma once

#include <string>
#include <vector>

#include "conn/connhost.h"

namespace runctl::conn {

class OcdComSpeedList {
 public:
  std::vector<std::string> texts;

  // -1 outside the list.
  LONG GetValue(int index) const;
  int IndexOfValue(LONG value) const;
  LONG FirstValue() const;
  bool HasValues() const { return FirstValue() != -1; }
  LONG ReadSetting(ConnHost& host, const std::string& profile) const;
  // Only with values; -1 is written as 2.
  void WriteSetting(ConnHost& host, const std::string& profile, LONG value) const;
};

// The list of the definition's key: the non-empty parts between ":".
OcdComSpeedList GetOcdComSpeedList(ConnHost& host, const std::string& key);

// Cuts the text at every separator, keeping every part (one for a text
// without separators, empty ones included).
std::vector<std::string> SplitAll(const std::string& text, char separator);
// Cuts the text at every separator, dropping empty parts.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator);

}  // namespace runctl::conn
