/*
 * Turns the viewer's raw input into decisions and values: command line words, settings texts,
 * typed conditions, keyword searches and the pieces of a CSV export. At start-up ParseParam takes
 * one word per call and leaves its findings in the info object, from which ChooseStartFiles, with
 * the help of IsSettingsFile, settles which settings file and which log to use. ReadSettings and
 * WriteSettings mirror each other through the same section and key names, and the Split and Join
 * pairs fix the text form of lists and tables in between. The functions keep no state of their own
 * between calls; what has to last lives in the objects passed in, such as the KeywordWalk of a
 * repeated search.
 */
#include "rllogic.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "win/clock.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/text.h"

namespace recordlens {

// The kind also serves as the column's first order value. A title longer than the entry's fixed
// array is cut by snprintf and still ends in a null.
ColumnEntry MakeColumn(int kind, int width, int alignment, int sortKey, const char* title) {
  ColumnEntry e;
  e.kind = e.order = kind;
  e.width = width;
  e.alignment = alignment;
  e.sortKey = sortKey;
  std::snprintf(e.title, sizeof e.title, "%s", title);
  return e;
}

// ------------------------------------------------------------ command line

void CRLCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
  const std::string word = pszParam ? pszParam : "";
  if (bFlag) {
    if (word == "ini") {
      mode_ = kIni;
      iniOption_ = true;
    } else if (word == "log") {
      mode_ = kLog;
    } else if (word == "sym") {
      sym = true;
      mode_ = kIgnore;
    } else if (word == "temporal") {
      temporal = true;
      mode_ = kIgnore;
    } else if (word == "dde") {
      mode_ = kIgnore;
    } else if (word == "IPC") {
      ipc = true;
      mode_ = kIpc;
    } else {
      messages.push_back("Invalid command line option = -" + word);
      mode_ = kIgnore;
    }
    return;
  }
  switch (mode_) {
    case kIni:
      iniFile = word;
      // Records whether the name came after an explicit -ini rather than as a bare word.
      // ChooseStartFiles treats the two differently.
      iniNamed = iniOption_;
      break;
    case kLog:
      logFile = word;
      break;
    case kIpc:
      // Numbers past the eighth are dropped so that the array is not overrun. A word that does not
      // begin with a number counts as 0.
      if (numberCount < 8) numbers[numberCount++] = static_cast<DWORD>(std::strtoul(word.c_str(), nullptr, 10));
      break;
    case kIgnore:
      break;
  }
}

bool IsSettingsFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A path that does not exist passes, since a new settings file may be made there. One that
  // exists but cannot be opened, such as a directory, does not.
  if (file == INVALID_HANDLE_VALUE) return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
  std::string head(64 * 1024, '\0');
  DWORD got = 0;
  const BOOL read = ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr);
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  // The file was read to its end when its size fits in what was got. For a larger file the last
  // line in the buffer may be cut.
  const bool whole = high == 0 && low <= got;
  CloseHandle(file);
  if (!read) return false;
  head.resize(got);
  // A null byte marks binary content, which no settings text holds.
  if (head.find('\0') != std::string::npos) return false;
  // The UTF-8 byte order mark has to go first, or a first line such as "[Settings]" would not
  // begin with its bracket and would fail the test below.
  if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.erase(0, 3);
  // A line cut at the end of what was read is not judged.
  std::size_t end = head.size();
  if (!whole) end = head.find_last_of('\n') == std::string::npos ? 0 : head.find_last_of('\n');
  for (std::size_t at = 0; at < end;) {
    std::size_t next = head.find('\n', at);
    if (next == std::string::npos || next > end) next = end;
    const std::string line = TrimText(head.substr(at, next - at));
    // Blank lines, section heads, comments starting with ; or # and lines with an equals sign are
    // accepted. One line of another form is enough to refuse the file. An empty file passes.
    if (!line.empty() && line[0] != '[' && line[0] != ';' && line[0] != '#' && line.find('=') == std::string::npos)
      return false;
    at = next + 1;
  }
  return true;
}

