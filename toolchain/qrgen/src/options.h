// The command line of qrgen: the option state and its parser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qrgen {

class Messages;

struct Options {
  std::uint8_t optLevel = 0;
  std::uint8_t debugFlags = 0;
  bool lineInfoOnly = false;
  std::uint8_t traceMode = 0;
  std::uint8_t cpuMode = 4;
  std::uint8_t addrClass[14] = {17, 17, 17, 17, 0, 0, 0, 0, 0, 0, 0, 0, 17, 17};
  std::uint16_t addrTypeCode[14] = {7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7};
  std::uint8_t codeModel = 2, dataModel = 2;
  std::uint8_t alignData = 2, alignArea = 2, alignConst = 2;
  std::uint8_t funcKindDefault = 0x82;
  std::int32_t sizeOptLevel = 0;
  std::uint8_t stackCheck = 0;
  bool mulDivForms = false, mulDivRegs = false;
  bool tolerateStatics = false;
  bool enumSmall = false;
  bool shiftOutAll = false, argMergeOff = false, switchWide = false;
  bool areaSections = false, constSections = false, dataSections = false;
  std::int32_t mirraNops = 0;
  bool mirraFlag = false;
  bool versionHeader = true;
  std::uint8_t nbValue = 0;
  std::string optionEcho;
  // -e, -GN; -V asked for the version lines.
  std::string messageFile;
  bool hasMessageFile = false;
  bool showVersion = false;
  // The input and output named after the options.
  std::string input, output;
  bool hasInput = false, hasOutput = false;

  bool minimumMode() const { return cpuMode == 2; }
};

// Reads argv[1..argc-1] into o; warnings 501 go through m.  openCopy is
// called for -e at its place, so later messages reach that file too.
void ParseOptions(int argc, const char* const* argv, Options& o, Messages& m,
                  const std::function<void(const std::string&)>& openCopy);

}  // namespace qrgen
