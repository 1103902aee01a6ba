// Free functions of the project service's makefile and project-data code:
// option-string finders, profile readers, folder lists, make macros, the
// read-only attribute and the builder's registry values.
//
// Option strings: options separated by blanks; a double quote opens and
// closes a quoted stretch in which nothing matches; comparisons are exact.
//
// Names elsewhere: ReadFirstWord is also called GetFirstWord and
// FindListingOption FindListOption.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

// Clears the read-only attribute when set; FALSE when the file's status
// cannot be read or changed.
BOOL ClearReadOnly(const char* path);
// The file exists and is read-only.
BOOL IsReadOnlyFile(const char* path);

// Position of the first occurrence of `token` outside double quotes, or -1.
int FindOptionToken(const char* text, const char* token);
// The first word after leading white space, ending at a blank outside
// double quotes, quotes dropped; answers the position just after it.
int ReadFirstWord(const char* text, std::string& word);
// `text` without the option `token` and the rest of its word (a quoted
// stretch belongs to the word); FALSE (out untouched) when not present.
BOOL CutOption(const char* text, const char* token, std::string& out);
// The first occurrence of `word` standing as a word of its own (at the
// start or after a blank or tab, followed by a blank, a tab or the end).
int FindOptionWord(const char* text, const char* word);
// The first "-o" at the start or after a blank or tab that does not begin
// "-opndtrk", or -1.
int FindOutputOption(const char* text);
// The first "-l" at the start or after a blank or tab that begins none of
// "-licm", "-lvcm", "-loop_unroll", "-loop_rotation", or -1.
int FindListingOption(const char* text);

// One profile value of at most 32767 characters; answers its length.
DWORD ReadProfileString(const char* section, const char* key, const char* defaultValue, std::string& value,
                        const char* file);
// One profile value of any length (empty default); the key ".~ALL" (in
// this case) reads the section's key names, each followed by ";".
DWORD ReadProfileStringEx(const char* section, const char* key, std::string& value, const char* file);
// ReadProfileStringEx in the section "PROJECT!MACRO!<configuration>".
DWORD ReadMacroString(const char* configuration, const char* key, std::string& value, const char* file);
// The key names of a section of a profile file.
StringArray ReadKeyNames(const char* section, const char* file);
// The numbers n, 0 <= n < count, for which "<prefix><n>" (n in plain
// decimal) is among `keys`, compared without case, ascending.  Numbered
// lists are walked over these, so a damaged count costs nothing.
std::vector<long> PresentIndexes(const StringArray& keys, const char* prefix, long count);

// Empties the list, then: "<countKey>" of the section read as a number,
// and every non-empty "<itemKey>-<n>" below it that the section holds, in
// order.
void ReadCountedList(const char* section, const char* countKey, const char* itemKey, const char* file,
                     StringArray& list);

// Appends the entries "Source0" .. "Source<SOURCECOUNT-1>" the section
// holds, in order (empty ones too).
void ReadSourceList(const char* section, StringArray& list, const char* file);
// ReadSourceList of the section, then of every section of its "Folder"
// list (";"-separated), depth first.  A section already walked is not
// walked again, so a folder list that names an ancestor ends.
void ReadFolderList(const char* section, StringArray& list, const char* file);

// For each name in order, every "$(name)" becomes its value; stops as soon
// as the text holds no "$".
void ExpandMacros(std::string& text, const StringArray& names, const StringArray& values);
// ExpandMacros on every entry that holds a "$".
void ExpandMacroLists(StringArray& list, const StringArray& names, const StringArray& values);
// "NAME=value" items separated by line ends or ";"; an item without "="
// gives an empty name and the item as value.  Both lists are emptied.
void ReadMacroFile(const char* text, StringArray& names, StringArray& values);

// Deletes the characters of `word` where FindOptionWord finds it (the
// blanks around stay): 1, or -1 with the text unchanged.
int RemoveOptionWord(std::string& text, const char* word);
// For every occurrence of `option` (two characters such as "-I" or "-L")
// outside double quotes, appends the first word after it (attached or
// after blanks), one trailing backslash removed.
void CollectOptionValues(const char* text, StringArray& list, const char* option);

// Depth first from `section`: the first section whose "FILTER" list holds
// `extension` (no case) gives 0 and its name in `found`; 1 when none does.
int FindFolderByFilter(const char* section, const char* extension, std::string& found, const char* file);
// Writes a profile value after clearing the file's read-only attribute,
// then flushes the file's profile cache.
BOOL WriteProfileStringEx(const char* section, const char* key, const char* value, const char* file);
// Writes the section's "FILTER" value and flushes.
void WriteFolderFilter(const char* value, const char* file, const char* section);

// Appends the text unless the list holds it already (no case).
void AddUnique(StringArray& list, const std::string& text);
void AddUniqueList(StringArray& list, const StringArray& other);

// Seconds since 1970 as local time "YYYY-MM-DD hh:mm:ss" and
// "YYYYMMDDhhmmss"; a time that cannot be converted gives -1 for second,
// minute and hour and 0 for day, month and year.
std::string FormatTimeStamp(long long time);
std::string FormatTimeStampCompact(long long time);
// A UTC file time as local "YYYY-MM-DD hh:mm:ss.fffffff" (100 ns units):
// stamps within one second apart compare in time order as text, and a
// stamp of whole seconds sorts before every one of its second.
std::string FormatTimeStampPrecise(const FILETIME& time);

// A source of the project of that key (build-profile path) has the same
// name and extension as `path` (no case); FALSE for an unknown key.
BOOL IsFileInProject(const char* path, const char* projectKey);

// Tool folders of a project's CPU family, from the family's template file;
// the project is found by its key and `out` is left alone when there is
// none.  Each answer loses one trailing backslash; the result is 1.
// The first "QRHOME" folder (FILE0, FILE1 ... of its FILE count) holding
// "bin\<compiler>.exe", the compiler being [TOOLS] CC; empty when none.
int GetProjectToolHome(const char* projectKey, std::string& folder);
// The "QRHOMExx" NAME: the family-home environment variable.
int GetFamilyHomeVariable(const char* projectKey, std::string& name);
// GetProjectToolHome in the section "QRHOMExx".
int GetProjectFamilyHome(const char* projectKey, std::string& folder);

// A 32-bit value of HKCU "Software\Vantori\Dararezidiziz\Zelt\Builder";
// FALSE (and the default) when the key or value is missing.
BOOL GetBuilderRegValue(const char* name, DWORD* value, DWORD defaultValue);

}  // namespace projhub
