// Function records: the one-line text form and the file view's label.
#include <cstdlib>
#include <string>

#include "projhub/functiontree.h"
#include "projinternal.h"

namespace projhub {

std::string CDefineVariableData::ToText() const {
  std::string text = std::to_string(m_kind) + ";" + m_type + ";" + m_name + ";" + std::to_string(m_line) + ";" +
                     std::to_string(m_parameters.size()) + ";";
  for (const std::string& parameter : m_parameters) text += parameter + ";";
  return text;
}

// Fewer than five items leave the record unchanged, yet the result is still 1. Parameters are
// appended, so the record should start out empty; reading stops at the stored count or at the last
// item.
int CDefineVariableData::FromText(const std::string& text) {
  const StringArray items = SplitNonEmpty(text);
  if (items.size() <= 4) return 1;
  m_kind = std::atoi(items[0].c_str());
  m_type = items[1];
  m_name = items[2];
  m_line = std::atoi(items[3].c_str());
  const long count = std::atol(items[4].c_str());
  for (std::size_t i = 5; i < items.size() && static_cast<long>(i - 5) < count; ++i) m_parameters.push_back(items[i]);
  return 1;
}

std::string CDefineVariableData::GetDisplayText() const {
  switch (m_kind) {
    case 1:
    case 2:
      // "buf[16]" is shown as "buf"; without a bracket find gives npos and the whole name stays.
      return m_name.substr(0, m_name.find('['));
    case 3: {
      std::string label = m_name + "(";
      for (std::size_t i = 0; i < m_parameters.size(); ++i) label += (i ? "," : "") + m_parameters[i];
      return label + ")";
    }
    case 4:
    case 5:
    case 6:
      return m_type + " " + m_name;
    default:
      return std::string();
  }
}

}  // namespace projhub
