// The service's helpers for path names, ";"-separated lists and
// automation arguments.  Paths are in Windows form; names and extensions
// compare without regard to case.  Every helper answers 1 unless told
// otherwise and writes its result into the caller's output.
//
// Names elsewhere: SplitList = StringToArray, FindInList =
// SearchArrayByString, JoinList = ArrayToString, VariantToString =
// VariantTOCString, StringArrayToVariant = StringArrayToSafeArray,
// ReadFolderFilters = GetDefaultFolderKeys.
#pragma once

#include <string>
#include <vector>

#include "oleaut/variant.h"
#include "win/base.h"

namespace projhub {

using StringArray = std::vector<std::string>;

// The path in double quotes when it holds a blank.
int QuoteIfBlank(const char* path, std::string& out);
// drive + folder + name + "." + extension, quoted as a whole with flag 1.
int JoinQuotedPath(int quote, const char* drive, const char* folder, const char* name, const char* extension,
                   std::string& out);
// The path with another extension (given without dot); 0 and the output
// untouched when the path names an existing folder.
int MakeSiblingFileName(const char* path, const char* extension, std::string& out);
// `target` relative to the folder of the file `base`; unchanged for a
// network path, another drive or a folder with nothing in common.
int MakeRelativePath(const char* base, const char* target, std::string& out);
// MakeRelativePath with ".\" in front of a result that has no drive, is
// not a network path and does not begin with ".".
int MakeRelativePathDot(const char* base, const char* target, std::string& out);
// The text after the last "\" or "/"; the whole text without either.
std::string GetFileNamePart(const char* path);
// StringToArray with any of `delimiters` as separator.
int SplitListBy(const char* text, StringArray& out, const char* delimiters);
// Empties `out`, then appends the non-empty pieces between ";"; answers
// the number of ";" read.
int StringToArray(const char* text, StringArray& out);
// Index of the first element equal to `text` (no case), -1 when none.
int SearchArrayByString(const char* text, const StringArray& list);
// Appends every element followed by ";" (the text is not emptied).
int ArrayToString(std::string& text, const StringArray& list);
// In place by file-name part, no case.
void SortByFileNameAscending(StringArray& list);
void SortByFileNameDescending(StringArray& list);
// `path` made absolute against the folder of the file `base`: a path with
// a drive or a network path stays, one with a single leading "\" gets the
// base's drive, any other goes below the base's folder, normalised.
int MakeAbsolutePath(const char* base, const char* path, std::string& out);
int MakeAbsoluteList(const char* base, const StringArray& in, StringArray& out);
// Name and extension; name alone.
int GetFileNameWithExt(const char* path, std::string& out);
int GetFileTitle(const char* path, std::string& out);
// The text without one trailing "\".
int StripTrailingBackslash(const char* text, std::string& out);
// A VT_BSTR VARIANT (also by reference) as text: 1; else 0, out untouched.
int VariantTOCString(const VARIANT& variant, std::string& out);
// Takes every element of a one-dimensional BSTR SAFEARRAY.  An array held
// by reference is consumed (destroyed, its place emptied) so that an answer
// can take the place; one passed by value stays the caller's.
int SafeArrayToStringArray(VARIANT* variant, StringArray& out);
// A new one-dimensional BSTR SAFEARRAY stored through the by-reference
// array pointer of a VARIANT prepared with InitStringSafeArray; 0 when it
// cannot be made.
int StringArrayToSafeArray(VARIANT* variant, const StringArray& list);
// "<installation>\Config\Builder\Convert\" (the program lies in its bin
// folder), and the conversion templates "project.zbp" (the project) and
// "library.zbp" (a library) in it.
int GetConvertConfigFolder(std::string& out);
int GetConvertProjectTemplate(std::string& out);
int GetConvertLibraryTemplate(std::string& out);
// "PROJECTFOLDER<i>" with the name and "FOLDERFILTER<i>" with the filter
// of each default folder of a new project.
int GetDefaultFolderKeys(StringArray& keys, StringArray& values);
// A path inside "<project name>.BLD" moved into the project's own one;
// 0 for an empty path.
int RelocateBuildFolderPath(const char* projectPath, std::string& path);

// Resource texts come from the module set here (the add-in's resource
// library); without one, from the application's resources.
void SetResourceModule(HINSTANCE module);
HINSTANCE GetResourceModule();
// The text of that number (at most 1023 characters), empty when none.
int LoadResourceText(UINT id, std::string& out);
std::string LoadResourceText(UINT id);

// Paths as GNU make reads them: backslashes as "/" (a path with a drive in
// its native form); the escaped form also writes each blank as "\ ".
std::string ToMakePath(const std::string& path);
std::string ToMakePathEscaped(const std::string& path);

}  // namespace projhub
