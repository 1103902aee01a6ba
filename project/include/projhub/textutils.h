// ProjHub's tab of the output window, the scan progress line, and small
// text utilities for section names, link options and makefile paths.
#pragma once

#include <string>

#include "win/base.h"

namespace logpane {
struct IService;
}  // namespace logpane

namespace projhub {

// The output window's service the tab functions write to (not owned);
// NULL: they do nothing.
void SetOutputService(logpane::IService* output);
logpane::IService* OutputService();
int WriteOutputLine(const char* text, LONG type);
int WriteOutputMessage(const char* file, LONG line, const char* message, const char* prefix, LONG type);
int ShowOutputTab();
int ClearOutputTab();
// The scanner's progress: a line "<value>: <percent>" whenever the whole
// percentage changes; always 0 (go on).  ResetScanProgress starts at 0.
int ReportScanProgress(const char* value, long done, long total);
void ResetScanProgress();

BOOL IsMacroSectionName(const char* section);
// The text before and after the last "!" (empty without one).
std::string SectionConfigurationPart(const char* section);
std::string SectionFilePart(const char* section);
// The linker command file of the first "-l" option word holding an "f":
// the rest of the word after that "f", else the next word.  `options` is
// left holding the last option word examined.  FALSE when none.
BOOL ExtractLibraryOptions(std::string& options, std::string& file);
// The fourth field of a text divided at "," and blanks outside quotes.
std::string GetFourthOptionField(const char* text);
BOOL EndsWithBackslash(const char* text);
std::string ToMakePath(const char* path);
std::string ToMakePathEscaped(const char* path);
// A file matching "<folder>*.zws" / "*.zpr" / "*.zbp" exists.
BOOL FindOldWorkspaceFiles(const char* folder);
BOOL FindOldProjectFiles(const char* folder);
BOOL FindProfileFiles(const char* folder);

}  // namespace projhub
