// The eight exports of a Quor line-assembler library over its Library.
// Included by exactly one source of each library, after MNEMO_QUOR_EXPORTS
// and the definition of QuorLibrary() and kQuorDeviceTypes.
#pragma once

#ifndef MNEMO_QUOR_EXPORTS
#error "define MNEMO_QUOR_EXPORTS before including quorcode/exports.h"
#endif

#include "mnemo/lineasm.h"
#include "quorcode/library.h"

extern "C" {

int ASinit(int deviceType) { return QuorLibrary().Init(deviceType, kQuorDeviceTypes); }
int ASfree(void) { return QuorLibrary().Free(); }
int ASasmEx(int mode, const char* line, int address, unsigned char* code, int* length, MnemoResolver) {
  return QuorLibrary().Assemble(mode, line, address, code, length);
}
int ASdisasm(int mode, int address, const unsigned char* code, int* length, char* text) {
  return QuorLibrary().Disassemble(mode, address, code, length, text);
}
int ASdasmbyte(int mode, const unsigned char* code) { return QuorLibrary().Length(mode, code); }
int ASiscall(int mode, int, const unsigned char* code) { return QuorLibrary().IsCall(mode, code); }
int ASisjp(int mode, int, const unsigned char* code) { return QuorLibrary().IsJump(mode, code); }
int ASisret(int mode, int, const unsigned char* code) { return QuorLibrary().IsReturn(mode, code); }

}  // extern "C"
