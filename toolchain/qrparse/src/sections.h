// Section settings: per kind (code, data, area, const) the size in use and
// the section name of each size; the io section; the default displacement
// and pointer sizes.  The -Z options change them and a compile run that
// names sections writes the section records at its start.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qrparse {

struct Front;

enum SectionKind { kCode = 0, kData = 1, kArea = 2, kConst = 3, kIo = 4 };

// Size keywords numbered 1 to 14 ("tiny" ... "far_pi"); 0 for any other.
int SizeKeyword(std::string_view word);
const char* SizeKeywordName(int number);
// The size index of a keyword number is the number minus one.
constexpr int kTinyIndex = 0;
constexpr int kNearIndex = 1;
constexpr int kFarIndex = 2;
constexpr int kCompactIndex = 3;
constexpr int kNearPiIndex = 12;
constexpr int kFarPiIndex = 13;

struct Sections {
  Sections();

  std::array<int, 4> defaultSize{};
  std::array<int, 4> inUse{};
  std::array<std::array<std::optional<std::string>, 14>, 4> names;
  std::array<std::uint16_t, 4> namedMask{};  // sizes named by -Za, -Zc, -Zd, -Zt
  std::string ioName = "io";
  bool ioNamed = false;  // by -Zi
  bool codeNamed = false;
  bool dataNamed = false;  // data, area or const
  bool ioUsed = false;
  // Memory-size numbers (1-14) of the defaults the declarations use.
  int dataDisplacement = 3;
  int functionDisplacement = 3;
  // -Zy, -pic or -PIC chose the function displacement size: -ms keeps it.
  bool functionDisplacementGiven = false;
  int pidDisplacement = 3;
  int pointerSize = 3;
  // Open position-independence regions (their size numbers, 0 for none)
  // and the sizes saved when they were opened.
  int picRegion = 0;
  int pidRegion = 0;
  int savedFunction = 3;
  int savedData = 3;
  int savedPid = 3;
  // A -Z section option or -ms was given: the run writes the records.
  bool given = false;

  // The record of one size of a kind, "\tN,<kind>,<name>,<letter>\n".
  void writeRecord(Front& f, int kind, int size) const;
  // The section records at the start of a compile run.
  void WriteSectionDefaults(Front& f);
};

}  // namespace qrparse
