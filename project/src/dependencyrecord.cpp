// DependencyRecord: one configuration's include dependencies and their
// lines in the dependency file.
#include "projhub/dependencyrecord.h"

#include <cctype>

namespace projhub {

// m_configuration stays, as Read and Write build their line keys from it.
void DependencyRecord::Clear() {
  m_valid = 0;
  m_stamp.clear();
  m_paths.clear();
  m_kinds.clear();
}

void DependencyRecord::Add(const std::string& path, const std::string& kind) {
  m_paths.push_back(path);
  m_kinds.push_back(kind);
}

// A record "Debug" with two paths, the first of kind "0", becomes "Debug=2", "Debug0=0|a.h",
// "Debug1=b.h" and a closing "Debugstamp=" line. Read expects this order.
BOOL DependencyRecord::Write(CLineWriter& out) const {
  if (!out.WriteLine(m_configuration + "=" + std::to_string(m_paths.size()))) return FALSE;
  for (std::size_t i = 0; i < m_paths.size(); ++i) {
    const std::string& kind = i < m_kinds.size() ? m_kinds[i] : std::string();
    std::string line = m_configuration + std::to_string(i) + "=";
    line += kind.empty() ? m_paths[i] : kind + "|" + m_paths[i];
    if (!out.WriteLine(line)) return FALSE;
  }
  return out.WriteLine(m_configuration + "stamp=" + m_stamp);
}

BOOL DependencyRecord::ParseHeader(const std::string& line, std::string& configuration, int& count) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos || eq == 0) return FALSE;
  const std::string value = line.substr(eq + 1);
  // Nine digits at most keep the number within an int (999999999), so std::stoi cannot throw.
  if (value.empty() || value.size() > 9) return FALSE;
  for (char c : value)
    if (!std::isdigit(static_cast<unsigned char>(c))) return FALSE;
  configuration = line.substr(0, eq);
  count = std::stoi(value);
  return TRUE;
}

// The count comes from the header line. A line that does not fit is pushed back for the next
// reader.
BOOL DependencyRecord::Read(CLineReader& in, int count) {
  m_paths.clear();
  m_kinds.clear();
  m_stamp.clear();
  std::string line;
  int read = 0;
  while (read < count && in.ReadLine(line)) {
    const std::string key = m_configuration + std::to_string(read) + "=";
    if (line.compare(0, key.size(), key) != 0) {
      in.PushBack(line);
      break;
    }
    const std::string value = line.substr(key.size());
    // A path never holds "|", so the first one ends the kind.
    const std::size_t bar = value.find('|');
    if (bar == std::string::npos)
      Add(value, std::string());
    else
      Add(value.substr(bar + 1), value.substr(0, bar));
    ++read;
  }
  // A line pushed back by the loop is read again here. With a header count of 3 but two entries,
  // the stamp is still picked up, and the short count makes the result FALSE.
  if (in.ReadLine(line)) {
    const std::string key = m_configuration + "stamp=";
    if (line.compare(0, key.size(), key) == 0)
      m_stamp = line.substr(key.size());
    else
      in.PushBack(line);
  }
  m_valid = 1;
  m_changed = FALSE;
  return read == count;
}

}  // namespace projhub
