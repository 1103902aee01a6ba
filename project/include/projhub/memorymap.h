// Memory map texts: the memory lines of a linker command file, a listing
// of the areas, and the heap define of a startup source, made from an area
// list ("start;size;name" lines, hexadecimal numbers).
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

struct MemoryAreas {
  std::vector<DWORD> starts, ends, sizes;
  std::vector<std::string> names;
  std::size_t size() const { return names.size(); }
};

// Lines up to the first empty one; a line with fewer than three fields is
// left out.
void ParseAreaList(const char* text, MemoryAreas& areas);
// Stable sorts by start.
void SortAreasAscending(MemoryAreas& areas);
void SortAreasDescending(MemoryAreas& areas);
// The part of [start, end] below the limit.
DWORD LengthBelowLimit(DWORD limit, DWORD start, DWORD end);
// The value in the hexadecimal format, blanks after it up to 12 characters.
std::string FormatHexField(const char* hexFormat, DWORD value);
// The name with the smallest number 1..999 that no entry equals (no case).
std::string MakeUniqueAreaName(const std::vector<std::string>& list, const std::string& name);
// Appends the memory lines; an area named "HEAP" sets `heap`.
void WriteLinkerMemoryMap(const char* hexFormat, const char* areaText, std::string& text, BOOL& heap);
void WriteLinkerMemoryMapQuor(const char* hexFormat, const char* areaText, std::string& text, BOOL& heap);
// Appends a listing line per area with its description text.
void WriteMemoryMapListing(const char* hexFormat, BOOL skipReserved, const char* areaText, std::string& text);
// Writes the source with every "$(NAME)" replaced by its text and, with
// `heap`, the heap define switched on; the destination is replaced in one
// step.  FALSE when the source cannot be read or the destination written.
BOOL UpdateStartupHeapDefine(const char* source, const char* destination, const std::vector<std::string>& names,
                             const std::vector<std::string>& texts, BOOL heap);
// The macros of the template's area kinds (sections "IO", "RAM", ...):
// each key of the kind's section for the first area of that kind (a
// "data.s/m/l" area stands for RAM) with its snippet file's text, "$(START)",
// "$(SIZE)", "$(END)" and "$(BOTTOM)" filled; the keys of unused kinds with
// empty texts.
void BuildMemoryMacros(const char* areaText, std::vector<std::string>& names, std::vector<std::string>& texts,
                       const char* templateFile);
// A snippet file's text from the template's folder, else from "default"
// beside it; FALSE (empty text) when neither holds it.
BOOL ReadTemplateSnippet(const char* name, std::string& text, const char* templateFile);
// A hexadecimal number ("0x" and line ends dropped, lower case only).
BOOL ParseHexNumber(const char* text, DWORD* value);

}  // namespace projhub
