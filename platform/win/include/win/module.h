// Modules: libraries loaded with dlopen behind Windows names.
//
// Names.  A library "Name.DLL" (any case of ".dll") is the file "Name.so" in
// the same folder; when that is missing the exact name is tried, and then
// "Name.res" (a resource module, loaded as data: no code runs and
// GetProcAddress finds nothing).  "libName.so" is not tried: our libraries
// are named exactly after their deliverable.  A name without extension gets
// ".DLL"; a trailing "." means "no extension".  Every name goes through
// zw::ToNative, so folders and files match without case.
//
// Search for a name without folder: a loaded module of that file name; the
// folder of the module that calls LoadLibrary; the program's folder; the
// current folder; the folders of PATH.
//
// Handles.  HMODULE/HINSTANCE are handle-table tokens (Kind::Module).  Each
// library has one token while it is loaded, whatever name or path loaded
// it; GetModuleHandle adds no reference.  The program's module is
// presented as "<folder>\<name>.exe" and a library as "<folder>\Name.DLL".
//
// Entry point.  A library that exports
//   extern "C" BOOL DllMain(HINSTANCE, DWORD reason, LPVOID)
// is called with DLL_PROCESS_ATTACH after the load that brought it into the
// process (FALSE fails the load, after a DLL_PROCESS_DETACH call) and with
// DLL_PROCESS_DETACH before the FreeLibrary that releases the last
// reference.  Calls run under a recursive loader lock, so an entry point
// may load other libraries.
#pragma once

#include <string>

#include "win/base.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

#ifndef ERROR_DLL_INIT_FAILED
#define ERROR_DLL_INIT_FAILED 1114L
#endif

// void(*)() rather than INT_PTR(*)(): casting it to the export's real type
// then draws no -Wcast-function-type warning.
using FARPROC = void (*)();
using PROC = FARPROC;

HMODULE LoadLibraryA(LPCSTR name);
// LOAD_LIBRARY_AS_DATAFILE (and the other data/image-resource flags): the
// file is opened as data: no code runs, GetProcAddress finds nothing, and
// GetModuleHandle does not list it (GetModuleFileName still names it, so
// resource readers can find the file).  A library already loaded as code
// answers its own handle.  hFile must be NULL.
HMODULE LoadLibraryExA(LPCSTR name, HANDLE hFile, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// By name only: an ordinal (a value below 0x10000) answers NULL with
// ERROR_PROC_NOT_FOUND.  Finds only symbols of the module itself, not of
// the libraries it uses.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// NULL: the program.  Otherwise a loaded module by file name ("Name.DLL",
// "name.exe") or full path.
HMODULE GetModuleHandleA(LPCSTR name);
// Answers the length copied without the NUL.  A name that does not fit is
// cut to size-1 bytes and a NUL, and the answer is size with
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
BOOL DisableThreadLibraryCalls(HMODULE module);

#define LoadLibrary LoadLibraryA
#define LoadLibraryEx LoadLibraryExA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA

namespace zw {

// LoadLibraryExA for a caller that loads on behalf of other code: the
// folder of the module holding callerAddress is searched first.
HMODULE LoadModule(const char* name, DWORD flags, const void* callerAddress);

// The program's module.
HMODULE ProgramModule();
// The module containing an address (code or data of the program or of any
// shared object in the process), NULL when none does.  A library not loaded
// through LoadLibrary gets a handle too (without a reference).
HMODULE ModuleFromAddress(const void* address);
// Native path of a module's file, "" for an unknown handle.
std::string ModuleNativePath(HMODULE module);
// Windows-form name as GetModuleFileName presents it, "" for an unknown
// handle.
std::string ModuleFileName(HMODULE module);
// True for a module loaded as data (LOAD_LIBRARY_AS_DATAFILE or a ".res"
// resource module).
bool ModuleIsData(HMODULE module);
// The dlerror text of the last failed load on this thread ("" if none).
std::string LastModuleLoadError();
// True where a freed library stays mapped (the sanitizer build, so that its
// report names the library's frames): the layer treats it as gone, but a
// later load finds the library's own static data as it was left.
bool FreedModulesStayMapped();

}  // namespace zw
