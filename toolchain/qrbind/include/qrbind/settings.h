// The run settings that argument processing fills and the passes read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qrbind {

struct MapOptions {
  bool on = false;
  bool fileGiven = false;  // f
  bool globals = false;    // g
  bool inputs = false;     // i
  bool locals = false;     // l
  bool linkMap = false;    // m
  bool pageGiven = false;  // p
  std::uint16_t pageLength = 0;
  bool crossReference = false;  // x
  bool crossReferenceGiven = false;
  bool blocks = false;  // b
};

struct Settings {
  bool bannerSuppressed = false;  // -$
  bool bannerForced = false;      // -V
  bool suffixNumbers = false;     // -H
  bool fillGiven = false;         // -F
  std::uint16_t fill = 0;
  bool outputGiven = false;  // -o
  std::string outputName;
  bool warningOptionGiven = false;  // -w (the shown switch is the reporter's)
  bool relocatable = false;         // -r
  // Debug-information choice.
  bool noDebug = false;       // -ng
  bool noDebugPart = false;   // -k
  bool debugAll = false;      // -ga
  bool debugModules = false;  // -gm
  bool fixedAddress = false;  // -GF
  std::vector<std::string> debugModuleNames;
  bool multipleDefinitions = false;  // -Mm
  bool keepOutput = false;           // -zr
  int processorOption = -1;          // row of the processor option table
  MapOptions map;
  std::string mapName;
  bool mapWithoutFileName = false;          // -T
  bool picCheck = false;                    // -picVorn
  std::vector<std::string> undefinedNames;  // -u, in order
};

}  // namespace qrbind
