// tlbgen <server library> <manifest>
//
// Writes the type-library manifest of a server library built with the COM
// kit: the library is opened without running its entry point (a plain
// dlopen: only its class table is wanted), its exported ZeltComServerInfo
// gives the library name, id, version, documentation and classes, and the
// manifest is written atomically (left alone when it already says the
// same).
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "com/server.h"
#include "oleaut/typelib.h"
#include "win/atomicfile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tlbgen <server library> <manifest>\n");
    return 2;
  }
  const std::string library = argv[1], manifest = argv[2];
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "tlbgen: cannot load %s: %s\n", library.c_str(), dlerror());
    return 1;
  }
  using Describe = const zc::ServerInfo* (*)();
  auto describe = reinterpret_cast<Describe>(dlsym(handle, "ZeltComServerInfo"));
  const zc::ServerInfo* server = describe ? describe() : nullptr;
  if (!server) {
    std::fprintf(stderr, "tlbgen: %s exports no class table (ZeltComServerInfo): is it built with ZC_SERVER_MODULE?\n",
                 library.c_str());
    return 1;
  }
  // The server as a Windows name: "Name.so" is loaded as "Name.DLL".
  std::string file = library.substr(library.find_last_of('/') + 1);
  size_t dot = file.find_last_of('.');
  if (dot != std::string::npos) file.resize(dot);
  zo::LibraryInfo info = zo::LibraryInfoFromServer(*server, file + ".DLL");
  if (info.name.empty()) {
    std::fprintf(stderr, "tlbgen: %s gives no library name\n", library.c_str());
    return 1;
  }
  const std::string text = zo::FormatTypeLibraryManifest(info);
  std::string old;
  if (zw::ReadWholeFile(manifest, old) && old == text) return 0;
  if (!zw::WriteFileAtomic(manifest, text)) {
    std::perror(("tlbgen: cannot write " + manifest).c_str());
    return 1;
  }
  return 0;
}
