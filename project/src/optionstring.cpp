// The option tables and the option-string rewriter.
#include "projhub/optionstring.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "projinternal.h"

namespace projhub {

namespace {

constexpr std::uint32_t kRowAll = kOptFamilyAll;
constexpr std::uint32_t kRowOther = kOptFamilyOther;
constexpr std::uint32_t kRowQ = kOptFamilyQuor;
constexpr std::uint32_t kRowQA = kOptFamilyQuorA;
constexpr std::uint32_t kRowKC = kOptFamilyKavelC;
constexpr std::uint32_t kRowKC1 = kOptFamilyKavelC1;

const OptionTableRow kDefaultOptionTable[] = {
    {1, "", TextValue, nullptr, FALSE, nullptr, 0, FALSE, 0},
    {-1, nullptr, 0, nullptr, FALSE, nullptr, 0, FALSE, 0},
};

// The value read after an option.
struct ParsedOptionValue {
  std::string value;
  long index = 0;  // end of the value in the rest; -1: no match
  bool spaced = false;
  bool malformed = false;
};

bool IsOptDigit(char c) { return c >= '0' && c <= '9'; }

ParsedOptionValue ParseOptionValue(const std::string& restIn, int kind, bool dashEndsValue) {
  ParsedOptionValue result;
  std::string rest = restIn;
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  if (rest.empty()) return result;
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  result.spaced = i > 0;
  if (i < rest.size() && rest[i] == '-' && dashEndsValue) return result;
  if (kind == NumberValue || kind == ListedNumber) {
    for (; i < rest.size() && rest[i] != ' '; ++i) {
      if (rest[i] == '"') {
        result.malformed = true;
        continue;
      }
      if (!IsOptDigit(rest[i])) {
        if (!result.spaced && result.value.empty())
          result.index = -1;
        else
          result.index = static_cast<long>(i);
        return result;
      }
      result.value += rest[i];
    }
    result.index = static_cast<long>(i);
    return result;
  }
  if (kind == RawText) {
    bool quoted = false;
    for (; i < rest.size() && (quoted || rest[i] != ' '); ++i) {
      if (rest[i] == '"') quoted = !quoted;
      result.value += rest[i];
    }
    result.malformed = quoted;
    result.index = static_cast<long>(i);
    return result;
  }
  if (i < rest.size() && rest[i] == '"') {
    const std::size_t close = rest.find('"', i + 1);
    if (close == std::string::npos) {
      result.malformed = true;
      result.value = rest.substr(i + 1);
      result.index = static_cast<long>(rest.size());
    } else {
      result.value = rest.substr(i + 1, close - i - 1);
      result.index = static_cast<long>(close + 1);
    }
    return result;
  }
  for (; i < rest.size() && rest[i] != ' '; ++i) {
    if (rest[i] == '"') {
      result.malformed = true;
      ++i;
      break;
    }
    result.value += rest[i];
  }
  result.index = static_cast<long>(i);
  return result;
}

int ChoiceIndexOf(const char* choices, const std::string& value) {
  if (!choices) return -1;
  int index = 0;
  const char* at = choices;
  for (;;) {
    const char* comma = std::strchr(at, ',');
    const std::size_t length = comma ? static_cast<std::size_t>(comma - at) : std::strlen(at);
    if (value.size() == length && value.compare(0, length, at, length) == 0) return index;
    if (!comma) return -1;
    at = comma + 1;
    ++index;
  }
}

}  // namespace

// slot, option, kind, choices, spaced, default, once, keepSpacing, families
const OptionTableRow CompileOptionTable[] = {
    {2, "-w", ListedNumber, "0,1,2,3", FALSE, "0", 1, FALSE, kRowAll},
    {4, "-O", ListedNumber, "0,1,2,3", FALSE, "0", 1, FALSE, kRowAll},
    {5, "-g", ListedNumber, ",0,1", FALSE, "", 1, FALSE, kRowAll},
    {7, "-Nr", ListedNumber, "16,32", FALSE, "16", 1, FALSE, kRowQ | kRowQA},
    {8, "-R", ChoiceValue, "be,le", FALSE, nullptr, 1, FALSE, kRowQ | kRowQA},
    {1, "-H", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {9, "-J", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {10, "-Xub", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {11, "-Xuc", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {12, "-Xw", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {13, "-A", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {14, "-Xi", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowOther | kRowQ},
    {16, "-Rei", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ},
    {17, "-Rmi", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ},
    {18, "-cpp", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ},
    {19, "-zn", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ},
    {20, "-X", ChoiceValue, "c,r", FALSE, nullptr, 1, FALSE, kRowOther},
    {21, "-Xp", ListedNumber, "1,2,4", FALSE, "2", 1, FALSE, kRowAll},
    {22, "-Xs", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {23, "-gn", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ},
    {24, "-Ros", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ | kRowQA},
    {26, "-isa16_lib", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQA},
    {27, "-put_rom", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQA},
    {28, "-use_div", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQA},
    {30, "-XD", ListedNumber, "1,2,4", FALSE, nullptr, 1, FALSE, kRowOther | kRowKC | kRowKC1},
    {31, "-XA", ListedNumber, "1,2,4", FALSE, nullptr, 1, FALSE, kRowOther | kRowKC | kRowKC1},
    {32, "-XC", ListedNumber, "1,2,4", FALSE, nullptr, 1, FALSE, kRowOther | kRowKC | kRowKC1},
    {33, "-ZT", ChoiceValue, "near,far", FALSE, nullptr, 1, FALSE, kRowOther | kRowKC | kRowKC1},
    {39, "-ZD", ChoiceValue, "tiny,near,far", FALSE, nullptr, 1, FALSE, kRowAll},
    {40, "-ZA", ChoiceValue, "tiny,near,far", FALSE, nullptr, 1, FALSE, kRowAll},
    {41, "-ZC", ChoiceValue, "tiny,near,far", FALSE, nullptr, 1, FALSE, kRowQ | kRowQA},
    {42, "-ZC", ChoiceValue, "near,far", FALSE, nullptr, 1, FALSE, kRowOther | kRowKC | kRowKC1},
    {43, "-Zt", RawText, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {44, "-Zd", RawText, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {45, "-Za", RawText, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {46, "-Zc", RawText, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {47, "-Zi", RawText, nullptr, FALSE, nullptr, 1, FALSE, kRowOther | kRowQ | kRowKC | kRowKC1},
    {48, "-Zx", ChoiceValue, "tiny,near,far", FALSE, nullptr, 1, FALSE, kRowAll},
    {49, "-XF", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {50, "-l", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {51, "-P", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {52, "-lx", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {53, "-C", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {54, "-D", TextValue, nullptr, FALSE, nullptr, 0, FALSE, kRowAll},
    {55, "-U", TextValue, nullptr, FALSE, nullptr, 0, FALSE, kRowAll},
    {56, "-u", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {57, "-I", TextValue, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {58, "-M", ChoiceValue, "k", FALSE, nullptr, 1, FALSE, kRowQA},
    {59, "-Om", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQA},
    {60, "-Os", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQA},
    {61, "-Oa", ChoiceValue, ",l", FALSE, nullptr, 1, FALSE, kRowQ | kRowQA},
    {62, "-XS", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowOther | kRowQ | kRowKC | kRowKC1},
    {63, "-loop_unroll", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ},
    {64, "-loop_rotation", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ},
    {65, "-pc_relative", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ | kRowQA},
    {105, "-lf", TextValue, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {106, "-Nb", ListedNumber, "0,1,2,3", FALSE, nullptr, 1, FALSE, kRowOther},
    {107, "-Nc", ListedNumber, "1,2,3", FALSE, nullptr, 1, FALSE, kRowKC1},
    {108, "-Nc", ListedNumber, "0", FALSE, nullptr, 1, FALSE, kRowKC},
    {110, "-XE", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowKC | kRowKC1},
    {111, "-Xec", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowKC | kRowKC1},
    {112, "-Xns", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowKC | kRowKC1},
    {120, "-f", TextValue, nullptr, TRUE, nullptr, 0, TRUE, kRowAll},
    {999, "", TextValue, nullptr, FALSE, nullptr, 0, FALSE, kRowAll},
    {-1, nullptr, 0, nullptr, FALSE, nullptr, 0, FALSE, 0},
};

const OptionTableRow LinkOptionTable[] = {
    {1, "-H", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {3, "-o", TextValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {5, "-la", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {6, "-Mm", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {7, "-k", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {8, "-w", ListedNumber, "0,1,2,3", FALSE, "1", 1, FALSE, kRowAll},
    {9, "-F", RangeValue, "0000-ffff", FALSE, nullptr, 1, FALSE, kRowAll},
    {10, "-u", TextValue, nullptr, FALSE, nullptr, 0, FALSE, kRowAll},
    {11, "-L", TextValue, nullptr, FALSE, nullptr, 0, FALSE, kRowAll},
    {12, "-lp", NumberValue, "33-65535", FALSE, "33", 1, FALSE, kRowAll},
    {13, "-T", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {14, "-ims", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowQ | kRowQA},
    {15, "-Oa", ChoiceValue, "l", FALSE, "l", 1, FALSE, kRowQ | kRowQA},
    {16, "-R", ChoiceValue, "be,le", FALSE, nullptr, 1, FALSE, kRowQ | kRowQA},
    {17, "-ga", NoValue, nullptr, FALSE, nullptr, 1, FALSE, kRowAll},
    {18, "-e", TextValue, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {19, "-lf", TextValue, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {20, "-gm", TextValue, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {21, "-Nc", ListedNumber, "0", FALSE, nullptr, 1, FALSE, kRowKC},
    {22, "-f", RawText, nullptr, TRUE, nullptr, 0, TRUE, kRowAll},
    {30, "-", TextValue, nullptr, FALSE, nullptr, 0, FALSE, kRowAll},
    {40, "", TextValue, nullptr, FALSE, nullptr, 0, FALSE, kRowAll},
    {-1, nullptr, 0, nullptr, FALSE, nullptr, 0, FALSE, 0},
};

const OptionTableRow ConvertOptionTable[] = {
    {1, "-F", ChoiceValue, "h16,h20,s16,s24,s32", FALSE, nullptr, 1, FALSE, kRowAll},
    {4, "-cc", TextValue, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {5, "-cf", TextValue, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {8, "-ra", RawText, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {8, "-P", RawText, nullptr, TRUE, nullptr, 0, FALSE, kRowAll},
    {10, "", TextValue, nullptr, FALSE, nullptr, 0, FALSE, kRowAll},
    {-1, nullptr, 0, nullptr, FALSE, nullptr, 0, FALSE, 0},
};

CProjOPtString::CProjOPtString() : m_table(kDefaultOptionTable) {}

int CProjOPtString::SetOptionTable(const OptionTableRow* table) {
  m_table = table ? table : kDefaultOptionTable;
  return 1;
}

int CProjOPtString::SetFamily(const char* family) {
  const std::string name = Str(family);
  if (name == "Quor")
    m_family = kOptFamilyQuor;
  else if (name == "QuorA")
    m_family = kOptFamilyQuorA;
  else if (SameNoCase(name, "Kavel/C"))
    m_family = kOptFamilyKavelC;
  else if (SameNoCase(name, "Kavel/C1"))
    m_family = kOptFamilyKavelC1;
  else
    m_family = kOptFamilyOther;
  return 1;
}

const OptionTableRow* CProjOPtString::FirstRow(const std::string& option) const {
  for (const OptionTableRow* row = m_table; row->slot != -1; ++row)
    if (option == row->option) return row;
  return nullptr;
}

int CProjOPtString::ValidateValue(const std::string& option, std::string& value) const {
  const OptionTableRow* row = FirstRow(option);
  if (!row) return -1;
  switch (row->kind) {
    case ChoiceValue:
      return ChoiceIndexOf(row->choices, value);
    case ListedNumber: {
      std::size_t digits = 0;
      while (digits < value.size() && IsOptDigit(value[digits])) ++digits;
      value.resize(digits);
      return ChoiceIndexOf(row->choices, value);
    }
    case TextValue:
    case NumberValue:
    case RangeValue:
    case RawText:
      return 0;
    default:
      return -1;
  }
}

int CProjOPtString::Parse(const char* textIn, int keep) {
  if (keep == 0) RemoveAll();
  int result = 1;
  std::string text = std::string(Str(textIn)) + " ";
  const auto trimLeft = [&text] {
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
  };
  trimLeft();
  while (!text.empty()) {
    std::size_t consumed = 0;
    for (const OptionTableRow* row = m_table; row->slot != -1 && consumed == 0; ++row) {
      if (!(row->families & m_family)) continue;
      const std::string option = row->option;
      if (text.compare(0, option.size(), option) != 0) continue;
      const bool storable = !(row->once == 1 && HasOption(row->option));
      if (row->kind == NoValue) {
        if (text.size() <= option.size() || text[option.size()] != ' ' || option.empty()) continue;
        if (storable) AddOption(row->option, "", 0);
        consumed = option.size();
        continue;
      }
      ParsedOptionValue parsed = ParseOptionValue(text.substr(option.size()), row->kind, !option.empty());
      if (parsed.index < 0) continue;
      const std::size_t length = option.size() + static_cast<std::size_t>(parsed.index);
      if (length == 0) continue;
      if (ValidateValue(option, parsed.value) >= 0) {
        if (storable) AddOption(row->option, parsed.value.c_str(), parsed.spaced ? 1 : 0);
        if (parsed.malformed) result = 0;
        consumed = length;
      } else if (row->kind == ListedNumber && (parsed.value.empty() || IsOptDigit(parsed.value[0]))) {
        if (storable && row->defaultValue) AddOption(row->option, row->defaultValue, parsed.spaced ? 1 : 0);
        consumed = length;
      }
    }
    // A table without a catch-all row drops a token nothing accepts.
    if (consumed == 0) consumed = std::min(text.size(), text.find(' '));
    text.erase(0, consumed);
    trimLeft();
  }
  return result;
}

void CProjOPtString::Rebuild(std::string& out) const {
  out.clear();
  std::map<int, std::string> groups;
  int lastSlot = 0;
  for (const OptionTableRow* row = m_table; row->slot != -1; ++row) lastSlot = std::max(lastSlot, row->slot);
  for (std::size_t i = 0; i < m_options.size(); ++i) {
    const OptionTableRow* row = FirstRow(m_options[i]);
    std::string& group = groups[row ? row->slot : lastSlot];
    group += m_options[i];
    if (row && row->spaced && (!row->keepSpacing || m_spaced[i] == 1)) group += ' ';
    const std::string& value = m_values[i];
    if (value.find(' ') == std::string::npos || (row && row->kind == RawText))
      group += value;
    else
      group += "\"" + value + "\"";
    group += ' ';
  }
  for (const auto& [slot, text] : groups) out += text;
  while (!out.empty() && out.back() == ' ') out.pop_back();
}

void CProjOPtString::AddOption(const char* option, const char* value, int spaced) {
  m_options.emplace_back(Str(option));
  m_values.emplace_back(Str(value));
  m_spaced.push_back(spaced);
}

BOOL CProjOPtString::RemoveOption(const char* option) {
  BOOL removed = FALSE;
  for (std::size_t i = m_options.size(); i-- > 0;) {
    if (m_options[i] != Str(option)) continue;
    m_options.erase(m_options.begin() + static_cast<long>(i));
    m_values.erase(m_values.begin() + static_cast<long>(i));
    m_spaced.erase(m_spaced.begin() + static_cast<long>(i));
    removed = TRUE;
  }
  return removed;
}

void CProjOPtString::RemoveAll() {
  m_options.clear();
  m_values.clear();
  m_spaced.clear();
}

BOOL CProjOPtString::HasOption(const char* option) const {
  for (const std::string& o : m_options)
    if (o == Str(option)) return TRUE;
  return FALSE;
}

int CProjOPtString::FindValue(const char* option, std::string& value) const {
  for (std::size_t i = 0; i < m_options.size(); ++i) {
    if (m_options[i] != Str(option)) continue;
    value = m_values[i];
    return 1;
  }
  value.clear();
  return 0;
}

int CProjOPtString::GetOptionAt(int index, std::string& option, std::string& value, int& spaced) const {
  if (index < 0 || index >= GetCount()) {
    option.clear();
    value.clear();
    spaced = 0;
    return 0;
  }
  option = m_options[index];
  value = m_values[index];
  spaced = m_spaced[index];
  return 1;
}

}  // namespace projhub
