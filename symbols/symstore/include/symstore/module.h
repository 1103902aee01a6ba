// SymStore's spine: the process-wide state every part shares, the reader
// lock around the one current reader object, the choice and loading of the
// reader library by the processor tag of an object module, and small
// shared helpers (paths, VARIANT fields and lists).
#pragma once

#include <cstdint>

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "oleaut/dispatch.h"
#include "oleaut/variant.h"
#include "symbols/omf.h"
#include "win/module.h"

namespace symstore {

// One row of the processor-to-reader table.
struct ReaderRow {
  int kind;  // 1: object reader
  int code;
  const char* tag;
  const char* library;
};

// The rows in table order (tags compared exactly).
const ReaderRow* ReaderTable(int* count);

// --- process-wide state ---
Omf* CurrentReader();
// SymStore's own module (passed to NewOmf) and the folder its reader
// libraries are loaded from ("<module folder>\..\Lib\" unless set).
void SetModuleInstance(HMODULE module);
HMODULE ModuleInstance();
void SetReaderFolder(const char* folder);  // null or "": back to the default
CString ReaderFolder();
// The resource library (string tables); none: texts are missing.
void SetResourceModule(HMODULE module);
HMODULE ResourceModule();
CString LoadResourceText(UINT id);

// The host's application object, kept from connection to disconnection.
void SetHostApplication(IDispatch* application);
IDispatch* HostApplication();  // borrowed; null when none

// The shared Omf object handed out by name ("SymStore.Omf"); borrowed.
struct IOmf;
IOmf* SharedOmf();
// The other shared objects (borrowed; null before InitModule).
IDispatch* SharedObjectFile();
IDispatch* SharedMemoryFile();
IDispatch* SharedPicPid();
IDispatch* SharedEvaluate();
IDispatch* SharedEvaluation();
IDispatch* SharedCheckSum();

int InitModule();
void TermModule();

void LockReader();
void UnlockReader();
void ReleaseReader();
int CreateReader();
// Makes a reader made elsewhere the current one (the old one is released
// first); deleter frees it when it is released in turn.
void AdoptReader(Omf* reader, DeleteOmfFunction deleter);
int IsReaderLoaded();

// The reader library: the Omf object owns the one that is loaded; these
// keep its handle and file name.
int LoadReaderLibrary(const char* objectPath);
void FreeReaderLibrary();
CString LoadedReaderLibrary();
int BindReaderExports(HMODULE library);
int ReaderLibraryForFile(const char* path, CString& library);
int CheckReaderVersion(const char* path, DWORD requiredHigh, DWORD requiredLow);

// Paths.
int IsAbsolutePath(const char* path);
int GetFileExtension(const char* path, CString& extension);
int ResolveFilePath(const char* name, CString& fullPath);
int BstrToText(BSTR text, CString& out);

int GetFloatDisplaySetting();
void SetFloatDisplaySetting(int value);

// VARIANT fields: 0 with the value, 1 (value 0) for any other type.
int VariantFieldI4(const VARIANT& v, std::int32_t& value);
int VariantFieldUI4(const VARIANT& v, std::uint32_t& value);
int VariantFieldBstr(const VARIANT& v, CString& value);
void MakeVariantI4(VARIANT& v, std::int32_t value);
void MakeVariantUI4(VARIANT& v, std::uint32_t value);
void MakeVariantI2(VARIANT& v, std::int16_t value);
void MakeVariantUI2(VARIANT& v, std::uint16_t value);
void MakeVariantBstr(VARIANT& v, const char* value);

// Lists: 0 on success, 1 for another type or an empty list.
int VariantToStringList(const VARIANT& v, CStringArray& list);
int VariantToDWordList(const VARIANT& v, CDWordArray& list);
int VariantToByteList(const VARIANT& v, CByteArray& list);
int StringListToVariant(const CStringArray& list, VARIANT& v);
int DWordListToVariant(const CDWordArray& list, VARIANT& v);

}  // namespace symstore
