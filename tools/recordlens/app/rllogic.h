// The viewer's rules that need no window: the command line, the settings
// file's entries, display-condition texts, the keyword search walk, the
// row of a time, and the CSV lines of an export.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mfc/app.h"
#include "win/base.h"

namespace recordlens {

// Private window messages.
inline constexpr UINT kMsgSelectRow = 1025;  // (row, flag) from the keyword search
inline constexpr UINT kMsgOpenFirst = 1044;  // 1044 ... 1055: open a view (wParam: the request or 0)
inline constexpr UINT kMsgOpenLast = 1055;
// Commands.
inline constexpr UINT kCmdUpdate = 32842;
inline constexpr UINT kCmdExit = 57665;
inline constexpr UINT kCmdAbout = 57664;
inline constexpr UINT kCmdOpen = 57601;
inline constexpr LPARAM kExitFromSimulator = 100;
// Document hints of the time synchronisation.
inline constexpr LPARAM kHintTime = 500;
inline constexpr LPARAM kHintRange = 501;
// Dock bar identifiers of the frame's sides.
inline constexpr UINT kDockTop = 59419, kDockLeft = 59420, kDockRight = 59421, kDockBottom = 59422;

// What a newly opened view starts at: 0 a window placement, 1 a time, 2 a name.
struct ViewOpenRequest {
  int mode = 0;
  DWORD time = 0;
  std::string name;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The column model of the record lists.
struct ColumnEntry {
  int kind = 0;
  int order = 0;  // display position, -1 hidden
  int width = 0;
  int alignment = 0;  // 0 left, 1 right, 2 centred
  int sortKey = 0;
  char title[28] = {};
};
struct ColumnTable {
  std::vector<ColumnEntry> entries;
  int count() const { return static_cast<int>(entries.size()); }
};
ColumnEntry MakeColumn(int kind, int width, int alignment, int sortKey, const char* title);

// The command line: options after "-" or "/", plain words by the option
// seen last (at first the settings file).
class CRLCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
  std::string iniFile, logFile;
  bool ipc = false, sym = false, temporal = false;
  DWORD numbers[8] = {};
  int numberCount = 0;
  std::vector<std::string> messages;  // operation messages of bad options
  bool iniNamed = false;              // the settings file came after "ini"

 private:
  enum Mode { kIni, kLog, kIpc, kIgnore } mode_ = kIni;
  bool iniOption_ = false;
};

// Whether a file may serve as the settings file: absent (it will be made),
// or a text in the profile form (sections, "key=value" lines, comments;
// the first 64 KB are looked at).  A log, or any other file, is not, and
// is never written as one.
bool IsSettingsFile(const std::string& path);

// The files of a start.  The word taken for the settings file is that
// file when it may be one; a word there naming another file (a log, as the
// shell hands it over) is the log opened at start unless "log" named one.
// Without a settings file the user's own (userSettings) serves.
struct StartFiles {
  std::string settings, log;
  std::string message;  // an operation message, or empty
};
StartFiles ChooseStartFiles(const CRLCommandLineInfo& info, const std::string& userSettings);

// ------------------------------------------------------------ settings

// Slots of the dialogs' remembered rows, by view kind (-1: none).
int DialogSlotOf(int viewKind);
struct DialogSlots {
  int condField[5][10] = {}, condRelation[5][10] = {};
  std::string condText[5][10];
  int sortKey[5][10] = {}, sortDescending[5][10] = {};
};

struct RLSettings {
  int mainLeft = -1, mainTop = -1, mainRight = -1, mainBottom = -1;
  bool mainMaximized = false;
  bool viewList = false;
  int viewListWidth = -1, viewListHeight = -1;
  UINT viewListDock = kDockLeft;
  bool opeMessage = false;
  int opeMsgWidth = -1, opeMsgHeight = -1;
  UINT opeMsgDock = kDockBottom;
  std::string offlinePath, dataSavePath, absFilePath;
  std::vector<std::string> keywords, conditions;  // newest first
  int radioCurrent = 0, checkIgnore = 0;
  DialogSlots slots;
};
// The two docking sides' texts: "TOP", "BOTTOM", "LEFT", "RIGHT".
UINT DockBarOfText(const std::string& text, UINT otherwise);
const char* DockBarText(UINT dockBar);
// Reads and writes through the application's profile functions.
void ReadSettings(CWinApp& app, RLSettings& s);
void WriteSettings(CWinApp& app, const RLSettings& s);
// "%d %d ..." of ten numbers, and its reading.
std::string JoinTen(const int (&values)[10]);
void SplitTen(const std::string& line, int (&values)[10]);
// Ten texts in double quotes separated by blanks; blanks outside quotes drop.
std::string JoinQuotedTen(const std::string (&values)[10]);
void SplitQuotedTen(const std::string& line, std::string (&values)[10]);
// Pieces of text at every ';' (empty pieces kept); empty text: none.
std::vector<std::string> SplitPaths(const std::string& text);
std::string JoinPaths(const std::vector<std::string>& paths);

// The view-class names of the saved window layout and their open messages.
UINT OpenMessageOfViewName(const std::string& name, bool sym);

// ------------------------------------------------------------ conditions

std::string TrimText(const std::string& text);
// Decimal, or hexadecimal after a prefix whose second character is 'x';
// blanks are skipped; any other character makes it 0.
DWORD ParseConditionNumber(const std::string& text);
struct ConditionTerm {
  int relation = 0;  // 0 none, 1 between, 2 <=, 3 >=, 4 <, 5 >, 6 ==
  DWORD low = 0, high = 0;
};
ConditionTerm ParseConditionText(const std::string& text);
// The first list in order, then the entries of the second it lacks.
std::vector<int> MergeRows(const std::vector<int>& first, const std::vector<int>& second);

// ------------------------------------------------------------ keyword search

struct KeywordWalk {
  int start = 0;  // the row the search goes on from
  int found = 0;
  int direction = 1;  // 0 from the current position, 1 from the top, 2 from the end
  int lastDirection = -1;
  int repeat = 0, matches = 0;
};
// One press of "NEXT": the row found, or count when none.
int NextKeywordRow(KeywordWalk& walk, int count, const std::function<bool(int row)>& matches);

// ------------------------------------------------------------ times

// The row of a time over rows sorted by time: the equal one, else the one
// before the first later row (0 for the first), count when all lie
// before, -1 for an empty list.
int RowOfTime(int count, const std::function<DWORD(int row)>& timeOf, DWORD time);
// A time range: the first row inside it, else the one before the first
// row after it, else count.
int RowOfRange(int count, const std::function<DWORD(int row)>& timeOf, DWORD first, DWORD last);

// ------------------------------------------------------------ CSV

// A cell as written: in double quotes (quotes doubled) when it holds ','
// or '"'; else unchanged.
std::string CsvCell(const std::string& text);
// A cell always in double quotes, its quotes doubled.
std::string CsvQuoted(const std::string& text);
// The text up to its first CR or LF.
std::string CutAtLineEnd(const std::string& text);
// "%A %B %d %H:%M:%S %Y" of the program's time in the local zone.
std::string ExportDate();
// The four head lines and the empty line of every export.
std::string CsvHead(const std::string& log, const std::string& abs, const std::string& caption);

}  // namespace recordlens
