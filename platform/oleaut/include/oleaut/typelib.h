// Type libraries: a text manifest per server library stands in for the
// binary type library.  The build writes it (tlbgen, through
// zelt_typelib() in cmake/ZeltTypelib.cmake) from the server's own class
// table (zc::ServerInfo, com/server.h), so the two cannot drift apart.
//
// The manifest "Name.tlb" lies beside its server "Name.so" ("Name.DLL").
// Its format, INI-like (CR LF or LF; lines starting with ";" or "#" are
// comments; blanks around names and values are ignored):
//
//   [Library]
//   Format=1
//   Name=TextDesk                         the library name (required)
//   Documentation=TextDesk 1.0 Type Library
//   Version=1.0                           major.minor
//   LibId={...}                           (required)
//   Module=TextDesk.DLL                   the server, beside the manifest
//
//   [Coclass Connect]                     one section per class, in order
//   CLSID={...}                           (required)
//   Interface=IConnect                    the default interface's name
//   IID={...}                             and id
//   ThreadingModel=Both
//
// Unknown keys are ignored; a missing [Library] section, Name, LibId or
// CLSID, a malformed GUID or version, or a coclass named twice makes the
// file no type library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/base.h"

namespace zc {
struct ServerInfo;
}

namespace zo {

struct CoclassInfo {
  std::string name;
  CLSID clsid{};
  std::string interfaceName;
  IID iid{};
  std::string threadingModel;
};

struct LibraryInfo {
  std::string name;
  std::string documentation;
  WORD majorVersion = 1;
  WORD minorVersion = 0;
  GUID libid{};
  std::string module;  // file name of the server; "" = the manifest's name with ".DLL"
  std::vector<CoclassInfo> coclasses;
};

// The manifest text (CR LF line ends).
std::string FormatTypeLibraryManifest(const LibraryInfo& info);
// false with a message naming the line when the text is no manifest.
bool ParseTypeLibraryManifest(std::string_view text, LibraryInfo& out, std::string* error);
// The description of a server library built with the COM kit; module is
// the server's file name.
LibraryInfo LibraryInfoFromServer(const zc::ServerInfo& server, const std::string& module);

// A loaded manifest.  Loading registers nothing.
class TypeLibrary {
 public:
  // path: Windows or native form.  TYPE_E_CANTLOADLIBRARY when the file
  // cannot be read or is no manifest (*error says why); the object is then
  // left as it was.
  HRESULT Load(const std::string& path, std::string* error = nullptr);

  bool loaded() const { return !path_.empty(); }
  // Windows-form full path of the manifest.
  const std::string& path() const { return path_; }
  const LibraryInfo& info() const { return info_; }
  const std::string& name() const { return info_.name; }
  const std::string& documentation() const { return info_.documentation; }
  const std::vector<CoclassInfo>& coclasses() const { return info_.coclasses; }
  // A coclass by name (no case); NULL when none.
  const CoclassInfo* FindCoclass(std::string_view name) const;
  // Windows-form path of the server beside the manifest.
  std::string ServerPath() const;

  // Creates an instance of a coclass and answers its interface riid.  The
  // class is created by its CLSID (CoCreateInstance); when the class is not
  // registered, the server beside the manifest is loaded (and stays loaded)
  // and its DllGetClassObject is asked directly.  TYPE_E_ELEMENTNOTFOUND
  // for a name the library does not have.
  HRESULT CreateInstance(std::string_view coclass, REFIID riid, void** ppv) const;

 private:
  std::string path_;
  LibraryInfo info_;
};

}  // namespace zo
