// The work of a Quor line-assembler library behind its exports: the
// current table copy that ASinit changes, and the critical section that
// serialises assembly and disassembly.  A zeroed section works, so a call
// before ASinit or after ASfree cannot crash.
#pragma once

#include "quorcode/quor.h"
#include "win/kernel.h"

namespace quor {

class Library {
 public:
  explicit Library(const TableSet& constants) : tables_(constants) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // deviceType 7 moves "SSCR" when changeable is set (MnemoQuorA).
  int Init(int deviceType, bool changeable);
  int Free();
  int Assemble(int mode, const char* line, int address, unsigned char* code, int* length);
  int Disassemble(int mode, int address, const unsigned char* code, int* length, char* text);
  int Length(int mode, const unsigned char* code) const;
  int IsCall(int mode, const unsigned char* code) const;
  int IsJump(int mode, const unsigned char* code) const;
  int IsReturn(int mode, const unsigned char* code) const;

 private:
  TableSet tables_;
  CRITICAL_SECTION lock_{};
};

}  // namespace quor
