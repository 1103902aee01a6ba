/*
 * Builds the trace filter's condition lines from resource templates, splits them back into fields
 * and turns a list of them into one find expression. The table from FilterItems drives all this: a
 * row gives the name shown in a line, the caption used in the expression and the kind that picks
 * the template. ComposeConditionLine writes a line; ConvertConditionLine finds its row by name,
 * cuts the prefix and lets SplitConditionLine recover the fields. Both directions read the same
 * resource texts, so a line converts only while those texts match the ones it was written with.
 */
#include "filterline.h"

#include <cstdlib>

#include "find.h"
#include "win/textfile.h"

namespace histview {

namespace {

// Without a text source every lookup gives "", and SplitConditionLine then fails because an empty
// template has no marker.
std::string FlText(UINT id) { return FindEnv().text ? FindEnv().text(id) : std::string(); }

// An empty part must not match, since find would report it at position 0 and a missing resource
// text would then fit every line.
bool FlContains(const std::string& text, const std::string& part) {
  return !part.empty() && text.find(part) != std::string::npos;
}

void FlReplace(std::string& text, const std::string& marker, const std::string& value) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
}

std::string FlTrim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Rows are addressed by index and searched from the top, so the order matters. "tag" and "ext"
// share their name text, so a search of the whole table gives the "tag" row for both.
const std::vector<FilterItem>& FilterItems() {
  static const std::vector<FilterItem> items = {
      {"frame", 17301, 39493, 1},   {"pc", 17302, 39494, 1},          {"trigger status", 17778, 39586, 3},
      {"status", 17306, 39498, 3},  {"event out", 17307, 39499, 4},   {"tag", 17308, 39500, 1},
      {"ext", 17308, 39500, 1},     {"access size", 17310, 39502, 2}, {"ei", 17311, 39503, 2},
      {"eo", 17312, 39504, 2},      {"i-bus", 17520, 39528, 1},       {"i-bus", 17521, 39529, 1},
      {"o-bus", 17522, 39530, 1},   {"o-bus", 17523, 39531, 1},       {"g-bus", 17524, 39532, 1},
      {"g-bus", 17525, 39533, 1},   {"register", 17529, 39537, 2},    {"register", 17530, 39538, 1},
      {"address", 17303, 39495, 1}, {"data", 17305, 39497, 1},        {"bus size", 17309, 39501, 2},
      {"event", 17611, 39558, 1},   {"pcst", 17618, 39563, 0},
  };
  return items;
}

UINT FilterTemplateId(int kind) {
  switch (kind) {
    case 2:
      return 17330;
    case 3:
      return 17331;
    case 4:
      return 17332;
    default:
      return 17329;
  }
}

// The table order, not the bit value, sets the order of names and letters built from it: flags
// 0x41 are written as "Execute,Read".
const std::vector<StatusBit>& StatusBits(bool triggerStatus) {
  static const std::vector<StatusBit> status = {
      {0x80, "Fetch", "F", 10616},
      {0x40, "Execute", "E", 10617},
      {0x01, "Read", "R", 10618},
      {0x02, "Write", "W", 10619},
      {0x20, "Reset", "r", 10624},
      {0x800, "I/O", "P", 10625},
      {0x04, "Interrupt", "I", 10626},
      {0x08, "Dummy", "D", 10649},
      {0x10, "MicroDMA", "U", 10627},
      {0x100, "Wait", "T", 10620},
      {0x200000, "Normal", "N", 10629},
      {0x400, "Memory", "M", 10628},
      {0x4000000, "Doze", "D", 10630},
      {0x2000000, "Halt", "H", 10631},
      {0x400000, "BusAck", "B", 10632},
      {0x8000000, "Exception", "e", 10633},
      {0x10000000, "PDOV", "V", 10634},
      {0x40000, "Stack", "S", 10622},
      {0x80000, "ROM Correction", "C", 10621},
      {0x20000000, "Boot Access", "O", 10623},
  };
  static const std::vector<StatusBit> trigger = {
      {0x02, "TrOn", "TrOn", 10686}, {0x04, "T1On", "T1On", 10687}, {0x08, "T2On", "T2On", 10688},
      {0x10, "T1Of", "T1Of", 10689}, {0x20, "T2Of", "T2Of", 10690}, {0x40, "EOut", "EOut", 10691},
      {0x80, "EBrk", "EBrk", 10692},
  };
  return triggerStatus ? trigger : status;
}

std::string FormatStatusNames(std::uint32_t flags, bool triggerStatus) {
  std::string text;
  for (const StatusBit& b : StatusBits(triggerStatus))
    if (flags & b.bit) text += (text.empty() ? "" : ",") + std::string(b.name);
  return text;
}

// Looks for each table name anywhere in the text, with case, so order and separators do not
// matter: "Write, Read" gives 0x02 | 0x01 = 3. Unknown words are ignored.
std::uint32_t ParseStatusNames(const std::string& text, bool triggerStatus) {
  std::uint32_t flags = 0;
  for (const StatusBit& b : StatusBits(triggerStatus))
    if (FlContains(text, b.name)) flags |= b.bit;
  return flags;
}

std::string FormatEventBits(std::uint32_t bits) {
  std::string text;
  // Bit n is shown as number n + 1, so 0x05 becomes "Ev1,Ev3", and ParseEventBits turns that back
  // into 5. Bits above 7 are dropped.
  for (int n = 0; n < 8; ++n)
    if (bits & (1u << n)) text += (text.empty() ? "Ev" : ",Ev") + std::to_string(n + 1);
  return text;
}

std::uint32_t ParseEventBits(const std::string& text) {
  std::uint32_t bits = 0;
  for (int n = 0; n < 8; ++n)
    if (FlContains(text, "Ev" + std::to_string(n + 1))) bits |= 1u << n;
  return bits;
}

bool IsExpressionLine(const std::string& line) { return line.find_first_of("&|") != std::string::npos; }

std::string ComposeConditionLine(int row, bool orLine, bool equal, std::string first, std::string second) {
  const auto& items = FilterItems();
  if (row < 0 || row >= static_cast<int>(items.size())) return "";
  if (first.empty() && second.empty()) return "";
  // A lone second value moves to first, so the template's "%2" is always filled with something.
  if (first.empty()) first.swap(second);
  const FilterItem& item = items[static_cast<std::size_t>(row)];
  std::string line = FlText(FilterTemplateId(item.kind));
  FlReplace(line, "%2", first);
  if (item.kind <= 1) {
    // A single value takes the "-" away together with "%3", so no open range is left in the line.
    // Kinds 2 to 4 do not use second.
    if (second.empty())
      FlReplace(line, "-%3", "");
    else
      FlReplace(line, "%3", second);
  }
  FlReplace(line, "%1", FlText(item.name));
  FlReplace(line, "%4", FlText(equal ? kEqualText : kNotEqualText));
  return FlText(orLine ? kOrPrefix : kAndPrefix) + line;
}

bool SplitConditionLine(int kind, const std::string& line, std::vector<std::string>& parts) {
  // Gives five entries even on failure, so parts[1] to parts[4] can be indexed by marker number,
  // and a field that was not found stays empty.
  parts.assign(5, std::string());
  const std::string tmpl = FlText(FilterTemplateId(kind));
  // The markers in order with the literal that follows each.
  struct Field {
    int marker;
    std::string separator;
  };
  std::vector<Field> fields;
  std::size_t at = tmpl.find('%');
  if (at == std::string::npos) return false;
  const std::string lead = tmpl.substr(0, at);
  if (line.compare(0, lead.size(), lead) != 0) return false;
  parts[0] = lead;
  // Cuts the template into markers and the literal after each. A template "%1 %4 %2-%3", for
  // example, gives 1 with " ", 4 with " ", 2 with "-" and 3 with "".
  while (at != std::string::npos && at + 1 < tmpl.size()) {
    const int marker = tmpl[at + 1] - '0';
    // Rejects other markers, which also keeps the later index into parts within its five entries.
    if (marker < 1 || marker > 4) return false;
    const std::size_t next = tmpl.find('%', at + 2);
    fields.push_back({marker, tmpl.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2)});
    at = next;
  }
  std::string rest = line.substr(lead.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    // The last field takes the whole rest, less the template's closing literal, so its value may
    // itself contain that literal.
    if (i + 1 == fields.size()) {
      if (!f.separator.empty()) {
        if (rest.size() < f.separator.size() ||
            rest.compare(rest.size() - f.separator.size(), f.separator.size(), f.separator) != 0)
          return false;
        rest.resize(rest.size() - f.separator.size());
      }
      parts[static_cast<std::size_t>(f.marker)] = rest;
      break;
    }
    // A "-" separator is looked for from the second character on: a leading minus is the value's.
    const std::size_t from = f.separator == "-" ? 1 : 0;
    const std::size_t found = rest.size() > from ? rest.find(f.separator, from) : std::string::npos;
    if (found == std::string::npos) {
      // Only the range's second value may be missing: the rest is the first.
      if (i + 2 != fields.size() || f.separator != "-" || !fields[i + 1].separator.empty()) return false;
      parts[static_cast<std::size_t>(f.marker)] = rest;
      break;
    }
    parts[static_cast<std::size_t>(f.marker)] = rest.substr(0, found);
    rest = rest.substr(found + f.separator.size());
  }
  return true;
}

