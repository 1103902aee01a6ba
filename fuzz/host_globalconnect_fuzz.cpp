// The host's GlobalConnect.ini on arbitrary bytes: the [ConnectList]
// entries are read and each named type library is looked up in the
// fuzzing folder (one real manifest whose server is missing sits there, so
// a connection can also be tried and refused).
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "zelt/servermgr.h"

namespace {

class QuietSite : public zelt::ManagerSite {
 public:
  IDispatch* ApplicationDispatch() override { return nullptr; }
  std::string String(UINT) override { return "%s"; }
  int ShowMessage(const std::string&, UINT) override { return 1; }
  HWND MainWindow() override { return nullptr; }
  DWORD UiThreadId() override { return 0; }
};

void putFile(const std::string& native, const std::string& bytes) {
  if (std::FILE* f = std::fopen(native.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  fuzz::World& w = fuzz::world();
  static const bool manifest = [&] {
    putFile(w.dir + "/A.tlb",
            "[Library]\r\nFormat=1\r\nName=A\r\nVersion=1.0\r\n"
            "LibId={9C2D1E00-5A6B-4C7D-8E9F-000000001200}\r\nModule=A.DLL\r\n");
    return true;
  }();
  (void)manifest;
  putFile(w.dir + "/GlobalConnect.ini", std::string(reinterpret_cast<const char*>(data), size));
  QuietSite site;
  zelt::CServerManager manager(site);
  manager.ReadGlobalConnect(w.windowsDir.substr(0, w.windowsDir.size() - 1));
  return 0;
}