StartFiles ChooseStartFiles(const CRLCommandLineInfo& info, const std::string& userSettings) {
  StartFiles start;
  start.log = info.logFile;
  // A bare word naming a log that is not there (the shell hands a ".lvf" over so) is that log: its
  // opening tells that it is missing, where a settings file of that name would be made silently.
  const std::size_t dot = info.iniFile.rfind('.');
  // This test must come before the one with IsSettingsFile, which accepts a path that does not
  // exist. An explicit -ini or a log already named by -log switches it off.
  const bool missingLog = !info.iniNamed && start.log.empty() && dot != std::string::npos &&
                          zw::EqualNoCase(info.iniFile.c_str() + dot, ".lvf") &&
                          GetFileAttributesA(info.iniFile.c_str()) == INVALID_FILE_ATTRIBUTES;
  if (missingLog) {
    start.settings = userSettings;
    start.log = info.iniFile;
    return start;
  }
  if (info.iniFile.empty() || IsSettingsFile(info.iniFile)) {
    start.settings = info.iniFile.empty() ? userSettings : info.iniFile;
    return start;
  }
  // The named file exists but is not settings text, so the user's own settings are used and the
  // file is never taken for writing. It becomes the log if none was given; otherwise it is left
  // out with a message.
  start.settings = userSettings;
  if (start.log.empty()) {
    start.log = info.iniFile;
    if (info.iniNamed) start.message = "Not a settings file, opened as the log: " + info.iniFile;
  } else {
    start.message = "Not a settings file, left as it is: " + info.iniFile;
  }
  return start;
}

// ------------------------------------------------------------ settings

int DialogSlotOf(int viewKind) {
  switch (viewKind) {
    case 150:
      return 0;
    case 152:
      return 1;
    case 153:
      return 2;
    case 154:
      return 8;
    case 156:
      return 3;
    case 178:
      return 4;
    case 180:
      return 5;
    default:
      return -1;
  }
}

// The comparison is exact, including case; an absent or unknown text gives the caller's fallback.
UINT DockBarOfText(const std::string& text, UINT otherwise) {
  if (text == "TOP") return kDockTop;
  if (text == "BOTTOM") return kDockBottom;
  if (text == "LEFT") return kDockLeft;
  if (text == "RIGHT") return kDockRight;
  return otherwise;
}

const char* DockBarText(UINT dockBar) {
  switch (dockBar) {
    case kDockTop:
      return "TOP";
    case kDockLeft:
      return "LEFT";
    case kDockRight:
      return "RIGHT";
    default:
      return "BOTTOM";
  }
}

std::string JoinTen(const int (&values)[10]) {
  // Ten ints of up to 11 characters, nine spaces and the ending null need at most 120 bytes, so
  // the text is never cut.
  char text[160];
  std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %d %d", values[0], values[1], values[2], values[3],
                values[4], values[5], values[6], values[7], values[8], values[9]);
  return text;
}

void SplitTen(const std::string& line, int (&values)[10]) {
  std::fill(std::begin(values), std::end(values), 0);
  const char* p = line.c_str();
  for (int& v : values) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    // strtol leaves end at p when it finds no number, which ends the list early. The values not
    // reached keep the 0 set above: "3 1" gives 3, 1 and eight zeros.
    if (end == p) break;
    v = static_cast<int>(n);
    p = end;
  }
}

std::string JoinQuotedTen(const std::string (&values)[10]) {
  std::string line;
  for (int i = 0; i < 10; ++i) line += (i ? " \"" : "\"") + values[i] + "\"";
  return line;
}

void SplitQuotedTen(const std::string& read, std::string (&values)[10]) {
  for (std::string& v : values) v.clear();
  // The profile reader drops a value's outer pair of quotes, also when the
  // first text is empty (the read then still begins with a quote).
  const std::string line = read.empty() ? read : "\"" + read + "\"";
  int at = -1;
  bool inside = false;
  for (char c : line) {
    if (c == '"') {
      inside = !inside;
      // The position moves on at each opening quote, not at each character, so an empty pair ""
      // still takes up its place and later texts keep their index.
      if (inside) ++at;
      continue;
    }
    if (inside && at >= 0 && at < 10) values[at] += c;
  }
}

// Empty parts are kept: "a;;b" gives a, an empty path and b, and a trailing semicolon adds an
// empty path at the end. Only an empty text gives no paths at all.
std::vector<std::string> SplitPaths(const std::string& text) {
  std::vector<std::string> paths;
  if (text.empty()) return paths;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(';', from);
    paths.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return paths;
}

std::string JoinPaths(const std::vector<std::string>& paths) {
  std::string text;
  for (std::size_t i = 0; i < paths.size(); ++i) text += (i ? ";" : "") + paths[i];
  return text;
}

