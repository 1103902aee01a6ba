// Small text and path helpers shared by the project model's sources; not
// part of the service's interface.
#pragma once

#include <string>

#include "projhub/projutil.h"
#include "win/base.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"

namespace projhub {

class COneProjectData;
class COneSourceFile;
class CProjectData;

// The word at `at`: up to an unquoted blank (or comma, when commaEnds),
// quotes dropped; `at` moves past it.
std::string TakeQuotedWord(const std::string& text, std::size_t& at, bool commaEnds = false);

// The custom build's commands, or its outputs, of the configuration with
// the file's own macros of the makefile mode expanded.
StringArray ExpandedCustomBuildList(COneSourceFile& source, const char* configuration, bool outputs, int mode);

inline const char* Str(const char* s) { return s ? s : ""; }

inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

inline bool HasBlank(const std::string& text) { return text.find(' ') != std::string::npos; }
inline std::string Quote(const std::string& text) { return "\"" + text + "\""; }
inline std::string QuoteIfBlank(const std::string& text) { return HasBlank(text) ? Quote(text) : text; }

// The layer's equality without case; a null text reads as "".
inline bool SameNoCase(const std::string& a, const std::string& b) { return zw::EqualNoCase(a, b); }
inline bool SameNoCase(const std::string& a, const char* b) { return zw::EqualNoCase(a, Str(b)); }

// The list holds `item` (no case).
inline bool ContainsNoCase(const StringArray& list, const std::string& item) {
  for (const std::string& entry : list)
    if (SameNoCase(entry, item)) return true;
  return false;
}

// One output added to an output line: quote mode 1 gives "a" "b" (each
// followed by a blank), else a b.
inline void AppendOutputToLine(std::string& line, const std::string& output, int quoteMode) {
  if (quoteMode == 1) {
    line += "\"" + output + "\" ";
  } else {
    if (!line.empty()) line += " ";
    line += output;
  }
}

// ASCII letters only.
std::string LowerAscii(std::string text);
// The active code page's lower (upper) case.
std::string LowerText(std::string text);
std::string UpperText(std::string text);

// A folder with exactly one trailing backslash.
inline std::string WithBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}
// One trailing backslash dropped.
inline std::string DropBackslash(std::string folder) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

inline std::string MacroSection(const char* configuration) {
  return std::string("PROJECT!MACRO!") + Str(configuration);
}

// Writes the profile cache of the file back.
inline void FlushProfile(const char* file) { WritePrivateProfileStringA(nullptr, nullptr, nullptr, file); }
inline void FlushProfile(const std::string& file) { FlushProfile(file.c_str()); }

// The path names an existing file or folder.
inline bool IsExistingPath(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Replaces every occurrence of `from` in `text` by `to` (exact case); the
// replacement is not searched again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
// The resource text with its first "%s" filled.
std::string FormatResourceText(UINT id, const std::string& argument);
// The configuration when the project has it (or has none), else the
// project's first.
std::string ConfigurationOrFirst(const COneProjectData& project, const std::string& configuration);
// The workspace's project of that name into `project` (null for an empty
// name); FALSE, with the data's error set, for a name it does not know.
BOOL NamedProject(CProjectData& data, const std::string& name, COneProjectData*& project);

// A file's modification time as the function database stamps it
// ("%04d%02d%02d%02d%02d%02d", local time); "" when it cannot be read.
std::string FunctionDatabaseStamp(const std::string& path);

// The ";"-separated entries of a text, empty ones left out.
StringArray SplitNonEmpty(const std::string& text);

// The system's full path of a path of any length; the path itself when
// the system gives none.
std::string FullPath(const std::string& path);

// The path with its extension (".ext") replaced; drive, folder and title
// kept.
std::string ChangeExtension(const std::string& path, const std::string& ext);

// Drive, folder, name and extension of a path of any length (the parts are
// not cut at the C library's fixed sizes).
struct PathParts {
  std::string drive, dir, fname, ext;
};
PathParts SplitPathParts(const std::string& path);
void SplitPathParts(const std::string& path, std::string& drive, std::string& dir, std::string& fname,
                    std::string& ext);

// A path made absolute against `folder` (drive and folder): a path with a
// drive stays as it is (normalised when `normaliseDrivePath`), one
// beginning with "\\" stays, one beginning with a single "\" gets the
// folder's drive in front, any other goes behind the folder; the result
// is normalised.
std::string AbsoluteAgainst(const std::string& path, const std::string& folder, bool normaliseDrivePath = false);

// A path with a drive or beginning with "\\" stays; one beginning with a
// single "\" gets the project's drive; any other goes below the project
// folder.  The result is normalised.
std::string MakeAbsolute(const COneProjectData& project, const std::string& path);
// The path relative to the project file's folder.
std::string MakeRelative(const COneProjectData& project, const std::string& path);
// The same with ".\" in front of a relative result.
std::string MakeRelativeDot(const COneProjectData& project, const std::string& path);
// Absolute and lower case, for comparing custom-build files: an entry of
// more than two characters with ":" second, or beginning with "\\", is
// absolute; any other goes below the project folder.
std::string ComparablePath(const COneProjectData& project, const std::string& entry);

// "\techo <title>" and each command, echoed first unless it is an echo.
void AppendStepLines(const std::string& title, const StringArray& commands, std::string& text);

// The rule of the project's own custom build ("<outputs> : <target>", its
// step lines, a blank line), outputs joined in `quoteMode` of
// GetCBuildOutputLine; nothing when a file of the project already
// produces one of its outputs or it has none.
void AppendProjectCustomBuildRule(COneProjectData& project, const char* cfg, const std::string& target, int quoteMode,
                                  std::string& text);

}  // namespace projhub
