// Command files and the console's own current directory.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "interpreter.h"
#include "addin/addin.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace consoleview {

namespace {

// A file read through a buffer.
class FileSource : public ScriptSource {
 public:
  // The handle is only borrowed: Script opens it, must keep it open while the source is in use,
  // and closes it.
  explicit FileSource(HANDLE file) : file_(file) {}
  // Gives the next byte as 0 to 255, or -1 for both the end of the file and a failed read. The
  // buffer is unsigned, so a 0xFF byte is not mistaken for the end.
  int Next() override {
    if (pos_ == got_) {
      DWORD read = 0;
      if (!ReadFile(file_, buffer_, sizeof buffer_, &read, nullptr) || read == 0) return -1;
      got_ = read;
      pos_ = 0;
    }
    return buffer_[pos_++];
  }

 private:
  HANDLE file_;
  unsigned char buffer_[4096];
  DWORD got_ = 0;
  DWORD pos_ = 0;
};

bool HasDrive(const std::string& text) {
  // isalpha needs an unsigned value; a plain char above 127 could be negative and outside its
  // range.
  return text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

std::string DriveOf(const std::string& text) { return HasDrive(text) ? text.substr(0, 2) : std::string(); }

// Whether part stands in text, found from each character's start.
bool ContainsNoCase(const std::string& text, const std::string& part) {
  const std::string_view view(text);
  // Moves by whole characters, so the second byte of a double-byte character is never taken for a
  // start; the minimum of 1 keeps the loop moving.
  for (std::size_t i = 0; i + part.size() <= view.size(); i += std::max<std::size_t>(1, zw::CharLengthAt(view, i)))
    if (zw::StartsWithNoCase(view.substr(i), part)) return true;
  return false;
}

}  // namespace

// Returns false only when the file ends before a single byte is read, so a last line without a
// line feed still counts. An empty line gives true with empty text, which Script skips.
bool ConsoleInterpreter::ReadScriptLine(ScriptSource& file, std::string& line) {
  line.clear();
  bool any = false;
  bool pending = false;
  for (;;) {
    int c = file.Next();
    if (c < 0) return any;
    any = true;
    if (c == 0) return true;
    if (c == '\n') {
      if (!pending) return true;
      pending = false;
      continue;
    }
    // Carriage returns are dropped, so files with either kind of line end read alike.
    if (c == '\r') continue;
    if (c == '\\') {
      const int d = file.Next();
      if (d < 0) {
        line += '\\';
        return true;
      }
      // A backslash before a line end joins the next line; a blank, tab or
      // carriage return makes the following line feed the joined one.
      if (d == '\n') continue;
      if (d == ' ' || d == '\t' || d == '\r') {
        // After a backslash and a carriage return the line feed is still to come; this flag makes
        // the next one join the lines instead of ending them.
        pending = true;
        continue;
      }
      // Any other character keeps its backslash, so a path such as c:\tmp comes through unchanged.
      line += '\\';
      line += static_cast<char>(d);
      continue;
    }
    line += static_cast<char>(c);
  }
}

BOOL ConsoleInterpreter::Script(const std::string&, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  ArgumentList items;
  if (!SplitArgumentList(args, items) || items.size() != 1) return FALSE;
  // A command file may run another one, itself included; this limit ends such a chain before the
  // next file is opened.
  if (scriptDepth_ >= kMaxScriptDepth) {
    Append(zaddin::LoadAddinString(kScriptDepthText));
    return FALSE;
  }
  const std::string path = ResolveName(items[0].value_or(std::string()));
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Append("File Not Open...\n");
    return FALSE;
  }
  // Raised only after the file is open, so the early returns above leave the depth balanced.
  ++scriptDepth_;
  FileSource source(file);
  std::string line;
  int k = 1;
  while (ReadScriptLine(source, line)) {
    // Empty lines are neither shown nor numbered, so k counts the commands run and not the lines
    // of the file.
    if (line.empty()) continue;
    char number[16];
    std::snprintf(number, sizeof number, "%d> ", k);
    Append(number + line + "\n");
    // The result is not looked at: the file goes on after a command that fails.
    ExecuteConsoleCommand(line);
    ++k;
  }
  --scriptDepth_;
  CloseHandle(file);
  return TRUE;
}

BOOL ConsoleInterpreter::Pwd(const std::string&, const std::string& args) {
  if (!args.empty()) return FALSE;
  Append(state_.directory);
  Append("\n");
  return TRUE;
}