namespace {

std::string Text(CWinApp& app, const char* section, const char* key, const char* otherwise) {
  return static_cast<const char*>(app.GetProfileString(section, key, otherwise));
}
int Int(CWinApp& app, const char* section, const char* key, int otherwise) {
  // GetProfileInt returns an unsigned value; the cast brings a default of -1 back as -1.
  return static_cast<int>(app.GetProfileInt(section, key, otherwise));
}

// Up to ten non-empty texts as "<name>%d" from 1 with their "Number".
void WriteList(CWinApp& app, const char* section, const char* name, const std::vector<std::string>& list) {
  int n = 0;
  for (const std::string& t : list) {
    if (t.empty()) continue;
    if (n == 10) break;
    // The number rises only for texts that are written, so the keys have no gaps: a, an empty text
    // and b are stored as 1 and 2 with "Number" 2.
    const std::string key = name + std::to_string(++n);
    app.WriteProfileString(section, key.c_str(), t.c_str());
  }
  // Keys left from a longer earlier list are not removed. This count keeps ReadList from reaching
  // them, so it has to be written even when it is 0.
  app.WriteProfileInt(section, "Number", n);
}

// As many as were written: a "Number" past ten reads ten.
std::vector<std::string> ReadList(CWinApp& app, const char* section, const char* name) {
  std::vector<std::string> list;
  const int n = std::min(Int(app, section, "Number", 0), 10);
  for (int i = 1; i <= n; ++i) {
    const std::string key = name + std::to_string(i);
    std::string t = Text(app, section, key.c_str(), "");
    if (!t.empty()) list.push_back(std::move(t));
  }
  return list;
}

}  // namespace

void ReadSettings(CWinApp& app, RLSettings& s) {
  s.mainLeft = Int(app, "Settings", "MainFrame_left", -1);
  s.mainTop = Int(app, "Settings", "MainFrame_top", -1);
  s.mainRight = Int(app, "Settings", "MainFrame_right", -1);
  s.mainBottom = Int(app, "Settings", "MainFrame_bottom", -1);
  s.mainMaximized = Text(app, "Settings", "MainFrame_MaxSize", "OFF") == "ON";
  s.viewList = Text(app, "Settings", "VIEW_LIST", "OFF") == "ON";
  s.viewListWidth = Int(app, "Settings", "ViewList_Width", -1);
  s.viewListHeight = Int(app, "Settings", "ViewList_Height", -1);
  // Two fallbacks apply here: a missing key reads as "LEFT", while a key with an unknown text
  // docks the bar at the right.
  s.viewListDock = DockBarOfText(Text(app, "Settings", "ViewList_DockBarID", "LEFT"), kDockRight);
  s.opeMessage = Text(app, "Settings", "OPE_MESSAGE", "OFF") == "ON";
  s.opeMsgWidth = Int(app, "Settings", "OpeMsg_Width", -1);
  s.opeMsgHeight = Int(app, "Settings", "OpeMsg_Height", -1);
  s.opeMsgDock = DockBarOfText(Text(app, "Settings", "OpeMsg_DockBarID", "BOTTOM"), kDockBottom);
  s.offlinePath = Text(app, "Settings", "OfflinePath", "");
  // The offline path is the default here, so it has to be read before this line.
  s.dataSavePath = Text(app, "Settings", "DataSavePath", s.offlinePath.c_str());
  s.absFilePath = Text(app, "Settings", "AbsFilePath", "");
  s.keywords = ReadList(app, "Keyword", "Keyword");
  s.radioCurrent = Int(app, "Keyword", "RadioCurrent", 0);
  s.checkIgnore = Int(app, "Keyword", "CheckIgnore", 0);
  s.conditions = ReadList(app, "Condition", "Condition");
  s.slots = DialogSlots{};
  // The keys count from 1 while the rows count from 0: row 0 is stored under "ComboKey1". A
  // missing key reads as an empty text, which the split functions turn into zeros or empty texts.
  for (int r = 0; r < 5; ++r) {
    const std::string n = std::to_string(r + 1);
    SplitTen(Text(app, "Sort", ("ComboKey" + n).c_str(), ""), s.slots.sortKey[r]);
    SplitTen(Text(app, "Sort", ("RadioAsend" + n).c_str(), ""), s.slots.sortDescending[r]);
    SplitTen(Text(app, "Condition", ("ComboField" + n).c_str(), ""), s.slots.condField[r]);
    SplitTen(Text(app, "Condition", ("ComboRelat" + n).c_str(), ""), s.slots.condRelation[r]);
    SplitQuotedTen(Text(app, "Condition", ("strComboCond" + n).c_str(), ""), s.slots.condText[r]);
  }
}

