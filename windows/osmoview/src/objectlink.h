// The object-file link: the loaded program's symbols, C type sizes,
// source places and memory image through the object-file manager's
// program object ("SymStore.Omf"), with every failure turned into a
// plain answer (-1, 0 or empty).  One link per add-in.
#pragma once

#include <string>

#include "addin/interfaces.h"
#include "mfc/cstring.h"
#include "win/base.h"

namespace osmo {

class CObjectFileLink {
 public:
  ~CObjectFileLink() { Release(); }
  // Takes over app's reference (released in every case); 1 bound, 0 not.
  int BindObjectFileLink(zaddin::IApplication* app);
  // Binds an object of the manager's program interface directly (tests, the shell).
  int Bind(IUnknown* omf);
  void Release();
  bool Bound() const { return omf_ != nullptr; }

  LONG GetSymbolAddress(const char* name) const;
  LONG GetTypeSize(const char* typeName, LONG scope) const;
  CString GetSymbolNameAt(DWORD address) const;
  BSTR GetSourceFileAt(DWORD address) const;
  BSTR GetFunctionNameAt(DWORD address) const;
  LONG GetSourceLineAt(DWORD address) const;
  CString GetProgramFileName() const;
  // year, month, day, hour, minute, second into the record (day of week 0).
  LONG GetProgramTimeStamp(SYSTEMTIME& time) const;
  // The image bytes of [address, address + count), holes between sections
  // as 0xCD; 1 copied, 0 not.
  int ReadProgramImage(DWORD address, DWORD count, BYTE* buffer) const;

 private:
  IDispatch* omf_ = nullptr;
};

CObjectFileLink& ObjectLink();

}  // namespace osmo
