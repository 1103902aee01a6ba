// The reader and writer of FxRom's three text files: the flash definition
// files ("*.def" of the Internal folder), the external device list
// ("ExternalFlashROMInf.ini" and its default) and the algorithm file
// ("ExternalFlashROM.def").  Pure functions over a file's contents, so that
// the fuzz target and the tests reach them without a target.
//
// Lines end with CR LF or LF.  A "#" starts a comment; section headers and
// ends are looked for in lines without their comment, so a commented-out
// header opens nothing and a "[" inside a comment ends nothing.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "win/base.h"

namespace fxrom {

std::vector<std::string> SplitFileLines(const std::string& content);
// The line without its comment, trimmed on both sides.
std::string WithoutComment(const std::string& line);
// Takes the next field from the front of `rest`: the rest is trimmed; the
// text before the first "," (trimmed) is the field and the text after it
// (trimmed on the left) the new rest.  Without a "," the field is empty
// and the rest stays.
std::string TakeField(std::string& rest);

// The major version of the first line holding "version": -1 when no such
// line exists, -2 when it has no ","; a version without "." counts as 0.
int FindMajorVersion(const std::vector<std::string>& lines);
// The index of the first line (comment removed) holding `header`, from
// `from` on; -1 when none.
int FindHeaderLine(const std::vector<std::string>& lines, const std::string& header, std::size_t from = 0);
// Whether a line ends a section (it holds "[" outside its comment).
bool EndsSection(const std::string& line);

// Binary digits ("110001") as a number; reading stops at another character.
ULONG ParseBinary(const std::string& text);

struct BlockTexts {
  std::string start, size, text0, text1;
};

struct FlashDefinition {
  LONG flashType = 0;
  ULONG operations = 0;
  bool hasWriter = false;
  std::string writerFile;
  ULONG writerOffset = 0, writerParam1 = 0, writerParam2 = 0;
  std::vector<BlockTexts> blocks, areas;
};

enum class DefinitionRead {
  kFound,       // the processor's section was read
  kNoVersion,   // no version line: the next file is read
  kBadVersion,  // a version line without "," or below 2: the search ends
  kNoSection,   // no section for the processor: the next file is read
};
DefinitionRead ParseFlashDefinition(const std::string& content, const std::string& processor, FlashDefinition& out);

struct DeviceEntry {
  std::string name, size, deviceCode, makerCode;
  ULONG algorithm = 0, busAccess = 0;
  std::string layout;
};

// Sector groups "kilobytes*count|..."; false when a group does not read as
// two numbers other than 0 and 0xFFFFFFFF, or the layout is empty.
bool ParseSectorLayout(const std::string& layout, std::vector<std::pair<ULONG, ULONG>>& groups);

// Reads a device list; devices read before a failure stay in `out`.
// `warn8Bit` runs for each line with 8-bit access (skipped, or "0x3" kept
// as 16-bit).  A list without "[Device]" is empty and read.
bool ParseDeviceList(const std::string& content, std::vector<DeviceEntry>& out,
                     const std::function<void()>& warn8Bit = {});
// The list file's text, lines ended by CR LF.
std::string FormatDeviceList(const std::vector<DeviceEntry>& devices);

struct AlgorithmChoice {
  bool hasFile = false;
  std::string file;  // relative to the External folder
  bool hasWriter = false;
  ULONG writerOffset = 0, writerParam1 = 0, writerParam2 = 0;
};
// false when the file's version line is missing or bad.
bool ParseAlgorithmFile(const std::string& content, ULONG algorithm, const std::string& processor,
                        AlgorithmChoice& out);

}  // namespace fxrom