void WriteSettings(CWinApp& app, const RLSettings& s) {
  app.WriteProfileInt("Settings", "MainFrame_left", s.mainLeft);
  app.WriteProfileInt("Settings", "MainFrame_top", s.mainTop);
  app.WriteProfileInt("Settings", "MainFrame_right", s.mainRight);
  app.WriteProfileInt("Settings", "MainFrame_bottom", s.mainBottom);
  app.WriteProfileString("Settings", "MainFrame_MaxSize", s.mainMaximized ? "ON" : "OFF");
  app.WriteProfileString("Settings", "AbsFilePath", s.absFilePath.c_str());
  app.WriteProfileString("Settings", "VIEW_LIST", s.viewList ? "ON" : "OFF");
  // The size and dock side are written only while the bar is shown, so hiding it keeps the last
  // stored values for the next time. The message bar below works the same way.
  if (s.viewList) {
    app.WriteProfileInt("Settings", "ViewList_Width", s.viewListWidth);
    app.WriteProfileInt("Settings", "ViewList_Height", s.viewListHeight);
    app.WriteProfileString("Settings", "ViewList_DockBarID", DockBarText(s.viewListDock));
  }
  app.WriteProfileString("Settings", "OPE_MESSAGE", s.opeMessage ? "ON" : "OFF");
  if (s.opeMessage) {
    app.WriteProfileInt("Settings", "OpeMsg_Width", s.opeMsgWidth);
    app.WriteProfileInt("Settings", "OpeMsg_Height", s.opeMsgHeight);
    app.WriteProfileString("Settings", "OpeMsg_DockBarID", DockBarText(s.opeMsgDock));
  }
  // An empty path is not written, so a path stored earlier stays in the profile. AbsFilePath above
  // differs: it is written even when empty and so can be cleared.
  if (!s.offlinePath.empty()) app.WriteProfileString("Settings", "OfflinePath", s.offlinePath.c_str());
  if (!s.dataSavePath.empty()) app.WriteProfileString("Settings", "DataSavePath", s.dataSavePath.c_str());
  WriteList(app, "Keyword", "Keyword", s.keywords);
  app.WriteProfileInt("Keyword", "RadioCurrent", s.radioCurrent);
  app.WriteProfileInt("Keyword", "CheckIgnore", s.checkIgnore);
  WriteList(app, "Condition", "Condition", s.conditions);
  for (int r = 0; r < 5; ++r) {
    const std::string n = std::to_string(r + 1);
    app.WriteProfileString("Sort", ("ComboKey" + n).c_str(), JoinTen(s.slots.sortKey[r]).c_str());
    app.WriteProfileString("Sort", ("RadioAsend" + n).c_str(), JoinTen(s.slots.sortDescending[r]).c_str());
    app.WriteProfileString("Condition", ("ComboField" + n).c_str(), JoinTen(s.slots.condField[r]).c_str());
    app.WriteProfileString("Condition", ("ComboRelat" + n).c_str(), JoinTen(s.slots.condRelation[r]).c_str());
    app.WriteProfileString("Condition", ("strComboCond" + n).c_str(), JoinQuotedTen(s.slots.condText[r]).c_str());
  }
}

// 0 means there is no message to send: the name is unknown, or it is the view of message 1053 and
// sym is not set.
UINT OpenMessageOfViewName(const std::string& name, bool sym) {
  static const struct {
    const char* name;
    UINT message;
  } kNames[] = {{"CIEListView", 1044},     {"CIEDtlProfileView", 1045}, {"CSTListView", 1046}, {"CSTChartView", 1047},
                {"CDTListView", 1048},     {"CSnapShotTreeView", 1049}, {"CEMListView", 1050}, {"CIEProfileView", 1051},
                {"CIECodeTreeView", 1052}, {"CPPTreeTreeView", 1053},   {"CLOISptView", 1054}, {"CLODSptView", 1055}};
  for (const auto& n : kNames)
    if (name == n.name) return n.message == 1053 && !sym ? 0 : n.message;
  return 0;
}

// ------------------------------------------------------------ conditions