// Works on the text alone and does not touch the disk. "C:\a\..\b\" becomes "C:\b", and "C:\"
// loses its backslash to the trimming and gets it back at the end.
std::string ConsoleInterpreter::NormalizeConsolePath(const std::string& path) {
  std::size_t first = 0, last = path.size();
  while (first < last && (path[first] == ' ' || path[first] == '\\')) ++first;
  while (last > first && (path[last - 1] == ' ' || path[last - 1] == '\\')) --last;
  std::string rest = path.substr(first, last - first);
  const std::string drive = DriveOf(rest);
  if (!drive.empty()) {
    rest.erase(0, 2);
    std::size_t skip = 0;
    while (skip < rest.size() && rest[skip] == '\\') ++skip;
    rest.erase(0, skip);
  }
  std::vector<std::string> kept;
  std::size_t pos = 0;
  // The "<=" lets an empty rest pass through once; its empty part is skipped and the loop ends.
  while (pos <= rest.size()) {
    std::size_t end = rest.find('\\', pos);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    // A ".." with no folder before it to remove is kept, so the relative path "..\..\x" stays as
    // it is.
    if (part == ".." && !kept.empty() && kept.back() != "..")
      kept.pop_back();
    else
      kept.push_back(part);
  }
  std::string joined;
  for (const std::string& part : kept) {
    if (!joined.empty()) joined += '\\';
    joined += part;
  }
  return drive.empty() ? joined : drive + "\\" + joined;
}

BOOL ConsoleInterpreter::Cd(const std::string&, const std::string& args) {
  ArgumentList items;
  if (!SplitArgumentList(args, items) || items.size() != 1 || !items[0]) return FALSE;
  const std::string& target = *items[0];
  const std::string targetDrive = DriveOf(target);
  std::string candidate;
  if (target[0] == '/') {
    // A native full path names its folder in the Windows form.
    candidate = NormalizeConsolePath(zw::ToWindows(target));
  } else if (target[0] == '\\') {
    // The root of the current directory's drive.
    candidate = NormalizeConsolePath(DriveOf(state_.directory) + target);
  } else if (!targetDrive.empty() && !ContainsNoCase(state_.directory, targetDrive)) {
    if (target.find(":\\") == std::string::npos) {
      state_.directory = target;
      return Pwd(std::string(), std::string());
    }
    candidate = target;
  } else if (!targetDrive.empty() && target.find(":\\") != std::string::npos) {
    // A full path on the current directory's own drive.
    candidate = NormalizeConsolePath(target);
  } else {
    // A relative name is added to the current directory and then reduced: from "C:\a", "..\b"
    // gives "C:\a\..\b" and so "C:\b".
    candidate = NormalizeConsolePath(state_.directory + "\\" + target);
  }
  // Changes nothing and prints nothing, yet returns TRUE, just as for a target that is no folder.
  if (candidate.empty()) return TRUE;
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(candidate.c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    FindClose(find);
    attributes = data.dwFileAttributes;
  } else {
    // A drive's root is no entry a pattern finds.
    attributes = GetFileAttributesA(candidate.c_str());
  }
  // Only a folder can become the current directory.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return TRUE;
  state_.directory = candidate;
  // The new directory is shown through Pwd, which refuses arguments and so gets empty ones.
  return Pwd(std::string(), std::string());
}

BOOL ConsoleInterpreter::Ls(const std::string&, const std::string& args) {
  if (!args.empty()) return FALSE;
  std::string pattern = state_.directory;
  // A drive's root already ends in a backslash; without this "C:\" would give "C:\\*.*".
  if (!pattern.empty() && pattern.back() == '\\') pattern.pop_back();
  pattern += "\\*.*";
  if (pattern.size() > 259) return FALSE;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return FALSE;
  // Five columns of 18 to a line; a longer name takes the columns it
  // needs with a blank after it, from a new line when the rest of the
  // line is too short, and is never cut.
  constexpr std::size_t kWidth = 86, kColumn = 18, kColumns = 5;
  std::vector<std::string> lines;
  // Starting with a full line makes the first entry open one, so lines.back() is valid below.
  std::size_t column = kColumns;
  for (;;) {
    // The short name is shown where the entry has one, the long name otherwise.
    const std::string name = data.cAlternateFileName[0] ? data.cAlternateFileName : data.cFileName;
    const std::string text = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "[" + name + "]" : name;
    // A text of 17 takes one column and one of 18 takes two, so at least one blank follows each.
    // The brackets of a folder count too.
    const std::size_t span = text.size() < kColumn ? 1 : text.size() / kColumn + 1;
    if (column + span > kColumns && column > 0) {
      lines.emplace_back(kWidth, ' ');
      column = 0;
    }
    std::string& line = lines.back();
    const std::size_t at = column * kColumn;
    if (at + text.size() > line.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
    column += span;
    if (!FindNextFileA(find, &data)) {
      // The error is read before FindClose, which could change it.
      const DWORD why = GetLastError();
      FindClose(find);
      if (why != ERROR_NO_MORE_FILES) return FALSE;
      break;
    }
  }
  // Printing waits until the search is complete, so a listing that breaks off shows nothing.
  for (const std::string& line : lines) Append(line + "\n");
  return TRUE;
}

}  // namespace consoleview
