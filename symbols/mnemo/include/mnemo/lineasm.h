// The exports every line-assembler library offers by plain C names, and
// their function types for a loader.  MnemoVorn and MnemoKavelC1 export the
// nine below; a source that defines MNEMO_QUOR_EXPORTS gets the Quor forms
// (MnemoQuorA, MnemoQuor): no ASasm, ASasmEx ignoring its resolver, and
// ASdasmbyte taking the mode word.
#pragma once

#if defined(__GNUC__)
#define MNEMO_EXPORT __attribute__((visibility("default")))
#else
#define MNEMO_EXPORT
#endif

extern "C" {

typedef int (*MnemoResolver)(const char* token);

MNEMO_EXPORT int ASinit(int deviceType);
MNEMO_EXPORT int ASfree(void);
#ifndef MNEMO_QUOR_EXPORTS
MNEMO_EXPORT int ASasm(int mode, const char* line, int address, unsigned char* code, int* length);
MNEMO_EXPORT int ASasmEx(int mode, const char* line, int address, unsigned char* code, int* length,
                         MnemoResolver resolve);
MNEMO_EXPORT int ASdisasm(int mode, int address, const unsigned char* code, int* length, char* text);
MNEMO_EXPORT int ASdasmbyte(const unsigned char* code);
#else
MNEMO_EXPORT int ASasmEx(int mode, const char* line, int address, unsigned char* code, int* length,
                         MnemoResolver ignored);
MNEMO_EXPORT int ASdisasm(int mode, int address, const unsigned char* code, int* length, char* text);
MNEMO_EXPORT int ASdasmbyte(int mode, const unsigned char* code);
#endif
MNEMO_EXPORT int ASiscall(int mode, int address, const unsigned char* code);
MNEMO_EXPORT int ASisjp(int mode, int address, const unsigned char* code);
MNEMO_EXPORT int ASisret(int mode, int address, const unsigned char* code);

typedef int (*ASinitFn)(int);
typedef int (*ASfreeFn)(void);
typedef int (*ASasmFn)(int, const char*, int, unsigned char*, int*);
typedef int (*ASasmExFn)(int, const char*, int, unsigned char*, int*, MnemoResolver);
typedef int (*ASdisasmFn)(int, int, const unsigned char*, int*, char*);
typedef int (*ASdasmbyteFn)(const unsigned char*);
typedef int (*ASdasmbyteModeFn)(int, const unsigned char*);
typedef int (*ASclassifyFn)(int, int, const unsigned char*);
}
