// Run settings: set by the options before any input is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrparse {

// Debug-information selection bits (-g, -GF).
enum DebugBits : std::uint8_t {
  kDebugLines = 1,    // l
  kDebugTypes = 2,    // t
  kDebugDefines = 4,  // d: DEFINE records of #define and #pragma define
  kDebugFull = 8,     // added by -GF
  kDebugF = 16,       // f
  kDebugB = 32,       // b
};

enum class FuncAttr : std::uint8_t { Cdecl, Adecl };

struct Settings {
  // 0 compile, 'E' or 'P' preprocess only; 0x80 added when -C came too.
  std::uint8_t mode = 0;
  bool keepComments = false;  // -C
  std::uint8_t warnLevel = 1;
  std::uint8_t commandWarnLevel = 1;  // for #pragma endwarningoff

  std::optional<std::string> inputName;  // none: standard input
  std::string sourcePath;                // the name opened ("" for standard input)
  std::string currentDir;                // with one trailing backslash
  std::string tempDir;                   // without a trailing backslash
  std::optional<std::string> outputName;
  std::optional<std::string> messageFileName;  // -GN
  std::string optionEcho;

  bool dbcs = false;               // -J
  bool strictAnsi = false;         // -Xa
  bool builtinLibrary = false;     // -Xb
  bool smallAsChar = false;        // -XO
  bool plainCharUnsigned = false;  // -Xuc
  bool stackCheck = false;         // -Xs
  bool noFileNames = false;        // -zF
  bool dataFlagXP = false;         // -XP
  bool statementFlagXS = false;    // -XS
  bool declFlagXub = false;        // -Xub
  bool declFlagXw = false;         // -Xw
  bool declFlagXec = false;        // -Xec
  bool flagXsw = false;            // -Xsw
  bool picGiven = false;           // -pic or -PIC came
  std::uint8_t treeDump = 0;       // -zT 1, -zTT 2
  bool dumpWarnings = false;       // -zWW

  std::uint8_t debugBits = 0;
  std::uint8_t memoryModel = 4;     // -ml 4, -ms 2
  std::uint8_t packing = 2;         // -Xp, then #pragma pack
  std::uint8_t commandPacking = 2;  // -Xp
  std::uint8_t regBank = 0;         // -Nb
  FuncAttr funcAttr = FuncAttr::Cdecl;

  int defineCount = 0;
  int undefineCount = 0;
  std::vector<std::string> builtinFiles;  // -Zf, in command-line order

  bool preprocessOnly() const { return (mode & 0x7F) != 0; }
  char modeLetter() const { return static_cast<char>(mode & 0x7F); }
};

}  // namespace qrparse
