// The make engine Forge: one export that runs a make of its own makefile
// dialect and reports every step through a callback and three capture
// files.
#pragma once

#include <cstdint>

#define FORGE_EXPORT __attribute__((visibility("default")))

extern "C" {

// The record of every progress call.  The text fields point at buffers the
// engine owns for the length of one Forge call.
struct ForgeMessage {
  std::int32_t status;
  std::int32_t reserved;
  char* outputFile;   // capture file A: standard output of child programs
  char* messageFile;  // capture file B: in-process tool messages, information lines
  char* errorFile;    // capture file C: standard error of children, numbered messages
  char* sourceText;   // first word of $< of the target whose commands run
  char* targetName;   // current target, goal, or $(TARGET_NAME)
  char* programName;  // program of the current command, ".exe" added without extension
  char* echoText;     // text of an echo command (status 12 only)
};

// Dump mode (-y): passed instead of a ForgeMessage; code is 4096 and above.
struct ForgeDumpRecord {
  std::int32_t code;
  const char* name;
  const char* value;
};

typedef int (*ForgeCallback)(void* record);

enum ForgeStatus {
  FORGE_RUN_BEGIN = 0,
  FORGE_RUN_END = 1,
  FORGE_LINE_BEGIN = 2,
  FORGE_LINE_OK = 3,
  FORGE_LINE_FAILED = 4,
  FORGE_TARGET_BEGIN = 5,
  FORGE_COMPILE_BEGIN = 8,
  FORGE_COMPILE_FAILED = 9,
  FORGE_COMPILE_OK = 10,
  FORGE_WOULD_MAKE = 11,
  FORGE_ECHO = 12,
  FORGE_TOOL_BEGIN = 13,
  FORGE_TOOL_FAILED = 14,
  FORGE_TOOL_OK = 15,
  FORGE_DUMP_MACRO = 4096,
  FORGE_DUMP_RULE = 4097,
  FORGE_DUMP_COMMAND = 4098,
};

// Runs one make with a make tool's argument string; 0 success, 2 failure.
// A null callback runs stand-alone (standard handles, built-in suffix
// rules).  One call per process at a time: a second concurrent call waits.
FORGE_EXPORT int Forge(char* commandLine, ForgeCallback callback);

}  // extern "C"
