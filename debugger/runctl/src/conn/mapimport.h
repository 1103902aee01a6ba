// The memory-map import from a linker command file (read with the linker's
// own reader) or from another debugger profile.
#pragma once

#include <string>
#include <vector>

#include "conn/connhost.h"
#include "conn/mappage.h"

namespace runctl::conn {

inline constexpr UINT IDS_IMPORT_TITLE = 11128;
inline constexpr UINT IDS_IMPORT_FILTER = 11129;
inline constexpr UINT IDS_IMPORT_OTHER_PROCESSOR = 11130;
inline constexpr UINT IDS_IMPORT_NO_MAP = 11131;
inline constexpr UINT IDS_IMPORT_OVERLAP = 11348;
inline constexpr UINT IDS_IMPORT_OVERLAP_CALDER = 17507;
inline constexpr UINT IDS_IMPORT_CAPTION = 17705;
inline constexpr LONG kMsgNoMemoryBlock = static_cast<LONG>(0xE10B4600);

struct LinkerSection {
  std::string name;         // as written
  std::string baseName;     // a kind area's keyword ("ROMDATA" of "ROMDATA.S"), else the name
  std::string start, size;  // C notation: as written, or "0x%X"
  ULONG startValue = 0, sizeValue = 0;
};

// The MEMORY areas the linker accepts in the file, in its order; entries
// it refuses are left out.
std::vector<LinkerSection> ReadLinkerSections(const std::string& path);
// The attribute of a section: from its base name.
std::string SectionAttribute(ConnHost& host, const LinkerSection& section);
// The saved "MemoryMap" lines of the file's sections with valid names.
std::vector<std::string> LinkerSectionLines(ConnHost& host, const std::string& path);

// Extends an area that ends where the new range starts (same attribute and
// option code, not "*" or "Reserved"), with below also one that begins
// where it ends, or adds a uniquely named area.
HRESULT MergeOrAddArea(ConnHost& host, const std::string& name, ULONG start, ULONG size, const std::string& attribute,
                       const std::string& option, std::string& message, bool below = false);
// The live import of a linker command file: the default map, then each
// section fitted around the areas there.  One overlap question per import.
// The wizard's import adds the sections only on a target with external
// memory and joins each to a neighbour below it too.
bool ApplyLinkerSections(ConnHost& host, const std::string& path, HWND owner, bool wizard = false);
// Each section fitted around the areas of the live map (MergeOrAddArea);
// one overlap question for all.
bool ApplySections(ConnHost& host, const std::vector<LinkerSection>& sections, HWND owner, bool mergeBelow);
// The wizard's import of a debugger profile's memory map, read as text:
// the profile fits when a line holds "Processor" and the processor's name
// (an empty name fits none); the map is the line after the first
// non-empty line holding "MemoryMap" ("MaxNum=n"), then up to n non-empty
// lines "key=start,size,kind,(skipped),options,name"; a line without a
// value ends the map; one with an empty start, size, kind or options is
// left out but counts.
struct ProfileMapText {
  enum Result { kNoMap, kOtherProcessor, kMap } result = kNoMap;
  bool replace = false;  // n was not 0: the map is replaced
  std::vector<SavedArea> areas;
};
ProfileMapText ReadProfileMapText(const std::string& text, const std::string& processor);
// The live import of another profile's "MemoryMap" section, when it was
// written for the active profile's processor.
void ApplyProfileMap(ConnHost& host, const std::string& path, HWND owner);

}  // namespace runctl::conn
