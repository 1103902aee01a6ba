#include "optionlist.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace settings {
namespace {

bool IsSpaceChar(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

void TrimLeftStr(std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsSpaceChar(s[i])) ++i;
  s.erase(0, i);
}

void TrimRightStr(std::string& s) {
  while (!s.empty() && IsSpaceChar(s.back())) s.pop_back();
}

void TrimStr(std::string& s) {
  TrimRightStr(s);
  TrimLeftStr(s);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

std::vector<std::string> SplitChoices(const char* choices) {
  std::vector<std::string> items;
  std::string list = choices ? choices : "";
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

bool RowTakesKind(const OptionRow& row, int cpuKind) { return (row.cpuMask & static_cast<unsigned>(cpuKind)) != 0; }

}  // namespace

CProjOPtString::CProjOPtString() : m_table(DefaultOptionTable()) {}

CProjOPtString::CProjOPtString(OptionRow* table) : m_table(table ? table : DefaultOptionTable()) {}

CProjOPtString::~CProjOPtString() { ClearLists(); }

BOOL CProjOPtString::SetCpuKind(const char* family) {
  CString name(family ? family : "");
  if (name.CompareNoCase("Quor") == 0)
    m_cpuKind = kCpuQuor;
  else if (name.CompareNoCase("QuorA") == 0)
    m_cpuKind = kCpuQuorA;
  else if (name.CompareNoCase("Kavel/C") == 0)
    m_cpuKind = kCpuKavelC;
  else if (name.CompareNoCase("Kavel/C1") == 0)
    m_cpuKind = kCpuKavelC1;
  else
    m_cpuKind = kCpuOther;
  return TRUE;
}

BOOL CProjOPtString::SetOptionTable(OptionRow* table) {
  m_table = table ? table : DefaultOptionTable();
  return TRUE;
}

const OptionRow* CProjOPtString::FindRow(const char* option) const {
  const std::string wanted = option ? option : "";
  for (const OptionRow* row = m_table; row && row->group != -1; ++row)
    if (wanted == (row->option ? row->option : "")) return row;
  return nullptr;
}

BOOL CProjOPtString::GetOptionAt(int index, CString& option, CString& value, DWORD& blank) const {
  if (index < 0 || index >= GetCount()) {
    option.Empty();
    value.Empty();
    blank = 0;
    return FALSE;
  }
  option = m_options[index];
  value = m_values[index];
  blank = m_blanks[index];
  return TRUE;
}

BOOL CProjOPtString::GetOptionValue(const char* option, CString& value) const {
  for (size_t i = 0; i < m_options.size(); ++i)
    if (m_options[i] == option) {
      value = m_values[i];
      return TRUE;
    }
  value.Empty();
  return FALSE;
}

CString CProjOPtString::GetToken(const char* option) const {
  CString value;
  GetOptionValue(option, value);
  return value;
}

int CProjOPtString::CountOption(const char* option) const {
  return static_cast<int>(std::count(m_options.begin(), m_options.end(), std::string(option)));
}

BOOL CProjOPtString::HasOption(const char* option) const { return CountOption(option) > 0; }

BOOL CProjOPtString::QueryOption(int& present, const char* option) const {
  present = HasOption(option) ? 1 : 0;
  return TRUE;
}

BOOL CProjOPtString::HasOptionValue(const char* option, const char* value) const {
  for (size_t i = 0; i < m_options.size(); ++i)
    if (m_options[i] == option && m_values[i] == value) return TRUE;
  return FALSE;
}

int CProjOPtString::FindChoice(const char* option, const char* value) const {
  const OptionRow* row = FindRow(option);
  if (!row) return 0;
  std::string wanted = value ? value : "";
  switch (row->kind) {
    case kKindSwitch:
      return -1;
    case kKindNumberChoice: {
      size_t n = 0;
      while (n < wanted.size() && IsDigitChar(wanted[n])) ++n;
      wanted.resize(n);
      [[fallthrough]];
    }
    case kKindChoice: {
      const std::vector<std::string> items = SplitChoices(row->choices);
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == wanted) return static_cast<int>(i);
      return -1;
    }
    default:
      return 0;
  }
}

void CProjOPtString::AppendOption(const char* option, const char* value, DWORD blank) {
  m_options.emplace_back(option ? option : "");
  m_values.emplace_back(value ? value : "");
  m_blanks.push_back(blank);
}

void CProjOPtString::UpdateOption(const char* option, const char* value) {
  for (size_t i = 0; i < m_options.size(); ++i)
    if (m_options[i] == option) {
      m_values[i] = value ? value : "";
      return;
    }
  AppendOption(option, value, 0);
}

void CProjOPtString::ReplaceOption(const char* option, const char* value) {
  const std::string keptOption = option ? option : "";
  const std::string keptValue = value ? value : "";
  DeleteOption(keptOption.c_str());
  AppendOption(keptOption.c_str(), keptValue.c_str(), 0);
}

BOOL CProjOPtString::SetSwitch(const char* option, BOOL on) {
  DeleteOption(option);
  if (on) AppendOption(option, "", 0);
  return TRUE;
}

BOOL CProjOPtString::SetOptionIf(const char* option, BOOL on, const char* value) {
  const std::string keptValue = value ? value : "";
  DeleteOption(option);
  if (on) AppendOption(option, keptValue.c_str(), 0);
  return TRUE;
}

BOOL CProjOPtString::SetOptionNumber(const char* option, int number) {
  if (number == -1) return FALSE;
  ReplaceOption(option, std::to_string(number).c_str());
  return TRUE;
}

BOOL CProjOPtString::SetOptionChoice(const char* option, int index) {
  const OptionRow* row = FindRow(option);
  if (!row || !row->choices) return FALSE;
  const std::vector<std::string> items = SplitChoices(row->choices);
  if (index >= 0 && index < static_cast<int>(items.size())) {
    ReplaceOption(option, items[index].c_str());
    return TRUE;
  }
  DeleteOption(option);
  return FALSE;
}

BOOL CProjOPtString::DeleteOption(const char* option) {
  const std::string wanted = option ? option : "";
  BOOL removed = FALSE;
  for (size_t i = m_options.size(); i-- > 0;)
    if (m_options[i] == wanted) {
      m_options.erase(m_options.begin() + i);
      m_values.erase(m_values.begin() + i);
      m_blanks.erase(m_blanks.begin() + i);
      removed = TRUE;
    }
  return removed;
}

BOOL CProjOPtString::RemoveOptionValue(const char* option, const char* value) {
  for (size_t i = m_options.size(); i-- > 0;)
    if (m_options[i] == option && m_values[i] == value) {
      m_options.erase(m_options.begin() + i);
      m_values.erase(m_values.begin() + i);
      m_blanks.erase(m_blanks.begin() + i);
      return TRUE;
    }
  return FALSE;
}

BOOL CProjOPtString::LimitOptionCount(const char* option) {
  const OptionRow* row = FindRow(option);
  if (!row || row->maxCount < 0) return FALSE;
  int surplus = CountOption(option) - row->maxCount;
  BOOL removed = FALSE;
  for (size_t i = m_options.size(); i-- > 0 && surplus > 0;)
    if (m_options[i] == option) {
      m_options.erase(m_options.begin() + i);
      m_values.erase(m_values.begin() + i);
      m_blanks.erase(m_blanks.begin() + i);
      --surplus;
      removed = TRUE;
    }
  return removed;
}

void CProjOPtString::ClearLists() {
  m_options.clear();
  m_values.clear();
  m_blanks.clear();
}

BOOL CProjOPtString::GetOptionList(CString& list, const char* option) const {
  const OptionRow* row = FindRow(option);
  const std::string separator = row ? (row->separator ? row->separator : "") : ";";
  const int kind = row ? row->kind : kKindText;
  std::string text;
  bool found = false;
  for (size_t i = 0; i < m_options.size(); ++i) {
    if (m_options[i] != option) continue;
    found = true;
    const std::string& value = m_values[i];
    if (kind != kKindPath && value.find(' ') != std::string::npos)
      text += "\"" + value + "\"";
    else
      text += value;
    text += separator;
  }
  if (!found) {
    list.Empty();
    return FALSE;
  }
  text.resize(text.size() - separator.size());
  list = text;
  return TRUE;
}

BOOL CProjOPtString::SetOptionList(const char* option, CString& list) {
  const std::string keptOption = option ? option : "";
  const OptionRow* row = FindRow(keptOption.c_str());
  const std::string separator = row && row->separator ? row->separator : "";
  const int kind = row ? row->kind : kKindText;
  std::string copy;
  for (char c : list.str()) {
    if (c == '\n')
      copy += separator;
    else
      copy += c;
  }
  std::string out;
  list.Empty();
  DeleteOption(keptOption.c_str());
  BOOL result = TRUE;
  while (!copy.empty()) {
    size_t cut = separator.empty() ? std::string::npos : copy.find(separator);
    std::string item = copy.substr(0, cut);
    const size_t taken = item.size();
    TrimStr(item);
    bool quoted = false;
    if (!item.empty() && item[0] == '"') {
      quoted = true;
      size_t close = item.find('"', 1);
      if (close == std::string::npos) {
        item = item.substr(1);
        result = FALSE;
      } else {
        if (close + 1 != item.size()) result = FALSE;
        item = item.substr(1, close - 1);
      }
    } else {
      size_t quote = item.find('"');
      if (quote != std::string::npos) {
        item.resize(quote);
        result = FALSE;
      }
    }
    if (!item.empty()) {
      if (kind == kKindPath) {
        if (item.find(' ') != std::string::npos || quoted) item = "\"" + item + "\"";
        AppendOption(keptOption.c_str(), item.c_str(), 0);
        out += item;
      } else {
        AppendOption(keptOption.c_str(), item.c_str(), 0);
        out += item.find(' ') != std::string::npos ? "\"" + item + "\"" : item;
      }
      out += separator;
    }
    copy.erase(0, taken);
    while (!separator.empty() && StartsWith(copy, separator.c_str())) copy.erase(0, separator.size());
  }
  if (!separator.empty() && out.size() >= separator.size() &&
      out.compare(out.size() - separator.size(), separator.size(), separator) == 0)
    out.resize(out.size() - separator.size());
  list = out;
  return result;
}

int CProjOPtString::ParseOptionToken(const std::string& input, int kind, std::string& value, int& quotes,
                                     DWORD& blank) {
  blank = 0;
  value.clear();
  quotes = 0;
  std::string text = input;
  TrimRightStr(text);
  if (text.empty()) return 0;
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos > 0) {
    blank = 1;
    if (pos < text.size() && text[pos] == '-') return 0;
  }
  if (kind == kKindNumber || kind == kKindNumberChoice) {
    bool digits = false;
    while (pos < text.size()) {
      const char c = text[pos];
      if (c == ' ') break;
      if (c == '"') {
        quotes |= 1;
        ++pos;
      } else if (IsDigitChar(c)) {
        value += c;
        digits = true;
        ++pos;
      } else {
        if (!blank && !digits) return -1;
        break;
      }
    }
  } else if (kind == kKindQuoted || kind == kKindPath) {
    bool inside = false;
    while (pos < text.size()) {
      const char c = text[pos];
      if (c == ' ' && !inside) break;
      if (c == '"') inside = !inside;
      value += c;
      ++pos;
    }
  } else if (pos < text.size() && text[pos] == '"') {
    ++pos;
    const size_t close = text.find('"', pos);
    if (close == std::string::npos) {
      value = text.substr(pos);
      pos = text.size();
      quotes |= 1;
    } else {
      value = text.substr(pos, close - pos);
      pos = close + 1;
    }
  } else {
    while (pos < text.size() && text[pos] != ' ') {
      if (text[pos] == '"') {
        quotes |= 1;
        ++pos;
        break;
      }
      value += text[pos++];
    }
  }
  return static_cast<int>(pos);
}