std::string TrimText(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Spaces and tabs are dropped anywhere, so "1 000" reads as 1000. An empty text or a character
// that is no digit gives 0 for the whole number, and values beyond 32 bits wrap around.
DWORD ParseConditionNumber(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\t') digits += c;
  if (digits.size() >= 2 && (digits[1] == 'x' || digits[1] == 'X')) {
    DWORD v = 0;
    for (std::size_t i = 2; i < digits.size(); ++i) {
      const char c = digits[i];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
      // Setting bit 0x20 folds A to F onto a to f. For "0x1F" v becomes 1, then 1 * 16 + 15 = 31.
      v = v * 16 + static_cast<DWORD>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return v;
  }
  DWORD v = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    v = v * 10 + static_cast<DWORD>(c - '0');
  }
  return v;
}

ConditionTerm ParseConditionText(const std::string& raw) {
  const std::string text = TrimText(raw);
  ConditionTerm t;
  // The colon is looked for before the operators, so "10:20" is relation 1 with low 10 and high
  // 20. A missing side counts as 0.
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    t.relation = 1;
    t.low = ParseConditionNumber(text.substr(0, colon));
    t.high = ParseConditionNumber(text.substr(colon + 1));
    return t;
  }
  static const struct {
    const char* op;
    int relation;
  } kOps[] = {{"<=", 2}, {">=", 3}, {"==", 6}, {"<", 4}, {">", 5}};
  // The two-character operators must stay ahead of "<" and ">". Otherwise "<=5" would match "<",
  // and the rest "=5" would be read as 0. A text that matches none returns the term as it was
  // constructed.
  for (const auto& op : kOps) {
    const std::size_t n = std::strlen(op.op);
    if (text.compare(0, n, op.op) == 0) {
      t.relation = op.relation;
      t.low = ParseConditionNumber(text.substr(n));
      return t;
    }
  }
  return t;
}

// The order of both lists is kept, with the rows of the second appended where they are new: 3, 1
// and 1, 2 give 3, 1, 2.
std::vector<int> MergeRows(const std::vector<int>& first, const std::vector<int>& second) {
  std::vector<int> merged = first;
  std::unordered_set<int> seen(first.begin(), first.end());
  for (int v : second)
    if (seen.insert(v).second) merged.push_back(v);
  return merged;
}

// ------------------------------------------------------------ keyword search

int NextKeywordRow(KeywordWalk& walk, int count, const std::function<bool(int row)>& matches) {
  if (walk.direction == walk.lastDirection)
    ++walk.repeat;
  else
    walk.repeat = 1;
  walk.lastDirection = walk.direction;
  walk.matches = 0;
  int result = -1;
  if (walk.direction == 0) {
    // Stepping on first makes the starting row the last one tried. With start 4 and 10 rows, rows
    // 5 to 9 are tested, then 0 to 4.
    ++walk.start;
    for (int r = std::max(0, walk.start); r < count && result < 0; ++r)
      if (matches(r)) result = r;
    for (int r = 0; r < std::min(walk.start, count) && result < 0; ++r)
      if (matches(r)) result = r;
  } else if (walk.direction == 1) {
    for (int r = 0; r < count && result < 0; ++r)
      if (matches(r) && ++walk.matches == walk.repeat) result = r;
  } else {
    for (int r = count - 1; r >= 0 && result < 0; --r)
      if (matches(r) && ++walk.matches == walk.repeat) result = r;
  }
  if (result < 0) {
    // With repeat back at 0, the next call in the same direction begins again at the first match.
    // The row last found stays in walk.found.
    walk.repeat = 0;
    return count;
  }
  walk.found = result;
  return result;
}

// ------------------------------------------------------------ times

int RowOfTime(int count, const std::function<DWORD(int row)>& timeOf, DWORD time) {
  for (int i = 0; i < count; ++i) {
    const DWORD t = timeOf(i);
    if (t == time) return i;
    if (t > time) return i == 0 ? 0 : i - 1;
  }
  if (count > 0 && timeOf(count - 1) < time) return count;
  return -1;
}

int RowOfRange(int count, const std::function<DWORD(int row)>& timeOf, DWORD first, DWORD last) {
  for (int i = 0; i < count; ++i) {
    const DWORD t = timeOf(i);
    if (t >= first && t <= last) return i;
    // The rows have passed the range without a hit, so the row before is the nearest earlier one:
    // times 10, 20, 30 with the range 12 to 18 give row 0. A result equal to count names no row.
    if (t > last && i > 0) return i - 1;
  }
  return count;
}

// ------------------------------------------------------------ CSV

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  return CsvQuoted(text);
}

// Quotes inside the text are doubled, as CSV readers expect: say "hi" becomes "say ""hi""".
std::string CsvQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CutAtLineEnd(const std::string& text) {
  const std::size_t at = text.find_first_of("\r\n");
  return at == std::string::npos ? text : text.substr(0, at);
}

std::string ExportDate() {
  const std::time_t now = static_cast<std::time_t>(zw::ProgramTimeSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char text[96];
  std::strftime(text, sizeof text, "%A %B %d %H:%M:%S %Y", &local);
  return text;
}

std::string CsvHead(const std::string& log, const std::string& abs, const std::string& caption) {
  // The second newline after the caption leaves an empty line between this head and the table that
  // follows.
  return "Log," + log + "\nAbs," + abs + "\nDate," + ExportDate() + "\nView," + caption + "\n\n";
}

}  // namespace recordlens
