// The log viewer's message texts of log version 6, by kind.
#include <cstdio>

#include "vornrun.h"

namespace vornrun {

namespace {

// Turns a log record into the line the log viewer shows: FormatMessage takes the record's kind as
// the index into this table of printf formats and fills in pc and the values a and b. The position
// of a text is therefore its kind, counted from the null entry at 0, so an entry put in or taken
// out shifts the meaning of those after it. EndsRun in the runner names kinds 9, 16, 17 and 34 by
// number, and Run uses the formatted text as the closing line when 9, 16 or 17 ended the run.
const char* const kCatalogue[] = {
    nullptr,
    "SIMMESSAGE,0x%08x: Simulation start",
    "SIMMESSAGE,0x%08x: Create log file(%s)",
    "SIMMESSAGE,0x%08x: Address error exception caused by fetch alignment error",
    "SIMMESSAGE,0x%08x: Address error exception caused by load/store word alignment error",
    "SIMMESSAGE,0x%08x: Address error exception caused by load/store half alignment error",
    "SIMMESSAGE,0x%08x: Address error exception caused by kseg access error",
    "SIMMESSAGE,0x%08x: Systemcall exception caused by instruction SYSCALL",
    "SIMMESSAGE,0x%08x: Break point exception caused by instruction BREAK",
    "SIMMESSAGE,0x%08x: Reserved instruction exception",
    "SIMMESSAGE,0x%08x: Coprocessor unavailable exception",
    "SIMMESSAGE,0x%08x: Overflow exception",
    "SIMMESSAGE,0x%08x: Reset exception",
    "SIMMESSAGE,0x%08x: Maskable interrupt exception caused by software interrupt",
    "SIMMESSAGE,0x%08x: Maskable interrupt exception caused by hardware interrupt",
    "SIMMESSAGE,0x%08x: Non-maskable interrupt exception",
    "SIMMESSAGE,0x%08x: Bus error exception (instruction)",
    "SIMMESSAGE,0x%08x: Bus error exception (data)",
    "SIMMESSAGE,0x%08x: Undefined Exception Code = 0x%08x",
    "SIMMESSAGE,0x%08x: Trap exception caused by trap instruction",
    "SIMMESSAGE,0x%08x: Single Step exception",
    "SIMMESSAGE,0x%08x: Message overflow",
    "SIMMESSAGE,0x%08x: Trigger Break occurred at %d",
    "SIMMESSAGE,0x%08x: Trigger Logger ON occurred at %d",
    "SIMMESSAGE,0x%08x: Trigger Logger OFF occurred at %d",
    "SIMMESSAGE,0x%08x: Trigger Timer ON occurred at %d",
    "SIMMESSAGE,0x%08x: Trigger Timer OFF occurred at %d",
    "SIMMESSAGE,0x%08x: Trigger Interrupt (%d) occurred at %d",
    "SIMMESSAGE,0x%08x: Trigger Clear interrupt (%d) occurred at %d",
    "SIMMESSAGE,0x%08x: Trigger Stream (0x%x) occurred at %d",
    "SIMMESSAGE,0x%08x: Trigger Transfer (from 0x%08x to 0x%08x) occurred at %d",
    "SIMMESSAGE,0x%08x: Hit event at %d",
    "SIMMESSAGE,0x%08x: Clear sequential event at %d",
    "SIMMESSAGE,0x%08x: Change to normal mode",
    "SIMMESSAGE,0x%08x: Change to Halt mode",
    "SIMMESSAGE,0x%08x: Change to Doze mode",
    "SIMMESSAGE,0x%08x: Change to reduced frequency mode (devided by %d)",
    "SIMMESSAGE,0x%08x: Logger on at %d",
    "SIMMESSAGE,0x%08x: Logger off at %d",
    "SIMMESSAGE,0x%08x: INST = %d",
    "SIMMESSAGE,0x%08x: Unimplemented operation exception",
    "SIMMESSAGE,0x%08x: Invalid operation exception",
    "SIMMESSAGE,0x%08x: Division-by-zero exception",
    "SIMMESSAGE,0x%08x: Overflow exception",
    "SIMMESSAGE,0x%08x: Underflow exception",
    "SIMMESSAGE,0x%08x: Inexact exception",
};

}  // namespace

// The bound is tested before the entry is read, so a kind past the table, such as 200, gives an
// empty text, just as kind 0 with its null entry does.
std::string FormatMessage(const Message& m) {
  if (m.kind >= sizeof kCatalogue / sizeof kCatalogue[0] || !kCatalogue[m.kind]) return {};
  char line[256];
  if (m.kind == 2) {
    // The record carries no text for the file name.
    std::snprintf(line, sizeof line, kCatalogue[m.kind], m.pc, "");
  } else {
    // Arguments beyond a format's conversions are ignored by printf: kind 34 prints only pc, kind
    // 22 pc and a.
    std::snprintf(line, sizeof line, kCatalogue[m.kind], m.pc, m.a, m.b);
  }
  // Copies the text out of the local buffer; snprintf has cut it to 255 characters at most.
  return line;
}

}  // namespace vornrun