// Returns the table row, not the position in rows. When rows is given, its own order decides which
// match comes first.
int FindConditionItem(const std::string& line, const std::vector<int>* rows) {
  const auto& items = FilterItems();
  if (rows) {
    for (int row : *rows)
      if (row >= 0 && row < static_cast<int>(items.size()) &&
          FlContains(line, FlText(items[static_cast<std::size_t>(row)].name)))
        return row;
    return -1;
  }
  for (std::size_t row = 0; row < items.size(); ++row)
    if (FlContains(line, FlText(items[row].name))) return static_cast<int>(row);
  return -1;
}

bool ConvertConditionLine(const std::string& line, int eventNumbers, std::string& term) {
  term.clear();
  // This test must come first: an expression line is passed on as it stands and is not matched
  // against items or templates.
  if (IsExpressionLine(line)) {
    term = line;
    return true;
  }
  const int row = FindConditionItem(line);
  if (row < 0) return false;
  const FilterItem& item = FilterItems()[static_cast<std::size_t>(row)];
  const std::string andPrefix = FlText(kAndPrefix);
  const bool andLine = FlContains(line, andPrefix);
  const std::size_t cut = andLine ? andPrefix.size() : FlText(kOrPrefix).size();
  std::vector<std::string> parts;
  // The length check keeps substr from throwing when the line is shorter than the prefix; the
  // empty string then fails to split.
  if (!SplitConditionLine(item.kind, line.size() > cut ? line.substr(cut) : std::string(), parts)) return false;
  // Anything without the "not equal" text counts as equal, an empty field included.
  const bool equal = !FlContains(parts[4], FlText(kNotEqualText));
  const std::string caption = FlText(item.caption);
  term = std::string(andLine ? "& " : "| ") + (equal ? "" : "!") + caption;
  switch (item.kind) {
    case 1:
      term += parts[2];
      if (!parts[3].empty()) term += "-" + parts[3];
      break;
    case 2: {
      std::string value = parts[2];
      // Drops a leading "r" before the number is read: "r5" gives 5 and "32 bit" gives 32. Text
      // that does not start with a number gives 0.
      if (!value.empty() && value[0] == 'r') value.erase(0, 1);
      term += std::to_string(std::atoi(value.c_str()));
      break;
    }
    case 3: {
      const bool trigger = item.name != kStatusItemName;
      std::vector<std::string> names;
      std::string piece;
      // Runs one step past the end so that the last name is stored as well. names therefore holds
      // at least one entry, and names.back() below is valid even for an empty field.
      for (std::size_t i = 0; i <= parts[2].size(); ++i) {
        if (i == parts[2].size() || parts[2][i] == ',') {
          names.push_back(FlTrim(piece));
          piece.clear();
        } else {
          piece += parts[2][i];
        }
      }
      const auto letters = [&](const std::string& name) {
        std::string codes;
        const std::uint32_t flags = ParseStatusNames(name, trigger);
        for (const StatusBit& b : StatusBits(trigger))
          if (flags & b.bit) codes += b.code;
        return codes;
      };
      // Several names on an equal "or" line are alternatives, while a negated line must exclude
      // them all. With a caption "S=", "Read,Write" becomes "| S=R | S=W", and negated "| !S=R &
      // !S=W".
      const std::string separator = andLine || !equal ? " & " : " | ";
      for (std::size_t i = 0; i + 1 < names.size(); ++i)
        term += letters(names[i]) + separator + (equal ? "" : "!") + caption;
      term += letters(names.back());
      break;
    }
    case 4: {
      const std::uint32_t bits = ParseEventBits(parts[2]);
      // Writes the highest event number first: with eventNumbers 8, "Ev1,Ev3" becomes 00000101.
      // Events beyond eventNumbers are left out, and n < 32 guards the shift, which is undefined
      // from 32 on.
      for (int n = eventNumbers - 1; n >= 0; --n) term += n < 32 && (bits & (1u << n)) ? '1' : '0';
      break;
    }
    default:
      break;
  }
  return true;
}

bool ConvertFilterList(const std::vector<std::string>& lines, int eventNumbers, std::string& expression) {
  expression.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string term;
    // One line that does not convert ends the whole list, and expression then holds just the terms
    // before it. An empty line matches no item and counts as such a failure.
    if (!ConvertConditionLine(lines[i], eventNumbers, term)) return false;
    if (i == 0) {
      // The first term has nothing to join to, so its operator goes: "& a" and "| b" become "a |
      // b".
      if (!term.empty() && (term[0] == '&' || term[0] == '|')) term.erase(0, 1);
      const std::size_t first = term.find_first_not_of(' ');
      expression = first == std::string::npos ? std::string() : term.substr(first);
    } else {
      expression += " " + term;
    }
  }
  return true;
}

std::vector<std::string> ReadFilterLines(const std::string& text) { return zw::SplitLines(text); }

std::string WriteFilterLines(const std::vector<std::string>& lines) {
  std::string text;
  // Empty lines are left out here although ReadFilterLines keeps them, so a read and write round
  // trip can shorten the list.
  for (const std::string& line : lines)
    if (!line.empty()) text += line + "\n";
  return text;
}

}  // namespace histview
