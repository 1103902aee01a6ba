// Free functions of the project service's makefile and project-data code:
// option-string finders, profile readers, folder lists, make macros, the
// read-only attribute and the builder's registry values.
//
// Option strings: options separated by blanks; a double quote opens and
// closes a quoted stretch in which nothing matches; comparisons are exact.
//
// Names elsewhere: GetFirstWord is also called ReadFirstWord and
// FindListOption FindListingOption.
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
int GetFirstWord(const char* text, std::string& word);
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
int FindListOption(const char* text);

// One profile value of at most 32767 characters; answers its length.
DWORD ReadProfileString(const char* section, const char* key, const char* defaultValue, std::string& value,
                        const char* file);
// One profile value of any length (empty default); the key ".~ALL" (in
// this case) reads the section's key names, each followed by ";".
DWORD ReadProfileStringEx(const char* section, const char* key, std::string& value, const char* file);
// ReadProfileStringEx in the section "PROJECT!MACRO!<configuration>".
DWORD ReadMacroString(const char* configuration, const char* key, std::string& value, const char* file);
// Appends "Source0" .. "Source<SOURCECOUNT-1>" of the section (empty
// entries too).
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

// A 32-bit value of HKCU "Software\Vantori\Dararezidiziz\Zelt\Builder";
// FALSE (and the default) when the key or value is missing.
BOOL GetBuilderRegValue(const char* name, DWORD* value, DWORD defaultValue);

}  // namespace projhub