int CProjOPtString::AcceptRow(const OptionRow& row, const std::string& rest, bool kindFiveDefault, std::string& value,
                              int& quotes, DWORD& blank, bool& refusedChoice) const {
  refusedChoice = false;
  value.clear();
  quotes = 0;
  blank = 0;
  const char* option = row.option ? row.option : "";
  const size_t length = std::strlen(option);
  if (!StartsWith(rest, option)) return -1;
  if (row.kind == kKindSwitch) {
    if (rest.size() > length && rest[length] == ' ') return static_cast<int>(length);
    return -1;
  }
  const int consumed = ParseOptionToken(rest.substr(length), row.kind, value, quotes, blank);
  if (consumed < 0) return -1;
  if (FindChoice(option, value.c_str()) == -1) {
    if (!(kindFiveDefault && row.kind == kKindNumberChoice)) return -1;
    refusedChoice = true;
  }
  return static_cast<int>(length) + consumed;
}

CProjOPtString::RowMatch CProjOPtString::MatchRow(const std::string& rest, bool kindFiveDefault) const {
  RowMatch m;
  for (const OptionRow* row = m_table; row && row->group != -1; ++row) {
    if (!RowTakesKind(*row, m_cpuKind)) continue;
    m.taken = AcceptRow(*row, rest, kindFiveDefault, m.value, m.quotes, m.blank, m.refusedChoice);
    if (m.taken < 0) continue;
    m.row = row;
    break;
  }
  return m;
}

