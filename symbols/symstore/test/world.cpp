#include "world.h"

#include "symstore/module.h"
#include "win/module.h"

namespace symstoretest {

void StartSymStore(zc::ComPtr<zc::ComObject<dbgfake::FakeHost>>& host,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeDebugger>>& debugger,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeLogPane>>& logpane,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>>& cue) {
  static HMODULE resources = LoadLibraryA(SYMSTORE_SYSTEM_LIB "/SymStoreRES.DLL");
  ASSERT_NE(nullptr, resources);
  symstore::SetResourceModule(resources);
  symstore::SetModuleInstance(GetModuleHandleA(nullptr));
  symstore::SetReaderFolder(SYMSTORE_SYSTEM_LIB);
  host = zc::MakeObject<dbgfake::FakeHost>();
  debugger = zc::MakeObject<dbgfake::FakeDebugger>();
  logpane = zc::MakeObject<dbgfake::FakeLogPane>();
  cue = zc::MakeObject<dbgfake::FakeCueHost>();
  host->SetObject("PilotHubLib.Manager", debugger.Get());
  host->SetObject("LogPane.Service", logpane.Get());
  host->SetObject("CueHost.Service", cue.Get());
  ASSERT_EQ(1, symstore::InitModule());
  symstore::SetHostApplication(host.Get());
}

void StopSymStore() {
  symstore::TermModule();
  symstore::FreeReaderLibrary();
  symstore::SetReaderFolder(nullptr);
}

void World::SetUp() {
  zt::SandboxTest::SetUp();
  StartSymStore(host, debugger, logpane, cue);
  zui::ClearMessageBoxes();
}

void World::TearDown() {
  StopSymStore();
  zt::SandboxTest::TearDown();
}

void World::Unplug(const char* name) { host->SetObject(name, nullptr); }

std::string LogText(const dbgfake::FakeDebugger& d) {
  std::string all;
  for (const std::string& line : d.connectLog) all += line;
  return all;
}

}  // namespace symstoretest