BOOL CProjOPtString::ParseEx(const char* text, BOOL append) {
  if (!append) ClearLists();
  std::string copy = std::string(text ? text : "") + " ";
  TrimLeftStr(copy);
  BOOL result = TRUE;
  while (!copy.empty()) {
    const size_t before = copy.size();
    const RowMatch m = MatchRow(copy, true);
    if (const OptionRow* row = m.row) {
      const char* option = row->option ? row->option : "";
      const bool full = row->maxCount == 1 && HasOption(option);
      if (!full) {
        if (row->kind == kKindSwitch) {
          AppendOption(option, "", 0);
        } else if (!m.refusedChoice) {
          AppendOption(option, m.value.c_str(), m.blank);
          if (m.quotes) result = FALSE;
        } else if (row->defValue) {
          AppendOption(option, row->defValue, m.blank);
          if (m.quotes) result = FALSE;
        }
      }
      copy.erase(0, static_cast<size_t>(m.taken));
    }
    // A table without a row for this token: drop the token.
    if (copy.size() == before) {
      const size_t end = copy.find(' ');
      copy.erase(0, end == std::string::npos ? copy.size() : std::max<size_t>(end, 1));
    }
    TrimLeftStr(copy);
  }
  return result;
}

void CProjOPtString::Compose(CString& text) const {
  std::map<int, std::string> groups;
  int fallbackGroup = 0;
  for (const OptionRow* row = m_table; row && row->group != -1; ++row)
    if (!row->option || !*row->option) fallbackGroup = row->group;
  for (size_t i = 0; i < m_options.size(); ++i) {
    const OptionRow* row = FindRow(m_options[i].c_str());
    std::string prefix = m_options[i];
    int kind = kKindText;
    int group = fallbackGroup;
    if (row) {
      group = row->group;
      kind = row->kind;
      if (row->blank && (row->keepBlank == 0 || m_blanks[i] == 1)) prefix += ' ';
    }
    const std::string& value = m_values[i];
    std::string& out = groups[group];
    out += prefix;
    if (value.find(' ') == std::string::npos || kind == kKindQuoted || kind == kKindPath)
      out += value;
    else
      out += "\"" + value + "\"";
    out += ' ';
  }
  std::string all;
  for (const auto& [group, part] : groups) all += part;
  TrimRightStr(all);
  text = all;
}

BOOL CProjOPtString::ReplaceInString(CString& text, const char* option, const char* value, BOOL remove) const {
  const std::string wanted = option ? option : "";
  std::string kept;
  std::string rest = text.str() + " ";
  TrimLeftStr(rest);
  bool found = false;
  while (!rest.empty() && !found) {
    const RowMatch m = MatchRow(rest, false);
    int taken = m.taken;
    if (m.row && wanted == (m.row->option ? m.row->option : "")) found = true;
    if (taken <= 0) {
      const size_t end = rest.find(' ');
      taken = static_cast<int>(end == std::string::npos ? rest.size() : std::max<size_t>(end, 1));
    }
    if (!found) kept += " " + rest.substr(0, static_cast<size_t>(taken));
    rest.erase(0, static_cast<size_t>(taken));
    TrimLeftStr(rest);
  }
  std::string result = kept;
  if (!remove) result += " " + wanted + (value ? value : "");
  result += " " + rest;
  TrimStr(result);
  text = result;
  return found ? TRUE : FALSE;
}

BOOL CProjOPtString::CopyTo(CProjOPtString* other) const {
  if (!other) return FALSE;
  if (other == this) return TRUE;
  other->ClearLists();
  other->m_table = m_table;
  other->m_options = m_options;
  other->m_values = m_values;
  other->m_blanks = m_blanks;
  other->m_cpuKind = m_cpuKind;
  return TRUE;
}

BOOL CProjOPtString::IsEqual(const CProjOPtString* other) const {
  if (!other || other->GetCount() != GetCount()) return FALSE;
  CProjOPtString work;
  other->CopyTo(&work);
  for (size_t i = 0; i < m_options.size(); ++i)
    if (!work.RemoveOptionValue(m_options[i].c_str(), m_values[i].c_str())) return FALSE;
  return TRUE;
}

BOOL CProjOPtString::SetOptionCpuMask(const char* option, unsigned mask) {
  OptionRow* row = const_cast<OptionRow*>(FindRow(option));
  if (!row) return FALSE;
  row->cpuMask = mask;
  return TRUE;
}

}  // namespace settings
